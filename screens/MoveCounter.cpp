/*
 * Keeps GameDefine::NUMBER_SHOTS, the moves left in the level, and the number drawn on the
 * launcher in step. Attach builds the view and hooks itself into the gun, so shots arrive through
 * UpdateMove; boosters use UpdateOutOfMoveBonus. Both go through Apply, which changes count and
 * text together. The two flying updates change the count at once but leave the text to Land, when
 * the borrowed pool object arrives. The blink coroutine and the pulse share one text, so each has
 * a flag that keeps a second copy from starting.
 */
#include "screens/MoveCounter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/SoundManager.h"
#include "board/Bubble.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/PoolObj.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tweens.h"
#include "screens/Hud.h"
#include "screens/HudArt.h"
#include "screens/UiKit.h"
#include "shooter/BulletPreload.h"
#include "shooter/GunController.h"

namespace screens {

using base::GameDefine;
using board::PoolItem;

MoveCounter* MoveCounter::Instance = nullptr;

namespace {

// Badge 30, counter text 31 and flying objects 60 share the "Effect" layer, so a flying number
// passes over the counter it lands on.
constexpr int kCounterOrder = 30;
constexpr int kFlyingOrder = 60;
constexpr engine::Color kGreen{0.35f, 0.95f, 0.35f, 1.f};
constexpr engine::Color kRed{1.f, 0.30f, 0.25f, 1.f};

bool Won() {
    return base::GameState::state == base::GameState::State::GameWin;
}

std::string Signed(std::int32_t value) {
    return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
}

engine::TextMesh* TextOf(engine::GameObject* obj) {
    return obj ? obj->GetComponentInChildren<engine::TextMesh>(true) : nullptr;
}

// A pooled number or mark borrowed for a flight: lifted over the board while it flies,
// and given back looking as the pool made it (markers on bubbles reuse these objects).
struct Borrowed {
    engine::GameObject* obj = nullptr;
    SortingSnapshot sorting;
    engine::Color textColor = engine::Color::White();

    // Leaves `obj` null when there is no pool or the pool has nothing to give; callers test that
    // and go on without the flight. The text colour is saved here, before a caller tints or fades
    // it.
    static Borrowed Take(PoolItem item, engine::Vector2 at) {
        Borrowed b;
        if (!board::PoolObj::instance) return b;
        b.obj = board::PoolObj::instance->GetObj(item);
        if (!b.obj) return b;
        b.obj->transform.SetParent(nullptr);
        b.obj->transform.SetPosition(at);
        b.sorting.Lift(*b.obj, "Effect", kFlyingOrder);
        if (engine::TextMesh* text = TextOf(b.obj)) b.textColor = text->color;
        return b;
    }
    void GiveBack() {
        if (!obj) return;
        // Tweens stop first, or one still running could change the object after it is back in the
        // pool. Scale is not restored here, so a flight that scales its object must bring it back
        // itself. Clearing `obj` at the end makes a second call do nothing.
        engine::Tweens::Kill(obj);
        sorting.Restore();
        std::vector<engine::SpriteRenderer*> sprites;
        obj->GetComponentsInChildren<engine::SpriteRenderer>(sprites, true);
        for (auto* s : sprites) s->SetAlpha(1.f);
        if (engine::TextMesh* text = TextOf(obj)) text->color = textColor;
        if (board::PoolObj::instance) board::PoolObj::instance->SetObj(obj);
        obj = nullptr;
    }
};

}  // namespace

MoveCounter* MoveCounter::Attach(engine::GameObject& launcher, const HudValues& values) {
    engine::Scene& scene = launcher.scene();
    // The launcher may already carry a number of its own: it becomes the counter's, so
    // that both write one text.
    auto* gun = launcher.GetComponent<shooter::GunController>();
    engine::TextMesh* text = gun ? gun->txtNumberShot : nullptr;
    if (!text) {
        text =
            scene.CreateObject("MoveCount", &launcher.transform)->AddComponent<engine::TextMesh>();
        if (gun) gun->txtNumberShot = text;
    }
    // The look is set on the launcher's own text as well as on a new one. The badge below is a
    // child of this node, so it moves and pulses with the number.
    engine::Transform& node = text->transform();
    node.SetLocalPosition(values.counterOffset);
    node.SetLocalScale(values.counterScale);
    text->fontSize = 48;
    text->characterSize = 1.15f;
    text->fontStyle = engine::FontStyle::Bold;
    text->outline = true;
    text->outlineColor = {0.12f, 0.06f, 0.25f, 1.f};
    text->outlineWidth = 4.f;
    text->color = values.colorTextNormal;
    text->SetSortingLayer("Effect");
    text->sortingOrder = kCounterOrder + 1;

    auto* badge = scene.CreateObject("Badge", &node)->AddComponent<engine::SpriteRenderer>();
    badge->sprite = engine::Sprite::Named(HudArt::kMovesBadge, 128.f);
    badge->SetSortingLayer("Effect");
    badge->sortingOrder = kCounterOrder;

    // The text and colours are filled in after AddComponent returns, so Awake must not rely on
    // them; Start is the first to read the text.
    auto* counter = launcher.AddComponent<MoveCounter>();
    // Every move the launcher takes goes through the counter, so shots drive its blink.
    if (gun) gun->moveCounter = [counter](std::int32_t v) { counter->UpdateMove(v); };
    counter->txtNumberShoot = text;
    counter->colorTextNormal = values.colorTextNormal;
    counter->colorTextWarning = values.colorTextWarning;
    return counter;
}

void MoveCounter::Awake() {
    Instance = this;
    if (auto* reg = board::ObjectInstanceManager::Instance) reg->moveCounter = this;
}

void MoveCounter::OnDestroy() {
    // Cleared only while they still point here, so a counter that has already taken over is not
    // unregistered by the old one.
    if (Instance == this) Instance = nullptr;
    if (auto* reg = board::ObjectInstanceManager::Instance; reg && reg->moveCounter == this)
        reg->moveCounter = nullptr;
}

void MoveCounter::Start() {
    // Read after Attach has applied counterScale. Pulse returns to this stored size, not to
    // whatever size the text has at that moment.
    if (txtNumberShoot) restScale_ = txtNumberShoot->transform().localScale();
    StartCoroutine(StartWhenBoardReady());
}

// The moves come from the level file, which the board reads in its own first tick.
engine::Routine MoveCounter::StartWhenBoardReady() {
    co_await engine::WaitUntil{[] {
        auto* registry = board::ObjectInstanceManager::Instance;
        auto* board = registry ? registry->gameController : board::GameController::Instance;
        return board && board->ready();
    }};
    // Adding 0 draws the loaded count, and starts the blink at once if the level begins with
    // exactly 3 moves.
    UpdateMove(0);
}

engine::Vector2 MoveCounter::counterPosition() const {
    return txtNumberShoot ? txtNumberShoot->transform().position() : transform().position();
}

void MoveCounter::Show(std::int32_t moves) {
    if (txtNumberShoot) txtNumberShoot->text = std::to_string(moves);
}

void MoveCounter::SetNormalColor() {
    StopBlink();
    if (txtNumberShoot) txtNumberShoot->color = colorTextNormal;
}

// Compares the count before and after the change. From 4, -1 gives 3 and starts the blink; from 3,
// +5 gives 8 and restores the normal colour first; from 1, -2 stops at 0. Going from 3 to 2 leaves
// a running blink alone.
void MoveCounter::Apply(std::int32_t value) {
    const std::int32_t m = GameDefine::NUMBER_SHOTS;
    if (m <= kWarningMoves && m + value > kWarningMoves) SetNormalColor();
    const std::int32_t moves = std::max(0, m + value);
    GameDefine::NUMBER_SHOTS = moves;
    Show(moves);
    if (moves == kWarningMoves && !effNumberRunning && !Won()) StartBlink();
}

// Used on landing, when the count was changed at take-off and the earlier value is gone, so it
// judges by the present count alone.
void MoveCounter::Refresh(std::int32_t moves) {
    if (moves > kWarningMoves) SetNormalColor();
    Show(moves);
    if (moves == kWarningMoves && !effNumberRunning && !Won()) StartBlink();
}

void MoveCounter::UpdateMove(std::int32_t value) {
    Apply(value);
}

void MoveCounter::UpdateOutOfMoveBonus(std::int32_t value) {
    Apply(value);
    Pulse();
    AfterMovesAdded(GameDefine::NUMBER_SHOTS);
}

void MoveCounter::AfterMovesAdded(std::int32_t moves) {
    // With the swap booster the queue's second bubble comes back once there are moves for it.
    auto* queue = shooter::BulletPreload::Instance;
    if (queue && queue->preloadBubbleCount >= 2 && moves > 2) queue->CheckShowSecondPreloadBubble();
}

void MoveCounter::StartBlink() {
    effNumberRunning = true;
    blink_ = StartCoroutine(Blink());
}

// Does nothing once the blink has ended by itself; the lasting warning colour is then replaced by
// SetNormalColor.
void MoveCounter::StopBlink() {
    if (!effNumberRunning) return;
    StopCoroutine(blink_);
    blink_ = {};
    effNumberRunning = false;
}

engine::Routine MoveCounter::Blink() {
    // Six steps of 0.15 s take 0.9 s, alternating warning and normal. The last step is normal, so
    // the warning colour is set once more and stays.
    for (int i = 0; i < kBlinkSteps; ++i) {
        if (txtNumberShoot) txtNumberShoot->color = i % 2 == 0 ? colorTextWarning : colorTextNormal;
        co_await engine::WaitForSeconds{kBlinkStep};
    }
    if (txtNumberShoot) txtNumberShoot->color = colorTextWarning;
    effNumberRunning = false;
}

void MoveCounter::Pulse() {
    // A pulse asked for during the 0.4 s of a running one is dropped, so two never scale the same
    // text.
    if (txtNumberShotBusy || !txtNumberShoot) return;
    txtNumberShotBusy = true;
    engine::Transform& t = txtNumberShoot->transform();
    engine::Sequence pulse = engine::Tweens::CreateSequence(&gameObject());
    pulse.Append(engine::Tweens::Scale(t, restScale_ * kPulseScale, kPulseTime))
        .Append(engine::Tweens::Scale(t, restScale_, kPulseTime))
        .OnComplete([this] { txtNumberShotBusy = false; });
}

// The count changes now, so game rules see it before the 1 s flight ends. With 10 moves, +3 and +2
// launched together make 15 at once, and both landings show 15. Without a pool object the landing
// happens immediately.
void MoveCounter::UpdateMoveWithEffect(board::Bubble* bubble, std::int32_t value) {
    GameDefine::NUMBER_SHOTS = std::max(0, GameDefine::NUMBER_SHOTS + value);
    const engine::Vector2 from = bubble ? bubble->Pos() : counterPosition();
    auto flying = std::make_shared<Borrowed>(
        Borrowed::Take(value < 0 ? PoolItem::NumberNegative : PoolItem::NumberPositive, from));
    if (!flying->obj) {
        Land(value, value);
        return;
    }
    if (engine::TextMesh* text = TextOf(flying->obj)) text->text = Signed(value);
    engine::Tweens::Jump(flying->obj->transform, counterPosition(), kJumpPower, 1, kJumpTime)
        .SetEase(engine::Ease::InSine)
        .OnComplete([this, flying, value] {
            flying->GiveBack();
            Land(value, value);
        });
}

void MoveCounter::UpdateMoveByTimePoison(board::Bubble* bubble, std::int32_t value,
                                         std::int32_t showValue) {
    // `value` is the amount to take away, so it is subtracted here and passed on as -value, which
    // makes the landing number red.
    GameDefine::NUMBER_SHOTS = std::max(0, GameDefine::NUMBER_SHOTS - value);
    const engine::Vector2 from = bubble ? bubble->Pos() : counterPosition();
    auto flying = std::make_shared<Borrowed>(Borrowed::Take(PoolItem::TimePoisonFly, from));
    if (!flying->obj) {
        Land(-value, showValue);
        return;
    }
    engine::Tweens::Move(flying->obj->transform, counterPosition(), kPoisonFlyTime)
        .SetEase(engine::Ease::InSine)
        .OnComplete([this, flying, value, showValue] {
            flying->GiveBack();
            Land(-value, showValue);
        });
}

void MoveCounter::Land(std::int32_t value, std::int32_t shown) {
    base::PlaySound(base::TypeAudio::Eff_UIUpdateMoveNumber);
    Pulse();
    ShowColorNumber(shown, value > 0);
    Refresh(GameDefine::NUMBER_SHOTS);
}

// Draws `shown` rising from the counter: 5 gives a green "+5", while a loss is red and printed as
// it stands.
void MoveCounter::ShowColorNumber(std::int32_t shown, bool positive) {
    auto copy =
        std::make_shared<Borrowed>(Borrowed::Take(PoolItem::NumberColor, counterPosition()));
    if (!copy->obj) return;
    engine::Transform& t = copy->obj->transform;
    if (engine::TextMesh* text = TextOf(copy->obj)) {
        text->text = positive ? Signed(shown) : std::to_string(shown);
        text->color = positive ? kGreen : kRed;
        // The fade starts after the colour is set, since setting it later would bring the alpha
        // back to 1.
        engine::Tweens::Fade(*text, 0.f, kNumberRiseTime);
    }
    std::vector<engine::SpriteRenderer*> sprites;
    copy->obj->GetComponentsInChildren<engine::SpriteRenderer>(sprites, true);
    for (auto* s : sprites) engine::Tweens::Fade(*s, 0.f, kNumberRiseTime);
    const engine::Vector2 scale = t.localScale();
    engine::Tweens::Move(t, t.position() + engine::Vector2{0.f, kNumberRise}, kNumberRiseTime);
    // The pulse takes 0.7 s and ends at the starting scale before the copy goes back at 0.75 s.
    // Keep it shorter than the rise, because GiveBack does not reset scale.
    engine::Sequence pulse = engine::Tweens::CreateSequence(copy->obj);
    pulse.Append(engine::Tweens::Scale(t, scale * kPulseScale, kNumberPulseTime))
        .Append(engine::Tweens::Scale(t, scale, kNumberPulseTime));
    engine::Tweens::DelayedCall(
        kNumberRiseTime, [copy] { copy->GiveBack(); }, &gameObject());
}

}  // namespace screens
