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
#include <utility>
#include <vector>

#include "board/BubbleType.h"
#include "board/GameManager.h"
#include "board/Grid2D.h"
#include "board/MapData.h"
#include "board/Vec2.h"
#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class GameObject;
}
namespace shooter {
class Bullet;
class CameraController;
class EffectController;
class GunController;
}  // namespace shooter
namespace progression {
class MapMoverController;
}

namespace board {

class Bubble;
class BubbleManager;
struct BubbleData;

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

    // Bubbles per kind, in order of insertion.
    std::vector<Bubble*> listPlasterBubbles;
    std::vector<Bubble*> listTimePoisonBubbles;
    std::vector<Bubble*> listSkyBubbles;
    std::vector<Bubble*> listGoldBubbles;
    std::vector<Bubble*> listChangeBubble2s;
    std::vector<Bubble*> listGroupColorBubbles;
    std::vector<Bubble*> listCreateBubbleBubbles;
    std::vector<Bubble*> preDeactiveBubbles;

    // Level objects, taken from the scene registry at set-up (null until they exist).
    shooter::CameraController* cameraController = nullptr;
    progression::MapMoverController* mapMoverController = nullptr;
    BubbleManager* bubbleManager = nullptr;
    shooter::EffectController* effectController = nullptr;
    shooter::GunController* gunController = nullptr;
    shooter::Bullet* bullet = nullptr;

    /// The level's layout (one row fewer than the grid).
    Grid2D<std::int32_t>& bubbles() { return mapData->bubbles; }
    /// True once set-up finished without error.
    bool ready() const { return ready_; }
    /// Vertical offset of the board object (kept by the board mover).
    float mapY() const;
    bool InGrid(std::int32_t r, std::int32_t c) const { return grid.InBounds(r, c); }
    Bubble* At(std::int32_t r, std::int32_t c) const {
        return grid.InBounds(r, c) ? grid(r, c) : nullptr;
    }

    // Set-up steps, in the order Start runs them; each false stops the set-up with
    // LoadError() set.
    bool GetMapData();
    void InitMap();
    bool LoadMapInfo();
    void CreateMap();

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
    /// Takes the bubble covering (r, c) off the grid (no animation); returns it.
    Bubble* RemoveBubble(std::int32_t r, std::int32_t c, bool isCheckTop);
    /// Number of bubbles on the board (each group bubble once).
    std::int32_t BubbleCount() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend struct MathUtils;
    bool Fail(const std::string& message);
    void ShowLoadError(const std::string& message);
    static void AddOnce(std::vector<Bubble*>& out, Bubble* b);

    bool ready_ = false;
    static inline std::string lastLoadError_;
};

}  // namespace board
