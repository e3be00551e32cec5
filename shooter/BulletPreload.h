// BulletPreload: the next bubble beside the launcher. It deals the colours of the
// queue (only colours still on the board, never three equal in a row while two remain),
// jumps into the character's hand on every reload, refills its slot (and the second
// slot of the BonusSwap booster), and runs the swap of the loaded and the next bubble.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/BubbleData.h"
#include "board/BubbleType.h"
#include "board/BulletTypes.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class JsonField;
class SpriteRenderer;
class Transform;
}  // namespace engine
namespace board {
class BubbleManager;
class GameController;
}  // namespace board

namespace shooter {

class Bullet;
class BulletSubPreload;
class GunController;

/// A height profile over t in [0, 1], piecewise linear through its keys (t, value);
/// flat beyond the first and last key. No keys: 0 everywhere.
struct ArcCurve {
    std::vector<engine::Vector2> keys;
    float Evaluate(float t) const;
};

/// Designer values of the queue (section "preload" of the level scene's values).
struct PreloadValues {
    /// Slot anchors in the launcher's frame.
    engine::Vector2 slot{-1.45f, -0.35f};
    engine::Vector2 subSlot{-2.3f, -0.55f};
    /// Resting scales of the two slots.
    float scale = 0.75f;
    float subScale = 0.6f;
    /// Jump time from the slot to the hand, seconds.
    float duration = 0.22f;
    /// Sideways bulge of the jump and of the swap (0 at both ends keeps the arcs closed).
    ArcCurve switchCurve{{{0.f, 0.f}, {0.5f, 0.35f}, {1.f, 0.f}}};
    /// Duration of the swap, seconds.
    float swapDuration = 0.25f;

    /// Reads the "preload" section of the document `root` (a missing section or field keeps
    /// the value above). When a value is bad it is reported, `out` is left as it was and the
    /// result is false.
    static bool Read(const engine::JsonField& root, PreloadValues& out);
};

class BulletPreload : public engine::Behaviour {
public:
    using BulletState = board::BulletState;
    using BulletType = board::BulletType;

    /// Builds the next bubble and the second next bubble as children of the launcher
    /// `gun`, with their anchors; the second one starts hidden.
    static BulletPreload* Build(engine::Transform& gun, const PreloadValues& values);

    /// The queue of the running level; null outside a level scene.
    static BulletPreload* Instance;

    // --- Test and simulation hook: a fixed list of colours dealt in order. While the
    // list lasts every dealt bubble takes its next colour, bypassing the colour rules
    // (a waiting bubble is then never re-drawn); afterwards the rules apply again.
    static void SetDealtColors(std::vector<board::BubbleColor> colors);
    static void ClearDealtColors();
    /// Colours of the list not dealt yet.
    static std::size_t DealtColorsLeft();

    engine::SpriteRenderer* bulletRender = nullptr;
    board::BubbleData bulletData;
    engine::Vector2 scale{0.75f, 0.75f};
    ArcCurve switchCurve;
    float duration = 0.22f;
    /// Stop at rest, Move from JumpToGun until the bubble is in the hand.
    board::BulletState state = board::BulletState::Stop;
    board::BulletType type = board::BulletType::Normal;
    engine::Transform* fakeBubblePos = nullptr;
    BulletSubPreload* bulletSubPreload = nullptr;
    std::int32_t preloadBubbleCount = 1;
    bool jumping = false;
    engine::Vector2 stepTmp{};
    engine::Vector2 bubblePos{};
    /// The last dealt colours, shared by both slots; lives for the level.
    std::vector<board::BubbleColor> colorHistory;
    board::BubbleManager* bubbleManager = nullptr;
    board::GameController* gameCtr = nullptr;
    GunController* gunCtr = nullptr;
    /// The loaded bubble; taken from the launcher when not set.
    Bullet* bullet = nullptr;

    // Swap (the launcher's SwapBubble hands the tap here; the launcher's
    // switchingBubble and switchRotate are used).
    ArcCurve swapCurve;
    float swapDuration = 0.25f;

    // --- Colour choice.
    /// Level start: the first next bubble takes `bubbleColor`, or a random board colour.
    void CheckLiveOnStart(board::BubbleColor bubbleColor);
    /// Start of a jump: re-draws the waiting colour when it has left the board.
    void CheckLiveBubble();
    /// New next bubble with one slot (tutorial rule and history rule).
    void CheckAvalibleBubble();
    /// New second next bubble: a board colour passed through the history rule.
    board::BubbleData GetAvalibleBubble();
    /// The history rule for the colour just given to the next bubble.
    void CheckHistoryType(const std::vector<board::BubbleColor>& listColors);
    void CheckStartSecondPreloadBubble();
    /// Colours with bubbles on the board, in catalogue order, by the last census.
    std::vector<board::BubbleColor> AvailableColors() const;

    // --- Queue.
    /// Loads the launcher after `delay` seconds; waits for a running jump first.
    void JumpToGun(float delay);
    /// The BonusSwap booster: the second next bubble joins the queue for the level.
    void ActiveSecondPreloadBubble();
    /// After moves were added: shows the second next bubble again when it is in use.
    void CheckShowSecondPreloadBubble();
    void SetSprite(const board::BubbleData& data);
    /// Back to the slot's anchor.
    void Reset();

    // --- Swap.
    /// Whether a swap may start now (none running, more than one move left, an
    /// ordinary bubble loaded, no booster flying in, the bullet at rest).
    bool CanSwap() const;
    /// Starts the swap when CanSwap(); returns whether it started. Uses no move.
    bool SwapBubble();

    void Awake() override;
    void Start() override;
    /// Hiding the object stops its routines: a jump or swap cut short must not leave
    /// the queue looking busy.
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine JumpRoutine(float delay);
    engine::Routine SwapRoutine();
    void Refill();
    void SwitchType();
    void SwitchTypeSpecial();
    void HighlightLoadedColor();
    void Resolve();
    void Recount();
    bool SubShown() const;
    Bullet* LoadedBullet() const;
    /// World point of the character's hand, where the loaded bubble sits.
    engine::Vector2 HandPosition() const;
    /// Arrival of a jump: the loaded bubble takes the next bubble's colour.
    void LoadBullet();
    board::BubbleColor LoadedColor() const;
    /// The (Normal, colour) record of the catalogue.
    board::BubbleData DataOf(board::BubbleColor color) const;
    /// A uniform draw from `list`; Blue when it is empty.
    static board::BubbleColor RandomOf(const std::vector<board::BubbleColor>& list);
    /// The next colour of the fixed deal, if any is left.
    static bool TakeFixed(board::BubbleColor& color);
    /// Steps of the history rule for `color`, which may be replaced.
    void ApplyHistory(board::BubbleColor& color, const std::vector<board::BubbleColor>& list);
    /// Keeps the history of a fixed colour without replacing it.
    void RecordHistory(board::BubbleColor color);

    // Which bubbles carry a colour of the fixed deal (kept as the colours move).
    bool nextFixed_ = false;
    bool subFixed_ = false;
    bool loadedFixed_ = false;
    bool swapping_ = false;
};

}  // namespace shooter
