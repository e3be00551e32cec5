/*
 * Builds a level's board and keeps its grid of bubbles. Start reads the level file, sizes the
 * grids, inserts a bubble for the cells that name one and then marks the board ready. A bubble
 * covering several cells is stored in each of them, while its own row and col name its main cell,
 * so code that moves or counts bubbles goes by IsMain. minRow, the colour census and the per-kind
 * lists are derived from the grid: Insert and RemoveBubble maintain the lists, CheckSpace
 * refreshes minRow, and CheckColorsAvailable recounts the colours.
 */
#include "board/GameController.h"

#include <algorithm>

#include "base/EventTracking.h"
#include "base/GameDefine.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/BubbleTimePoison.h"
#include "board/LevelParts.h"
#include "board/MapLoader.h"
#include "board/MathUtils.h"
#include "board/ObjectInstanceManager.h"
#include "board/SwingTopController.h"
#include "board/pools/EffectController.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"

namespace board {

GameController* GameController::Instance = nullptr;

namespace {

// Order of the census entries. Readers ask ColorCount by colour, so this order does not affect the
// colour draws in BubbleManager.
constexpr std::array<BubbleColor, 7> kCensusOrder{
    BubbleColor::Blue,   BubbleColor::Red,  BubbleColor::Green, BubbleColor::Yellow,
    BubbleColor::Purple, BubbleColor::Pink, BubbleColor::Cyan};

ICamera* Camera() {
    ObjectInstanceManager* reg = ObjectInstanceManager::Instance;
    return reg ? reg->camera : nullptr;
}

bool IsRotatingBoard() {
    return base::GameManager::eMode == base::ModeGame::Buddy_Middle;
}

// Adds the pops to the level score while no head-up display takes the scores.
class BoardScore : public ScoreReceiver {
public:
    void UpdateScore(std::int32_t value, bool useNumberSuccess) override {
        GameController* board = GameController::Instance;
        if (!board) return;
        board->currentScore += value;
        // The streak bonus is clamped at zero, so a negative NUMBER_SUCCESS cannot take points
        // away.
        if (useNumberSuccess)
            board->currentScore +=
                base::GameDefine::SCORE_MULTIPLIER * std::max(0, base::GameDefine::NUMBER_SUCCESS);
    }
};

// A single receiver serves whichever board is current, because it finds the board through Instance
// on each call. Its address also tells OnDestroy whether the board's own receiver is still
// installed.
BoardScore g_boardScore;

}  // namespace

void GameController::Awake() {
    Instance = this;
    // Each colour gets its entry here once; later code changes the counts and leaves the colours
    // in place.
    for (std::size_t i = 0; i < kCensusOrder.size(); ++i) bubbleColors[i] = {kCensusOrder[i], 0};
}

void GameController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // A receiver installed by someone else is left alone.
    if (EffectController::scoreReceiver == &g_boardScore) EffectController::scoreReceiver = nullptr;
}

float GameController::mapY() const {
    return transform().localPosition().y;
}

// Returns false so that a loading step can report and leave in one statement.
bool GameController::Fail(const std::string& message) {
    lastLoadError_ = message;
    engine::Log::Error(message);
    ShowLoadError(message);
    if (onLoadError) onLoadError(message);
    return false;
}

// The player sees why the level did not open; the host decides where to go from here.
void GameController::ShowLoadError(const std::string& message) {
    engine::GameObject* box = gameObject().scene().CreateObject("LoadError");
    box->transform.SetPosition(
        {base::GameDefine::RIGHT * 0.5f, base::GameDefine::SCREEN_TOP * 0.5f});
    auto* text = box->AddComponent<engine::TextMesh>();
    text->text = "This level could not be opened.\n" + message;
    text->fontSize = 24;
    text->characterSize = 1.f;
    text->outline = true;
    text->SetSortingLayer("UI");
}

void GameController::Start() {
    // Stays false until the whole board exists, which keeps RelayoutTop from moving a half-built
    // one.
    ready_ = false;
    lastLoadError_.clear();

    // The sound manager survives scene changes; a level opened directly makes its own.
    if (!base::SoundManager::Instance) {
        engine::GameObject* sound = gameObject().scene().CreateObject("SoundManager");
        sound->AddComponent<base::SoundManager>();
    }
    base::GameManager::ResetVideoFlag();

    // Level objects from the registry, and empty per-kind lists.
    if (ObjectInstanceManager* reg = ObjectInstanceManager::Instance) {
        bubbleManager = reg->bubbleManager;
        effectController = reg->effectController;
        launcher = reg->launcher;
    }
    if (!bubbleManager) bubbleManager = BubbleManager::Instance;
    listPlasterBubbles.clear();
    listTimePoisonBubbles.clear();
    listSkyBubbles.clear();
    listGoldBubbles.clear();
    listChangeBubble2s.clear();
    listGroupColorBubbles.clear();
    listCreateBubbleBubbles.clear();

    // No target, no tutorial, not played yet; scores go to the board until a top bar
    // takes them.
    base::GameManager::ResetData();
    // A receiver that registered before Start ran keeps its place.
    if (!EffectController::scoreReceiver) EffectController::scoreReceiver = &g_boardScore;

    // Level() caches the file, so GetMapData below works on the same one without reading it again.
    mapID = Level().mapID;
    if (ICamera* camera = Camera()) camera->InitSafeArea();

    if (!bubbleManager) {
        Fail("MainGame: the scene has no bubble catalogue");
        return;
    }
    // Without this stop, a catalogue that failed to load would recognise no ID, and
    // LeaveUnknownIdsEmpty would clear the whole map.
    if (!bubbleManager->loadError().empty()) {
        Fail(bubbleManager->loadError());
        return;
    }

    // The level's file, the grid, the level info and the bubbles.
    if (!GetMapData()) return;
    // InitMap sizes the grids from the row and col that GetMapData has just set, and CreateMap
    // fills those grids, so these steps cannot change places.
    InitMap();
    if (!LoadMapInfo()) return;
    CreateMap();
    CheckExtendGrid();

    // The board mover takes its first move from here.
    spaceMove = GetSpaceToMove();
    ready_ = true;
    // The mover is told last, when spaceMove is known and the board is marked ready.
    if (ObjectInstanceManager* reg = ObjectInstanceManager::Instance; reg && reg->mapMover)
        reg->mapMover->CheckFirstMove();
    base::EventTracking::SetScreenView("InGameScene");
}

float GameController::TopDropForScreen() {
    ICamera* camera = Camera();
    if (!camera || !camera->IsVeryThinScreen()) return 0.f;
    return camera->ThinScreenYOffset() + (camera->IsNotchScreen() ? camera->NotchHeight() : 0.f);
}

// Moves a finished board when the top margin changes, without building it again. dy is the old
// drop minus the new one: going from 1 to 1.5 gives -0.5, which lowers the board by half a unit.
// Cell positions, bubbles, the top line and the centre marker all have to follow, or shots would
// be placed against stale positions.
void GameController::RelayoutTop() {
    const float drop = TopDropForScreen();
    const float dy = topDrop - drop;
    // Before the board is ready there is nothing to shift, and InitMap measures the drop for
    // itself.
    if (dy == 0.f || !ready_) return;
    topDrop = drop;
    base::GameDefine::MAP_TOP += dy;
    for (std::int32_t r = 0; r < row; ++r)
        for (std::int32_t c = 0; c < col; ++c) {
            localPos(r, c).y += dy;
            // A bubble spanning several cells appears in each of them; moving it from its main
            // cell alone applies dy once.
            if (Bubble* b = grid(r, c); b && b->IsMain(r, c))
                b->transform().SetLocalPosition(b->transform().localPosition() +
                                                engine::Vector2{0.f, dy});
        }
    if (SwingTopController* line = SwingTopController::Instance) line->Relayout();
    if (realCenterMap)
        realCenterMap->transform.SetLocalPosition(realCenterMap->transform.localPosition() +
                                                  engine::Vector2{0.f, dy});
    if (IsRotatingBoard() && realCenterMap) InitBorderRotate();
}

LevelFile& GameController::Level() {
    // Read on first use and kept until GetMapData takes the map out; a later call then loads the
    // player's current level anew.
    if (!level_) level_ = LevelFile::Number(base::PlayerData::CurrentLevel());
    return *level_;
}

bool GameController::GetMapData() {
    LevelFile& level = Level();
    mapID = level.mapID;
    if (!level.map) return Fail(level.error);
    mapData = std::move(level.map);
    // Destroys the object `level` refers to, so nothing below may use that reference. The map
    // itself has already been moved into mapData.
    level_.reset();
    base::GameManager::eMode = mapData->mode;
    // One empty row is added below the rows of the file: 10 rows in the file give row = 11, and
    // index 10 starts out free.
    row = mapData->bubbles.rows() + 1;
    col = mapData->bubbles.cols();
    base::GameDefine::ROW = row;
    base::GameDefine::COL = col;
    base::GameDefine::BRONZE_SCORE = mapData->targetScores[0];
    base::GameDefine::SILVER_SCORE = mapData->targetScores[1];
    base::GameDefine::GOLD_SCORE = mapData->targetScores[2];
    base::GameDefine::START_NUMBER_SHOTS = mapData->steps_num;
    base::GameDefine::NUMBER_SHOTS = mapData->steps_num;
    base::GameDefine::NUMBER_SUCCESS = 0;
    base::GameDefine::USE_BOOSTER_COUNT = 0;
    base::GameManager::countTarget = mapData->countTarget;
    // No tutorial table yet: no level has a tutorial.
    base::GameManager::HELP_GAME = false;
    return true;
}

void GameController::InitMap() {
    fixMapX = 0.f;
    currentScore = 0;
    // Touching circles in staggered rows have centres two radii apart and half a bubble of
    // sideways shift, which leaves radius times the square root of 3 between rows. A radius of 0.5
    // gives about 0.866.
    base::GameDefine::ROW_HEIGHT = base::GameDefine::BUBBLE_RADIUS * base::GameDefine::SQRT3;
    base::GameDefine::MAP_TOP = base::GameDefine::SCREEN_TOP;
    base::GameDefine::MAP_LEFT = 0.f;
    // A very thin screen shows the board lower, below the top bar (and a notch).
    topDrop = TopDropForScreen();
    // Has to happen before CreateMap, because ComputeCellPos measures rows downwards from MAP_TOP.
    base::GameDefine::MAP_TOP -= topDrop;
    localPos = Grid2D<engine::Vector2>(row, col);
    grid = Grid2D<Bubble*>(row, col, nullptr);
    preDeactiveBubbles.clear();
    for (auto& entry : bubbleColors) entry.second = 0;
}

bool GameController::LoadMapInfo() {
    std::string error;
    if (!MapLoader::LoadMap(&error)) return Fail(error);
    if (auto* sound = base::SoundManager::Instance) {
        sound->StopSound(base::TypeAudio::BG_Home);
        sound->PlayBgMusic();
    }
    return true;
}

engine::Vector2 GameController::ComputeCellPos(std::int32_t r, std::int32_t c) const {
    // Odd rows sit half a cell further right: with no other offset, column 3 is centred at x = 3.5
    // in row 0 and at x = 4 in row 1.
    const float shift = (r & 1) == 0 ? 0.5f : 1.f;
    return {
        static_cast<float>(c) + shift + fixMapX - base::GameDefine::MAP_LEFT,
        base::GameDefine::MAP_TOP - mapY() - static_cast<float>(r) * base::GameDefine::ROW_HEIGHT};
}

// Runs before the insertion because BubbleManager::GetData answers an unknown ID with the first
// record, which would put a wrong bubble on the board. Each cleared cell is logged with its source
// and field.
void GameController::LeaveUnknownIdsEmpty(Grid2D<std::int32_t>& ids) const {
    for (std::int32_t r = 0; r < ids.rows(); ++r) {
        for (std::int32_t c = 0; c < ids.cols(); ++c) {
            const std::int32_t id = ids(r, c);
            if (id == 0 || bubbleManager->FindData(id)) continue;
            engine::Log::Error(mapData->source + ": " + mapData->EntryField(r, c) + ": " +
                               std::to_string(id) +
                               " is not a bubble ID of the catalogue; the cell is left empty");
            ids(r, c) = 0;
        }
    }
}

void GameController::CreateMap() {
    Grid2D<std::int32_t>& ids = bubbles();
    MathUtils::ConverRandomColor(ids, ids.rows(), ids.cols());
    LeaveUnknownIdsEmpty(ids);
    if (base::GameManager::eMode == base::ModeGame::Buddy_Middle)
        fixMapX = base::GameDefine::ROTATE_MAP_X;

    for (std::int32_t r = 0; r < row; ++r) {
        for (std::int32_t c = 0; c < col; ++c) {
            localPos(r, c) = ComputeCellPos(r, c);
            // The centre marker is tied to cell (5, 4) and created once. A grid too small to
            // contain that cell gets no marker, which is why its users test for null.
            if (r == 5 && c == 4 && !realCenterMap) {
                realCenterMap = gameObject().scene().CreateObject("RealCenterMap", &transform());
                realCenterMap->transform.SetLocalPosition(localPos(r, c));
            }
        }
    }

    const BubbleData* lastRowEntry = nullptr;
    // Stops before the added bottom row, which has no counterpart in `ids`.
    for (std::int32_t r = 0; r < row - 1; ++r) {
        for (std::int32_t c = 0; c < col; ++c) {
            const std::int32_t id = ids(r, c);
            if (id == 0) continue;
            Insert(r, c, id, false, nullptr, false);
            // Row - 2 is the last row of the file. The rightmost coloured bubble there wins, since
            // later columns overwrite earlier ones; if there is none, the launcher receives None.
            if (r == row - 2) {
                const BubbleData& entry = bubbleManager->GetData(id);
                if (entry.color != BubbleColor::None) lastRowEntry = &entry;
            }
        }
    }
    minRow = GetMinRow();
    // The changing kinds record the colours they start with.
    UpdateChangeBubble2Color();
    UpdateGroupBubbleColor();
    // The next-bubble queue starts from the colour of the lowest row.
    if (launcher)
        launcher->CheckLiveOnStart(lastRowEntry ? lastRowEntry->color : BubbleColor::None);
}

// --- queries ---------------------------------------------------------------------

void GameController::AddOnce(std::vector<Bubble*>& out, Bubble* b) {
    // A bubble covering several cells can be met more than once around a cell, so it is added on
    // the first meeting only. Empty cells are skipped.
    if (b && std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
}

// Clears and refills the caller's vector, so repeated searches can reuse its storage.
void GameController::GetListBubblesNearCell(Vec2 cell, std::vector<Bubble*>& out) const {
    out.clear();
    for (int i = 0; i < 6; ++i) {
        const Vec2 n = MathUtils::Neighbour(cell, i);
        if (grid.InBounds(n.R, n.C)) AddOnce(out, grid(n.R, n.C));
    }
}

std::vector<Bubble*> GameController::GetListBubblesNearCell(Vec2 cell) const {
    std::vector<Bubble*> out;
    GetListBubblesNearCell(cell, out);
    return out;
}

// One step of a flood search: it returns the neighbours not yet visited and marks them with
// idHandle, so the next step will not return them again. ClearVisited must run before an unrelated
// search, or bubbles marked earlier stay hidden from it.
std::vector<Bubble*> GameController::GetListBubblesNearCell(Vec2 cell, std::int32_t idHandle) {
    std::vector<Bubble*> out;
    for (int i = 0; i < 6; ++i) {
        const Vec2 n = MathUtils::Neighbour(cell, i);
        if (!grid.InBounds(n.R, n.C)) continue;
        Bubble* b = grid(n.R, n.C);
        if (!b || b->visited) continue;
        b->visited = true;
        b->idHandle = idHandle;
        out.push_back(b);
    }
    return out;
}

std::vector<Bubble*> GameController::GetListBubbles7NearCell(Vec2 cell) const {
    std::vector<Bubble*> out;
    GetListBubbles7NearCell(cell, out);
    return out;
}

void GameController::GetListBubbles7NearCell(Vec2 cell, std::vector<Bubble*>& out) const {
    out.clear();
    // Odd rows are shifted half a cell, so the column offsets of the surrounding cells depend on
    // the parity of the row.
    const auto& lc = (cell.R & 1) == 0 ? MathUtils::lC71 : MathUtils::lC72;
    for (std::size_t i = 0; i < MathUtils::lR7.size(); ++i) {
        const std::int32_t r = cell.R + MathUtils::lR7[i];
        const std::int32_t c = cell.C + lc[i];
        if (grid.InBounds(r, c)) AddOnce(out, grid(r, c));
    }
}

bool GameController::IsEmptyRow(std::int32_t r) const {
    // A row outside the grid counts as empty, so callers can ask about an edge without checking
    // bounds first.
    if (r < 0 || r >= row) return true;
    for (std::int32_t c = 0; c < col; ++c)
        if (grid(r, c)) return false;
    return true;
}

bool GameController::IsEmptyCol(std::int32_t c) const {
    if (c < 0 || c >= col) return true;
    for (std::int32_t r = 0; r < row; ++r)
        if (grid(r, c)) return false;
    return true;
}

// Despite its name, this is the highest row index that holds a bubble, the lowest row on screen.
// An empty board gives 0, the same as a board with bubbles in row 0 alone.
std::int32_t GameController::GetMinRow() const {
    for (std::int32_t r = row - 1; r >= 0; --r)
        if (!IsEmptyRow(r)) return r;
    return 0;
}

std::int32_t GameController::GetLastRowHaveBubbleAtCol(std::int32_t c) const {
    if (c < 0 || c >= col) return -1;
    // Starts at minRow to skip the empty rows below it, so minRow must be current or a lower
    // bubble would be missed.
    for (std::int32_t r = std::min(minRow, row - 1); r >= 0; --r)
        if (grid(r, c)) return r;
    return -1;
}

std::int32_t GameController::FirstVisibleRow() const {
    // With minRow at 14 and a MAX_BOTTOM_ROW of 10, the visible part starts at row 4; a short
    // board starts at row 0.
    return std::max<std::int32_t>(0, minRow - base::GameDefine::MAX_BOTTOM_ROW);
}

engine::Vector2 GameController::GetLocalPos(BubbleType type, std::int32_t r, std::int32_t c) const {
    auto cellPos = [&](std::int32_t rr, std::int32_t cc) -> engine::Vector2 {
        if (grid.InBounds(rr, cc)) return localPos(rr, cc);
        // A group cell beyond the side columns: x by its column, y of its row.
        engine::Vector2 p = ComputeCellPos(rr, cc);
        if (cc < 0 || cc >= col) {
            p.x = static_cast<float>(cc) + 0.5f + fixMapX;
            if (grid.InBounds(rr, 0)) p.y = localPos(rr, 0).y;
        }
        return p;
    };
    // A bubble is drawn at the average of the cells it covers. GetRef supplies the cells besides
    // the main one, hence the division by count + 1: a three-cell kind averages its main cell and
    // two others.
    engine::Vector2 sum = cellPos(r, c);
    if (CellsCovered(type) <= 1) return sum;
    const GroupCells cells = MathUtils::GetRef(type, r, c);
    for (const Vec2& g : cells) sum += cellPos(g.R, g.C);
    return sum / static_cast<float>(cells.count + 1);
}

engine::Vector2 GameController::GetWorldPos(std::int32_t r, std::int32_t c) const {
    const engine::Vector2 p = localPos(r, c);
    if (!IsRotatingBoard()) return {p.x, p.y + mapY()};
    // The board turns about mapCenter. While no valid centre is known, the cell serves as its own
    // pivot, so its position comes back unrotated.
    const engine::Vector2 centre =
        grid.InBounds(mapCenter.R, mapCenter.C) ? localPos(mapCenter.R, mapCenter.C) : p;
    return centre + (p - centre).Rotated(mapEuler);
}

// Turns a direction by the opposite of the board's angle, which expresses it in the unrotated
// frame of the grid.
engine::Vector2 GameController::GetDirect(engine::Vector2 direction) const {
    if (mapEuler == 0.f) return direction;
    return direction.Rotated(-mapEuler);
}

void GameController::ClearVisited() {
    for (Bubble* b : grid.cells()) {
        if (!b) continue;
        b->idHandle = 0;
        b->visited = false;
        b->inFlashList = false;
    }
}

// Counts cells rather than bubbles, so a Color3 lying wholly within the visible rows adds 3 to its
// colour. The counted range ends at minRow, which must therefore be up to date. Colours that have
// scrolled out above FirstVisibleRow are left out.
void GameController::CheckColorsAvailable() {
    for (auto& entry : bubbleColors) entry.second = 0;
    const std::int32_t last = std::min(minRow, row - 1);
    for (std::int32_t r = FirstVisibleRow(); r <= last; ++r) {
        for (std::int32_t c = 0; c < col; ++c) {
            const Bubble* b = grid(r, c);
            if (!b || !IsColorBubble(b->data.type)) continue;
            for (auto& entry : bubbleColors)
                if (entry.first == b->data.color) ++entry.second;
        }
    }
}

std::int32_t GameController::ColorCount(BubbleColor color) const {
    for (const auto& entry : bubbleColors)
        if (entry.first == color) return entry.second;
    // None has no census entry and therefore counts as 0.
    return 0;
}

std::vector<BubbleColor> GameController::GetColorBubbleInMap() const {
    std::vector<BubbleColor> out;
    const std::int32_t last = std::min(minRow, row - 1);
    for (std::int32_t r = FirstVisibleRow(); r <= last; ++r) {
        for (std::int32_t c = 0; c < col; ++c) {
            const Bubble* b = grid(r, c);
            // Unlike the census, this takes a coloured bubble of whatever kind, and the result
            // lists the colours in the order they are met.
            if (!b || b->data.color == BubbleColor::None) continue;
            if (std::find(out.begin(), out.end(), b->data.color) == out.end())
                out.push_back(b->data.color);
        }
    }
    return out;
}

BubbleColor GameController::GetColorForBubbleCloud() const {
    std::vector<BubbleColor> colors;
    const std::int32_t last = std::min(minRow, row - 1);
    // Searches from row 0, so colours above the visible part can be drawn too. Each colour is
    // listed once, which means frequent colours gain no advantage.
    for (std::int32_t r = 0; r <= last; ++r) {
        for (std::int32_t c = 0; c < col; ++c) {
            const Bubble* b = grid(r, c);
            if (!b || b->data.color == BubbleColor::None) continue;
            if (std::find(colors.begin(), colors.end(), b->data.color) == colors.end())
                colors.push_back(b->data.color);
        }
    }
    if (colors.empty()) return BubbleColor::Blue;
    return colors[static_cast<std::size_t>(engine::Random::Range(0, int(colors.size())))];
}

std::int32_t GameController::GetSpaceToMove() const {
    // minRow is an index, so one is added to get the number of rows in use: a lowest row of 7 and
    // a limit of 10 leave 2. The result is negative when the board reaches past the limit.
    return base::GameDefine::MAX_BOTTOM_ROW - (GetMinRow() + 1);
}

void GameController::CheckSpace() {
    const std::int32_t old = minRow;
    minRow = GetMinRow();
    // Adds the change to what is still waiting to be moved: when the lowest row goes from 9 to 7,
    // spaceMove grows by 2, and when the board grows downwards it shrinks.
    spaceMove += old - minRow;
}

// Keeps a free edge where new bubbles can attach. An ordinary board grows at the bottom alone; a
// rotating one can be hit from all sides, and one call extends at most one edge, tested in the
// order bottom, top, left, right.
void GameController::CheckExtendGrid() {
    if (base::GameManager::eMode != base::ModeGame::Buddy_Middle) {
        if (!IsEmptyRow(row - 1)) MathUtils::AddBottomRow(*this);
        return;
    }
    if (!IsEmptyRow(row - 1))
        MathUtils::AddBottomRow(*this);
    else if (!IsEmptyRow(0))
        MathUtils::AddTopRow(*this);
    else if (!IsEmptyCol(0))
        MathUtils::AddLeftCol(*this);
    else if (!IsEmptyCol(col - 1))
        MathUtils::AddRightCol(*this);
    // A row added on top moves every row down.
    minRow = GetMinRow();
}

// Points the other covered cells at the bubble in the main cell, so the main cell must be filled
// first. Parts that fall outside the grid are skipped.
void GameController::SetRefBubble(BubbleType type, std::int32_t r, std::int32_t c) {
    if (!grid.InBounds(r, c)) return;
    Bubble* b = grid(r, c);
    for (const Vec2& g : MathUtils::GetRef(type, r, c))
        if (grid.InBounds(g.R, g.C)) grid(g.R, g.C) = b;
}

std::int32_t GameController::BubbleCount() const {
    std::int32_t n = 0;
    for (std::int32_t r = 0; r < row; ++r)
        for (std::int32_t c = 0; c < col; ++c)
            if (const Bubble* b = grid(r, c); b && b->IsMain(r, c)) ++n;
    return n;
}

// --- insertion and removal ---------------------------------------------------------

Bubble* GameController::Insert(std::int32_t r, std::int32_t c, std::int32_t ID, bool isCheckTop,
                               bool* insertSuccess, bool forceNewBall) {
    // Cleared first, so each early return below reports failure.
    if (insertSuccess) *insertSuccess = false;
    if (!grid.InBounds(r, c) || !bubbleManager) return nullptr;
    if (isCheckTop) CheckTop(r, c, true);

    const BubbleData& entry = bubbleManager->GetData(ID);
    engine::Vector2 pos = GetLocalPos(entry.type, r, c);
    // On a board that has already turned, the bubble has to appear at the rotated place of its
    // cell.
    if (IsRotatingBoard() && mapEuler != 0.f && grid.InBounds(mapCenter.R, mapCenter.C)) {
        const engine::Vector2 centre = localPos(mapCenter.R, mapCenter.C);
        pos = centre + (pos - centre).Rotated(mapEuler);
    }
    // An occupied cell keeps its bubble. This includes cells covered by a larger bubble inserted
    // earlier.
    if (Bubble* present = grid(r, c)) {
        engine::Log::Warning("Have Bug : " + std::string(BubbleTypeName(entry.type)) +
                             "-------------------" + std::string(BubbleTypeName(present->type)));
        return nullptr;
    }

    Bubble* b = nullptr;
    if (PoolObj::instance) {
        b = PoolObj::instance->GetBubble(entry.ID, forceNewBall);
    } else {
        b = Bubble::Create(&transform(), bubbleManager->tuning);
        b->SetSpriteData(entry);
    }
    if (!b) return nullptr;
    // Brings a bubble that arrives with another record's data in line with the requested one.
    if (b->data.ID != entry.ID) b->SetSpriteData(entry);
    if (b->transform().parent() != &transform()) b->transform().SetParent(&transform(), false);
    // Must come before SetRefBubble, which reads the bubble back from this cell.
    grid(r, c) = b;
    b->row = r;
    b->col = c;

    JoinKindLists(b, entry.type);
    switch (entry.type) {
        case BubbleType::RotateBuddy:
            // This cell becomes the pivot that later inserts and GetWorldPos rotate around.
            mapCenter = {r, c};
            break;
        case BubbleType::Buddy:
            b->InitBuddyColor();
            break;
        case BubbleType::Bog2:
            b->InitBogBubble2Anim();
            break;
        case BubbleType::TimePoison:
            if (b->animObject)
                b->AddTextMeshForTimePoison(
                    b->animObject->GetComponentInChildren<BubbleTimePoison>(true));
            break;
        case BubbleType::BubbleAddBubble2:
            b->InitAddBubbleColor();
            break;
        default:
            break;
    }
    switch (entry.type) {
        case BubbleType::Ice3:
            b->PlayDecorationAnim("Idle_3", true);
            break;
        case BubbleType::Ice7:
            b->PlayDecorationAnim("Idle_7", true);
            break;
        case BubbleType::Gold:
        case BubbleType::CreateBubble:
            b->PlayDecorationAnim("Idle", true);
            break;
        default:
            break;
    }
    switch (entry.type) {
        case BubbleType::DoubleNormal:
            b->AddChildObject(PoolItem::DoubleNormalShield, {0.f, 0.f});
            break;
        case BubbleType::IronBuddy:
            b->AddChildObject(PoolItem::IronBuddy, {0.f, 0.f});
            break;
        case BubbleType::Poison:
            b->AddChildObject(PoolItem::NumberNegative, {-0.025f, 0.f});
            break;
        case BubbleType::AddStep:
        case BubbleType::AddStep5:
        case BubbleType::StepBubble:
            b->AddChildObject(PoolItem::NumberPositive, {-0.025f, 0.f});
            break;
        case BubbleType::Plaster:
            b->AddChildObject(PoolItem::NumberPlaster, {0.f, -0.06f});
            break;
        default:
            break;
    }

    if (entry.rotation != 0) b->SetEuler(static_cast<float>(entry.rotation));
    SetRefBubble(entry.type, r, c);
    b->AddAnimation();

    b->SetLocalPos(pos.x, pos.y);
    b->SetActive(true);
    b->status = BubbleStatus::Active;
    b->SetLayer(bubbleManager->GetLayer(ID));
    b->allowForce = entry.allowForce;
    b->SetBubbleType(entry.type);
    // Set at the very end, when the bubble is placed, active and registered.
    if (insertSuccess) *insertSuccess = true;
    return b;
}

// Takes any cell the bubble covers, since the rest is found through the bubble's own row and col.
// The bubble is detached from the grid and the lists but not destroyed; it is returned for the
// caller to deal with.
Bubble* GameController::RemoveBubble(std::int32_t r, std::int32_t c, bool isCheckTop) {
    if (!grid.InBounds(r, c)) return nullptr;
    Bubble* b = grid(r, c);
    if (!b) return nullptr;
    // Every covered cell tells the top line once: a second notice would count its column
    // twice. Without isCheckTop the caller notifies when the bubble pops.
    for (const Vec2& g : MathUtils::GetRef(b->type, b->row, b->col)) {
        // Clears the cell only if it still holds this bubble, so another occupant is not wiped
        // out.
        if (grid.InBounds(g.R, g.C) && grid(g.R, g.C) == b) {
            grid(g.R, g.C) = nullptr;
            if (isCheckTop) CheckTop(g.R, g.C, false);
        }
    }
    // The main cell is handled on its own because GetRef supplies the other cells. If it has been
    // cleared already, the test fails and no second notice is sent.
    if (grid.InBounds(b->row, b->col) && grid(b->row, b->col) == b) {
        grid(b->row, b->col) = nullptr;
        if (isCheckTop) CheckTop(b->row, b->col, false);
    }
    // A fly-buddy or a caged buddy leaving the board is freed, however it leaves.
    if (b->type == BubbleType::FlyBuddy || b->type == BubbleType::IronBuddy) b->CollectBuddy();
    // Otherwise the lists would keep pointing at a bubble that has left the board.
    LeaveKindLists(b);
    return b;
}

// Registers the bubble in the list of its kind, if that kind has one. The two counting kinds also
// get their starting value written into the bubble's data, so the record must have been applied
// before this call.
void GameController::JoinKindLists(Bubble* b, BubbleType kind) {
    switch (kind) {
        case BubbleType::Color3:
        case BubbleType::Color7:
            listGroupColorBubbles.push_back(b);
            b->InitGroupColorBubble(true);
            break;
        case BubbleType::Sky:
            listSkyBubbles.push_back(b);
            break;
        case BubbleType::Gold:
            listGoldBubbles.push_back(b);
            break;
        case BubbleType::ChangeBubble2:
            listChangeBubble2s.push_back(b);
            break;
        case BubbleType::CreateBubble:
            listCreateBubbleBubbles.push_back(b);
            break;
        case BubbleType::TimePoison:
            listTimePoisonBubbles.push_back(b);
            b->data.valueBad = static_cast<float>(base::GameDefine::BUBBLE_TIME_POISON_VALUE);
            break;
        case BubbleType::Plaster:
            listPlasterBubbles.push_back(b);
            b->data.valueBad = static_cast<float>(base::GameDefine::BUBBLE_PLASTER_VALUE);
            break;
        default:
            break;
    }
}

void GameController::LeaveKindLists(Bubble* b) {
    // Searches all seven lists instead of choosing by kind, so no pointer is left behind if the
    // kind changed after the bubble joined. Erasing from a list that lacks the bubble does
    // nothing.
    for (std::vector<Bubble*>* list :
         {&listPlasterBubbles, &listTimePoisonBubbles, &listSkyBubbles, &listGoldBubbles,
          &listChangeBubble2s, &listGroupColorBubbles, &listCreateBubbleBubbles})
        std::erase(*list, b);
}

}  // namespace board
