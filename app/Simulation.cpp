/*
 * Plays a list of shots on one level without a window and writes what happened as one JSON
 * document. Run installs process-wide settings, then Open builds the engine and hooks into the
 * board, StartLevel puts the level in play, and PlayShot takes the shots in turn until one leaves
 * the board moving. Input goes in through the headless host's pointer or straight to the bullet,
 * and game time advances as the host is stepped. Board callbacks fill the record that `current_`
 * points at, while Track follows falling bubbles tick by tick to find their landing times. The
 * destructor undoes the process-wide settings, so another run can follow in the same process.
 */
#include "app/Simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/BoardCommands.h"
#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/GameState.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "board/Bubble.h"
#include "board/BubbleCollider.h"
#include "board/GameController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneManager.h"
#include "progression/MapMoverController.h"
#include "scenes/MainGameScene.h"
#include "screens/BoosterAdsController.h"
#include "screens/UIInGameController.h"
#include "screens/UIPopupController.h"
#include "screens/UIPopupLose.h"
#include "screens/UITopController.h"
#include "shooter/Bullet.h"
#include "shooter/BulletPreload.h"
#include "shooter/BulletSubPreload.h"
#include "shooter/GunController.h"
#include "shooter/MainCharController.h"

namespace app {
namespace fs = std::filesystem;
using base::GameState;
using board::BubbleColor;
using board::BubbleType;
using engine::Vector2;
using Json = nlohmann::ordered_json;

namespace {

// Keeps four decimals: 1.23456 is scaled to 12345.6, rounded to 12346 and returned as 1.2346.
// Halves round away from zero.
double Rounded(double t) {
    return std::round(t * 10000.0) / 10000.0;
}

// Returns the view's raw pointer, so the name must be null-terminated text that outlives the call.
// An empty name becomes "None".
const char* ColorName(BubbleColor c) {
    std::string_view name = board::BubbleColorName(c);
    return name.empty() ? "None" : name.data();
}

// A kind without a name is written as its number, so it can still be told apart in the output.
std::string KindName(BubbleType t) {
    std::string_view name = board::BubbleTypeName(t);
    return name.empty() ? std::to_string(static_cast<int>(t)) : std::string(name);
}

Json CellJson(board::Vec2 cell) {
    Json j;
    j["row"] = cell.R;
    j["col"] = cell.C;
    return j;
}

// What a falling bubble did, matched to its drop event.
struct DropRecord {
    board::Vec2 cell{};
    BubbleType type = BubbleType::None;
    BubbleColor color = BubbleColor::None;
    double dropTime = 0.0;
    // Stays empty until the bubble lands or bursts on the ground; ShotJson then writes null for
    // its time.
    std::optional<double> landTime;
    // Marks a record that already has its bubble, so two drops from the same cell are matched to
    // two different bubbles.
    bool bound = false;
    /// The bubble's life when it was bound (a pooled bubble taken again is another one).
    std::uint32_t generation = 0;
};

// Everything the board announced while one shot was being played, sorted by event kind and kept in
// the order it arrived.
struct ShotRecord {
    std::vector<board::BoardEvent> pops;
    std::vector<board::BoardEvent> handlers;
    std::vector<DropRecord> drops;
    /// Hits lost and counters moved.
    std::vector<board::BoardEvent> hits;
    std::vector<board::BoardEvent> changes;
    std::vector<board::BoardEvent> created;
};

// These kinds burst where they meet the ground instead of bouncing.
bool BurstsOnGround(BubbleType t) {
    return t == BubbleType::Color3 || t == BubbleType::Color7 || t == BubbleType::Bog2 ||
           t == BubbleType::Plaster;
}

// One run of one level. It installs callbacks that capture `this`, so the object must stay at its
// address until the destructor has cleared them.
class Simulation {
public:
    // The options are kept by reference, not copied, so they must outlive the simulation.
    Simulation(const SimulationOptions& options, std::FILE* err) : options_(options), err_(err) {}
    /// Frees the level and puts back what the run set (the log sink, the stores).
    ~Simulation();
    int Run(std::FILE* out);

private:
    bool Open(std::string& error);
    bool StartLevel(std::string& error);
    bool WaitFor(const std::function<bool()>& done, float seconds);
    bool AtRest() const;
    bool LevelOver() const;
    void Track();
    static bool Falling(const board::BubbleCollider& collider);
    void OnLanded(const board::BubbleCollider& collider);
    void OnBoardEvent(const board::BoardEvent& e);
    bool Swap();
    bool Aim(const SimShot& shot, std::string& refused, std::vector<board::Vec2>* previewed);
    bool TakeBooster(board::BulletType booster, std::string& refused);
    std::vector<board::Vec2> OccupiedCells() const;
    bool PlayShot(const SimShot& shot, Json& report, std::string& error);
    Vector2 WorldDirection(const SimShot& shot) const;
    Json Status() const;
    Json Queue() const;
    Json Grid() const;
    /// After the last shot: the victory played on to its popup, or the loss to its popup
    /// and the way out; null while the level is still open.
    Json Victory();
    Json Loss();
    Json ShotJson(const ShotRecord& rec) const;

    const SimulationOptions& options_;
    std::FILE* err_;
    // The store outlives the level: objects may still write to it while they are freed.
    engine::PrefStore prefs_{":memory:"};
    // The host is built on the runtime and has to be freed before it.
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::HeadlessHost> host_;
    // These four pointers are borrowed from the scene. Open fills them, and they are good until
    // the runtime is freed; the preload may stay null, and its uses check for that.
    board::GameController* board_ = nullptr;
    shooter::GunController* gun_ = nullptr;
    shooter::Bullet* bullet_ = nullptr;
    shooter::BulletPreload* preload_ = nullptr;
    // The record of the shot in play, or null between shots. It points at a local of PlayShot,
    // which must clear it before returning.
    ShotRecord* current_ = nullptr;
    // Takes the events that arrive while no shot is in play, such as during the opening or a swap,
    // so they don't count towards a shot.
    ShotRecord opening_;
    // Maps a falling bubble to its shot and the index of its drop. An index is kept because
    // `drops` can grow and move its elements, which would leave a pointer dangling.
    std::map<const board::BubbleCollider*, std::pair<ShotRecord*, std::size_t>> falling_;

    // Bubbles that started to fall during the tick, bound to their records after it.
    std::vector<const board::BubbleCollider*> candidates_;
    // Warnings and errors logged during the run, in order, filled by the log sink that Run sets.
    Json messages_ = Json::array();
};

bool Simulation::WaitFor(const std::function<bool()>& done, float seconds) {
    // Game time runs at 60 ticks a second and a part of a tick counts as a whole one: 30 s is 1800
    // ticks, 0.01 s is 1 tick.
    const int ticks = static_cast<int>(std::ceil(seconds * 60.f));
    return host_->StepUntil(done, ticks);
}

// Follows the falling bubbles the board announced, from their drop to the ground (or
// out of the screen): each is bound to its shot's drop record by cell at the end of
// the tick it started to fall, and let go once it no longer falls.
void Simulation::Track() {
    if (candidates_.empty() && falling_.empty()) return;
    for (const board::BubbleCollider* collider : candidates_) {
        // A candidate is dropped if no shot is in play, if it stopped falling within the same
        // tick, or if it is already followed.
        if (!current_ || !Falling(*collider) || falling_.count(collider)) continue;
        // Matching waits for the end of the tick, so it doesn't matter whether the drop event or
        // the falling callback came first.
        const board::Vec2 cell{collider->bubble->row, collider->bubble->col};
        for (std::size_t i = 0; i < current_->drops.size(); ++i) {
            DropRecord& d = current_->drops[i];
            if (d.bound || !(d.cell == cell)) continue;
            d.bound = true;
            // Remembers which life of the pooled bubble this drop belongs to; the check below
            // compares against it.
            d.generation = collider->bubble->generation;
            falling_.emplace(collider, std::make_pair(current_, i));
            break;
        }
    }
    candidates_.clear();
    for (auto it = falling_.begin(); it != falling_.end();) {
        DropRecord& d = it->second.first->drops[it->second.second];
        // Kinds that burst on the ground are gone at once.
        if (!d.landTime && it->first->isDisable && BurstsOnGround(d.type))
            d.landTime = engine::Time::time();
        // A bubble returned to the pool and taken again has another generation. Without this test
        // its new fall would keep the old drop open and could set its landing time.
        const bool sameLife = it->first->bubble && it->first->bubble->generation == d.generation;
        // Erasing returns the next iterator, so the loop can remove entries as it walks the map.
        it = sameLife && Falling(*it->first) ? std::next(it) : falling_.erase(it);
    }
}

// Falling means a live bubble whose body is moved by physics and whose object is active. A
// disabled collider no longer counts, which is why Track looks for ground bursts before it asks
// this.
bool Simulation::Falling(const board::BubbleCollider& collider) {
    return collider.bubble && !collider.isDisable && collider.rb &&
           collider.rb->bodyType() == engine::RigidbodyType2D::Dynamic &&
           collider.gameObject().activeInHierarchy();
}

void Simulation::OnLanded(const board::BubbleCollider& collider) {
    auto it = falling_.find(&collider);
    if (it == falling_.end()) return;
    DropRecord& d = it->second.first->drops[it->second.second];
    // The first contact is the landing time; later bounces of the same bubble leave it alone.
    if (!d.landTime) d.landTime = engine::Time::time();
}

void Simulation::OnBoardEvent(const board::BoardEvent& e) {
    // The event goes to the shot in play, or to the opening record when there is none.
    ShotRecord& rec = current_ ? *current_ : opening_;
    switch (e.kind) {
        case board::BoardEvent::Kind::Pop:
        case board::BoardEvent::Kind::CollectBuddyMiddle:
            rec.pops.push_back(e);
            break;
        case board::BoardEvent::Kind::Drop:
            // The landing time and generation are left unset here; Track and OnLanded complete
            // them.
            rec.drops.push_back({e.cell, e.type, e.color, e.time, std::nullopt, false});
            break;
        case board::BoardEvent::Kind::Handler:
            rec.handlers.push_back(e);
            break;
        case board::BoardEvent::Kind::Hit:
        case board::BoardEvent::Kind::Countdown:
            rec.hits.push_back(e);
            break;
        case board::BoardEvent::Kind::Change:
            rec.changes.push_back(e);
            break;
        case board::BoardEvent::Kind::Create:
            rec.created.push_back(e);
            break;
    }
}

// Builds the engine and the level scene, then waits for the board. On failure it returns false
// with the reason in `error`, and the members built so far are left for the destructor.
bool Simulation::Open(std::string& error) {
    // A level given as a file plays as level 1. A level that cannot be read ends the run
    // before anything is built.
    board::LevelFile level = options_.levelFile.empty()
                                 ? board::LevelFile::Number(options_.level)
                                 : board::LevelFile::Path(options_.levelFile);
    if (!level.map) {
        error = level.error;
        return false;
    }
    engine::RuntimeConfig config;
    // The seed has to be in the configuration before the runtime is constructed from it.
    config.seed = options_.seed;
    runtime_ = std::make_unique<engine::Runtime>(config);
    host_ = std::make_unique<engine::HeadlessHost>(*runtime_);
    engine::AudioSystem::Install(*runtime_, engine::AudioBackendKind::Silent);
    engine::Screen::SetSize(options_.width, options_.height);

    // The load error is static and survives a run. A message left by an earlier level would end
    // the wait below at once and fail this one.
    board::GameController::ClearLoadError();
    board::GameController::onLoadError = nullptr;
    // As the game does when it opens a level: it becomes the player's current level.
    base::PlayerData::CurrentLevel(level.mapID);
    scenes::OpenLevel(runtime_->sceneManager(), std::move(level));
    // Scene setup takes some ticks, so the host is stepped until the board is ready or reports an
    // error, for 30 ticks at most, which is half a second of game time.
    const bool settled = host_->StepUntil(
        [] {
            auto* b = board::GameController::Instance;
            return !board::GameController::LoadError().empty() || (b && b->ready());
        },
        30);
    // Checked before `settled`, because a load error also ends the wait and makes it return true.
    if (!board::GameController::LoadError().empty()) {
        error = board::GameController::LoadError();
        return false;
    }
    if (!settled) {
        error = "the level scene did not set up its board";
        return false;
    }
    board_ = board::GameController::Instance;
    gun_ = shooter::GunController::Instance;
    bullet_ = gun_ ? gun_->bullet : nullptr;
    // The gun's own preload is preferred; the global instance is the fallback when the gun has
    // none linked.
    preload_ = gun_ && gun_->bulletPreload ? gun_->bulletPreload : shooter::BulletPreload::Instance;
    if (!gun_ || !bullet_ || !gun_->cam) {
        error = "the level scene has no launcher to play the shots with";
        return false;
    }
    // The hooks go in after the board is ready, so events raised while it was being set up are not
    // recorded.
    board_->onBoardEvent = [this](const board::BoardEvent& e) { OnBoardEvent(e); };
    board_->onBubbleFalling = [this](board::BubbleCollider& c) { candidates_.push_back(&c); };
    board_->onBubbleLanded = [this](board::BubbleCollider& c) { OnLanded(c); };
    // Runs Track after each tick the host plays, which is what binds the candidates collected
    // during that tick.
    host_->onTick = [this](std::int64_t) { Track(); };
    return true;
}

// Once the board mover's opening (the pan over a tall field) is over, the level is
// opened here the way the start banner opens it (the banner would only make the run wait).
bool Simulation::StartLevel(std::string& error) {
    // A level without a board mover has no opening to wait for and counts as opened.
    const auto opened = [] {
        auto* mover = progression::MapMoverController::Instance;
        return !mover || mover->openingFinished();
    };
    if (!WaitFor(opened, 30.f)) {
        error = "the level's opening did not end within 30 s of game time";
        return false;
    }
    // The level must be in the Ingame state before shots: PlayShot refuses to play in any other
    // state.
    GameState::state = GameState::State::Ingame;
    bullet_->SetColliderEnabled(true);
    bullet_->UpdateNewBullet();
    // A level that is already over also ends this wait and returns true; the shots are then
    // reported as not played, with the state as the reason.
    if (!WaitFor([this] { return LevelOver() || (AtRest() && gun_->IsPlayable()); }, 30.f)) {
        error = "the level did not open within 30 s of game time";
        return false;
    }
    return true;
}

bool Simulation::LevelOver() const {
    return GameState::state == GameState::State::GameOver ||
           GameState::state == GameState::State::GameWin;
}

// True when nothing a shot set in motion is still going: board, bullet, next bubble, character,
// map and followed drops. PlayShot takes this as the end of a shot, so a moving part left out here
// would cut reports short.
bool Simulation::AtRest() const {
    if (GameState::stateIngame != GameState::StateIngame::Free) return false;
    if (!board_->IsShotResolved()) return false;
    if (bullet_->state != board::BulletState::Stop) return false;
    // The preload is optional. When present, it must have stopped and finished its jump into the
    // launcher.
    if (preload_ && (preload_->state != board::BulletState::Stop || preload_->jumping))
        return false;
    if (gun_->switchingBubble) return false;
    if (auto* mover = progression::MapMoverController::Instance; mover && mover->movingMap)
        return false;
    if (gun_->mainCharCtr &&
        gun_->mainCharCtr->state == shooter::MainCharController::CharacterState::Throw)
        return false;
    // Track empties this map as bubbles land or vanish, so the shot stays open until its landing
    // times are known.
    return falling_.empty();
}

// Taps to exchange the loaded bubble with the next one. Returns whether the exchange began, not
// whether it finished within the 5 s wait.
bool Simulation::Swap() {
    // A tap that starts and ends below the launcher's aiming origin.
    const Vector2 tap{gun_->gunUIPos.x, std::max(1.f, gun_->gunUIPos.y - 30.f)};
    host_->PointerDown(tap);
    host_->Step(2);
    host_->PointerUp(tap);
    host_->Step();
    // Read before the wait, because the wait ends when this flag is false again.
    const bool started = gun_->switchingBubble;
    WaitFor([this] { return !gun_->switchingBubble && AtRest(); }, 5.f);
    return started;
}

// Turns the shot's aim into a unit direction in world space, starting at the launcher.
Vector2 Simulation::WorldDirection(const SimShot& shot) const {
    switch (shot.aim) {
        case SimShot::Aim::Angle: {
            const float r = shot.angle * engine::kDeg2Rad;
            // Angles are measured from straight up and grow to the right: 0 degrees gives (0, 1),
            // 90 degrees gives (1, 0).
            return {std::sin(r), std::cos(r)};
        }
        case SimShot::Aim::Direction:
            return shot.point.normalized();
        case SimShot::Aim::Target:
        case SimShot::Aim::Cell:
            break;
    }
    // A target is a world point, so the launcher's screen position is converted to world space
    // before subtracting.
    const Vector2 origin = gun_->cam->ScreenToWorldPoint(gun_->gunUIPos);
    return (shot.point - origin).normalized();
}

// A tap on the booster slot, with the booster offered and granted at once whatever the
// bar's charge, as on a tutorial level; the character throws it into the launcher.
bool Simulation::TakeBooster(board::BulletType booster, std::string& refused) {
    screens::BoosterAdsController* bar = screens::BoosterAdsController::Instance;
    if (!bar || !bar->boosterSlot || !gun_->IsPlayable()) {
        refused = "the launcher is not ready for a booster";
        return false;
    }
    bar->OfferForShot(booster);
    // The slot has a world position, while the pointer works in screen pixels.
    const Vector2 slot = gun_->cam->WorldToScreenPoint(bar->boosterSlot->transform.position());
    host_->PointerDown(slot);
    host_->Step();
    host_->PointerUp(slot);
    host_->Step();
    // Both conditions are needed: the bullet must have become the booster and the switch must be
    // over. The wait gives up after 3 s.
    if (!WaitFor([&] { return bullet_->type == booster && !gun_->isSwitchingBooster; }, 3.f)) {
        refused = "the booster was not thrown into the launcher";
        return false;
    }
    return true;
}

// Lists the filled cells row by row. PlayShot takes this before a booster is thrown and compares
// it with the board afterwards.
std::vector<board::Vec2> Simulation::OccupiedCells() const {
    std::vector<board::Vec2> out;
    for (std::int32_t r = 0; r < board_->row; ++r)
        for (std::int32_t c = 0; c < board_->col; ++c)
            if (board_->At(r, c)) out.push_back({r, c});
    return out;
}

// Press on the aim ray above the launcher, drag outwards along it and release; the
// launcher's input gate decides whether that throws. A booster's preview is read just
// before the release.
bool Simulation::Aim(const SimShot& shot, std::string& refused,
                     std::vector<board::Vec2>* previewed) {
    const engine::Camera& cam = *gun_->cam;
    const Vector2 origin = gun_->gunUIPos;
    const Vector2 originWorld = cam.ScreenToWorldPoint(origin);
    const Vector2 dir = WorldDirection(shot);
    // Projects two world points and takes their difference, so the aim on the screen follows the
    // camera's view instead of assuming that both spaces share their axes.
    const Vector2 screenDir =
        (cam.WorldToScreenPoint(originWorld + dir) - cam.WorldToScreenPoint(originWorld))
            .normalized();
    // A unit vector has squared length 1, so less than 0.5 means the two points coincide on the
    // screen. Requiring a positive y also keeps the division below from hitting zero.
    if (screenDir.sqrMagnitude() < 0.5f || screenDir.y <= 0.f) {
        refused = "the aim does not point above the launcher";
        return false;
    }
    // Longest reach that stays on the screen and below the band at its top, where
    // presses are ignored.
    const float w = static_cast<float>(options_.width), h = static_cast<float>(options_.height);
    // The distance along the ray to the height limit, two pixels under the top band. The sides can
    // then shorten it: with width 720, origin x 360 and a direction x of 0.6, the right edge
    // allows (720 - 1 - 360) / 0.6, about 598 pixels.
    float reach = (h - shooter::GunController::kTopBand - 2.f - origin.y) / screenDir.y;
    // A nearly vertical aim skips both side tests, which would otherwise divide by almost zero.
    if (screenDir.x > 1e-6f) reach = std::min(reach, (w - 1.f - origin.x) / screenDir.x);
    if (screenDir.x < -1e-6f) reach = std::min(reach, (1.f - origin.x) / screenDir.x);
    if (reach <= 2.f) {
        refused = "no point of the screen lies on this aim";
        return false;
    }
    // Both points lie on the ray, so the drag keeps the aim. With a reach of 500 the press is at
    // 350, the moves at 387.5, 425, 462.5 and 500, and the release at 500.
    const Vector2 press = origin + screenDir * (reach * 0.7f);
    const Vector2 release = origin + screenDir * reach;
    host_->PointerDown(press);
    host_->Step();
    for (int i = 1; i <= 4; ++i) {
        host_->PointerMove(press + (release - press) * (static_cast<float>(i) / 4.f));
        // A tick after each move lets the game see it as a separate pointer position.
        host_->Step();
    }
    if (previewed) *previewed = board_->SelectedCells();
    host_->PointerUp(release);
    host_->Step();
    // The bullet leaves after the character's throw, so the wait is that time plus half a second:
    // 0.85 s when there is no character.
    const float wait = (gun_->mainCharCtr ? gun_->mainCharCtr->throwBallTime : 0.35f) + 0.5f;
    if (!WaitFor([this] { return bullet_->state != board::BulletState::Stop; }, wait)) {
        refused = "the launcher did not throw (outside the aiming cone?)";
        return false;
    }
    return true;
}

// Plays one shot and fills `report`. A shot that is refused or comes too late still returns true,
// with `played` false and a reason. False is kept for a board that doesn't come to rest, which
// ends the run.
bool Simulation::PlayShot(const SimShot& shot, Json& report, std::string& error) {
    Json asked;
    switch (shot.aim) {
        case SimShot::Aim::Angle:
            asked["angle"] = shot.angle;
            break;
        case SimShot::Aim::Direction:
            asked["dir"] = {shot.point.x, shot.point.y};
            break;
        case SimShot::Aim::Target:
            asked["target"] = {shot.point.x, shot.point.y};
            break;
        case SimShot::Aim::Cell:
            asked["cell"] = {shot.cell.R, shot.cell.C};
            break;
    }
    if (shot.swap) asked["swap"] = true;
    // Bullet types that aren't special boosters are not echoed, and the code below doesn't try to
    // take them either.
    if (board::IsSpecialBooster(shot.booster))
        asked["booster"] = std::string(board::GameController::BoosterName(shot.booster));
    report["shot"] = asked;

    // A player waits for a spinning board to slow down enough to aim at it.
    if (!WaitFor([this] { return LevelOver() || gun_->CheckSpeedRotate(); },
                 options_.shotTimeout)) {
        report["played"] = false;
        report["reason"] = "the board kept spinning too fast to aim";
        return true;
    }
    // Tested again after the wait, because the level being over also ends it.
    if (LevelOver() || GameState::state != GameState::State::Ingame) {
        report["played"] = false;
        report["reason"] =
            std::string("the level is over (") + GameState::Name(GameState::state) + ")";
        return true;
    }
    // Done before the record is opened, so the events of the swap stay out of the shot's report.
    if (shot.swap) report["swapped"] = Swap();

    ShotRecord rec;
    current_ = &rec;
    // Read after the swap and before the throw: by the time the board rests, the launcher holds
    // the next bubble.
    const BubbleColor color = bullet_->bulletData.color;
    std::string refused;
    bool fired = false;
    std::vector<board::Vec2> previewed;
    std::vector<board::Vec2> before;
    if (shot.aim == SimShot::Aim::Cell) {
        const board::Vec2 c = shot.cell;
        // The grid test comes first, so the cell is looked up only when it lies inside. A cell
        // holding an Air bubble counts as free.
        if (!board_->InGrid(c.R, c.C))
            refused = "cell (" + std::to_string(c.R) + ", " + std::to_string(c.C) +
                      ") is outside the grid";
        else if (board::Bubble* b = board_->At(c.R, c.C); b && b->data.type != BubbleType::Air)
            refused = "cell (" + std::to_string(c.R) + ", " + std::to_string(c.C) + ") is taken";
        else if (!gun_->IsPlayable())
            refused = "the launcher is not ready";
    }
    // From here on a filled `refused` makes each later step skip itself, so the first reason found
    // is the one reported.
    if (refused.empty() && board::IsSpecialBooster(shot.booster))
        TakeBooster(shot.booster, refused);
    // A booster left in the launcher by a shot that did not fire goes with this one.
    const board::BulletType firedType = bullet_->type;
    const bool booster = board::IsSpecialBooster(firedType);
    // Must be taken before the throw; the cleared cells are worked out from it afterwards.
    if (refused.empty() && booster) before = OccupiedCells();
    if (refused.empty() && shot.aim == SimShot::Aim::Cell) {
        const board::Vec2 c = shot.cell;
        if (booster) {
            // What the launcher would mark while aiming at the cell.
            bullet_->PreviewBooster(board_->GetWorldPos(c.R, c.C));
            previewed = board_->SelectedCells();
            // The preview was made just to read the marked cells, so its aiming line is taken away
            // before the shot.
            gun_->ResetDirectLine(false);
        }
        // The bubble flies straight to the cell and lands through the bullet's own path.
        fired = bullet_->ShootAtCell(c);
        if (!fired) refused = "the launcher refused the cell";
    } else if (refused.empty()) {
        fired = Aim(shot, refused, booster ? &previewed : nullptr);
    }
    report["played"] = fired;
    if (!fired) {
        report["reason"] = refused;
        // The record is a local and dies on return, so the pointer to it has to go first.
        current_ = nullptr;
        return true;
    }
    report["color"] = ColorName(color);
    // A timeout doesn't return here: the report is completed first, so it shows how far the board
    // got.
    const bool rested = WaitFor([this] { return AtRest(); }, options_.shotTimeout);
    if (shot.aim == SimShot::Aim::Cell)
        report["landing"] = CellJson(shot.cell);
    else
        report["landing"] =
            bullet_->lastShotHadTarget() ? CellJson(bullet_->lastShotCell()) : Json();
    // Bubbles still falling at the end of the wait are reported as they are.
    current_ = nullptr;
    // These entries point into the local record. Any left behind would be read by Track on the
    // next tick after it is gone.
    for (auto it = falling_.begin(); it != falling_.end();)
        it = it->second.first == &rec ? falling_.erase(it) : std::next(it);
    Json body = ShotJson(rec);
    for (auto it = body.begin(); it != body.end(); ++it) report[it.key()] = *it;
    if (booster) {
        report["booster"] = std::string(board::GameController::BoosterName(firedType));
        Json marked = Json::array();
        for (board::Vec2 cell : previewed) marked.push_back(CellJson(cell));
        report["previewed"] = marked;
        Json cleared = Json::array();
        // Cleared means filled before the throw and empty now, whether the bubble popped or
        // dropped. A cell that was refilled meanwhile is not listed.
        for (board::Vec2 cell : before)
            if (!board_->At(cell.R, cell.C)) cleared.push_back(CellJson(cell));
        report["cleared"] = cleared;
    }
    Json status = Status();
    // Copies the fields into the shot's own object, so the result and the board status sit side by
    // side.
    for (auto it = status.begin(); it != status.end(); ++it) report[it.key()] = *it;
    if (!rested) {
        error = "the board did not come to rest within " + std::to_string(options_.shotTimeout) +
                " s of game time";
        return false;
    }
    // Pause out the launcher's shot interval before the next shot.
    WaitFor([this] { return LevelOver() || gun_->IsPlayable() || !AtRest(); }, 2.f);
    return true;
}

// Turns a record into six arrays that are present even when empty, so a reader needn't test for
// missing keys.
Json Simulation::ShotJson(const ShotRecord& rec) const {
    Json j;
    // Cell, kind, colour and time of an event, in the order the JSON has always had them.
    auto entry = [](const board::BoardEvent& e, bool withColor) {
        Json p = CellJson(e.cell);
        p["kind"] = KindName(e.type);
        if (withColor) p["color"] = ColorName(e.color);
        p["time"] = Rounded(e.time);
        return p;
    };
    Json pops = Json::array();
    for (const board::BoardEvent& e : rec.pops) pops.push_back(entry(e, true));
    Json drops = Json::array();
    for (const DropRecord& d : rec.drops) {
        Json p = CellJson(d.cell);
        p["kind"] = KindName(d.type);
        p["color"] = ColorName(d.color);
        // The main time of a drop is its landing, null if it was not seen; the start of the fall
        // is kept separately as `dropTime`.
        p["time"] = d.landTime ? Json(Rounded(*d.landTime)) : Json();
        p["dropTime"] = Rounded(d.dropTime);
        drops.push_back(p);
    }
    Json handlers = Json::array();
    for (const board::BoardEvent& e : rec.handlers) {
        Json p = entry(e, false);
        p["wave"] = e.wave;
        handlers.push_back(p);
    }
    Json hits = Json::array();
    for (const board::BoardEvent& e : rec.hits) {
        Json p = entry(e, false);
        // Both event kinds carry their number in the same field; the key tells lost hits from a
        // moved counter.
        p[e.kind == board::BoardEvent::Kind::Hit ? "hits" : "counter"] = e.value;
        hits.push_back(p);
    }
    Json changes = Json::array();
    for (const board::BoardEvent& e : rec.changes) {
        Json p = entry(e, true);
        p["fromKind"] = KindName(e.fromType);
        p["fromColor"] = ColorName(e.fromColor);
        changes.push_back(p);
    }
    Json created = Json::array();
    for (const board::BoardEvent& e : rec.created) created.push_back(entry(e, true));
    j["popped"] = pops;
    j["dropped"] = drops;
    j["handlers"] = handlers;
    j["hits"] = hits;
    j["changes"] = changes;
    j["created"] = created;
    return j;
}

// The colours waiting to be shot. A place that isn't shown on the screen is null, which differs
// from a bubble whose colour is "None".
Json Simulation::Queue() const {
    Json j;
    j["loaded"] = ColorName(bullet_->bulletData.color);
    const bool nextShown = preload_ && preload_->gameObject().activeInHierarchy();
    j["next"] = nextShown ? Json(ColorName(preload_->bulletData.color)) : Json();
    const shooter::BulletSubPreload* sub = preload_ ? preload_->bulletSubPreload : nullptr;
    // The third bubble is reported if the second is shown, more than one is waiting and its own
    // object is active.
    const bool subShown = nextShown && sub && preload_->preloadBubbleCount > 1 &&
                          sub->gameObject().activeInHierarchy();
    j["second"] = subShown ? Json(ColorName(sub->bulletData.color)) : Json();
    return j;
}

// Stars a score earns by the level's three thresholds.
std::int32_t StarsFor(std::int32_t score) {
    using base::GameDefine;
    // Each comparison adds 0 or 1. With thresholds of 100, 200 and 300, a score of 250 gives 1 + 1
    // + 0, two stars.
    return (score >= GameDefine::BRONZE_SCORE) + (score >= GameDefine::SILVER_SCORE) +
           (score >= GameDefine::GOLD_SCORE);
}

// A snapshot used for the start, after each fired shot and at the end. It doesn't step the game.
Json Simulation::Status() const {
    // The shots' own result: a victory that began meanwhile spends the moves left as its
    // bonus, which `victory` reports.
    const screens::UIInGameController* inGame = screens::UIInGameController::Instance;
    const std::int32_t bonusFired = inGame ? inGame->bonusFired : 0;
    // Bonus points are taken off and bonus bubbles are added back to the moves: a score of 5200
    // with 1200 from 4 bonus bubbles and 3 moves left is reported as 4000 and 7.
    const std::int32_t score = board_->currentScore - (inGame ? inGame->bonusScored : 0);
    Json j;
    j["score"] = score;
    j["movesLeft"] = base::GameDefine::NUMBER_SHOTS + bonusFired;
    j["combo"] = base::GameDefine::NUMBER_SUCCESS;
    j["state"] = GameState::Name(GameState::state);
    j["stateIngame"] = GameState::Name(GameState::stateIngame);
    j["mode"] = base::GameManager::ModeName(base::GameManager::eMode);
    if (const screens::UITopController* top = screens::UITopController::Instance) {
        j["targetCount"] = top->targetTotal;
        j["targetProgress"] = top->targetCurrent;
        // Once bonus bubbles have been fired, the bar's stars may include their points, so they
        // are worked out again from the reduced score.
        j["stars"] = bonusFired == 0 ? top->countStar : StarsFor(score);
    } else {
        // Without the top bar there is no progress or star count to report, so those keys are left
        // out.
        j["targetCount"] = base::GameManager::countTarget;
    }
    // The board's turn and spin (both stay 0 unless the board rotates).
    j["boardAngle"] = Rounded(board_->mapEuler);
    j["spin"] = Rounded(board_->rotateSpeed);
    j["time"] = Rounded(engine::Time::time());
    j["queue"] = Queue();
    return j;
}

// Steps the game until the win popup shows, for 30 s at most. Values are read after that, so
// unlike Status they include the bonus. Run leaves out a null result.
Json Simulation::Victory() {
    using screens::PopupType;
    const screens::UIInGameController* inGame = screens::UIInGameController::Instance;
    auto* popups = screens::UIPopupController::Instance;
    if (!inGame || !popups || GameState::state != GameState::State::GameWin) return Json();
    // The moves left fly off as bonus bubbles; the win popup opens once they have scored.
    const bool opened =
        WaitFor([popups] { return popups->ShownPopup() == PopupType::Win; }, 30.f);
    Json j;
    j["bonusBubbles"] = inGame->bonusBubbles;
    j["pointsPerBubble"] = inGame->bonusPointsPerBubble;
    // The product of the two fields above: 4 bubbles at 300 points each give 1200.
    j["bonusPoints"] = inGame->bonusBubbles * inGame->bonusPointsPerBubble;
    j["score"] = board_->currentScore;
    const screens::UITopController* top = screens::UITopController::Instance;
    j["stars"] = top ? top->countStar : 0;
    j["storedStars"] = base::PlayerData::GetNumberStar(board_->mapID);
    j["movesLeft"] = base::GameDefine::NUMBER_SHOTS;
    // False means the wait ran out, in which case the other figures are those of that moment.
    j["popupShown"] = opened;
    j["time"] = Rounded(engine::Time::time());
    return j;
}

// Waits for the lose popup and then leaves through it, recording the lives on both sides of that
// step.
Json Simulation::Loss() {
    using screens::PopupType;
    auto* popups = screens::UIPopupController::Instance;
    if (!popups || GameState::state != GameState::State::GameOver) return Json();
    const bool opened =
        WaitFor([popups] { return popups->ShownPopup() == PopupType::Lose; }, 10.f);
    auto* lose = popups->GetPopup<screens::UIPopupLose>(PopupType::Lose);
    Json j;
    j["forced"] = popups->forceGameOver;
    j["popupShown"] = opened;
    // Asked before leaving the popup, while the offer still stands.
    j["continueOffered"] = opened && lose && lose->offersContinue();
    // Must be read before the exit below, which takes the life.
    j["livesBefore"] = base::PlayerData::GetLives();
    // The player gives up: the way back to the map takes the life.
    if (opened && lose) lose->BtnExitLose();
    // If the popup didn't open, nothing was pressed and this equals `livesBefore`.
    j["lives"] = base::PlayerData::GetLives();
    j["time"] = Rounded(engine::Time::time());
    return j;
}

// Lists the filled cells row by row and leaves empty ones out; `rows` and `cols` give the full
// size.
Json Simulation::Grid() const {
    Json cells = Json::array();
    for (std::int32_t r = 0; r < board_->row; ++r) {
        for (std::int32_t c = 0; c < board_->col; ++c) {
            const board::Bubble* b = board_->At(r, c);
            if (!b) continue;
            Json cell = CellJson({r, c});
            cell["kind"] = KindName(b->data.type);
            cell["color"] = ColorName(b->data.color);
            cell["id"] = b->data.ID;
            // A bubble that covers several cells is listed at each of them, and the ones beside
            // its main cell name that cell here.
            if (!b->IsMain(r, c)) cell["partOf"] = {b->row, b->col};
            cells.push_back(cell);
        }
    }
    Json j;
    j["rows"] = board_->row;
    j["cols"] = board_->col;
    j["cells"] = cells;
    return j;
}

// Returns 0 when the shots were gone through and 1 when the level didn't open or a shot didn't
// settle. A refused shot doesn't change the code.
int Simulation::Run(std::FILE* out) {
    // The store and the log sink are set before Open, so the level reads an in-memory store and
    // messages from loading are caught too.
    engine::PrefStore::SetDefault(&prefs_);
    engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Info || level == engine::LogLevel::Debug) return;
        messages_.push_back(
            {{"level", level == engine::LogLevel::Error ? "Error" : "Warning"}, {"text", line}});
    });
    // Has to come before the level is built, so that the first bubbles are already dealt from
    // these colours.
    shooter::BulletPreload::SetDealtColors(options_.colors);
    // Nothing is heard: no sound table is read, no voice made.
    base::SoundManager::soundless = true;

    // The JSON type keeps insertion order, so the order of the assignments is the order of the
    // keys in the output.
    Json result;
    if (options_.levelFile.empty())
        result["level"] = options_.level;
    else
        result["levelFile"] = options_.levelFile;
    result["seed"] = options_.seed;
    Json colors = Json::array();
    for (BubbleColor c : options_.colors) colors.push_back(ColorName(c));
    result["colors"] = colors;

    int code = 0;
    std::string error;
    // StartLevel relies on the pointers Open sets, so it runs only if Open succeeded. If either
    // fails, nothing is written to `out`.
    if (!Open(error) || !StartLevel(error)) {
        std::fprintf(err_, "bubble-rescue: %s\n", error.c_str());
        code = 1;
    } else {
        result["start"] = Status();
        Json shots = Json::array();
        for (std::size_t i = 0; i < options_.shots.size(); ++i) {
            Json report;
            report["index"] = i;
            const bool ok = PlayShot(options_.shots[i], report, error);
            // Added before the failure test, so the shot that failed still appears in the output.
            shots.push_back(report);
            if (!ok) {
                std::fprintf(err_, "bubble-rescue: shot %zu: %s\n", i, error.c_str());
                result["error"] = "shot " + std::to_string(i) + ": " + error;
                code = 1;
                break;
            }
        }
        result["shots"] = shots;
        // Taken before Victory and Loss, which play the game on and would change the score, the
        // lives and the time.
        result["end"] = Status();
        result["grid"] = Grid();
        // After a failed shot the board is still moving, so the ending isn't played. At most one
        // of the two is reported, as each needs its own final state.
        if (code == 0) {
            if (Json victory = Victory(); !victory.is_null()) result["victory"] = victory;
            if (Json loss = Loss(); !loss.is_null()) result["loss"] = loss;
        }
        // Copied last, so that warnings raised while the ending played are included.
        result["messages"] = messages_;
        const std::string text = result.dump(2) + "\n";
        std::fwrite(text.data(), 1, text.size(), out);
    }
    return code;
}

// The order matters. The board's callbacks go first, then the host before the runtime it uses. The
// log sink and store are detached after the level is freed, because objects may still log or save
// while they are destroyed.
Simulation::~Simulation() {
    if (board_) {
        board_->onBoardEvent = nullptr;
        board_->onBubbleFalling = nullptr;
        board_->onBubbleLanded = nullptr;
    }
    host_.reset();
    runtime_.reset();
    shooter::BulletPreload::ClearDealtColors();
    base::SoundManager::soundless = false;
    engine::Log::SetSink(nullptr);
    engine::PrefStore::SetDefault(nullptr);
}

// `freeLevel` false leaves the level to be freed with the process: a run that ends the
// process has no use for freeing its thousands of objects one by one.
int Simulate(const SimulationOptions& options, std::FILE* out, std::FILE* err, bool freeLevel) {
    // Kept so that a later run in the same process finds the content root as it was.
    const std::string previousRoot = engine::Resources::ContentRoot();
    if (!options.contentDir.empty()) {
        std::error_code ec;
        // With an error code the test doesn't throw: a missing or unreadable path simply gives
        // false, and the run ends with code 2 before anything is built.
        if (!fs::is_directory(options.contentDir, ec)) {
            std::fprintf(err, "bubble-rescue: --content-dir %s is not a folder\n",
                         options.contentDir.c_str());
            return 2;
        }
        engine::Resources::SetContentRoot(options.contentDir);
    }
    // Held on the heap so that it can be let go without running its destructor when the process is
    // about to end.
    auto simulation = std::make_unique<Simulation>(options, err);
    const int code = simulation->Run(out);
    if (freeLevel) {
        simulation.reset();
        engine::Resources::SetContentRoot(previousRoot);
    } else {
        (void)simulation.release();
    }
    return code;
}

}  // namespace

// For callers that carry on afterwards: the level is freed and the global settings are put back
// before it returns.
int RunSimulation(const SimulationOptions& options, std::FILE* out, std::FILE* err) {
    return Simulate(options, out, err, true);
}

// The command-line entry. Bad arguments print the usage to stderr and return 2, a request for help
// prints it to stdout and returns 0, and a played run ends the process here.
int SimulationMain(int argc, char** argv) {
    SimulationOptions options;
    std::string error;
    if (!ParseSimulationArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "bubble-rescue: %s\n%s", error.c_str(), SimulationUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(SimulationUsage().c_str(), stdout);
        return 0;
    }
    const int code = Simulate(options, stdout, stderr, false);
    // `_Exit` runs no static destructors or exit handlers and need not flush the streams, so both
    // are flushed by hand or the end of the output could be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

}  // namespace app
