/*
 * Takes a shot from aiming to landing. NextStep marches a path with its bounces; PreCheckTarget
 * shows it as dots, while ShootBullet stores it in flightPath_, settles the landing cell and calls
 * Fire. Fire starts LandingFlight or MissFlight, and both replay the stored points in FlySegments.
 * A landing ends in the StopRun that inserts the shot into the board, a miss in the one that plays
 * an effect and reloads. The lastCell_, lastDirect_ and lastPos_ fields carry the result across
 * the flight, so they must be set before Fire, and state gates the trigger that pops Air bubbles
 * on the way.
 */
#include "shooter/Bullet.h"

#include <algorithm>
#include <cmath>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/SoundManager.h"
#include "board/Bubble.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/art/BubbleArt.h"
#include "board/pools/EffectController.h"
#include "board/pools/PoolManager.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "shooter/AimMath.h"
#include "shooter/BoardContact.h"
#include "shooter/BoosterBar.h"
#include "shooter/BoxAnimController.h"
#include "shooter/BulletPreload.h"
#include "shooter/GunController.h"
#include "shooter/MainCharController.h"

namespace shooter {

namespace {

using base::GameDefine;
using base::GameManager;
using base::GameState;
using base::ModeGame;
using board::Bubble;
using board::BubbleColor;
using board::BubbleType;
using engine::Vector2;

// Gives up on a path that has marched this many steps without stopping; only a
// degenerate direction (zero, over Air bubbles) can get there.
constexpr int kMaxSteps = 100000;

board::EffectController* Effects() {
    if (auto* reg = board::ObjectInstanceManager::Instance; reg && reg->effectController)
        return reg->effectController;
    return board::GameController::Instance ? board::GameController::Instance->effectController
                                           : nullptr;
}

}  // namespace

void Bullet::Awake() {
    if (!bulletRender) bulletRender = gameObject().GetComponent<engine::SpriteRenderer>();
    if (!bulletCol) bulletCol = gameObject().GetComponent<engine::CircleCollider2D>();
    // NextStep can end two points past kMaxPathPoints when one step bounces off a wall and the
    // top, and the caller adds the end point, so the lists stay within this reserve.
    previewPath_.reserve(kMaxPathPoints + 5);
    flightPath_.reserve(kMaxPathPoints + 5);
    transform().SetLocalPosition(kHiddenPos);
    if (bulletCol) bulletCol->SetEnabled(false);
    SetData();
    state = board::BulletState::Stop;
}

void Bullet::Start() {
    if (auto* reg = board::ObjectInstanceManager::Instance; reg && !gameCtr)
        gameCtr = reg->gameController;
    if (!gameCtr) gameCtr = board::GameController::Instance;
    if (!gunCtr) gunCtr = GunController::Instance;
    // The level opens at once until the board mover's opening pan enables the trigger
    // when it ends.
    SetColliderEnabled(true);
    // A body thrown at speed v against acceleration g returns after -2v/g: force 2 with gForce -10
    // gives 0.4 s. Zero gForce gives no shake time.
    timeShake = gForce != 0.f ? bunlletForce * -2.f / gForce : 0.f;
}

void Bullet::SetData() {
    dataDict.clear();
    for (const BulletData& d : listBulletDatas) dataDict[d.type] = d;
}

void Bullet::SetColliderEnabled(bool enabled) {
    if (bulletCol) bulletCol->SetEnabled(enabled);
}

void Bullet::Place(Vector2 world) {
    transform().SetPosition(world);
}

// --- aiming ----------------------------------------------------------------------

Vector2 Bullet::FixHorizontial(Vector2 unitDirect) {
    static const float kCos = std::cos(10.f * engine::kDeg2Rad);
    static const float kSin = std::sin(10.f * engine::kDeg2Rad);
    // Shots within 10 degrees of the horizontal are lifted to 10 degrees, since flatter ones would
    // bounce from wall to wall with hardly any climb. The angle is unsigned, so a slightly
    // downward direction is turned upward too.
    const float theta = AimAngle(unitDirect, {1.f, 0.f});
    if (theta > 170.f) return {-kCos, kSin};
    if (theta < 10.f) return {kCos, kSin};
    return unitDirect;
}

// Marches pos by unit until it meets a bubble that is not Air, reaches the top outside
// Buddy_Middle, drops below BOTTOM or fills the list. Bounce points are appended; the start and
// end points are the caller's to add. On return pos and unitDirect hold the stop point and the
// final direction, which the landing uses.
void Bullet::NextStep(Vector2& pos, Vector2& unitDirect, std::vector<Vector2>& listPath) const {
    if (!gameCtr) return;
    const bool rotating = GameManager::eMode == ModeGame::Buddy_Middle;
    for (int step = 0; step < kMaxSteps; ++step) {
        const Bubble* b = CheckPos(*gameCtr, pos);
        if (pos.y < GameDefine::BOTTOM || listPath.size() > kMaxPathPoints) return;
        if (b) {
            if (b->type != BubbleType::Air) return;
            // Air does not stop the shot. Wall and top are tested again once no bubble is touched.
            pos += unitDirect * unit;
            continue;
        }
        const Vector2 before = pos;
        pos += unitDirect * unit;

        // Back up along the flight line until the bubble's edge touches the wall.
        constexpr float kRadius = 0.5f;
        if (pos.x + kRadius >= GameDefine::RIGHT) {
            const float c = std::cos(AimAngle(unitDirect, {1.f, 0.f}) * engine::kDeg2Rad);
            // The overshoot divided by the cosine gives the way back along the line: 0.1 too far
            // at 60 degrees is 0.1 / 0.5 = 0.2 units. The guard avoids dividing by almost zero on
            // a vertical path.
            if (std::fabs(c) > 1e-6f)
                pos -= unitDirect * ((pos.x + kRadius - GameDefine::RIGHT) / c);
            unitDirect.x = -unitDirect.x;
            listPath.push_back(pos);
        } else if (pos.x - kRadius <= GameDefine::LEFT) {
            // Measured from the left-pointing axis, so the cosine is positive for a shot moving
            // left.
            const float c = std::cos(AimAngle(unitDirect, {-1.f, 0.f}) * engine::kDeg2Rad);
            if (std::fabs(c) > 1e-6f)
                pos -= unitDirect * ((GameDefine::LEFT - (pos.x - kRadius)) / c);
            unitDirect.x = -unitDirect.x;
            listPath.push_back(pos);
        }

        if (rotating) {
            if (pos.y >= GameDefine::MAP_TOP && unitDirect.y != 0.f) {
                // The crossing point is found from the position before the step: from 0.2 below
                // MAP_TOP along (0.6, 0.8), x moves 0.2 * 0.6 / 0.8 = 0.15.
                pos = {before.x + (GameDefine::MAP_TOP - before.y) * unitDirect.x / unitDirect.y,
                       GameDefine::MAP_TOP};
                unitDirect.y = -unitDirect.y;
                listPath.push_back(pos);
            }
        } else if (pos.y >= GameDefine::MAP_TOP - gameCtr->mapY()) {
            // Outside Buddy_Middle the top, lowered by mapY, ends the path instead of reflecting
            // it.
            return;
        }
        unitDirect = FixHorizontial(unitDirect);
    }
}

void Bullet::PreCheckTarget(Vector2 directBall) {
    previewPath_.clear();
    previewPath_.push_back(rootBullet);
    Vector2 p = rootBullet;
    Vector2 d = directBall;
    NextStep(p, d, previewPath_);
    previewPath_.push_back(p);
    if (board::IsSpecialBooster(type)) PreviewBooster(p);
    if (gunCtr) gunCtr->SetDotPath(previewPath_, bulletData.color, type);
}

void Bullet::PreviewBooster(Vector2 p) {
    if (!gameCtr) return;
    const bool fireball = type == board::BulletType::Fireball;
    // Without a free cell GetFreeGridInRadius would fall back to (0, 0) and mark the wrong place.
    if (!IsHaveNearCell(*gameCtr, p)) {
        // The board's marking stays as it was.
        if (bShadow) bShadow->gameObject().SetActive(false);
        if (bShadowFireball) bShadowFireball->gameObject().SetActive(false);
        return;
    }
    if (bShadow && !bShadow->gameObject().activeSelf()) bShadow->gameObject().SetActive(true);
    if (fireball && bShadowFireball && !bShadowFireball->gameObject().activeSelf())
        bShadowFireball->gameObject().SetActive(true);
    const board::Vec2 cell = GetFreeGridInRadius(*gameCtr, p);
    const Vector2 w = gameCtr->GetWorldPos(cell.R, cell.C);
    if (bShadow) bShadow->SetPosition(w);
    if (fireball && bShadowFireball) {
        bShadowFireball->SetPosition(w);
        bShadowFireball->SetLocalRotation(gameCtr->mapEuler);
    }
    // Marking is redone only when the target cell changes; the shadows above are placed on each
    // call because the board may have turned or scrolled under the same cell.
    if (cell == vTarget) return;
    vTarget = cell;
    switch (type) {
        case board::BulletType::Rainbow:
            gameCtr->ResetSelectedBubbles();
            gameCtr->SetSelectedRainBow(cell);
            break;
        case board::BulletType::Fireball:
            gameCtr->ResetSelectedBubbles();
            gameCtr->SetSelectedFireball(cell);
            break;
        case board::BulletType::Shuriken:
            gameCtr->ResetSelectedShuriken();
            gameCtr->SetSelectedShuriken(cell);
            break;
        default:
            break;
    }
}

// --- flight ----------------------------------------------------------------------

void Bullet::ShootBullet(Vector2 directBall) {
    state = board::BulletState::Move;
    flightPath_.clear();
    flightPath_.push_back(rootBullet);
    Vector2 p = rootBullet;
    Vector2 d = directBall;
    NextStep(p, d, flightPath_);

    lastDirect_ = d;
    lastPos_ = p;
    lastHadTarget_ = gameCtr && IsHaveNearCell(*gameCtr, p);
    if (lastHadTarget_) {
        lastCell_ = GetFreeGridInRadius(*gameCtr, p);
        // The last leg runs from the stop point to the centre of the landing cell.
        flightPath_.push_back(gameCtr->GetWorldPos(lastCell_.R, lastCell_.C));
    } else {
        flightPath_.push_back(p);
    }

    Fire();
}

// Sends the shot straight to a given cell with no march or bounces. It refuses an outside or
// occupied cell before touching any state, so after false the bullet is unchanged.
bool Bullet::ShootAtCell(board::Vec2 cell) {
    if (!gameCtr || !gameCtr->InGrid(cell.R, cell.C)) return false;
    if (const Bubble* there = gameCtr->At(cell.R, cell.C); there && there->type != BubbleType::Air)
        return false;
    state = board::BulletState::Move;
    const Vector2 to = gameCtr->GetWorldPos(cell.R, cell.C);
    flightPath_.clear();
    flightPath_.push_back(rootBullet);
    flightPath_.push_back(to);
    lastHadTarget_ = true;
    lastCell_ = cell;
    lastDirect_ = (to - rootBullet).normalized();
    lastPos_ = to;
    if (gunCtr) gunCtr->lastShootTime = engine::Time::time();
    Fire();
    return true;
}

void Bullet::Fire() {
    if (type == board::BulletType::Normal) {
        if (gunCtr) gunCtr->UpdateMove(-1);
        GameDefine::PLAYED = true;
        base::PlaySound(base::TypeAudio::Eff_BubbleShoot);
    } else {
        base::PlaySound(base::TypeAudio::Eff_BoosterShoot);
    }
    if (GameDefine::NUMBER_SHOTS == 0 && gunCtr && gunCtr->bulletPreload)
        gunCtr->bulletPreload->gameObject().SetActive(false);

    // One flight at a time: an older one would move the bullet too and call StopRun a second time.
    StopCoroutine(bulletShoot);
    bulletShoot = StartCoroutine(lastHadTarget_ ? LandingFlight() : MissFlight());
}

engine::Routine Bullet::FlySegments() {
    const std::size_t count = flightPath_.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Vector2 from = flightPath_[i];
        const Vector2 to = flightPath_[i + 1];
        // Each leg lasts its length over speed, 6 units at 30 per second taking 0.2 s; with no
        // positive speed the legs are skipped.
        const float duration = speed > 0.f ? (to - from).magnitude() / speed : 0.f;
        float timer = 0.f;
        while (timer < duration) {
            timer += engine::Time::deltaTime();
            // Clamping puts the final frame of a leg exactly on its end, so a long frame cannot
            // carry the bullet past a bounce.
            Place(Vector2::Lerp(from, to, engine::Mathf::Clamp01(timer / duration)));
            co_await engine::NextFrame{};
        }
        // The end of the last leg is the stop point, not a bounce, so it gets no splash.
        if (i + 2 < count) {
            const Vector2 at = transform().position();
            // The side of x 5.5 the bullet is on picks the direction; the splash goes half a unit
            // outward, to the bubble's edge.
            if (at.x > 5.5f)
                SetEffectWall({at.x + 0.5f, at.y});
            else if (at.x < 5.5f)
                SetEffectWall({at.x - 0.5f, at.y});
        }
    }
}

engine::Routine Bullet::LandingFlight() {
    ActiveEffectBulletTrail(true);
    co_await FlySegments();
    // EffectIndex picks the trail by type and colour, so it must go off before StopRun can change
    // them.
    ActiveEffectBulletTrail(false);
    StopRun(lastCell_, lastDirect_, true, lastPos_);
}

engine::Routine Bullet::MissFlight() {
    co_await FlySegments();
    StopRun();
}

void Bullet::PopAirInCell(board::Vec2 cell) {
    if (!gameCtr) return;
    Bubble* b = gameCtr->At(cell.R, cell.C);
    if (!b || b->type != BubbleType::Air) return;
    gameCtr->RemoveBubble(b->row, b->col, true);
    b->Effect(false, 0);
}

void Bullet::OnTriggerEnter2D(engine::Collider2D& other) {
    if (state != board::BulletState::Move || !gameCtr) return;
    Bubble* b = other.gameObject().GetComponentInParent<Bubble>();
    if (!b || b->type != BubbleType::Air) return;
    // A bubble no longer at its grid place has been popped or replaced already and must not be
    // removed twice.
    if (gameCtr->At(b->row, b->col) != b) return;
    gameCtr->RemoveBubble(b->row, b->col, true);
    b->Effect(false, 0);
}

void Bullet::StopRun(board::Vec2 cell, Vector2 lastDirect, bool isHaveTarget, Vector2 lastPos) {
    state = board::BulletState::Wait;
    GameState::stateIngame = GameState::StateIngame::Wait;
    if (type != board::BulletType::Normal) RemoveChild();
    Place(kHiddenPos);
    if (!isHaveTarget || !gameCtr) return;
    // The trigger reports overlaps a tick late; an Air bubble in the landing cell itself
    // must be gone before the board places the shot there.
    PopAirInCell(cell);
    // The stop point is passed as an argument because the bullet itself has already been moved to
    // its hidden place.
    gameCtr->InsertBullet(type, cell, bulletData, lastDirect, lastPos);
    // The state is read after the insertion, so a landing that ends the play does not turn the
    // board.
    if (GameManager::eMode == ModeGame::Buddy_Middle &&
        GameState::state == GameState::State::Ingame && gameCtr->InGrid(cell.R, cell.C))
        gameCtr->RotateMap(cell, lastDirect, gameCtr->localPos(cell.R, cell.C));
    if (gunCtr && gunCtr->boosterBar) gunCtr->boosterBar->RefillBoosterBar(1);
}

void Bullet::StopRun() {
    state = board::BulletState::Wait;
    if (type != board::BulletType::Normal) RemoveChild();
    // The effect uses the bullet's current position, so it must come before the bullet is hidden.
    if (auto* fx = Effects())
        fx->ShowEffect(bulletData.type, bulletData.color, transform().position());
    // UpdateNewBullet reloads only for Normal, so a missed booster has to be reset first.
    type = board::BulletType::Normal;
    Place(kHiddenPos);
    UpdateNewBullet();
}

void Bullet::UpdateNewBullet() {
    // With no shots left, or while the type is a booster, nothing is fetched from the box: the
    // loaded bullet simply becomes ready again.
    if (GameDefine::NUMBER_SHOTS <= 0 || type != board::BulletType::Normal) {
        Bullet* loaded = gunCtr && gunCtr->bullet ? gunCtr->bullet : this;
        loaded->state = board::BulletState::Stop;
        // The hand stays empty: the last bubble has been fired.
        if (type == board::BulletType::Normal && GameDefine::NUMBER_SHOTS <= 0 && bulletRender)
            bulletRender->SetEnabled(false);
    } else {
        // The box shoots the next bubble up, which reaches the launcher a moment later.
        if (gunCtr && gunCtr->boxAnimCtr) gunCtr->boxAnimCtr->StartShootAnim();
        // Restarting the wait keeps a single jump pending.
        StopCoroutine(reload_);
        reload_ = StartCoroutine(ReloadAfter(kReloadDelay));
    }
    if (gameCtr) gameCtr->CheckGameOver(false);
}

engine::Routine Bullet::ReloadAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    if (gunCtr && gunCtr->bulletPreload) gunCtr->bulletPreload->JumpToGun(0.f);
}

// --- landing push ----------------------------------------------------------------

void Bullet::AddForce(board::Vec2 cell, Vector2 lastDirect) {
    if (!gameCtr) return;
    // A bubble in the cell takes the push itself; an empty cell passes it to the neighbours.
    if (Bubble* b = gameCtr->At(cell.R, cell.C)) {
        b->AddForce(bunlletForce, lastDirect, timeShake, false);
        return;
    }
    ForceNearCell(cell, lastDirect);
}

void Bullet::ForceNearCell(board::Vec2 cell, Vector2 lastDirect) {
    if (!gameCtr || !gameCtr->InGrid(cell.R, cell.C)) return;
    const Vector2 c = gameCtr->GetWorldPos(cell.R, cell.C);
    gameCtr->GetListBubblesNearCell(cell, near_);
    for (Bubble* b : near_) {
        // Bubbles already running get no extra push.
        if (b->running) continue;
        // Flight direction counts double against the offset from the cell: going (0, 1) with a
        // neighbour one unit to the right gives (1, 2), normalized to about (0.45, 0.89).
        const Vector2 direction = (lastDirect * 2.f + (b->Pos() - c)).normalized();
        b->AddForce(bunlletForce, direction, timeShake, true);
    }
}

// --- look ------------------------------------------------------------------------

void Bullet::SetSpriteData(const board::BubbleData& data) {
    bulletData = data;
    // The child must go now, because StopRun removes one only while the type is not Normal.
    if (child) RemoveChild();
    type = board::BulletType::Normal;
    if (!bulletRender) return;
    const std::string& name = data.sprite.empty()
                                  ? board::art::BubbleArt::BubbleTexture(data.type, data.color)
                                  : data.sprite;
    bulletRender->sprite = engine::Sprite::Named(name, board::art::BubbleArt::kPixelsPerUnit);
    bulletRender->SetEnabled(true);
}

void Bullet::SetSpecialBullet(board::BulletType newType, bool addChild, bool playSound) {
    type = newType;
    if (dataDict.empty()) SetData();
    const auto it = dataDict.find(newType);
    // The type has already changed, so without a pool or an entry the shot still acts as the
    // booster but keeps its bubble look.
    if (addChild && it != dataDict.end() && board::PoolObj::instance) {
        if (child) RemoveChild();
        child = board::PoolObj::instance->GetObj(it->second.typeChild);
        if (child) {
            child->transform.SetParent(&transform(), false);
            child->transform.SetLocalPosition({0.f, 0.f});
            child->transform.SetLocalScale(1.f);
            // Only the booster's visual shows.
            if (bulletRender) bulletRender->SetEnabled(false);
        }
    }
    if (playSound) base::PlaySound(base::TypeAudio::Eff_BoosterActive);
    Reset();
}

void Bullet::RemoveChild() {
    if (!child) return;
    engine::GameObject* old = child;
    // Clearing the field first makes a repeated call do nothing.
    child = nullptr;
    old->transform.SetParent(nullptr);
    if (board::PoolObj::instance)
        board::PoolObj::instance->SetObj(old);
    else
        old->SetActive(false);
}

void Bullet::Reset() {
    engine::Transform* launcher = transform().parent();
    // ballPos is converted from world space because the bullet's position is local to the
    // launcher; without a parent or a character the bullet stays where it is.
    if (!launcher || !gunCtr || !gunCtr->mainCharCtr) return;
    transform().SetLocalPosition(launcher->InverseTransformPoint(gunCtr->mainCharCtr->ballPos));
}

// One index selects both the wall splash and the trail. Colours without either give -1, which
// callers must check before indexing.
int Bullet::EffectIndex() const {
    if (type != board::BulletType::Normal) return static_cast<int>(board::WallSplash::Special);
    switch (bulletData.color) {
        case BubbleColor::Blue:
            return static_cast<int>(board::WallSplash::Blue);
        case BubbleColor::Cyan:
            return static_cast<int>(board::WallSplash::Cyan);
        case BubbleColor::Green:
            return static_cast<int>(board::WallSplash::Green);
        case BubbleColor::Pink:
            return static_cast<int>(board::WallSplash::Pink);
        case BubbleColor::Purple:
            return static_cast<int>(board::WallSplash::Purple);
        case BubbleColor::Red:
            return static_cast<int>(board::WallSplash::Red);
        case BubbleColor::Yellow:
            return static_cast<int>(board::WallSplash::Yellow);
        default:
            return -1;
    }
}

void Bullet::SetEffectWall(Vector2 position) {
    const int index = EffectIndex();
    if (index < 0 || !board::PoolManager::Instance) return;
    board::PoolManager::Instance->ShowEffectWall(index, position);
}

void Bullet::ActiveEffectBulletTrail(bool active) {
    const int index = EffectIndex();
    if (index < 0) return;
    if (engine::GameObject* trail = effectBulletTrail[static_cast<std::size_t>(index)])
        trail->SetActive(active);
}

}  // namespace shooter
