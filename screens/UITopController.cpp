/*
 * Runs the top bar of a level from score changes and collected targets. Scores enter through
 * UpdateScore, which writes the board's own score, starts the bar moving and launches stars;
 * Update then moves the bar one step per frame. A collected target counts at once in
 * targetCurrent, then a Flight coroutine carries its object to the icon and raises countUI on
 * landing. The two counts therefore differ while objects are in the air. Awake registers the bar
 * for callbacks, but Init must wait until the board is ready.
 */
#include "screens/UITopController.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/SoundManager.h"
#include "board/Bubble.h"
#include "board/BubbleManager.h"
#include "board/BuddyDecoration.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/EffectController.h"
#include "board/pools/PoolManager.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "screens/HudArt.h"
#include "screens/UIInGameController.h"

namespace screens {

using base::GameDefine;
using base::TypeAudio;

UITopController* UITopController::Instance = nullptr;

namespace {

/// Sorting order of the HUD's own effects that must show over the bar.
constexpr int kHudEffectOrder = 20;

// Nothing is remembered here, unlike SortingSnapshot, so the drawables keep this sorting until
// other code sets it. Null is accepted, so a caller can pass the result of creating an effect
// straight in.
void LiftOverBar(engine::GameObject* obj) {
    if (!obj) return;
    std::vector<engine::WorldDrawable*> drawables;
    obj->GetComponentsInChildren<engine::WorldDrawable>(drawables, true);
    for (engine::WorldDrawable* d : drawables) {
        d->SetSortingLayer("UI");
        d->sortingOrder = kHudEffectOrder;
    }
}

}  // namespace

// Registration happens here rather than in Start because Start may have to wait for the board, and
// scores or targets need a receiver before that.
void UITopController::Awake() {
    Instance = this;
    board::EffectController::scoreReceiver = this;
    if (auto* reg = board::ObjectInstanceManager::Instance) reg->targetCounter = this;
}

// Each shared pointer is cleared only while it still names this bar. If another bar has registered
// in the meantime, its registration survives the end of this one.
void UITopController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (board::EffectController::scoreReceiver == this)
        board::EffectController::scoreReceiver = nullptr;
    if (auto* reg = board::ObjectInstanceManager::Instance; reg && reg->targetCounter == this)
        reg->targetCounter = nullptr;
}

// When a registry exists, only its controller is asked. A registry whose controller is still null
// therefore leads to the waiting coroutine, not to GameController::Instance.
void UITopController::Start() {
    auto* board = board::ObjectInstanceManager::Instance
                      ? board::ObjectInstanceManager::Instance->gameController
                      : board::GameController::Instance;
    if (board && board->ready())
        Init();
    else
        StartCoroutine(InitWhenBoardReady());
}

// The board sets itself up in its own first tick; the bar reads what it set.
engine::Routine UITopController::InitWhenBoardReady() {
    // The pointers are looked up again on every check, so a registry or controller that appears
    // after Start is still found.
    co_await engine::WaitUntil{[] {
        auto* registry = board::ObjectInstanceManager::Instance;
        auto* board = registry ? registry->gameController : board::GameController::Instance;
        return board && board->ready();
    }};
    Init();
}

// The order matters. NUMBER_SUCCESS is zeroed first so that the scoring call below adds no combo
// points and only refreshes the text, and gameCtr is set before it because Score() would otherwise
// pick localScore_.
void UITopController::Init() {
    GameDefine::NUMBER_SUCCESS = 0;
    if (auto* registry = board::ObjectInstanceManager::Instance) {
        gameCtr = registry->gameController;
        bubbleManager = registry->bubbleManager;
    }
    if (!gameCtr) gameCtr = board::GameController::Instance;
    if (iProgressStar) iProgressStar->fillAmount = 0.f;
    SetTargetCount();
    UpdateScore(0, true);
    PlaceStarMarks();
    countStar = 0;
    initialised_ = true;
}

// The first text shows the logical count. Later changes go through ShowCountText, which writes the
// landed count instead.
void UITopController::SetTargetCount() {
    targetTotal = base::GameManager::countTarget;
    if (targetCountTxt)
        targetCountTxt->text = std::to_string(targetCurrent) + "/" + std::to_string(targetTotal);
    if (targetIcon) {
        const int index = HudArt::TargetIconIndex(base::GameManager::eMode);
        targetIcon->sprite =
            engine::Sprite::Named(HudArt::targetIcons()[static_cast<std::size_t>(index)]);
    }
}

// Each mark sits at its threshold's share of the bar width. With a width of 300 and thresholds of
// 1000, 2000 and 4000 the marks land at 75, 150 and 300. The clamp keeps a threshold above gold
// from leaving the bar.
void UITopController::PlaceStarMarks() {
    if (!iProgressStar) return;
    const float w = iProgressStar->rectTransform().rect().width;
    const std::int32_t thresholds[3] = {GameDefine::BRONZE_SCORE, GameDefine::SILVER_SCORE,
                                        GameDefine::GOLD_SCORE};
    engine::RectTransform* marks[3] = {star_1, star_2, star_3};
    for (int i = 0; i < 3; ++i) {
        if (!marks[i]) continue;
        // Without a gold threshold the bar stays empty; the marks then just share it out.
        float x = GameDefine::GOLD_SCORE > 0
                      ? w / float(GameDefine::GOLD_SCORE) * float(thresholds[i])
                      : w * float(i + 1) / 3.f;
        marks[i]->SetAnchoredPosition({std::clamp(x, 0.f, w), -3.5f});
    }
}

// Returns a reference so that UpdateScore changes the board's score in place. With a board present
// the bar holds no second copy that could drift from it.
std::int32_t& UITopController::Score() {
    return gameCtr ? gameCtr->currentScore : localScore_;
}

// A negative combo count adds nothing, because it is raised to 0 before the multiplication. The
// score is written before the bar and the stars are updated, since both read it back through
// Score().
void UITopController::UpdateScore(std::int32_t value, bool useNumberSuccess) {
    std::int32_t& score = Score();
    score += value;
    if (useNumberSuccess)
        score +=
            GameDefine::SCORE_MULTIPLIER * std::max<std::int32_t>(0, GameDefine::NUMBER_SUCCESS);
    if (scoreTxt) scoreTxt->text = std::to_string(score);
    // Only a bar at rest starts again from the smallest step. A bar already moving keeps its grown
    // step and picks up the new score by itself, as StepStarBar works out its target on each step.
    if (!updatingStarBar) {
        updatingStarBar = true;
        barStep_ = kBarStep;
        StepStarBar();
    }
    UpdateShowStar();
}

float UITopController::starBarFill() const {
    return iProgressStar ? iProgressStar->fillAmount : 0.f;
}

void UITopController::Update() {
    if (updatingStarBar) StepStarBar();
}

// One step per tick: the target follows the score, the step grows by 6 % each tick.
void UITopController::StepStarBar() {
    // UpdateScore and Update can both get here within one frame. The second call does nothing, so
    // the bar never moves twice in a frame.
    const std::int64_t frame = engine::Time::frameCount();
    if (frame == barStepFrame_) return;
    barStepFrame_ = frame;
    const float target = GameDefine::GOLD_SCORE > 0
                             ? std::min(float(Score()) / float(GameDefine::GOLD_SCORE), 1.f)
                             : 0.f;
    float fill = starBarFill();
    // Stopping is decided before moving, so the flag is cleared on the step after the one that
    // reached the target. The next UpdateScore can then start a new run.
    if (fill >= target) {
        updatingStarBar = false;
        return;
    }
    // The step grows before it is used: the first move is 0.00106, the second about 0.00112. The
    // sum is capped at a full bar, not at the target, so the fill may pass the target by less than
    // one step.
    barStep_ *= kBarMultiplier;
    fill = std::min(fill + barStep_, 1.f);
    if (iProgressStar) iProgressStar->fillAmount = fill;
}

// Runs after every score change, and the done flags let each star launch only once. The checks
// rely on bronze, silver and gold rising in that order. A single jump from nothing past gold
// launches the stars at 0, 0.25 and 0.5 seconds; if bronze was already given, silver starts at 0
// and gold at 0.25.
void UITopController::UpdateShowStar() {
    // A level without a gold threshold has no stars to give.
    if (GameDefine::GOLD_SCORE <= 0) return;
    const std::int32_t s = Score();
    if (s < GameDefine::BRONZE_SCORE) return;
    if (s < GameDefine::SILVER_SCORE) {
        if (!doneBronze) {
            doneBronze = true;
            AwardStar(0, 0.f);
            countStar = 1;
        }
        return;
    }
    // Grows only when a star is launched in this same call, so a star that comes alone has no
    // wait.
    float delay = 0.f;
    if (!doneBronze) {
        doneBronze = true;
        AwardStar(0, 0.f);
        countStar = 1;
        delay = kStarInterval;
    }
    if (s < GameDefine::GOLD_SCORE) {
        if (!doneSilver) {
            doneSilver = true;
            countStar = 2;
            AwardStar(1, delay);
        }
        return;
    }
    if (!doneSilver) {
        doneSilver = true;
        countStar = 2;
        AwardStar(1, delay);
        delay += kStarInterval;
    }
    if (!doneGold) {
        doneGold = true;
        countStar = 3;
        AwardStar(2, delay);
    }
}

// `index` must be 0 to 2, as it picks the landing point from showStars. Without a delay the star
// is launched within this call rather than through a tween.
void UITopController::AwardStar(int index, float delay) {
    engine::Transform* root = showStars[static_cast<std::size_t>(index)];
    if (delay <= 0.f) {
        EffectStarCollect(root);
        return;
    }
    engine::Tweens::DelayedCall(
        delay, [this, root] { EffectStarCollect(root); }, &gameObject());
}

// Without a landing point or a star template nothing is launched and no sound plays, while the
// star still counts as earned, because UpdateShowStar sets the flags and countStar itself.
void UITopController::EffectStarCollect(engine::Transform* starRoot) {
    if (!starRoot || !starEffectCollect) return;
    engine::Transform* parent = effectLayer ? effectLayer : &transform();
    engine::GameObject* star = starEffectCollect(parent);
    if (!star) return;
    ++starsLaunched_;
    PlaceAtWorld(engine::RectTransform::Of(*star), kStarStart);
    base::PlaySound(TypeAudio::Eff_UIStar);
    // The original size is read before any tween changes it, and both scales derive from it. The
    // star doubles in 0.75 seconds, then shrinks to 2 / 4.5, about 0.44 of its original size,
    // during the half-second flight.
    const engine::Vector2 size = star->transform.localScale();
    engine::Sequence seq = engine::Tweens::CreateSequence(star);
    seq.Append(engine::Tweens::Scale(star->transform, size * 2.f, kStarGrowTime));
    seq.Append(engine::Tweens::Move(star->transform, starRoot->position(), kStarFlyTime)
                   .SetEase(engine::Ease::InQuad));
    seq.Join(engine::Tweens::Scale(star->transform, size * 2.f / kStarShrink, kStarFlyTime)
                 .SetEase(engine::Ease::InQuad));
    seq.OnComplete([this, star, starRoot] { LandStar(star, starRoot); });
}

// Ends a star's flight: a pooled burst plays at the mark, the star itself stays as a child of the
// landing point, and a glow follows a second later.
void UITopController::LandStar(engine::GameObject* star, engine::Transform* starRoot) {
    base::PlaySound(TypeAudio::Eff_UIStarHit);
    const engine::Vector2 at = starRoot->position();
    engine::GameObject* explosion = nullptr;
    if (board::PoolObj::instance) {
        explosion = board::PoolObj::instance->GetObj(board::PoolItem::StarExplosion);
        if (explosion) {
            explosion->transform.SetPosition(at);
            // The burst belongs to the board's pool; it shows over the bar only while here.
            SortingSnapshot sorting;
            // The callback below takes its own copy of this snapshot, because the local one is
            // gone long before the delay ends. It is mutable since Restore empties the list.
            sorting.Lift(*explosion, "UI", kHudEffectOrder);
            engine::Tweens::DelayedCall(
                kStarTopDelay,
                [explosion, sorting]() mutable {
                    // Sorting goes back before the burst does, so the pool never receives an
                    // object that still draws over the bar. The pool is looked up again because it
                    // may have gone during the delay.
                    sorting.Restore();
                    if (board::PoolObj::instance) board::PoolObj::instance->SetObj(explosion);
                },
                &gameObject());
        }
    }
    // Once it is a child of the landing point, the star is anchored at its centre with no offset.
    // It rests exactly on the mark wherever the last tween step left it, and keeps its own size.
    star->transform.SetParent(starRoot, false);
    engine::RectTransform& rect = engine::RectTransform::Of(*star);
    rect.Place({0.5f, 0.5f}, {}, rect.sizeDelta());
    // Uses the same delay as the burst, so the glow appears as the burst is taken away.
    engine::Tweens::DelayedCall(
        kStarTopDelay,
        [this, starRoot] {
            if (!starEffectTop) return;
            if (engine::GameObject* glow = starEffectTop(starRoot)) {
                // Behind the star it rests on.
                glow->transform.SetAsFirstSibling();
                engine::RectTransform::Of(*glow).SetAnchoredPosition({});
            }
        },
        &gameObject());
}

// Runs when a target is collected, not when it lands, so the state can be GameWin while objects
// are still flying. The announcement to the player waits for UpdateTargetUI.
void UITopController::UpdateTargetCount(std::int32_t value) {
    targetCurrent += value;
    if (targetCurrent >= targetTotal) base::GameState::state = base::GameState::State::GameWin;
}

// Only the text is limited; countUI keeps its real value. With a total of 5, a count of -1 shows
// 0/5 and a count of 6 shows 5/5. Raising the upper bound to at least 0 keeps the clamp's range
// valid.
void UITopController::ShowCountText() {
    if (!targetCountTxt) return;
    // A top marker filled again before anything landed takes the count below zero; the
    // text stays at 0 rather than show a negative number.
    const std::int32_t shown = std::clamp(countUI, 0, std::max(0, targetTotal));
    targetCountTxt->text = std::to_string(shown) + "/" + std::to_string(targetTotal);
}

void UITopController::UpdateTargetUI(std::int32_t value) {
    countUI += value;
    ShowCountText();
    // isWin is never cleared here, so a count that drops and reaches the total again does not
    // announce the win twice.
    if (!isWin && countUI >= targetTotal) {
        isWin = true;
        if (UIInGameController::Instance) UIInGameController::Instance->GameWin();
    }
    // At most one collect effect starts per 0.75 seconds. Targets landing in between are still
    // counted but share the effect already playing.
    if (!isCollecting && targetTr) {
        isCollecting = true;
        if (board::PoolManager::Instance)
            LiftOverBar(board::PoolManager::Instance->CreateEffectCollect(targetTr->position()));
        engine::Tweens::DelayedCall(
            kCollectEffectTime, [this] { isCollecting = false; }, &gameObject());
    }
    // Corrections by any value other than 1 change the count silently.
    if (value == 1) base::PlaySound(TypeAudio::Eff_UITargetCount);
}

// The shared first half of the three collect methods. It runs before their flight starts, so the
// logical count and the points do not depend on the animation.
void UITopController::CountCollected(engine::Vector2 position) {
    UpdateTargetCount(1);
    const std::int32_t total = base::GameManager::countTarget;
    // The silver score is split evenly over the targets in whole numbers. With a silver score of
    // 1000 and 30 targets each one gives 33, 990 in all. A total of 0 gives no points instead of
    // dividing by zero.
    const std::int32_t score = total != 0 ? GameDefine::SILVER_SCORE / total : 0;
    auto* registry = board::ObjectInstanceManager::Instance;
    // The points take one of two ways: with an effect controller they travel with the floating
    // score, otherwise they are added directly. Doing both would count them twice.
    if (registry && registry->effectController)
        registry->effectController->CreatEffectScore(position, score, false);
    else
        UpdateScore(score, false);
    if (board::PoolManager::Instance) board::PoolManager::Instance->GetEffectTarget(position);
}

// A null object still counts, at the origin, and still starts a Flight. Without that flight
// countUI would stay behind targetCurrent and the win would not be announced.
void UITopController::CollectTarget(engine::GameObject* targetObj) {
    const engine::Vector2 at = targetObj ? targetObj->transform.position() : engine::Vector2{};
    CountCollected(at);
    SortingSnapshot sorting;
    if (targetObj) {
        // It flies on its own now, whatever happens to the bubble it sat on.
        targetObj->transform.SetParent(nullptr, true);
        sorting.Lift(*targetObj, "UI", kOverUiOrder);
    }
    StartCoroutine(Flight(targetObj, false, {}, 2.f, std::move(sorting)));
}

// A null bubble counts nothing at all, whereas a bubble without an animal still runs the full
// count and an empty flight.
void UITopController::CollectBuddyMiddle(board::Bubble* bubble) {
    if (!bubble) return;
    const engine::Vector2 at = bubble->Pos();
    CountCollected(at);
    // The rescue effect only: the bubble itself stays the board's (and its pool's).
    if (board::PoolManager::Instance) board::PoolManager::Instance->CreateEffectMiddle(at);
    base::PlaySound(TypeAudio::Eff_RotateBuddyRescue);
    engine::GameObject* animal = bubble->animObject;
    SortingSnapshot sorting;
    if (animal) {
        sorting.Lift(*animal, "UI", kOverUiOrder);
        // The animation is started through rotateBuddy, so this has to come before the pointer is
        // cleared. Clearing both pointers cuts the bubble's link to the animal, which Flight later
        // hands to EffectController::SetObj.
        if (bubble->rotateBuddy) bubble->rotateBuddy->StartCollectAnim();
        bubble->animObject = nullptr;
        bubble->rotateBuddy = nullptr;
        animal->transform.SetParent(nullptr, true);
    }
    StartCoroutine(Flight(animal, false, {}, 2.f, std::move(sorting)));
}

// Flight puts the item on `startPos` once its first delay is over, so the path begins there and
// not where the item hung.
void UITopController::FlySwingTop(engine::GameObject* swingObj, engine::Vector2 startPos) {
    CountCollected(startPos);
    SortingSnapshot sorting;
    if (swingObj) {
        swingObj->transform.SetParent(nullptr, true);
        sorting.Lift(*swingObj, "UI", kOverUiOrder);
    }
    StartCoroutine(Flight(swingObj, true, startPos, 1.5f, std::move(sorting)));
}

// Timeline: 0.15 seconds of delay, 1 second of hold and 0.75 to 1.5 seconds of travel. The object
// must stay alive throughout, because the coroutine and the snapshot both hold plain pointers into
// it. The snapshot is passed by value so that it lives as long as the coroutine.
engine::Routine UITopController::Flight(engine::GameObject* obj, bool fromStart,
                                        engine::Vector2 start, float scale,
                                        SortingSnapshot sorting) {
    ++flights_;
    co_await engine::WaitForSeconds{kFlightDelay};
    // Read once, after the delay; an icon that moves later is not followed.
    const engine::Vector2 targetPos = targetTr ? targetTr->position() : engine::Vector2{};
    if (obj) {
        engine::Transform& t = obj->transform;
        const engine::Vector2 startPos = fromStart ? start : t.position();
        if (fromStart) t.SetPosition(startPos);
        // Travel time grows by 0.1 seconds per unit of distance within its limits: 10 units take 1
        // second, 5 units are raised to 0.75 and 20 units are cut to 1.5.
        const float moveTime =
            std::clamp(engine::Vector2::Distance(startPos, targetPos) / 15.f * 1.5f, 0.75f, 1.5f);
        engine::Tweens::Scale(t, t.localScale() * scale, kFlightGrowTime)
            .SetEase(engine::Ease::OutBack);
        // The hold outlasts the 0.65-second growth, so the scale read for the shrink below is the
        // fully grown one.
        co_await engine::WaitForSeconds{kFlightHold};

        // Out towards the middle of the board first, then down onto the icon.
        const engine::Vector2 p = t.position();
        // Bends the path towards x = 5.5. From x = 8 the first waypoint falls between 7 and 7.5
        // and the second between 5.5 and 6.5.
        const float side = p.x > 5.5f ? -1.f : 1.f;
        const float d1 = engine::Random::Range(0.5f, 1.f) * side;
        const float r2 = engine::Random::Range(0.5f, 1.f);
        const float d2 = engine::Random::Range(1.5f, 2.5f) * side;
        std::vector<engine::Vector2> path{
            {p.x + d1, p.y + r2}, {p.x + d2, (startPos.y + targetPos.y) * 0.5f}, targetPos};
        engine::Tweens::Path(t, std::move(path), moveTime, 10).SetEase(engine::Ease::InQuad);
        // The growth factor cancels out: an object grown 2 times is divided by 1.7, one grown 1.5
        // times by 1.275. Both arrive at about 1.18 times their original size.
        engine::Tweens::Scale(t, t.localScale() / (scale * 0.85f), moveTime)
            .SetEase(engine::Ease::InQuad);
        co_await engine::WaitForSeconds{moveTime};
        // The wait and the tweens are timed separately, so leftover tweens are stopped and the
        // object is set exactly on the icon.
        engine::Tweens::Kill(obj);
        t.SetPosition(targetPos);
    } else {
        // With nothing to fly, the wait equals the shortest real flight, so the shown count still
        // follows at a believable moment.
        co_await engine::WaitForSeconds{kFlightHold + 0.75f};
    }
    // A landing during a running pulse leaves it alone rather than starting a second one on the
    // same icon.
    if (!TargetAnimPlaying()) PlayTargetAnim();
    // The flight is taken off the count before UpdateTargetUI, so a win announced from there no
    // longer sees this one in progress. Sorting is restored before the object is handed back,
    // while its drawables are still this flight's to change.
    --flights_;
    UpdateTargetUI(1);
    sorting.Restore();
    if (obj) board::EffectController::SetObj(obj);
}

// The sequence is kept in a member so that TargetAnimPlaying can tell whether the 0.35-second
// pulse is still running.
void UITopController::PlayTargetAnim() {
    if (!targetAnim) return;
    targetAnimSeq_ = engine::Tweens::CreateSequence(&targetAnim->gameObject());
    targetAnimSeq_.Append(engine::Tweens::Scale(*targetAnim, 1.22f, 0.1f))
        .Append(engine::Tweens::Scale(*targetAnim, 1.f, 0.25f).SetEase(engine::Ease::OutBack));
}

bool UITopController::TargetAnimPlaying() const {
    return targetAnimSeq_.IsActive();
}

}  // namespace screens
