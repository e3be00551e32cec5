// GameController: the board of a level. Reads the level, owns the grid of bubbles and
// the stored cell positions, answers the grid queries of every other part and grows
// the grid. One per level scene, on the board object (which the board mover places at
// (0, mapY)); every bubble of the board is a child of that object.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/GameManager.h"
#include "board/BubbleType.h"
#include "board/BulletTypes.h"
#include "board/Grid2D.h"
#include "board/MapLoader.h"
#include "board/Vec2.h"
#include "board/pools/PoolItem.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
class JsonField;
struct IAnchoredTarget;
}  // namespace engine

namespace board {

class Bubble;
class BubbleCollider;
class BubbleManager;
class EffectController;
class ILauncher;
struct BubbleData;

/// Designer values of a rotating board (section "rotation" of the level scene's values).
struct RotationValues {
    /// Speed gained per unit of strike (strike arm x flight direction).
    float rotatePower = 8.f;
    /// Slow-down of a spin in degrees per second per second.
    float rotateAcc = 12.f;
    /// Frame of a rotating board in the frame of realCenterMap: top y, bottom y, left x,
    /// right x. Bubbles carried outside it pop.
    std::array<float, 4> borderRotateLocal{5.2f, -7.6f, -5.7f, 5.7f};

    /// Reads the "rotation" section of the document `root`; a bad entry is reported and
    /// keeps its value. False when something was reported.
    static bool Read(const engine::JsonField& root, RotationValues& out);
};

/// What the shot pipeline did to one bubble, for observers (the simulation mode, tests).
struct BoardEvent {
    enum class Kind : std::uint8_t {
        /// Popped (ordinary pops, touched neighbours, collected buddies).
        Pop,
        /// Started to fall.
        Drop,
        /// A special bubble's chain handler fired.
        Handler,
        /// The middle buddy of a Buddy_Middle level was collected.
        CollectBuddyMiddle,
        /// A bubble that takes several hits lost one (Ice3, Ice7, Gold, Bog); `value`
        /// holds the hits left.
        Hit,
        /// A per-turn counter moved (TimePoison, Plaster); `value` holds its new value.
        Countdown,
        /// A bubble changed kind or colour in place, from (fromType, fromColor).
        Change,
        /// A bubble was added to the board during play (BubbleAddBubble2, CreateBubble).
        Create,
    };
    Kind kind = Kind::Pop;
    Vec2 cell{};
    BubbleType type = BubbleType::None;
    BubbleColor color = BubbleColor::None;
    /// Game time of the event.
    double time = 0.0;
    /// Handler: the chain's wave of the special bubble that fired.
    std::int32_t wave = 0;
    /// Hit and Countdown: the value left.
    std::int32_t value = 0;
    /// Change: what the bubble was.
    BubbleType fromType = BubbleType::None;
    BubbleColor fromColor = BubbleColor::None;
};

class GameController : public engine::Behaviour {
public:
    /// The board of the running level; null outside a level scene.
    static GameController* Instance;

    /// Why the board could not be set up (empty when it was); names the file and problem.
    static const std::string& LoadError() { return lastLoadError_; }
    static void ClearLoadError() { lastLoadError_.clear(); }
    /// Called with the message when set-up fails (after it was logged and shown), so that
    /// the host can take the player somewhere safe.
    static inline std::function<void(const std::string&)> onLoadError;
    /// Told of every booster that lands on the board (after its use is logged), with the
    /// board's level and the booster's name ("rainbow", "shuriken", "fireball").
    static inline std::function<void(std::int32_t level, std::string_view name)> onUseBooster;

    // Level.
    std::int32_t mapID = 0;
    std::optional<MapData> mapData;
    bool isHighlightBubbles = false;
    std::int32_t currentScore = 0;

    // Grid.
    std::int32_t row = 0;
    std::int32_t col = 0;
    Grid2D<Bubble*> grid;
    Grid2D<engine::Vector2> localPos;
    std::int32_t minRow = 0;
    Vec2 mapCenter{};
    float fixMapX = 0.f;
    float mapEuler = 0.f;
    engine::GameObject* realCenterMap = nullptr;
    /// Colour census, keys in the order Blue, Red, Green, Yellow, Purple, Pink, Cyan.
    std::array<std::pair<BubbleColor, std::int32_t>, 7> bubbleColors{};
    /// Rows the board mover still has to scroll (positive: down), fed by CheckSpace.
    std::int32_t spaceMove = 0;
    /// How far MAP_TOP was lowered for the screen at set-up (thin screen and notch).
    float topDrop = 0.f;

    // Bubbles per kind, in order of insertion.
    std::vector<Bubble*> listPlasterBubbles;
    std::vector<Bubble*> listTimePoisonBubbles;
    std::vector<Bubble*> listSkyBubbles;
    std::vector<Bubble*> listGoldBubbles;
    std::vector<Bubble*> listChangeBubble2s;
    std::vector<Bubble*> listGroupColorBubbles;
    std::vector<Bubble*> listCreateBubbleBubbles;
    /// Every bubble removed by a group pop, in order.
    std::vector<Bubble*> preDeactiveBubbles;

    // Per-shot state.
    /// The shot popped something (a group or a special bubble).
    bool shootSuccess = false;
    /// Set by the rainbow booster; breaks the combo at the end of the shot.
    bool fireSpecial = false;
    /// A group's pop schedule is still running.
    bool onEffectSimilar = false;
    /// The end-of-shot step of this shot has started (true between shots).
    bool finishedShoot = true;
    bool isHaveBog = false;
    bool isHavePollute = false;
    bool isHaveBog2 = false;
    /// Bubbles cleared by this shot, for the cheer.
    std::int32_t exclamationBubbleCount = 0;
    /// Size of the popped group.
    std::int32_t normalBubblesCount = 0;
    std::int32_t dropBubblesCount = 0;
    /// True once DropAll or DropAllEndGame dropped anything.
    bool dropAll = false;
    /// The continue after a loss has been used in this attempt.
    bool getRetryReward = false;
    /// The cheer is running (from its scheduling to its end).
    bool isPlayingExclamation = false;
    /// The middle buddy of a Buddy_Middle level has been collected (once per level).
    bool buddyMiddleCollected = false;
    /// The occupied neighbours of the landing cell, as the shot found them.
    std::vector<Bubble*> listNearInsert;

    // Cheer objects of the interface (null until the head-up display provides them).
    engine::GameObject* exclamationEffect = nullptr;
    engine::IAnchoredTarget* exclamationBanner = nullptr;

    /// Told of every pop, drop, chain handler and middle-buddy collection.
    std::function<void(const BoardEvent&)> onBoardEvent;
    /// Told when a dropped bubble starts to fall and when it reaches the ground, with
    /// its collider (which keeps the bubble's last cell), at the moment the game decides it.
    std::function<void(BubbleCollider&)> onBubbleFalling;
    std::function<void(BubbleCollider&)> onBubbleLanded;

    // Level objects, taken from the scene registry at set-up (null until they exist).
    BubbleManager* bubbleManager = nullptr;
    EffectController* effectController = nullptr;
    ILauncher* launcher = nullptr;

    /// The level's layout (one row fewer than the grid).
    Grid2D<std::int32_t>& bubbles() { return mapData->bubbles; }
    /// True once set-up finished without error.
    bool ready() const { return ready_; }
    /// Vertical offset of the board object (kept by the board mover).
    float mapY() const;
    bool InGrid(std::int32_t r, std::int32_t c) const { return grid.InBounds(r, c); }
    /// True while `b` is on the board at its main cell.
    bool IsOnBoard(const Bubble* b) const;
    Bubble* At(std::int32_t r, std::int32_t c) const {
        return grid.InBounds(r, c) ? grid(r, c) : nullptr;
    }

    /// Hands the board the level it plays, before its first tick (the scene builder does).
    /// A board handed none opens the player's current level from the content folder.
    void SetLevel(LevelFile level) { level_ = std::move(level); }

    // Set-up steps, in the order Start runs them; each false stops the set-up with
    // LoadError() set.
    bool GetMapData();
    void InitMap();
    bool LoadMapInfo();
    void CreateMap();
    /// Empties every cell whose ID the catalogue lacks, naming the file and the entry.
    void LeaveUnknownIdsEmpty(Grid2D<std::int32_t>& ids) const;

    /// The screen changed: moves the board's top (stored cells and bubbles) to where the
    /// camera's new fit puts it.
    void RelayoutTop();

    /// Local position of (r, c) by the cell rule with the current MAP_TOP, MAP_LEFT,
    /// fixMapX and mapY (for stored cells use localPos).
    engine::Vector2 ComputeCellPos(std::int32_t r, std::int32_t c) const;

    // Queries.
    std::vector<Bubble*> GetListBubblesNearCell(Vec2 cell) const;
    /// As above into `out` (cleared first), for callers that keep a buffer.
    void GetListBubblesNearCell(Vec2 cell, std::vector<Bubble*>& out) const;
    void GetListBubbles7NearCell(Vec2 cell, std::vector<Bubble*>& out) const;
    /// Skips visited bubbles; marks every returned bubble visited with `idHandle`.
    std::vector<Bubble*> GetListBubblesNearCell(Vec2 cell, std::int32_t idHandle);
    std::vector<Bubble*> GetListBubbles7NearCell(Vec2 cell) const;
    bool IsEmptyRow(std::int32_t r) const;
    bool IsEmptyCol(std::int32_t c) const;
    std::int32_t GetMinRow() const;
    std::int32_t GetLastRowHaveBubbleAtCol(std::int32_t c) const;
    engine::Vector2 GetLocalPos(BubbleType type, std::int32_t r, std::int32_t c) const;
    engine::Vector2 GetWorldPos(std::int32_t r, std::int32_t c) const;
    engine::Vector2 GetDirect(engine::Vector2 direction) const;
    void ClearVisited();
    void CheckColorsAvailable();
    std::int32_t ColorCount(BubbleColor color) const;
    std::vector<BubbleColor> GetColorBubbleInMap() const;
    BubbleColor GetColorForBubbleCloud() const;
    std::int32_t GetSpaceToMove() const;
    void CheckSpace();
    void CheckExtendGrid();
    void SetRefBubble(BubbleType type, std::int32_t r, std::int32_t c);
    /// First visible row: max(0, minRow - MAX_BOTTOM_ROW).
    std::int32_t FirstVisibleRow() const;

    /// Puts a new bubble of catalogue `ID` at (r, c); null (and insertSuccess false) when
    /// the cell is outside the grid or already taken.
    Bubble* Insert(std::int32_t r, std::int32_t c, std::int32_t ID, bool isCheckTop,
                   bool* insertSuccess = nullptr, bool forceNewBall = false);
    /// Takes the bubble in `cell` off the grid and pops it; false when the cell is empty.
    bool PopAndRemove(Vec2 cell);
    /// Takes the bubble covering (r, c) off the grid (no animation); returns it.
    Bubble* RemoveBubble(std::int32_t r, std::int32_t c, bool isCheckTop);
    /// Number of bubbles on the board (each group bubble once).
    std::int32_t BubbleCount() const;
    /// Top-line notice for (r, c): row 0 of Pop_The_Top levels only.
    void CheckTop(std::int32_t r, std::int32_t c, bool isInsert);
    /// Changes the bubble in (r, c) into the record of (newType, newColor), keeping its cell.
    void SwitchItem(std::int32_t r, std::int32_t c, BubbleType newType, BubbleColor newColor);

    // The shot.
    /// Entry point of a landed bullet: places the shot and resolves it.
    void InsertBullet(BulletType bulletType, Vec2 cell, const BubbleData& bulletData,
                      engine::Vector2 lastDirect, engine::Vector2 lastPos);
    /// Looks for a group of `bubbleData`'s colour at `cell` and starts its pop schedule.
    /// True (and `shootSuccess` set) when a group was found.
    bool CheckSimilarBubbles(Vec2 cell, const BubbleData& bubbleData, bool& shootSuccess);
    /// Reactions of the landing cell's touched neighbours, the chain of special bubbles
    /// and the scheduling of the end of the shot. `deleteNear`, `timeOne` and `isShuriken`
    /// are always false, true and false.
    void CheckNearBubble(Vec2 cell, const std::vector<Bubble*>& listNear, bool deleteNear,
                         bool& shootSucces, bool isNormalCheck, bool timeOne, bool isShuriken,
                         BulletType bulletType, BubbleColor bulletColor);
    /// Ends the shot after `delay` seconds and after the last ring popped; only the first
    /// request of a shot runs.
    void FinishShoot(float delay, Vec2 cell);
    /// Drops every bubble that no longer hangs from an anchor.
    void CheckAloneBubble(Vec2 cell);
    /// Drops `bubble` towards `pos` (buddies are collected) and takes it off the grid.
    void CheckBubbleDrop(Bubble* bubble, engine::Vector2 pos);
    /// Drops every bubble on the board; returns dropAll.
    bool DropAll(float timeWait);
    bool DropAllEndGame(float maxTimeDrop);
    /// The cheer after a shot that cleared many bubbles.
    void CheckForPlayExclamationEffect();
    /// Every unvisited bubble of row r, left to right, marked with wave idHandle.
    std::vector<Bubble*> GetListFlashBubble(std::int32_t r, std::int32_t idHandle);
    /// The loss decision, asked by the launcher after every shot.
    void CheckGameOver(bool forceGameOver);
    /// True when no shot is being resolved: the end-of-shot step ran and no pop ring,
    /// chain handler or delayed re-check is pending.
    bool IsShotResolved() const;

    // Chain handlers of the special bubbles, fired at their scheduled times.
    /// A special set off by a flash row: Bomb, Fire and Meteor fire at once, a Star fires
    /// at a random colour, a Flash or an Artist only pops.
    void ActiveSpecialBubble(BubbleType bubbleType, std::int32_t r, std::int32_t c);
    void BombBubbleHandle(std::int32_t r, std::int32_t c);
    void FireBubbleHandle(std::int32_t r, std::int32_t c);
    void FlashBubbleHandle(std::int32_t r, std::int32_t c);
    void StarBubbleHandle(std::int32_t r, std::int32_t c, BubbleColor bulletColor);
    void ArtistBubbleHandle(std::int32_t r, std::int32_t c);
    void MeteorBubbleHandle(std::int32_t r, std::int32_t c);

    // Booster shots.
    void RainbowBoosterHandle(Vec2 cell, bool& shootSucces, const BubbleData& bulletData);
    void ShurikenBoosterHandle(Vec2 cell);
    void FireballBoosterHandle(std::int32_t r, std::int32_t c);
    /// The name a booster is logged under ("rainbow", "shuriken", "fireball"; "" otherwise).
    static std::string_view BoosterName(BulletType type);

    // Booster previews: the bubbles a booster landing in `cell` would hit get markers.
    /// Bubbles marked by the rainbow preview.
    std::vector<Bubble*> listBubblesRainbow;
    /// Markers of the shuriken preview (not attached to bubbles).
    std::vector<engine::GameObject*> listObjBoostSelected;
    void SetSelectedRainBow(Vec2 cell);
    void SetSelectedFireball(Vec2 cell);
    void SetSelectedShuriken(Vec2 cell);
    /// Every bubble on the board gives its attached markers back to the pool.
    void ResetSelectedBubbles();
    /// The shuriken markers go back to the pool.
    void ResetSelectedShuriken();
    /// The cells the markers of the current previews stand in, in the order they were
    /// placed (a large bubble's cells each when it shows a marker per cell).
    std::vector<Vec2> SelectedCells() const;

    // Reactions of obstacles and per-turn kinds.
    /// The first Bog beside the shot takes it; true when it did.
    bool CheckBogBubble(Bubble* bog, Vec2 cell);
    /// A Pollute beside a shot without a group pollutes it; true when it took the shot.
    bool CheckPolluteBubble(Vec2 cell);
    /// A Bog2 beside a shot without a group swallows it; true when it took the shot.
    bool CheckBog2Bubble(Vec2 cell);
    void UpdatePlasterBubbles();
    /// Two Normal bubbles of board colours appear below the deepest bubble of two random
    /// columns (a popped BubbleAddBubble2).
    void AddTwoRandomBubbles();
    /// The nearest free cell reachable from `cell` through occupied cells (breadth first,
    /// never in the last column); false when there is none.
    bool GetFreeGrid(Vec2 cell, Vec2& resultGrid) const;
    /// The colour a touched cloud takes: a colour of the visible rows, else `colorInsert`
    /// (`timeOne` returns `colorInsert` as it is).
    BubbleColor ConverCloudyToBubbleColor(BubbleColor colorInsert, bool timeOne) const;
    /// The bubble in (r, c) becomes a Pollute (decorations removed, lists unchanged).
    void SwitchToBubblePollute(std::int32_t r, std::int32_t c);
    /// Whether a per-turn kind in row r acts: rows beyond max(0, minRow - MAX_BOTTOM_ROW).
    bool IsActiveRow(std::int32_t r) const;
    /// Changes the moves left by `value`, flying the number from `bubble` to the counter.
    void UpdateMoveWithEffect(Bubble* bubble, std::int32_t value);
    void UpdateTimePoisonBubbles();
    void UpdateChangeBubble2Color();
    void UpdateGroupBubbleColor();
    void UpdateCreateBubbles();
    /// End of buddies of a Drop_The_Buddies level.
    void CheckEndBuddies();
    /// The middle buddy of a Buddy_Middle level has no neighbour left.
    void CollectBuddyMiddle(Bubble* buddy);

    // Goals and rotation.
    /// Spin of a rotating board in degrees per second, within [-90, 90].
    float rotateSpeed = 0.f;
    // Designer values of the spin (RotationValues).
    float rotatePower = RotationValues{}.rotatePower;
    float rotateAcc = RotationValues{}.rotateAcc;
    std::array<float, 4> borderRotateLocal = RotationValues{}.borderRotateLocal;
    /// The same frame in world coordinates, same order.
    std::array<float, 4> borderRotateWorld{};
    bool rotating = false;
    engine::RoutineHandle doRotate;
    /// The end-of-buddies collection of a Drop_The_Buddies level is due; no loss meanwhile.
    bool collectingEndBuddies = false;
    /// Bubbles tinted by the help of a tutorial level.
    std::vector<Bubble*> listHighlightBubbles;
    /// Help tints: [0] the normal tint, [1] the tint of bubbles the loaded colour cannot join.
    std::array<engine::Color, 2> highlightCols{engine::Color{1.f, 1.f, 1.f, 1.f},
                                               engine::Color{0.42f, 0.42f, 0.48f, 1.f}};

    /// A shot landed at `cell` flying along `directForce`: adds spin and (re)starts it.
    void RotateMap(Vec2 cell, engine::Vector2 directForce, engine::Vector2 cellLocalPos);
    /// Places every bubble for the current mapEuler; pops those outside the frame.
    void UpdateRotation();
    /// Computes borderRotateWorld from realCenterMap.
    void InitBorderRotate();
    /// A board-local point turned by mapEuler about the centre cell.
    engine::Vector2 TurnAboutCenter(engine::Vector2 localPoint) const;
    /// A world point in the unrotated, unscrolled frame of the stored cell positions.
    engine::Vector2 ToBoardFrame(engine::Vector2 worldPoint) const;

    // CheckGameOver (declared with the shot above) is defined with the goals: the loss
    // after a reload (false) or when a FlyBuddy is turned into another kind (true).
    /// Drop_The_Buddies only: the FlyBuddy, Big3Buddy and Big7Buddy bubbles left (row-major)
    /// once no Normal, DoubleNormal, Sky or Gold is on the board; otherwise empty.
    std::vector<Bubble*> CheckEndGame() const;
    // CheckEndBuddies (declared with the shot above) is defined with the goals: 0.5 s
    // after it finds CheckEndGame's buddies it collects them and drops the rest.
    /// Help tint of tutorial levels, each time a bubble of `color` is loaded.
    void HighlightBubbles(BubbleColor color);
    void DisableAllHighlightBubbles(BubbleColor color);
    /// After a bubble is loaded: the few-moves warning when exactly WARNING_BUBBLE_COUNT
    /// moves are left.
    void CheckWarningMoves();
    /// Quitting the app during a level that is not won costs a life.
    void OnApplicationQuit() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend struct MathUtils;

    /// One cell of a matched group and what popping it does.
    struct PopEntry {
        Bubble* bubble = nullptr;
        Vec2 cell{};
        BubbleType kind = BubbleType::Normal;
        /// A Gold that kept hits: it stays and does not pop.
        bool stays = false;
        /// The entry at which a bubble listed for several cells pops (the nearest).
        bool pops = false;
        std::int32_t distance = 0;
        /// Its slice of PopSchedule::changes.
        std::uint32_t firstChange = 0;
        std::uint32_t changeCount = 0;
    };
    /// A neighbour that changes kind when its group member pops.
    struct PopChange {
        Bubble* bubble = nullptr;
        BubbleType from = BubbleType::None;
        BubbleType toType = BubbleType::Normal;
        BubbleColor toColor = BubbleColor::None;
    };
    struct PopRing {
        float time = 0.f;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct PopSchedule {
        std::vector<PopEntry> entries;
        std::vector<PopChange> changes;
        std::vector<PopRing> rings;
        double start = 0.0;
    };
    /// A special bubble of the chain and the kind it fires as.
    struct HandleEntry {
        Bubble* bubble = nullptr;
        BubbleType kind = BubbleType::None;
    };

    /// The per-kind lists (and what joining them sets up) follow a bubble's kind: Insert
    /// and SwitchItem join them, RemoveBubble and SwitchItem leave them.
    void JoinKindLists(Bubble* b, BubbleType kind);
    void LeaveKindLists(Bubble* b);
    void Report(BoardEvent::Kind kind, Vec2 cell, BubbleType type, BubbleColor color);
    void Report(BoardEvent::Kind kind, const Bubble& bubble, Vec2 cell);
    /// Reports and pops a bubble already taken off the grid (or about to be).
    void PopBubble(Bubble* bubble, Vec2 cell);
    void LandingCheck(Vec2 cell);
    void ReactToTouch(Vec2 cell, Bubble* neighbour, BubbleType kind, bool shootSucces,
                      std::vector<Bubble*>& clouds);
    void RunChain(std::vector<Bubble*> work, bool& shootSucces, BubbleColor bulletColor,
                  std::vector<HandleEntry>& handles);
    float ScheduleHandlers(std::vector<HandleEntry> handles, BubbleColor bulletColor);
    void FireHandler(const HandleEntry& entry, BubbleColor bulletColor);
    void EffectListSimilar(std::vector<PopEntry> list);
    void PopRingNow(const PopSchedule& schedule, const PopRing& ring);
    BubbleColor CloudColorFor(Vec2 cell) const;
    bool DropEverything(float maxDropTime);
    void ShakeCamera();
    /// A pooled effect object placed at `worldPos` (null without a pool), and its return.
    static engine::GameObject* TakeFx(PoolItem item, engine::Vector2 worldPos);
    static void GiveBackFx(engine::GameObject* obj);
    /// Pops what the bomb (6 cells) or the fire (18 cells) around (r, c) destroys.
    void DestroyAround(std::int32_t r, std::int32_t c, std::size_t cells);
    void ReportChange(Vec2 cell, BubbleType fromType, BubbleColor fromColor, BubbleType toType,
                      BubbleColor toColor);
    void ReportValue(BoardEvent::Kind kind, const Bubble& bubble);
    /// Fresh search marks over the current grid size.
    std::uint32_t NewStamp();
    void FloodSupport(Vec2 from, std::uint32_t stamp);

    engine::Routine PopRingsRoutine(PopSchedule schedule);
    engine::Routine HandlersRoutine(std::vector<HandleEntry> handles, std::vector<float> times,
                                    double start, BubbleColor bulletColor);
    engine::Routine CloudCheckRoutine(Bubble* cloud, float delay);
    engine::Routine FinishShootRoutine(float delay, Vec2 cell);
    engine::Routine IceIdleRoutine(Bubble* ice, BubbleType kind, std::string clip);
    engine::Routine ExclamationRoutine(float delay, bool big);
    engine::Routine FlyRoutine(engine::GameObject* obj, engine::Vector2 from, engine::Vector2 to,
                               float time);
    engine::Routine FlashSweepRoutine(Vec2 cell, float sweepTime, engine::Vector2 pos,
                                      float rotation);
    engine::Routine StarRoutine(std::vector<Vec2> targets);
    engine::Routine StarProjectileRoutine(Vec2 target);
    engine::Routine ArtistPaintRoutine(std::vector<Bubble*> painted, std::vector<float> times,
                                       BubbleType paintType, BubbleColor paintColor);
    engine::Routine MeteorProjectileRoutine(Bubble* target, std::uint32_t generation, Vec2 cell,
                                            engine::Vector2 from);
    engine::Routine BogRoutine(Bubble* bog, Vec2 cell);
    engine::Routine PolluteRoutine(Vec2 cell);
    engine::Routine Bog2Routine(Vec2 cell);
    engine::Routine DropInRoutine(Bubble* bubble, engine::Vector2 rest);
    engine::Routine CreatorRoutine(Bubble* created, Bubble* creator, engine::Vector2 rest);
    engine::Routine TimePoisonShowRoutine(Bubble* poison);
    engine::Routine PulseRoutine(Bubble* bubble);
    engine::Routine PlasterAppearRoutine(Bubble* plaster);
    engine::Routine CrossFadeRoutine(Bubble* bubble, std::uint32_t generation);
    engine::Routine ShurikenRoutine(Vec2 cell, std::vector<Vec2> path);
    /// Tells onUseBooster that a booster of `type` landed.
    void ReportBoosterUse(BulletType type);

    /// The bubbles reached from `from` through Active bubbles of `color` (the start cell
    /// itself when it holds one); a Gold joins without extending the fill when `goldJoins`.
    void CollectColorGroup(Vec2 from, BubbleColor color, bool goldJoins, std::vector<Bubble*>& out);
    /// A preview marker at the world point of (r, c), attached to `owner` when given.
    engine::GameObject* TakeMarker(Vec2 cell, Bubble* owner);
    /// Where each preview marker stands; attached markers go with ResetSelectedBubbles,
    /// the others with ResetSelectedShuriken.
    struct MarkedCell {
        Vec2 cell{};
        bool attached = false;
    };
    std::vector<MarkedCell> markedCells_;

    Grid2D<std::uint32_t> stamp_;
    std::uint32_t stampId_ = 0;
    std::vector<Vec2> searchStack_;
    std::vector<std::uint8_t> searchNext_;
    std::int32_t runningPopSchedules_ = 0;
    std::int32_t pendingTimers_ = 0;
    /// Flash sweeps under way: they hold a rotating board still.
    std::int32_t flashSweeps_ = 0;
    bool finishing_ = false;
    /// The shot's bubble as the bullet handed it in (the artist's paint).
    BubbleType shotType_ = BubbleType::Normal;
    BubbleColor shotColor_ = BubbleColor::None;
    std::vector<Bubble*> pulsing_;

    bool Fail(const std::string& message);
    /// How far the camera's fit lowers the board's top.
    static float TopDropForScreen();
    void ShowLoadError(const std::string& message);
    static void AddOnce(std::vector<Bubble*>& out, Bubble* b);

    /// The level handed in, or else the player's current one.
    LevelFile& Level();

    bool ready_ = false;
    std::optional<LevelFile> level_;
    static inline std::string lastLoadError_;
};

}  // namespace board
