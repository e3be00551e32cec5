/*
 * Moves a bubble between rest on the board, a physical fall and its return to the pool. Drop makes
 * the body dynamic and kicks it; Update then searches for the ground once to place the shadow, and
 * the first ground contact leads to HitGround. That either destroys the bubble at once or lets it
 * sink to the lower catcher, whose trigger destroys it. The flags isDropping, onDropDestroy and
 * isDisable record the stage reached, and Reset brings body, shapes and flags back to rest. Tweens
 * have to be stopped before Reset, because they write the same scale and gravity.
 */
#include "board/BubbleCollider.h"

#include "base/GameDefine.h"
#include "base/GameState.h"
#include "base/SoundManager.h"
#include "board/Bubble.h"
#include "board/BubbleShadow.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/EffectController.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"
#include "engine/tween/Tweens.h"

namespace board {

namespace {

using base::GameState;

// Prefers the controller of the instance registry and falls back to the one of the GameController.
// The result may be null, so callers test it.
EffectController* Effects() {
    if (auto* reg = ObjectInstanceManager::Instance; reg && reg->effectController)
        return reg->effectController;
    return GameController::Instance ? GameController::Instance->effectController : nullptr;
}

int Layer(const char* name) {
    return engine::PhysicsLayers::AddLayer(name);
}

// Selects the branch in HitGround: these kinds end at the first ground contact, the others go on
// to the catcher.
bool BurstsOnGround(BubbleType type) {
    return type == BubbleType::Color3 || type == BubbleType::Color7 || type == BubbleType::Bog2 ||
           type == BubbleType::Plaster;
}

}  // namespace

BubbleCollider* BubbleCollider::Of(Bubble& bubble) {
    if (auto* existing = bubble.gameObject().GetComponent<BubbleCollider>()) return existing;
    return bubble.gameObject().AddComponent<BubbleCollider>();
}

// Components already on the object are reused with their own settings; radius and box size are set
// just on shapes added here.
void BubbleCollider::Awake() {
    engine::GameObject& go = gameObject();
    bubble = go.GetComponent<Bubble>();
    rb = go.GetComponent<engine::Rigidbody2D>();
    if (!rb) rb = go.AddComponent<engine::Rigidbody2D>();
    rb->SetFreezeRotation(true);
    circleCollider = go.GetComponent<engine::CircleCollider2D>();
    if (!circleCollider) {
        circleCollider = go.AddComponent<engine::CircleCollider2D>();
        circleCollider->SetRadius(kRadius);
    }
    boxCollider = go.GetComponent<engine::BoxCollider2D>();
    if (!boxCollider) {
        boxCollider = go.AddComponent<engine::BoxCollider2D>();
        boxCollider->SetSize({2.f * kRadius, 2.f * kRadius});
    }
    // The order matters: Reset applies the gravity drawn by RandRBValue, and it switches the
    // circle off, which FitToBoard must then undo for an Air bubble.
    RandRBValue();
    Reset();
    FitToBoard();
}

void BubbleCollider::RandRBValue() {
    startGravityScale = engine::Random::Range(0.5f, 1.f);
    if (rb) rb->SetGravityScale(startGravityScale);
}

// Switches one shape on and leaves the other as it is; Reset is what turns both off.
void BubbleCollider::EnableCollider(bool isCircle) {
    if (isCircle) {
        if (circleCollider) circleCollider->SetEnabled(true);
    } else if (boxCollider) {
        boxCollider->SetEnabled(true);
    }
}

void BubbleCollider::SetActive(bool isActive) {
    perFrame_ = isActive;
    FollowDrop();
}

// Only a falling bubble looks for the ground each tick: the others leave the update
// pass (a level has hundreds of bubbles at rest).
void BubbleCollider::FollowDrop() {
    // Both flags are needed, so whoever changes isDropping has to call this again.
    SetUpdating(perFrame_ && isDropping);
}

void BubbleCollider::SetActiveRigitbody(bool isActive) {
    if (!rb) return;
    if (isActive) {
        rb->SetBodyType(engine::RigidbodyType2D::Dynamic);
        rb->WakeUp();
    } else {
        // Motion is cleared before the body turns kinematic, so no leftover speed or spin survives
        // into rest or into the next fall.
        rb->SetVelocity({});
        rb->SetAngularVelocity(0.f);
        rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
        rb->Sleep();
    }
}

void BubbleCollider::Drop(engine::Vector2 pos) {
    (void)pos;
    if (!bubble || !rb) return;
    // Falling bubbles leave the board's frame: a turning or scrolling board must not
    // carry them along.
    transform().SetParent(nullptr, true);
    SetActiveRigitbody(true);
    gameObject().layer = Layer(kItemDrop);
    SetActive(true);
    bubble->SetLayer(kDropOrder);
    isDropping = true;
    // SetActive above ran before isDropping was set, so the update switch has to be worked out
    // again.
    FollowDrop();
    onDropDestroy = false;
    isDisable = false;

    const float duration = engine::Random::Range(0.2f, 0.25f);
    engine::Rigidbody2D* body = rb;
    // Gravity grows from its present value to 1.25 times the bubble's own start value, for example
    // from 0.8 to 1.0, slowly at first. While it runs, this tween overwrites gravity set
    // elsewhere, hence the Kill in HitGround.
    gravityTween_ = engine::Tweens::To([body] { return body->gravityScale(); },
                                       [body](float g) { body->SetGravityScale(g); },
                                       startGravityScale * 1.25f, duration, &gameObject())
                        .SetEase(engine::Ease::InQuad);
    // A shape is needed to meet the ground at all; group kinds keep their box too.
    EnableCollider(true);
    // The integer range yields 0 or 1, so about half the bubbles are kicked straight up and half
    // up and to the left. With force 3.5 the impulse is (0, 3.5) or (-3.5, 3.5).
    const float a = engine::Random::Range(0, 2) == 0 ? -1.f : 0.f;
    rb->SetVelocity({});
    rb->AddForce({force * a, force}, engine::ForceMode2D::Impulse);
    if (GameController* board = GameController::Instance; board && board->onBubbleFalling)
        board->onBubbleFalling(*this);
}

void BubbleCollider::DropWithMaxTimeDestroy(engine::Vector2 pos, float time) {
    (void)time;
    Drop(pos);
}

// Looks straight down for the ground until the first hit, then leaves the update pass. With no
// ground layer or no hit within kShadowRay, it tries again on the next tick.
void BubbleCollider::Update() {
    if (!perFrame_ || !isDropping) return;
    const int ground = engine::PhysicsLayers::NameToLayer(kBottomCollider);
    if (ground < 0) return;
    // The last argument is a bit mask, not a layer number: layer 8 becomes 256.
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(
        transform().position(), {0.f, -1.f}, kShadowRay, 1u << static_cast<unsigned>(ground));
    if (!hit) return;
    // From here isDropping is false although the bubble is still in the air; the flag means that
    // the ground has not been found yet.
    isDropping = false;
    FollowDrop();
    if (!PoolObj::instance) return;
    // Hands back a shadow still held, since the next line overwrites the pointer to it.
    RemoveShadow();
    bubbleDropShadow = PoolObj::instance->GetObj(PoolItem::BubbleShadow);
    if (!bubbleDropShadow) return;
    bubbleDropShadow->transform.SetParent(nullptr);
    bubbleDropShadow->transform.SetPosition(hit.point);
    if (auto* shadow = bubbleDropShadow->GetComponent<BubbleShadow>()) shadow->StartEffect();
}

void BubbleCollider::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.collider || !collision.gameObject().CompareTag(kBottomCollider)) return;
    // onDropDestroy is set by the first contact of a bouncing bubble, so further contacts neither
    // score nor report a landing again.
    if (base::GameState::state == base::GameState::State::Waiting || isDisable || onDropDestroy)
        return;
    HitGround();
}

void BubbleCollider::HitGround() {
    if (GameController* board = GameController::Instance; board && board->onBubbleLanded)
        board->onBubbleLanded(*this);
    // Taken before DestroyBubble can give the bubble back to the pool; effect and score appear at
    // this point.
    const engine::Vector2 at = transform().position();
    auto* fx = Effects();
    auto* sound = base::SoundManager::Instance;
    if (BurstsOnGround(bubble->type)) {
        if (fx) {
            fx->ShowEffect(bubble->type, bubble->data.color, at);
            fx->CreatEffectScore(at, base::GameDefine::SCORE_CLEAR_BUBBLE, false);
        }
        if (sound) sound->PlaySound(base::TypeAudio::Eff_BubbleBounce);
        StopTweens();
        DestroyBubble();
        return;
    }
    onDropDestroy = true;
    // The ramp must end before gravity is raised below, or its next step would overwrite the sum.
    // A bubble at 1.0 continues with 3.0.
    gravityTween_.Kill();
    scaleTween_ = engine::Tweens::Scale(transform(), kBounceScale, kBounceScaleTime);
    rb->SetGravityScale(rb->gravityScale() + kBounceGravity);
    // As triggers the shapes no longer rest on the ground, so the bubble sinks through it towards
    // the catcher handled by OnTriggerEnter2D.
    if (circleCollider) circleCollider->SetIsTrigger(true);
    if (boxCollider) boxCollider->SetIsTrigger(true);
    if (fx) fx->CreatEffectScore(at, base::GameDefine::SCORE_CLEAR_BUBBLE, false);
    if (sound) sound->PlaySound(base::TypeAudio::Eff_BubbleBounce);
    RemoveShadow();
}

void BubbleCollider::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag(kUnderBottomCollider)) return;
    // onDropDestroy is not tested here, because bounced bubbles are expected at the catcher.
    // isDisable stops a second return when another shape of the same bubble enters.
    if (base::GameState::state == base::GameState::State::Waiting || isDisable) return;
    StopTweens();
    DestroyBubble();
}

void BubbleCollider::StopTweens() {
    gravityTween_.Kill();
    scaleTween_.Kill();
    // Also ends tweens on this transform that were started elsewhere, beyond the two held in
    // members.
    engine::Tweens::Kill(&transform());
}

void BubbleCollider::RemoveShadow() {
    if (!bubbleDropShadow) return;
    engine::GameObject* shadow = bubbleDropShadow;
    // Cleared before the shadow is handed over, so a repeated call finds nothing to return.
    bubbleDropShadow = nullptr;
    if (PoolObj::instance)
        PoolObj::instance->SetObj(shadow);
    else
        shadow->SetActive(false);
}

// Does not stop tweens, and leaves an Air bubble without its trigger until FitToBoard runs.
// isDropping is cleared before SetActive, which uses it to decide on updates.
void BubbleCollider::Reset() {
    transform().SetLocalScale(1.f);
    if (rb) rb->SetGravityScale(startGravityScale);
    if (circleCollider) {
        circleCollider->SetIsTrigger(false);
        circleCollider->SetEnabled(false);
    }
    if (boxCollider) {
        boxCollider->SetIsTrigger(false);
        boxCollider->SetEnabled(false);
    }
    RemoveShadow();
    SetActiveRigitbody(false);
    gameObject().layer = Layer(kBubbleLayer);
    isDisable = false;
    onDropDestroy = false;
    isDropping = false;
    SetActive(false);
}

void BubbleCollider::DestroyBubble() {
    Reset();
    if (PoolObj::instance && bubble)
        PoolObj::instance->SetBubble(bubble);
    else
        gameObject().SetActive(false);
    // Set last because Reset clears it; it makes late contacts of a returned bubble count for
    // nothing.
    isDisable = true;
}

void BubbleCollider::FitToBoard() {
    if (!bubble || bubble->type != BubbleType::Air || !circleCollider) return;
    circleCollider->SetRadius(base::GameDefine::BUBBLE_RADIUS_COLLIDER);
    circleCollider->SetIsTrigger(true);
    circleCollider->SetEnabled(true);
}

void BubbleCollider::OnTakenFromPool() {
    StopTweens();
    Reset();
    // A pooled object may have been an Air bubble with another radius, so the normal one is
    // restored before FitToBoard decides anew.
    if (circleCollider) circleCollider->SetRadius(kRadius);
    FitToBoard();
}

void BubbleCollider::OnReturnedToPool() {
    // perFrame_ covers the stretch after the ground was found, when isDropping is already false
    // but the gravity tween may still run.
    if (isDropping || onDropDestroy || perFrame_) StopTweens();
    // Reset would clear the mark that the bubble is out of play, so it is carried across.
    const bool wasDisabled = isDisable;
    Reset();
    isDisable = wasDisabled;
}

}  // namespace board
