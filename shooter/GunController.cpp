/*
 * Turns pointer gestures into aiming, throwing, bubble swaps and booster use, and draws the moving
 * dotted aim line. On each Update, InputHandle checks that play is open, TouchStateMachine
 * advances firstState and passes the aim to the bullet, and ReleaseRules decides what letting go
 * means. A throw is delayed: ThrowThenShoot waits for the character's arm, and firstState and
 * lineDirect must stay untouched until it fires. SetDotPath rebuilds the line, whose dots travel
 * between listDotActive (sorted by distance, farthest last) and listDotDisable (hidden, ready for
 * reuse). ResetDirectLine is the common way back to rest.
 */
#include "shooter/GunController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/ui/EventSystem.h"
#include "shooter/AimMath.h"
#include "shooter/BoosterBar.h"
#include "shooter/Bullet.h"
#include "shooter/BulletPreload.h"
#include "shooter/MainCharController.h"

namespace shooter {

GunController* GunController::Instance = nullptr;

namespace {

using base::GameDefine;
using base::GameManager;
using base::GameState;
using board::BubbleColor;
using engine::Vector2;

constexpr Vector2 kUp{0.f, 1.f};
constexpr Vector2 kDown{0.f, -1.f};
// Where a dot made by the emitter waits until the next redraw places it.
constexpr Vector2 kParkedDot{-99.f, -99.f};
// Only an initial capacity; the lists may grow past it when GetDot takes more dots from the pool.
constexpr std::size_t kDotReserve = 128;

}  // namespace

void GunController::Awake() {
    Instance = this;
    if (auto* reg = board::ObjectInstanceManager::Instance) reg->launcher = this;
    listDotDisable.reserve(kDotReserve);
    listDotActive.reserve(kDotReserve);
    // SetDotPath refills these on each redraw of the line, so the room is taken once here instead
    // of during a drag.
    dotPath.reserve(Bullet::kMaxPathPoints + 3);
    segmentEnds_.reserve(Bullet::kMaxPathPoints + 3);
    segmentDirs_.reserve(Bullet::kMaxPathPoints + 3);
}

void GunController::OnDestroy() {
    // Cleared only if it still points here, so a launcher that registered later is not wiped out
    // by the old one's destruction.
    if (Instance == this) Instance = nullptr;
    if (auto* reg = board::ObjectInstanceManager::Instance; reg && reg->launcher == this)
        reg->launcher = nullptr;
}

board::BulletType GunController::LoadedBulletType() const {
    return bullet ? bullet->type : board::BulletType::Normal;
}

void GunController::ResetLoadedBulletType() {
    if (bullet) bullet->type = board::BulletType::Normal;
}

void GunController::AddForce(board::Vec2 cell, engine::Vector2 direction) {
    if (bullet) bullet->AddForce(cell, direction);
}

void GunController::UpdateNewBullet() {
    if (bullet) bullet->UpdateNewBullet();
}

void GunController::CheckLiveOnStart(board::BubbleColor bubbleColor) {
    if (bulletPreload) bulletPreload->CheckLiveOnStart(bubbleColor);
}

void GunController::StartLoseAnimation() {
    if (mainCharCtr) mainCharCtr->StartLoseAnimation();
}

void GunController::OnDisable() {
    // Routines die with the behaviour; a later aim starts a new emitter.
    emitterRunning_ = false;
    // The stopped ThrowThenShoot can no longer clear this flag; left set, it would make
    // InputHandle ignore every gesture after the launcher is enabled again.
    throwing_ = false;
}

void GunController::Start() {
    if (auto* reg = board::ObjectInstanceManager::Instance) gameCtr = reg->gameController;
    if (!gameCtr) gameCtr = board::GameController::Instance;
    if (!cam) cam = engine::Camera::main();
    if (bullet && !bulletTr) bulletTr = &bullet->transform();

    // gunPos comes first because BOTTOM and the screen positions computed by UpdateUIPos are
    // derived from it.
    gunPos = transform().position();
    GameDefine::BOTTOM = gunPos.y - 0.5f;
    UpdateUIPos();
    CreateDot();
    ResetDirectLine(false);
    // The time a dot needs to travel one spacing, so emitted dots keep the same gaps as the first
    // ones: spacing 0.5 at speed 2 gives one dot every 0.25 s. A speed of zero gives 0, which
    // StartWaitAddDot takes as "no emitter".
    timeWaitAddDot = dotSpeed > 0.f ? dotDistance / dotSpeed : 0.f;
    // A change of zero leaves the number of shots alone and only brings the counter's display up
    // to date.
    UpdateMove(0);

    // The next bubble rests at its slot's anchor (it moves there when it starts).
    if (bulletPreload && bulletPreload->fakeBubblePos)
        preloadLocalPos =
            transform().InverseTransformPoint(bulletPreload->fakeBubblePos->position());
    else if (bulletPreloadTr)
        preloadLocalPos = bulletPreloadTr->localPosition();
    // The slot's offset turned a quarter turn counter-clockwise and scaled to length 1: an offset
    // of (3, -4) gives (0.8, 0.6).
    stepTmp = Vector2{-preloadLocalPos.y, preloadLocalPos.x}.normalized();
    // Counts as a shot, so IsPlayable also holds back input for kShotInterval after the start.
    lastShootTime = engine::Time::time();
    gunInited = true;
}

void GunController::Update() {
    InputHandle();
    if (bullet && bulletTr && mainCharCtr && bullet->state == board::BulletState::Stop)
        bulletTr->SetPosition(mainCharCtr->ballPos);
}

// --- screen geometry -------------------------------------------------------------

void GunController::FollowScreenFit() {
    // Measured against the gunPos of the previous call, so calling this again without a move in
    // between adds nothing.
    const Vector2 moved = transform().position() - gunPos;
    gunPos += moved;
    GameDefine::BOTTOM = gunPos.y - 0.5f;
    if (bullet) bullet->rootBullet += moved;
    UpdateUIPos();
}

// The results are cached in screen space and compared with the pointer, so this has to run again
// whenever gunPos changes.
void GunController::UpdateUIPos() {
    if (!cam) cam = engine::Camera::main();
    if (!cam) return;
    gunUIPos = cam->WorldToScreenPoint(gunPos + gunUIPosOffset);
    circleUIPos = cam->WorldToScreenPoint(circle ? circle->position() : gunPos);
}

// Unit direction from the launcher to the pointer, in screen space. InCone reads the stored
// result, so call this first whenever the pointer may have moved.
void GunController::GetDirect() {
    lineDirect = (engine::Input::mousePosition() - gunUIPos).normalized();
}

// Measured in world units, which keeps the grab circle the same size relative to the scene at any
// screen resolution.
bool GunController::IsSwithchArea(Vector2 screenPos) const {
    if (!cam) return false;
    const Vector2 world = cam->ScreenToWorldPoint(screenPos);
    const Vector2 centre = circle ? circle->position() : gunPos;
    return Vector2::Distance(world, centre) < kGrabRadius;
}

bool GunController::IsBoosterTriggerArea(Vector2 screenPos) const {
    if (!cam) return false;
    const int layer = engine::PhysicsLayers::NameToLayer(GameDefine::BOOSTER_TRIGGER);
    // A negative layer must not reach the shift below, where the behaviour would be undefined.
    if (layer < 0) return false;
    // The camera looks along the view axis, so the ray through the point is the point.
    const Vector2 world = cam->ScreenToWorldPoint(screenPos);
    return engine::Physics2D::OverlapPoint(world, 1u << static_cast<unsigned>(layer)) != nullptr;
}

// Only Buddy_Middle restricts aiming: there the board must be turning slower than maxRotate in
// either direction. Without a game controller the check passes.
bool GunController::CheckSpeedRotate() const {
    if (GameManager::eMode != base::ModeGame::Buddy_Middle) return true;
    return !gameCtr || std::fabs(gameCtr->rotateSpeed) < maxRotate;
}

bool GunController::InCone(Vector2 reference) const {
    return AimAngle(lineDirect, reference) < maxAnlge;
}

// --- input -----------------------------------------------------------------------

bool GunController::IsPlayable() const {
    if (GameManager::HELP_GAME) return false;
    if (GameState::state != GameState::State::Ingame) return false;
    if (GameState::stateIngame == GameState::StateIngame::Wait) return false;
    if (bulletPreload && bulletPreload->state != BulletPreload::BulletState::Stop) return false;
    // Also guarantees a bullet for the rest of the input path; TouchStateMachine uses the pointer
    // without testing it again.
    if (!bullet || bullet->state != board::BulletState::Stop) return false;
    // Nothing to throw once the last bubble has left (a booster needs no move).
    if (GameDefine::NUMBER_SHOTS <= 0 && bullet->type == board::BulletType::Normal) return false;
    return engine::Time::time() - lastShootTime >= kShotInterval;
}

void GunController::InputHandle() {
    if (!IsPlayable()) return;
    // A gesture that began on an overlay over the game (an advertisement, the consent
    // form) is the overlay's.
    if (engine::EventSystem::PressHeldByOverlay()) return;
    // Between release and shot, firstState and lineDirect describe the pending throw, and a new
    // gesture would overwrite them.
    if (throwing_ || isSwitchingBooster) return;
    if (mainCharCtr && mainCharCtr->state == MainCharController::CharacterState::Throw) return;
    // False comes only from the top band with no gesture begun; the release rules are then skipped
    // as well.
    if (!TouchStateMachine()) return;
    ReleaseRules();
}

// Advances the gesture by one tick. None becomes In, Up or Down while the pointer is held; In
// waits for the pointer to leave the grab circle; Up aims towards the pointer, and Down aims away
// from it like a slingshot.
bool GunController::TouchStateMachine() {
    const engine::PointerState& pointer = engine::Input::pointer();
    // A finger lifted while the launcher was closed (a pause) leaves no gesture behind.
    if (firstState != FirstTouchState::None && !pointer.held && !pointer.up) {
        ResetDirectLine(false);
        return true;
    }
    switch (firstState) {
        case FirstTouchState::None: {
            if (pointer.position.y >= static_cast<float>(engine::Screen::height()) - kTopBand)
                return false;
            // The tick of the press only records where it began. Aiming can start from the next
            // held tick, and a press on the booster area blocks it through preTriggerBooster.
            if (pointer.down) {
                firstPressPos = pointer.position;
                if (IsBoosterTriggerArea(pointer.position)) preTriggerBooster = true;
            } else if (pointer.held && pointer.position.y > gunUIPos.y && CheckSpeedRotate() &&
                       !preTriggerBooster) {
                pressPos = pointer.position;
                GetDirect();
                // The grab circle is tested first, so a press on the held bubble does not pick a
                // side until the pointer has left the circle.
                if (IsSwithchArea(pressPos)) {
                    firstState = FirstTouchState::In;
                    if (mainCharCtr) mainCharCtr->StartAiming();
                } else if (pressPos.y >= circleUIPos.y && InCone(kUp)) {
                    firstState = FirstTouchState::Up;
                    SetSpriteAllDot();
                    if (mainCharCtr) mainCharCtr->StartAiming();
                } else if (InCone(kDown)) {
                    firstState = FirstTouchState::Down;
                    SetSpriteAllDot();
                    if (mainCharCtr) mainCharCtr->StartAiming();
                }
            }
            return true;
        }
        case FirstTouchState::In:
            // Only the side is chosen here; lineDirect is refreshed on the next tick, or by
            // ReleaseRules if the pointer is let go on this one.
            if (!IsSwithchArea(pointer.position))
                firstState = pointer.position.y >= circleUIPos.y ? FirstTouchState::Up
                                                                 : FirstTouchState::Down;
            return true;
        case FirstTouchState::Up:
            GetDirect();
            // Leaving the cone ends the gesture, since ResetDirectLine sets firstState to None. A
            // pointer still held can begin a new aim through the None case.
            if (InCone(kUp))
                bullet->PreCheckTarget(lineDirect);
            else
                ResetDirectLine(false);
            return true;
        case FirstTouchState::Down:
            GetDirect();
            // Pulling down aims the opposite way: a pointer direction of (0.6, -0.8) becomes an
            // aim of (-0.6, 0.8).
            if (InCone(kDown))
                bullet->PreCheckTarget(-lineDirect);
            else
                ResetDirectLine(false);
            return true;
    }
    return true;
}

// The order sets the priority: booster first, then swap, then throw. Whatever matches none of them
// falls through to a plain reset.
void GunController::ReleaseRules() {
    const engine::PointerState& pointer = engine::Input::pointer();
    if (!pointer.up) return;
    // Both the press and the release must lie in the booster area; sliding off it before letting
    // go does not use the booster.
    if (preTriggerBooster && boosterBar && boosterBar->BoosterReady() &&
        IsBoosterTriggerArea(pointer.position)) {
        ResetDirectLine(true);
        preTriggerBooster = false;
        boosterBar->UseAdsBooster();
        return;
    }
    // Press and release both below the launcher mean a swap. This precedes the throw, so a drag
    // that began below, went up to aim and came back down swaps instead of shooting.
    if (firstPressPos.y < gunUIPos.y && pointer.position.y < gunUIPos.y) {
        SwapBubble();
        ResetDirectLine(false);
        return;
    }
    if (firstState == FirstTouchState::Up || firstState == FirstTouchState::Down) {
        // TouchStateMachine may have just gone from In to Up or Down without refreshing the
        // direction, so it is taken again before the cone test.
        GetDirect();
        if (InCone(firstState == FirstTouchState::Up ? kUp : kDown)) {
            // Hides the dots without a full reset: ResetDirectLine would set firstState to None,
            // and ShootBullet still needs it after the delay.
            HideAllAimingDots();
            if (mainCharCtr) mainCharCtr->ThrowBall();
            const float delay = mainCharCtr ? mainCharCtr->throwBallTime : 0.35f;
            throwing_ = true;
            StartCoroutine(ThrowThenShoot(delay));
            return;
        }
    }
    ResetDirectLine(false);
    preTriggerBooster = false;
}

// Waits for the throw animation to reach the release of the ball, then shoots and only afterwards
// resets. Resetting first would clear firstState, making ShootBullet flip an upward aim, and would
// drop a special booster's target and selection.
engine::Routine GunController::ThrowThenShoot(float delay) {
    co_await engine::WaitForSeconds{delay};
    throwing_ = false;
    ShootBullet();
    ResetDirectLine(true);
}

void GunController::ShootBullet() {
    if (!bullet) return;
    // Must use the same sign as the preview in TouchStateMachine, or the bubble would not follow
    // the line shown.
    bullet->ShootBullet(firstState == FirstTouchState::Up ? lineDirect : -lineDirect);
    lastShootTime = engine::Time::time();
}

void GunController::SwapBubble() {
    if (bulletPreload) bulletPreload->SwapBubble();
}

void GunController::ResetFinishGame() {
    ResetDirectLine(false);
    if (bullet && bullet->bulletRender) bullet->bulletRender->SetEnabled(false);
    if (bulletPreload) bulletPreload->gameObject().SetActive(false);
}

// Adds `value`, which may be negative, to the shots left. When moveCounter is set it takes over
// completely, and neither the number nor the text is touched here.
void GunController::UpdateMove(std::int32_t value) {
    if (moveCounter) {
        moveCounter(value);
        return;
    }
    // Never falls below zero: 2 shots and a change of -3 leave 0.
    GameDefine::NUMBER_SHOTS = std::max(0, GameDefine::NUMBER_SHOTS + value);
    if (txtNumberShot) txtNumberShot->text = std::to_string(GameDefine::NUMBER_SHOTS);
}

// --- aim line --------------------------------------------------------------------

void GunController::CreateDot() {
    // The table is indexed by DotType. If dotDatas holds a kind twice, the later entry replaces
    // the earlier one.
    for (auto& sprites : dotDic) sprites.clear();
    for (const DotData& data : dotDatas) {
        const auto index = static_cast<std::size_t>(data.type);
        if (index < dotDic.size()) dotDic[index] = data.listSprite;
    }
    board::PoolObj* pool = board::PoolObj::instance;
    // Without a pool the line starts with no spare dots; GetDot looks for the pool again whenever
    // it runs out.
    if (!pool) return;
    for (std::int32_t i = 0; i < dotCount; ++i) {
        engine::GameObject* obj = pool->GetObj(board::PoolItem::GunDot);
        if (!obj) break;
        obj->transform.SetParent(&transform(), false);
        obj->SetActive(false);
        obj->transform.SetLocalScale(kDotScale);
        Dot dot;
        dot.dot = &obj->transform;
        dot.render = obj->GetComponentInChildren<engine::SpriteRenderer>(true);
        const auto& normal = dotDic[static_cast<std::size_t>(DotType::Normal)];
        if (dot.render && !normal.empty()) {
            dot.render->sprite = normal.front().sprite;
            dot.render->color = normal.front().tint;
        }
        listDotDisable.push_back(dot);
    }
}

// Reuses a spare dot, or takes a new one from the pool when none is left. On failure the returned
// dot has a null `dot`, which callers must check before placing it.
Dot GunController::GetDot(BubbleColor bubbleColor, board::BulletType bulletType) {
    Dot dot;
    if (!listDotDisable.empty()) {
        dot = listDotDisable.back();
        listDotDisable.pop_back();
        dot.dot->gameObject().SetActive(true);
    } else if (board::PoolObj::instance) {
        engine::GameObject* obj = board::PoolObj::instance->GetObj(board::PoolItem::GunDot);
        if (!obj) return dot;
        obj->transform.SetParent(&transform(), false);
        obj->transform.SetLocalScale(kDotScale);
        dot.dot = &obj->transform;
        dot.render = obj->GetComponentInChildren<engine::SpriteRenderer>(true);
    } else {
        return dot;
    }
    // Applied to reused dots too, since they still carry the colour of the last line they were
    // part of.
    SetDotSprite(dot, bubbleColor, bulletType);
    dot.distance = 0.f;
    return dot;
}

// Colour 1 reads entry 0. A colour outside the list, or a bullet type that is neither Normal nor a
// special booster, leaves the present picture and tint in place.
void GunController::SetDotSprite(Dot& dot, BubbleColor bubbleColor, board::BulletType bulletType) {
    const DotSprite* pick = nullptr;
    if (bulletType == board::BulletType::Normal) {
        const auto& sprites = dotDic[static_cast<std::size_t>(DotType::Normal)];
        const int index = static_cast<int>(bubbleColor) - 1;
        if (index >= 0 && index < static_cast<int>(sprites.size()))
            pick = &sprites[static_cast<std::size_t>(index)];
        dot.type = DotType::Normal;
    } else if (board::IsSpecialBooster(bulletType)) {
        const auto& sprites = dotDic[static_cast<std::size_t>(DotType::Special)];
        if (!sprites.empty()) pick = &sprites.front();
        dot.type = DotType::Special;
    }
    if (pick && dot.render) {
        dot.render->sprite = pick->sprite;
        dot.render->color = pick->tint;
    }
}

void GunController::SetSpriteAllDot() {
    if (!bullet) return;
    for (Dot& dot : listDotActive) SetDotSprite(dot, bullet->bulletData.color, bullet->type);
}

void GunController::HideDot(Dot& dot) {
    if (dot.dot) dot.dot->gameObject().SetActive(false);
}

// The dots stay in listDotActive and are not free for reuse until ResetDirectLine moves them over.
void GunController::HideAllAimingDots() {
    for (Dot& dot : listDotActive) HideDot(dot);
}

// Ends the gesture and clears all that the aim line showed. `keepAiming` spares only the
// character's pose: with true, StopAiming is not called, as after a throw.
void GunController::ResetDirectLine(bool keepAiming) {
    // The emitter stops before the list is emptied, and its flag is cleared with it; otherwise
    // StartWaitAddDot would refuse to start one for the next gesture.
    StopCoroutine(waitAddDot);
    waitAddDot = {};
    emitterRunning_ = false;
    for (Dot& dot : listDotActive) {
        HideDot(dot);
        listDotDisable.push_back(dot);
    }
    listDotActive.clear();
    if (bullet) {
        if (bullet->bShadow) bullet->bShadow->gameObject().SetActive(false);
        if (bullet->type == board::BulletType::Fireball && bullet->bShadowFireball)
            bullet->bShadowFireball->gameObject().SetActive(false);
        if (board::IsSpecialBooster(bullet->type) && gameCtr) {
            gameCtr->ResetSelectedBubbles();
            gameCtr->ResetSelectedShuriken();
            bullet->vTarget = Bullet::kNoTarget;
        }
    }
    firstState = FirstTouchState::None;
    if (!keepAiming && mainCharCtr) mainCharCtr->StopAiming();
}

void GunController::StartWaitAddDot(BubbleColor bubbleColor, board::BulletType bulletType) {
    // One emitter per gesture; a line too short for any dot keeps the one it has.
    if (emitterRunning_ || timeWaitAddDot <= 0.f) return;
    emitterRunning_ = true;
    // The routine keeps the colour and type given here for its whole life, so a changed bubble
    // needs a reset before new dots take its look.
    waitAddDot = StartCoroutine(WaitAddDot(bubbleColor, bulletType));
}

engine::Routine GunController::WaitAddDot(BubbleColor bubbleColor, board::BulletType bulletType) {
    // Has no exit of its own; ResetDirectLine ends it through the stored handle.
    while (true) {
        co_await engine::WaitForSeconds{timeWaitAddDot};
        Dot dot = GetDot(bubbleColor, bulletType);
        if (!dot.dot) continue;
        dot.dot->SetLocalPosition(kParkedDot);
        dot.distance = 0.f;
        // Goes to the front because its distance is 0: MoveDots relies on ascending order, with
        // the farthest dot at the back.
        listDotActive.insert(listDotActive.begin(), dot);
    }
}

void GunController::SetDotPath(const std::vector<Vector2>& listDotPath, BubbleColor bubbleColor,
                               board::BulletType bulletType) {
    const std::size_t n = listDotPath.size();
    if (n == 0) return;
    dotPath.clear();
    // Entry 0 is the launcher in world space, while the later ones are offsets from it, so the
    // drawing code reads points from index 1. With the launcher at (0, -4), a path through (2, 0)
    // and (-1, 3) is stored as (0, -4), (2, 4), (-1, 7).
    if (n > 2) {
        dotPath.push_back(gunPos);
        for (std::size_t k = 1; k < n; ++k) dotPath.push_back(listDotPath[k] - gunPos);
    } else {
        const Vector2 q = listDotPath[n > 1 ? 1 : 0] - gunPos;
        dotPath.push_back(gunPos);
        dotPath.push_back(q);
        // The end point is doubled because ShowDirectLine reads three entries; its second segment
        // then has length zero.
        dotPath.push_back(q);
    }
    if (board::IsSpecialBooster(bulletType))
        ShowDirectLineSpecial(bubbleColor, bulletType);
    else
        ShowDirectLine(bubbleColor, bulletType);
}

// Lays dots along a line of length `total`, with `position` turning a distance into a local point.
// The first call fills the line; later calls slide the dots, then add or remove some at the far
// end as the length changes.
template <class PositionFn>
void GunController::MoveDots(float total, BubbleColor bubbleColor, board::BulletType bulletType,
                             PositionFn position) {
    // Zero would divide below and keep the filling loop from ever advancing; written this way, the
    // test rejects NaN too.
    if (!(dotDistance > 0.f)) return;
    if (listDotActive.empty()) {
        // A length of 3.2 with a spacing of 0.5 gives 6 dots, at 0 to 2.5.
        const int count = static_cast<int>(std::floor(total / dotDistance));
        for (int i = 0; i < count; ++i) {
            Dot dot = GetDot(bubbleColor, bulletType);
            if (!dot.dot) break;
            dot.distance = static_cast<float>(i) * dotDistance;
            dot.dot->SetLocalPosition(position(dot.distance));
            listDotActive.push_back(dot);
        }
        StartWaitAddDot(bubbleColor, bulletType);
        return;
    }
    const float advance = dotSpeed * engine::Time::deltaTime();
    for (Dot& dot : listDotActive) {
        dot.distance += advance;
        dot.dot->SetLocalPosition(position(dot.distance));
    }
    // Fills the far end when the line has grown: with length 3.2, spacing 0.5 and the last dot at
    // 2.6, one more is added at 3.1.
    while (listDotActive.back().distance < total - dotDistance) {
        Dot dot = GetDot(bubbleColor, bulletType);
        if (!dot.dot) break;
        dot.distance = listDotActive.back().distance + dotDistance;
        dot.dot->SetLocalPosition(position(dot.distance));
        listDotActive.push_back(dot);
    }
    // Takes back dots that ran past the end. This may empty the list, in which case the next
    // redraw fills the line afresh.
    while (!listDotActive.empty() && listDotActive.back().distance > total) {
        HideDot(listDotActive.back());
        listDotDisable.push_back(listDotActive.back());
        listDotActive.pop_back();
    }
}

// Draws at most one bend, whatever the number of path points. With offsets (3, 4) and (0, 8) both
// parts are 5 long, so distance 7 lies 2 into the second part, at (1.8, 5.6).
void GunController::ShowDirectLine(BubbleColor bubbleColor, board::BulletType bulletType) {
    const Vector2 first = dotPath[1];
    const Vector2 second = dotPath[2] - dotPath[1];
    const float m1 = first.magnitude();
    const float m2 = second.magnitude();
    const Vector2 u = first.normalized();
    const Vector2 v = second.normalized();
    MoveDots(m1 + m2, bubbleColor, bulletType,
             [&](float s) -> Vector2 { return s < m1 ? u * s : first + v * (s - m1); });
}

// Follows every bend. Segment k ends at the running length segmentEnds_[k] and, from k = 1 on,
// starts at dotPath[k]. Lengths 3, 2 and 4 give ends 3, 5 and 9, so distance 6 lies 1 beyond
// dotPath[2].
void GunController::ShowDirectLineSpecial(BubbleColor bubbleColor, board::BulletType bulletType) {
    segmentEnds_.clear();
    segmentDirs_.clear();
    float length = dotPath[1].magnitude();
    segmentEnds_.push_back(length);
    segmentDirs_.push_back(dotPath[1].normalized());
    for (std::size_t k = 1; k + 1 < dotPath.size(); ++k) {
        const Vector2 segment = dotPath[k + 1] - dotPath[k];
        length += segment.magnitude();
        segmentEnds_.push_back(length);
        segmentDirs_.push_back(segment.normalized());
    }
    MoveDots(length, bubbleColor, bulletType, [&](float s) -> Vector2 {
        if (s < segmentEnds_[0]) return segmentDirs_[0] * s;
        for (std::size_t k = 1; k < segmentEnds_.size(); ++k)
            if (s < segmentEnds_[k])
                return dotPath[k] + segmentDirs_[k] * (s - segmentEnds_[k - 1]);
        // Reached when a dot has slid past the end; MoveDots hides such a dot later in the same
        // call.
        return {};
    });
}

}  // namespace shooter
