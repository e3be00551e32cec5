/*
 * Moves the board in whole rows and opens the level. CheckFirstMove records the starting heights,
 * raises a tall field and leads, with or without a camera pan, to FinishFirstMoves, which arms the
 * ground and the launcher and cues the banner. In play, CheckMoveMap and MoveRoutine call each
 * other until no rows are pending. CountStep does the bookkeeping for both, keeping spaceMove,
 * moveCount, mapY and MAP_TOP in step, so CheckFirstMove has to run first to set its base values.
 */
#include "progression/MapMoverController.h"

#include <algorithm>
#include <cmath>

#include "base/EventTracking.h"
#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/GameState.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/runtime/GameObject.h"
#include "engine/tween/Tweens.h"
#include "shooter/Bullet.h"
#include "shooter/CameraController.h"
#include "shooter/GunController.h"

namespace progression {

MapMoverController* MapMoverController::Instance = nullptr;

namespace {

using base::GameDefine;

// The camera the opening pans: the level camera's, else the main one.
engine::Camera* PanCamera() {
    // A level camera controller without a camera assigned falls through to the main camera.
    if (auto* controller = shooter::CameraController::Instance; controller && controller->gameCam)
        return controller->gameCam;
    return engine::Camera::main();
}

}  // namespace

engine::Routine BeginPlay(bool markPlayStart) {
    if (base::GameState::state == base::GameState::State::Ingame) co_return;
    if (markPlayStart) base::EventTracking::MarkPlayStart();
    if (auto* gun = shooter::GunController::Instance; gun && gun->bullet)
        gun->bullet->UpdateNewBullet();
    co_await engine::WaitForSeconds{MapMoverController::kDelayIngame};
    // The state is tested again because it may have changed during the wait; only a level still
    // Waiting is put in play.
    if (base::GameState::state == base::GameState::State::Waiting)
        base::GameState::state = base::GameState::State::Ingame;
}

void MapMoverController::Awake() {
    Instance = this;
    if (auto* reg = board::ObjectInstanceManager::Instance) reg->mapMover = this;
}

void MapMoverController::OnDestroy() {
    // The next level's mover may already have registered itself, so only this object's own entries
    // are cleared.
    if (Instance == this) Instance = nullptr;
    if (auto* reg = board::ObjectInstanceManager::Instance; reg && reg->mapMover == this)
        reg->mapMover = nullptr;
}

std::int32_t MapMoverController::spaceMove() const {
    return gameController ? gameController->spaceMove : 0;
}

float MapMoverController::StepDuration(std::int32_t pending) const {
    // Each pending row takes a quarter off the blend, whichever its sign: with the default
    // durations one row gives 0.425 s, two 0.35 s, and four or more the minimum of 0.2 s.
    const float k = 1.f - engine::Mathf::Clamp01(static_cast<float>(std::abs(pending)) * 0.25f);
    return engine::Mathf::Lerp(minDuration, maxDuration, k);
}

float MapMoverController::Offset(std::int32_t rows) {
    if (rows <= 0) return 0.f;
    // Three rows up give 1.5 + 2 = 3.5 row heights.
    return (1.5f + static_cast<float>(rows - 1)) * GameDefine::ROW_HEIGHT;
}

// The offset is recomputed from the row count, so that moving back down lands exactly
// where the board started.
float MapMoverController::CountStep(bool up) {
    const std::int32_t delta = up ? 1 : -1;
    // Every row counted moves spaceMove towards zero: going up turns -3 into -2, going down turns
    // 3 into 2.
    gameController->spaceMove += delta;
    moveCount += delta;
    // The step is taken before mapY is overwritten. From three rows up to two it is 2.5 - 3.5, one
    // row height down; the last row down is 1.5.
    const float step = baseMapY_ + Offset(moveCount) - mapY;
    mapY = baseMapY_ + Offset(moveCount);
    // A refit of the screen since the opening moved the board's top by the change of its
    // drop.
    const float refit = baseTopDrop_ - gameController->topDrop;
    // MAP_TOP is also rebuilt from its base, not added to. If topDrop has grown by 0.5 since the
    // opening, the top lies 0.5 lower.
    GameDefine::MAP_TOP = baseMapTop_ + refit + Offset(moveCount);
    return step;
}

void MapMoverController::CheckMoveMap(bool usePreDuration, float duration) {
    // A call during a running step is ignored without loss: the rows stay in spaceMove, and the
    // step's end checks them again.
    if (movingMap || !gameController) return;
    if (!usePreDuration) duration = StepDuration(spaceMove());
    bool up = false;
    // Negative means up. Downward moves also need moveCount above zero, so the board never sinks
    // below its starting place, even with rows still pending.
    if (spaceMove() < 0)
        up = true;
    else if (spaceMove() == 0 || moveCount <= 0)
        return;
    // CountStep puts mapY at the target at once while the board object is still on its way, so the
    // old height has to be saved first.
    const float from = mapY;
    CountStep(up);
    movingMap = true;
    StartCoroutine(MoveRoutine(from, mapY, duration));
}

engine::Routine MapMoverController::MoveRoutine(float from, float to, float duration) {
    engine::Transform& board = gameController->transform();
    float elapsed = 0.f;
    while (elapsed < duration) {
        board.SetLocalPosition({0.f, engine::Mathf::Lerp(from, to, elapsed / duration)});
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }
    // The last frame seldom falls exactly on the duration, so the board is set on its target; this
    // also covers a duration of zero.
    board.SetLocalPosition({0.f, to});
    // Cleared before the check, which would otherwise return at once and end the chain. The
    // following steps keep this step's duration.
    movingMap = false;
    CheckMoveMap(true, duration);
}

void MapMoverController::CheckFirstMove() {
    if (!gameController) gameController = board::GameController::Instance;
    if (!gameController) return;
    // These bases are taken before any row is counted, since each later offset is measured from
    // them.
    mapY = baseMapY_ = gameController->mapY();
    baseMapTop_ = GameDefine::MAP_TOP;
    baseTopDrop_ = gameController->topDrop;
    moveCount = 0;
    if (base::GameManager::eMode == base::ModeGame::Buddy_Middle || spaceMove() >= 0) {
        FinishFirstMoves();
        return;
    }
    // The field is raised at once until its lowest row sits on the line.
    float distance = 0.f;
    while (spaceMove() < 0) distance += CountStep(true);
    gameController->transform().SetLocalPosition({0.f, mapY});
    engine::Camera* cam = PanCamera();
    if (!runOpening || !cam) {
        FinishFirstMoves();
        return;
    }
    // The view starts on the top of the field and pans down to the launcher.
    const float cameraY = cam->transform().localPosition().y;
    // The camera rises by the same distance as the board; PanRoutine brings it back to the height
    // saved here.
    cam->transform().SetLocalPosition({cam->transform().localPosition().x, cameraY + distance});
    StartCoroutine(PanRoutine(cameraY, distance));
}

engine::Routine MapMoverController::PanRoutine(float cameraY, float distance) {
    co_await engine::WaitForSeconds{kDelayPan};
    // With the default values 18 units take 0.6 s; anything under 15 takes 0.5 s and anything over
    // 30 takes 1 s.
    const float time = std::clamp(std::fabs(distance) / maxSpeedMove, minMoveTime, maxMoveTime);
    // The camera is looked up again because it may have changed during the wait; without one the
    // opening still finishes after the same time.
    if (engine::Camera* cam = PanCamera()) {
        engine::Transform& t = cam->transform();
        engine::Tweens::LocalMove(t, {t.localPosition().x, cameraY}, time)
            .SetEase(engine::Ease::InOutQuad);
    }
    co_await engine::WaitForSeconds{time};
    FinishFirstMoves();
}

// Every way through the opening ends here, whether or not the board moved. With runOpening off no
// banner is cued, and putting the level in play is left to the caller.
void MapMoverController::FinishFirstMoves() {
    openingFinished_ = true;
    if (bottomCollider) bottomCollider->SetActive(true);
    if (auto* gun = shooter::GunController::Instance) {
        if (gun->bullet) gun->bullet->SetColliderEnabled(true);
        gun->UpdateUIPos();
    }
    if (runOpening) StartCoroutine(StartBannerRoutine());
}

engine::Routine MapMoverController::StartBannerRoutine() {
    co_await engine::WaitForSeconds{kDelayStartBanner};
    board::ILevelPopups* popups = board::ObjectInstanceManager::Instance
                                      ? board::ObjectInstanceManager::Instance->popups
                                      : nullptr;
    // When the popup takes the start over, play is begun from there; with no popups, or one that
    // declines, it begins here so the level doesn't stay waiting.
    if (!popups || !popups->ShowStartGame()) StartCoroutine(BeginPlay());
    base::GameManager::FIRST_GAME_PLAY = false;
}

void MapMoverController::SetEnableBottomColider() {
    if (bottomCollider) bottomCollider->SetActive(false);
}

}  // namespace progression
