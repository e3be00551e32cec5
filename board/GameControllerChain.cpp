// The chain handlers of the special bubbles on GameController: the bomb and the fire
// clear their rings, the flash sweeps its row with two rockets, the star and the meteor
// send projectiles at their targets, the artist paints its rings in the shot's colour.
// Every timed step re-reads the grid: a cell emptied meanwhile is skipped.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/GameDefine.h"
#include "base/SoundManager.h"
#include "board/Bubble.h"
#include "board/BubbleEffect.h"
#include "board/BubbleManager.h"
#include "board/GameController.h"
#include "board/LevelParts.h"
#include "board/MathUtils.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/EffectController.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/runtime/GameObject.h"

namespace board {
namespace {

using base::GameDefine;
using base::TypeAudio;

// Seconds the two rockets stand on the flash before the sweep; this is taken out of the sweep
// time, not added to it.
constexpr float kRocketLaunch = 0.25f;
// Seconds shared out among the launches of one star, so more targets mean shorter gaps.
constexpr float kStarSpacing = 0.75f;
constexpr float kStarFlyMin = 0.25f;
constexpr float kStarFlyMax = 0.75f;
// Distance that takes kStarFlyMin seconds: 30 units fly 30 / 15 x 0.25 = 0.5 seconds, and from 45
// units on the time stays at 0.75.
constexpr float kStarFlyUnits = 15.f;
constexpr float kMeteorWait = 0.35f;
constexpr float kMeteorLegMin = 0.25f;
constexpr float kMeteorLeg1Max = 0.35f;
// The first leg is 2 to 3 units long: 3 units take 0.35 seconds, while 2 units would take 0.23 and
// are raised to 0.25.
constexpr float kMeteorLeg1Units = 3.f;
constexpr float kMeteorLeg2Max = 0.75f;
// For the second leg 8 units take 8 / 12 x 0.75 = 0.5 seconds; 4 units or fewer take 0.25, 12 or
// more 0.75.
constexpr float kMeteorLeg2Units = 12.f;
constexpr float kPaintPulseScale = 1.125f;
constexpr float kPaintPulseTime = 0.2f;

// What the artist repaints.
bool IsPaintable(BubbleType t) {
    return t == BubbleType::Normal || t == BubbleType::Air || t == BubbleType::Iron ||
           t == BubbleType::Pollute || IsBubbleBreakToBubble(t);
}

// Direction of travel in degrees; a picture moving left is mirrored instead of upside down.
void Face(engine::GameObject* obj, engine::Vector2 direction) {
    // A zero direction has no angle, so the object keeps its rotation and scale.
    if (!obj || direction.sqrMagnitude() <= 0.f) return;
    const bool left = direction.x < 0.f;
    // Turning the vector round keeps the angle within 90 degrees of level, and the mirrored scale
    // makes up for it. Direction (-1, 1) becomes (1, -1), so -45 degrees with x scale -1, which
    // points up and left.
    const engine::Vector2 d = left ? engine::Vector2{-direction.x, -direction.y} : direction;
    obj->transform.SetRotation(std::atan2(d.y, d.x) * 57.29578f);
    obj->transform.SetLocalScale(engine::Vector2{left ? -1.f : 1.f, 1.f});
}

}  // namespace

// Sets the position alone; rotation and scale are up to the caller. It gives null without a pool,
// and callers carry on without a picture.
engine::GameObject* GameController::TakeFx(PoolItem item, engine::Vector2 worldPos) {
    if (!PoolObj::instance) return nullptr;
    engine::GameObject* obj = PoolObj::instance->GetObj(item);
    if (obj) obj->transform.SetPosition(worldPos);
    return obj;
}

// Accepts null, so a routine can hand back whatever TakeFx gave it without a test.
void GameController::GiveBackFx(engine::GameObject* obj) {
    if (obj && PoolObj::instance) PoolObj::instance->SetObj(obj);
}

void GameController::ShakeCamera() {
    if (auto* reg = ObjectInstanceManager::Instance; reg && reg->camera) reg->camera->ShakeCamera();
}

// A projectile or rocket moving in a straight line, at the pace of the game clock.
engine::Routine GameController::FlyRoutine(engine::GameObject* obj, engine::Vector2 from,
                                           engine::Vector2 to, float time) {
    // A null object ends the flight at once without waiting a frame, so a projectile that has no
    // picture hits sooner. A caller that needs the full time has to wait for it separately.
    float t = 0.f;
    while (obj && t < time) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        const float p = time > 0.f ? std::min(1.f, t / time) : 1.f;
        obj->transform.SetPosition(from + (to - from) * p);
    }
    // Lands exactly on the end point, also when time is zero and the loop never ran.
    if (obj) obj->transform.SetPosition(to);
}

// --- bomb and fire -------------------------------------------------------------------

// The special itself pops first; specials around it fire on their own, and the centre
// buddy and caged buddies are never destroyed this way.
void GameController::DestroyAround(std::int32_t r, std::int32_t c, std::size_t cells) {
    PopAndRemove({r, c});
    for (std::size_t i = 0; i < cells; ++i) {
        // The index runs outward through the table: the bomb stops after the first 6 cells, the
        // fire takes the whole of it. The grid is read anew each time, so a large bubble already
        // popped through one cell is not popped again through another.
        const Vec2 n = BubbleEffect::TwoRingCell(r, c, i);
        const Bubble* b = At(n.R, n.C);
        if (!b || IsSpecialBubble(b->type) || BubbleEffect::IsProtected(b->type)) continue;
        PopAndRemove(n);
    }
    ShakeCamera();
}

void GameController::BombBubbleHandle(std::int32_t r, std::int32_t c) {
    DestroyAround(r, c, 6);
    base::PlaySound(TypeAudio::Eff_BombBreak);
}

void GameController::FireBubbleHandle(std::int32_t r, std::int32_t c) {
    DestroyAround(r, c, BubbleEffect::lr_FireBomb.size());
    base::PlaySound(TypeAudio::Eff_FireBreak);
}

// --- flash ---------------------------------------------------------------------------

void GameController::ActiveSpecialBubble(BubbleType bubbleType, std::int32_t r, std::int32_t c) {
    switch (bubbleType) {
        case BubbleType::Bomb:
            BombBubbleHandle(r, c);
            break;
        case BubbleType::Fire:
            FireBubbleHandle(r, c);
            break;
        case BubbleType::Meteor:
            MeteorBubbleHandle(r, c);
            break;
        case BubbleType::Star:
            // A flash row has no shot colour to pass on, hence None.
            StarBubbleHandle(r, c, BubbleColor::None);
            break;
        default:
            // A flash or an artist reached by a flash row only pops.
            PopAndRemove({r, c});
            break;
    }
}

// Starts the sweep and returns; the row is cleared later by FlashSweepRoutine. Delay, position and
// rotation are copied out first because the flash may be popped before the routine needs them.
void GameController::FlashBubbleHandle(std::int32_t r, std::int32_t c) {
    Bubble* flash = At(r, c);
    if (!flash) return;
    const float sweepTime = flash->data.additionDelay;
    const engine::Vector2 pos = flash->Pos();
    const float rotation = flash->transform().rotation();
    // The rockets need a still board, also against the strike of the shot that set the
    // flash off, which reaches the board after its first handlers.
    rotateSpeed = 0.f;
    // Stays raised until the last cell of the row has been handled, then the routine lowers it.
    ++flashSweeps_;
    if (flash->type == BubbleType::Flash) PopAndRemove({r, c});
    ++pendingTimers_;
    StartCoroutine(FlashSweepRoutine({r, c}, sweepTime, pos, rotation));
}

engine::Routine GameController::FlashSweepRoutine(Vec2 cell, float sweepTime, engine::Vector2 pos,
                                                  float rotation) {
    engine::GameObject* left = TakeFx(PoolItem::RocketFly, pos);
    engine::GameObject* right = TakeFx(PoolItem::RocketFly, pos);
    if (left) left->transform.SetRotation(rotation + 360.f);
    if (right) {
        right->transform.SetRotation(rotation);
        right->transform.SetLocalScale(engine::Vector2{-1.f, 1.f});
    }
    co_await engine::WaitForSeconds{kRocketLaunch};
    base::PlaySound(TypeAudio::Eff_Rocket);

    // The launch wait is part of sweepTime. A sweepTime of 0.25 or less leaves 0, and the whole
    // row is then hit without further waits.
    const float sweep = std::max(0.f, sweepTime - kRocketLaunch);
    const std::int32_t r = cell.R;
    const std::int32_t c = cell.C;
    // Steps needed for the longer side. With col 11 and c 3 this gives max(3, 8) = 8: the left
    // side ends at step 3, the right at step 7, and step 8 falls outside both bounds checks below.
    const std::int32_t steps = std::max(c, col - c);
    // The row's bubbles on each side, as the sweep starts.
    std::vector<Bubble*> leftList;
    // These lists serve to recognise bubbles, not to find them: hit looks up the cell again and
    // strikes only a bubble that was in the row when the sweep began.
    std::vector<Bubble*> rightList;
    for (std::int32_t k = 1; k <= steps; ++k) {
        if (Bubble* b = At(r, c - k); b && !BubbleEffect::IsProtected(b->type)) leftList.push_back(b);
        if (Bubble* b = At(r, c + k); b && !BubbleEffect::IsProtected(b->type)) rightList.push_back(b);
    }
    ShakeCamera();
    // Twice the time over twice the distance keeps the rockets at one unit per hit step while
    // carrying them beyond the row. With 8 steps in 0.8 seconds they fly 16 units in 1.6.
    const float flyTime = 2.f * sweep;
    const float reach = 2.f * static_cast<float>(steps);
    if (left)
        StartCoroutine(FlyRoutine(left, pos, pos + engine::Vector2{-reach, 0.f}.Rotated(rotation),
                                  flyTime));
    if (right)
        StartCoroutine(FlyRoutine(right, pos, pos + engine::Vector2{reach, 0.f}.Rotated(rotation),
                                  flyTime));

    const float step = steps > 0 ? sweep / static_cast<float>(steps) : 0.f;
    auto hit = [&](std::int32_t hc, const std::vector<Bubble*>& list) {
        Bubble* b = At(r, hc);
        if (!b || std::find(list.begin(), list.end(), b) == list.end()) return;
        // A special fires its own handler from its main cell, which may lie in another row than
        // the one being swept.
        if (IsSpecialBubble(b->type))
            ActiveSpecialBubble(b->type, b->row, b->col);
        else
            PopAndRemove({r, hc});
    };
    // Each step is timed from this moment rather than from the step before, so late frames do not
    // add up. At 0.1 per step, if step 1 runs at 0.13, step 2 waits just 0.07.
    const double sweepStart = engine::Time::time();
    for (std::int32_t k = 1; k <= steps; ++k) {
        const auto wait = static_cast<float>(sweepStart + static_cast<double>(step) * k -
                                             engine::Time::time());
        if (wait > 0.f) co_await engine::WaitForSeconds{wait};
        if (c - k >= 0) hit(c - k, leftList);
        if (c + k < col) hit(c + k, rightList);
    }
    --flashSweeps_;
    CheckAloneBubble(cell);
    FinishShoot(0.f, cell);
    --pendingTimers_;

    // The rockets leave the screen before they go back.
    if (flyTime > sweep) co_await engine::WaitForSeconds{flyTime - sweep};
    GiveBackFx(left);
    GiveBackFx(right);
}

// --- star ------------------------------------------------------------------------------

void GameController::StarBubbleHandle(std::int32_t r, std::int32_t c, BubbleColor bulletColor) {
    Bubble* star = At(r, c);
    if (!star) return;
    // A copy of the targets chosen beforehand, or a fresh choice if there are none. Being a copy,
    // it survives the clearing of the star's own list below.
    std::vector<Bubble*> targets = star->listPreCacheBubbles.empty()
                                       ? BubbleEffect::GetListStarBubbles(*this, bulletColor, -1)
                                       : star->listPreCacheBubbles;
    // Targets are their main cells: whatever sits there when the projectile arrives is hit.
    std::vector<Vec2> cells;
    cells.reserve(targets.size());
    for (const Bubble* t : targets)
        if (t != star) cells.push_back({t->row, t->col});
    base::PlaySound(TypeAudio::Eff_Rocket);
    // Emptied so that the same bubble object does not bring old targets along if it is used again.
    star->listPreCacheBubbles.clear();
    PopAndRemove({r, c});
    // Must come before the count is raised: StarRoutine divides by the number of targets.
    if (cells.empty()) return;
    ++pendingTimers_;
    StartCoroutine(StarRoutine(std::move(cells)));
}

engine::Routine GameController::StarRoutine(std::vector<Vec2> targets) {
    // Three targets give 0.75 / 3 = 0.25 seconds, unless DELAY_EFFECT_BUBBLE is shorter and caps
    // the gap.
    const float gap = std::min(kStarSpacing / static_cast<float>(targets.size()),
                               GameDefine::DELAY_EFFECT_BUBBLE);
    bool first = true;
    for (const Vec2& cell : targets) {
        // An empty cell is passed over without using up a gap.
        if (!At(cell.R, cell.C)) continue;
        if (!first) co_await engine::WaitForSeconds{gap};
        first = false;
        // Each projectile has its own count, raised before this routine drops its own, so the
        // total does not fall to zero between launch and impact.
        ++pendingTimers_;
        StartCoroutine(StarProjectileRoutine(cell));
    }
    --pendingTimers_;
}

engine::Routine GameController::StarProjectileRoutine(Vec2 target) {
    const engine::Vector2 from{engine::Random::Range(14.f, 15.f), engine::Random::Range(17.f, 18.f)};
    const Bubble* aim = At(target.R, target.C);
    // The end point is fixed at launch. The cell can have emptied during the gap before it, and
    // then the cell's own position serves as the aim.
    const engine::Vector2 to = aim ? aim->Pos() : GetWorldPos(target.R, target.C);
    const float time = std::clamp(engine::Vector2::Distance(from, to) / kStarFlyUnits * kStarFlyMax,
                                  kStarFlyMin, kStarFlyMax);
    engine::GameObject* projectile = TakeFx(PoolItem::StarBubbleFly, from);
    co_await FlyRoutine(projectile, from, to, time);
    GiveBackFx(projectile);
    base::PlaySound(TypeAudio::Eff_Rocket);
    if (Bubble* b = At(target.R, target.C)) {
        if (effectController) effectController->ShowEffect(BubbleType::Star, BubbleColor::None, b->Pos());
        PopAndRemove(target);
    }
    --pendingTimers_;
}

// --- artist ----------------------------------------------------------------------------

void GameController::ArtistBubbleHandle(std::int32_t r, std::int32_t c) {
    // Copied now because the painting happens later, when the shot's members may hold other
    // values.
    const BubbleType paintType = shotType_;
    const BubbleColor paintColor = shotColor_;
    base::PlaySound(TypeAudio::Eff_ArtistActive);
    if (Bubble* artist = At(r, c); artist && artist->type == BubbleType::Artist) {
        if (effectController)
            effectController->ShowEffect(BubbleType::Artist, BubbleColor::None, artist->Pos());
        SwitchItem(r, c, paintType, paintColor);
    }

    // Ring by ring: the nearest distance that holds paintable bubbles first.
    std::vector<Bubble*> painted;
    std::vector<std::int32_t> distances;
    for (std::size_t i = 0; i < BubbleEffect::lr_FireBomb.size(); ++i) {
        const Vec2 n = BubbleEffect::TwoRingCell(r, c, i);
        Bubble* b = At(n.R, n.C);
        // A bubble over several cells is listed once, with the distance of the first of its cells
        // found.
        if (!b || !IsPaintable(b->type) ||
            std::find(painted.begin(), painted.end(), b) != painted.end())
            continue;
        painted.push_back(b);
        // Kept in step with painted, index by index. The larger of the row and column offsets
        // counts, so a cell one row down and two columns across is at distance 2.
        distances.push_back(std::max(std::abs(n.R - r), std::abs(n.C - c)));
    }
    if (painted.empty()) return;
    std::vector<std::int32_t> used = distances;
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    std::vector<float> times;
    times.reserve(painted.size());
    for (const std::int32_t d : distances) {
        // The rank among the distances in use, not the distance itself, sets the time, so an empty
        // ring causes no pause. The first ring in use paints after 2 delays and the next after 3;
        // if just distance 2 holds bubbles, it paints after 2.
        const auto k = std::find(used.begin(), used.end(), d) - used.begin() + 1;
        times.push_back(GameDefine::DELAY_EFFECT_BUBBLE * static_cast<float>(k + 1));
    }
    ++pendingTimers_;
    StartCoroutine(ArtistPaintRoutine(std::move(painted), std::move(times), paintType, paintColor));
}

engine::Routine GameController::ArtistPaintRoutine(std::vector<Bubble*> painted,
                                                   std::vector<float> times, BubbleType paintType,
                                                   BubbleColor paintColor) {
    const double start = engine::Time::time();
    std::vector<BubbleType> kinds;
    kinds.reserve(painted.size());
    // The kinds at the start are kept so that a bubble that has become something else during the
    // wait is left unpainted.
    for (const Bubble* b : painted) kinds.push_back(b->type);
    std::vector<std::size_t> order(painted.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices instead of the bubbles, since painted, times and kinds share them; stable, so
    // bubbles of equal time keep their ring order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });
    for (const std::size_t i : order) {
        const auto wait = static_cast<float>(start + times[i] - engine::Time::time());
        if (wait > 0.f) co_await engine::WaitForSeconds{wait};
        Bubble* b = painted[i];
        if (!IsOnBoard(b) || b->type != kinds[i]) continue;
        SwitchItem(b->row, b->col, paintType, paintColor);
        // Two pulses on one bubble would both write its scale each frame, so a running one is left
        // to finish.
        if (std::find(pulsing_.begin(), pulsing_.end(), b) == pulsing_.end())
            StartCoroutine(PulseRoutine(b));
    }
    --pendingTimers_;
}

// Grows to 1.125 over 0.2 seconds and shrinks back over the next 0.2; halfway up the scale is
// 1.0625. It does not touch pendingTimers_, so the pulse is not counted as pending work.
engine::Routine GameController::PulseRoutine(Bubble* bubble) {
    pulsing_.push_back(bubble);
    for (int leg = 0; leg < 2; ++leg) {
        float t = 0.f;
        while (t < kPaintPulseTime) {
            co_await engine::NextFrame{};
            t += engine::Time::deltaTime();
            const float p = std::min(1.f, t / kPaintPulseTime);
            const float s = leg == 0 ? 1.f + (kPaintPulseScale - 1.f) * p
                                     : kPaintPulseScale - (kPaintPulseScale - 1.f) * p;
            if (bubble->ball) bubble->ball->SetLocalScale(s);
        }
    }
    if (bubble->ball) bubble->ball->SetLocalScale(1.f);
    std::erase(pulsing_, bubble);
}

// --- meteor ----------------------------------------------------------------------------

void GameController::MeteorBubbleHandle(std::int32_t r, std::int32_t c) {
    Bubble* meteor = At(r, c);
    if (!meteor) return;
    base::PlaySound(TypeAudio::Eff_FlashActive);
    std::vector<Bubble*> targets = meteor->listPreCacheBubbles.empty()
                                       ? BubbleEffect::GetRandomBubbles(*this, 3, -1)
                                       : meteor->listPreCacheBubbles;
    // The meteor must not be its own target, as it pops before the projectiles leave.
    std::erase(targets, meteor);
    const engine::Vector2 from = meteor->Pos();
    meteor->listPreCacheBubbles.clear();
    PopAndRemove({r, c});
    for (Bubble* t : targets) {
        // Popping the meteor, or time passed since the targets were chosen, can have taken one off
        // the board; it gets no projectile and no count.
        if (!IsOnBoard(t)) continue;
        ++pendingTimers_;
        // The generation goes along because a bubble object can be used again: the pointer alone
        // would not show that it now stands for another bubble.
        StartCoroutine(MeteorProjectileRoutine(t, t->generation, {t->row, t->col}, from));
    }
}

engine::Routine GameController::MeteorProjectileRoutine(Bubble* target, std::uint32_t generation,
                                                        Vec2 cell, engine::Vector2 from) {
    engine::GameObject* projectile = TakeFx(PoolItem::MeteorFly, from);
    // Kept as a fallback: if the target is gone by the second leg, the projectile still flies to
    // this point and pops nothing.
    const engine::Vector2 aim = target->Pos();
    Face(projectile, aim - from);
    co_await engine::WaitForSeconds{kMeteorWait};

    const float angle = engine::Random::Range(0.f, 360.f);
    const float distance = engine::Random::Range(2.f, 3.f);
    const engine::Vector2 waypoint = from + engine::Vector2{distance, 0.f}.Rotated(angle);
    Face(projectile, waypoint - from);
    co_await FlyRoutine(projectile, from, waypoint,
                        std::clamp(distance / kMeteorLeg1Units * kMeteorLeg1Max, kMeteorLegMin,
                                   kMeteorLeg1Max));
    // The target may have moved with a spinning board; it is where it is now.
    auto present = [&] {
        // The three tests rule out a reused object, a bubble no longer Active, and one that has
        // left the cell it was chosen in.
        return target->generation == generation && target->status == BubbleStatus::Active &&
               At(cell.R, cell.C) == target;
    };
    // Read after the first leg, not at launch, so the second leg heads for the target's present
    // position.
    const engine::Vector2 to = present() ? target->Pos() : aim;
    Face(projectile, to - waypoint);
    const float leg = engine::Vector2::Distance(waypoint, to);
    co_await FlyRoutine(projectile, waypoint, to,
                        std::clamp(leg / kMeteorLeg2Units * kMeteorLeg2Max, kMeteorLegMin,
                                   kMeteorLeg2Max));
    GiveBackFx(projectile);
    // Only the bubble it was sent for: one destroyed meanwhile is not replaced.
    if (present()) PopAndRemove(cell);
    // Reached whether or not the target was hit, which keeps the count raised in
    // MeteorBubbleHandle balanced.
    --pendingTimers_;
}

}  // namespace board
