/*
 * Carries one pooled board bubble from dressing, through pushes and colour changes, to its pop and
 * return to the pool. SetSpriteData takes the picture or the pooled decoration first;
 * SetBubbleType and the Init calls then look up behaviours inside what was taken, so they must
 * follow it. Those behaviour pointers are borrowed from animObject or childObject and have to be
 * dropped together with their owner. A push moves the ball child and leaves the root where it is,
 * so Pos() and LocalPos() still give the bubble's own place for effects and neighbours. Effect
 * chooses the pop by type, and its paths end in ReturnToPool, either at once or at the end of a
 * routine.
 */
#include "board/Bubble.h"

#include <algorithm>
#include <cmath>

#include "base/GameDefine.h"
#include "base/SoundManager.h"
#include "board/BogDecoration.h"
#include "board/BubbleCollider.h"
#include "board/BubbleManager.h"
#include "board/BubbleTimePoison.h"
#include "board/BuddyDecoration.h"
#include "board/DecorationAnim.h"
#include "board/GameController.h"
#include "board/GroupColorBubble.h"
#include "board/LevelParts.h"
#include "board/ObjectInstanceManager.h"
#include "board/SkinDecoration.h"
#include "board/art/BubbleArt.h"
#include "board/pools/EffectController.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Ease.h"

namespace board {
namespace {

using base::TypeAudio;

// The registry's controller wins over the GameController's. The result can be null when neither is
// set up, so callers test it.
EffectController* Effects() {
    if (ObjectInstanceManager::Instance && ObjectInstanceManager::Instance->effectController)
        return ObjectInstanceManager::Instance->effectController;
    return GameController::Instance ? GameController::Instance->effectController : nullptr;
}

// Same preference as Effects(): the registry first, then the singleton, which may be null.
GameController* Board() {
    if (ObjectInstanceManager::Instance && ObjectInstanceManager::Instance->gameController)
        return ObjectInstanceManager::Instance->gameController;
    return GameController::Instance;
}

// A sprite name in the record overrides the one derived from type and color.
engine::Sprite BubbleSprite(const BubbleData& d) {
    const std::string& name =
        d.sprite.empty() ? art::BubbleArt::BubbleTexture(d.type, d.color) : d.sprite;
    engine::Sprite s = engine::Sprite::Named(name, art::BubbleArt::kPixelsPerUnit);
    s.pivot = art::BubbleArt::BubblePivot(d.type);
    // The bubble sits at the centre of its three cells; the picture's pivot names the
    // main cell, which lies two thirds of a row above that centre.
    if (CellsCovered(d.type) == 3 && s.valid()) {
        const float height = s.worldSize().y;
        // The pivot is a fraction of the picture's height, so the world distance is divided by
        // that height. A picture two rows high has its pivot lowered by (2/3) / 2 = 1/3. The
        // height test avoids a division by zero.
        if (height > 0.f) s.pivot.y -= (2.f / 3.f) * base::GameDefine::ROW_HEIGHT / height;
    }
    return s;
}

// A null object gives null, so a bubble without a decoration or marker simply ends up with no
// behaviour bound.
template <class T>
T* FindIn(engine::GameObject* object) {
    return object ? object->GetComponentInChildren<T>(true) : nullptr;
}

}  // namespace

// The ball and its renderer are built before Bubble is added, because Awake finds them by name and
// component. The tuning is copied in last, so Awake must not rely on it.
Bubble* Bubble::Create(engine::Transform* parent, const BubbleTuning& tuning) {
    engine::GameObject* go = parent ? parent->gameObject().scene().CreateObject("Bubble", parent)
                                    : engine::Instantiate("Bubble");
    engine::GameObject* ballObject = go->scene().CreateObject(kBallName, &go->transform);
    ballObject->AddComponent<engine::SpriteRenderer>();
    ballObject->AddComponent<DecorationAnim>();
    Bubble* b = go->AddComponent<Bubble>();
    b->minSpeed = tuning.minSpeed;
    b->friction = tuning.friction;
    b->delay = tuning.delay;
    b->durationEffectOut = tuning.durationEffectOut;
    b->targetScaleOut = tuning.targetScaleOut;
    return b;
}

void Bubble::Awake() {
    if (!ball) ball = transform().Find(kBallName);
    // Without a "Ball" child the root stands in for it, so the code below can use `ball` once
    // Awake has run. `render` may still be null and is tested where it is used.
    if (!ball) ball = &transform();
    if (!render) render = ball->gameObject().GetComponent<engine::SpriteRenderer>();
    ballRestPos = ball->localPosition();
}

// A push cut off by disabling never reaches its own closing lines. If `running` stayed true,
// AddForce would not start a routine on the reused bubble, and the ball would keep its last
// offset.
void Bubble::OnDisable() {
    running = false;
    speed = 0.f;
    direct = {};
    if (ball) ball->SetLocalPosition(ballRestPos);
}

// --- look ----------------------------------------------------------------------------

void Bubble::SetSpriteData(const BubbleData& newData) {
    // ReturnToPool passes `data` itself, so newData may be this very member. Nothing here may
    // alter `data` before newData has been read for the last time.
    data = newData;
    type = newData.type;
    // The old decoration goes back before a new one is taken. This also clears the behaviour
    // pointers, so they must be bound again afterwards.
    RemoveAnimObject();
    if (newData.useAnimObject && PoolObj::instance) {
        animObject = PoolObj::instance->GetObj(static_cast<PoolItem>(newData.animObjectType));
    }
    if (animObject) {
        // The ball's picture is blanked so that it does not show together with the decoration. If
        // the pool gives no object, the branch below falls back to the plain picture.
        if (render) render->sprite = {};
        animObject->transform.SetParent(ball, false);
        animObject->transform.SetLocalPosition({0.f, 0.f});
    } else if (render) {
        render->sprite = BubbleSprite(newData);
    }
}

// Call it after SetSpriteData, and for an IronBuddy after AddChildObject too, since it searches
// the objects those calls attach. The behaviours for Buddy, Bog2 and group bubbles are bound by
// their own Init methods and are left alone here.
void Bubble::SetBubbleType(BubbleType newType) {
    type = newType;
    rotateBuddy = nullptr;
    flyBuddy = nullptr;
    changeBubble = nullptr;
    switch (newType) {
        case BubbleType::RotateBuddy:
            rotateBuddy = FindIn<RotateBuddy>(animObject);
            break;
        case BubbleType::FlyBuddy:
        case BubbleType::Big3Buddy:
        case BubbleType::Big7Buddy:
            flyBuddy = FindIn<FlyBuddy>(animObject);
            break;
        case BubbleType::IronBuddy:
            // The buddy of this kind sits in the marker child, not in the decoration.
            flyBuddy = FindIn<FlyBuddy>(childObject);
            break;
        case BubbleType::ChangeBubble2:
            changeBubble = FindIn<ChangeBubble>(animObject);
            // changeBubble must be bound first, because ShowChangeSkin asks it for the skin.
            ShowChangeSkin(data.color);
            break;
        default:
            break;
    }
    // The ball's present place becomes the rest position, so this must not run in the middle of a
    // push, or the swing's offset would become permanent.
    if (ball) ballRestPos = ball->localPosition();
}

void Bubble::SetActive(bool active) {
    gameObject().SetActive(active);
}

bool Bubble::IsActive() const {
    return gameObject().activeInHierarchy();
}

void Bubble::Reset() {
    // The pool takes markers and decorations back without touching what pointed at them.
    if (!childObject) {
        childObjectKind = PoolItem::None;
        textMeshValue = nullptr;
        bubbleDoubleShield = nullptr;
    }
    if (!animObject) {
        colorBuddy = nullptr;
        rotateBuddy = nullptr;
        bubbleBog2 = nullptr;
        changeBubble = nullptr;
        groupColorBubble = nullptr;
        decorationAnim.clear();
    }
    // flyBuddy may live in either object, so it is cleared here only when both are gone.
    if (!animObject && !childObject) flyBuddy = nullptr;
    // SetEuler switches useFixDirect on even for an angle of 0, so the flag has to be cleared
    // after this call, not before.
    SetEuler(0.f);
    useFixDirect = false;
    preSwitchColor = BubbleColor::None;
    lastChangeBubbleColor = BubbleColor::None;
    visited = false;
    idHandle = 0;
    inFlashList = false;
}

// With order 10 the picture and decoration draw at 10, the marker and shield at 11 and the number
// at 12.
void Bubble::SetLayer(int order) {
    if (render) render->sortingOrder = order;
    std::vector<engine::WorldDrawable*> parts;
    if (animObject) {
        animObject->GetComponentsInChildren<engine::WorldDrawable>(parts, true);
        for (auto* p : parts) p->sortingOrder = order;
    }
    if (childObject) {
        // The list is emptied so that the decoration's drawables are not raised along with the
        // marker's.
        parts.clear();
        childObject->GetComponentsInChildren<engine::WorldDrawable>(parts, true);
        for (auto* p : parts) p->sortingOrder = order + 1;
    }
    // Set after the marker loop, because the number usually belongs to the marker and would
    // otherwise end up on the same level as its background.
    if (textMeshValue) textMeshValue->sortingOrder = order + 2;
    if (bubbleDoubleShield) bubbleDoubleShield->sortingOrder = order + 1;
}

void Bubble::SetLocalPos(float x, float y) {
    transform().SetLocalPosition({x, y});
}

void Bubble::SetEuler(float angles) {
    euler = angles;
    useFixDirect = true;
    transform().SetLocalRotation(angles);
}

// The ball turns back by the board's share only, so the picture keeps the bubble's own angle. With
// the board at 30 and euler at 60, the root is at 90, the ball at -30, and the picture appears at
// 60.
void Bubble::SetRotation(float boardDegrees) {
    transform().SetLocalRotation(boardDegrees + euler);
    if (ball) ball->SetLocalRotation(-boardDegrees);
}

engine::Vector2 Bubble::Pos() const {
    return transform().position();
}

engine::Vector2 Bubble::LocalPos() const {
    return transform().localPosition();
}

// --- markers and decorations -------------------------------------------------------

void Bubble::AddChildObject(PoolItem kind, engine::Vector2 offset) {
    // The old marker goes back first, so a bubble holds one marker at most. If the pool has
    // nothing to give, the bubble is left without one.
    RemoveChildObject();
    if (!PoolObj::instance) return;
    childObject = PoolObj::instance->GetObj(kind);
    if (!childObject) return;
    childObjectKind = kind;
    childObject->transform.SetParent(ball, false);
    childObject->transform.SetLocalPosition(offset);
    textMeshValue = FindIn<engine::TextMesh>(childObject);
    if (kind == PoolItem::DoubleNormalShield)
        bubbleDoubleShield = childObject->GetComponentInChildren<engine::SpriteRenderer>(true);
    // Needs childObjectKind and textMeshValue from the lines above: the first decides whether a
    // number is shown, the second receives it.
    ShowMarkerValue();
}

// Only the plus sign is added by hand, as to_string already writes the minus. For the signed kinds
// 3 gives "+3", -2 gives "-2" and 0 gives "0"; for a NumberPlaster 3 gives "3".
std::string Bubble::MarkerText() const {
    const auto v = static_cast<std::int32_t>(data.valueBad);
    if (childObjectKind == PoolItem::NumberNegative || childObjectKind == PoolItem::NumberPositive)
        return v > 0 ? "+" + std::to_string(v) : std::to_string(v);
    return std::to_string(v);
}

void Bubble::ShowMarkerValue() {
    switch (childObjectKind) {
        case PoolItem::NumberNegative:
        case PoolItem::NumberPositive:
        case PoolItem::NumberPlaster:
            SetTextMeshValue(MarkerText());
            break;
        default:
            break;
    }
}

void Bubble::SetTextMeshValue(const std::string& text) {
    if (textMeshValue) textMeshValue->text = text;
}

void Bubble::RemoveChildObject() {
    if (childObject) {
        // Checked while the marker is still attached: flyBuddy is dropped only if it lives inside
        // this marker, so one that belongs to the decoration survives.
        if (flyBuddy && childObject->GetComponentInChildren<FlyBuddy>(true) == flyBuddy)
            flyBuddy = nullptr;
        // Detached first, so the object no longer moves with this bubble once the pool has it.
        childObject->transform.SetParent(nullptr);
        if (PoolObj::instance)
            PoolObj::instance->SetObj(childObject);
        else
            childObject->SetActive(false);
    }
    childObject = nullptr;
    childObjectKind = PoolItem::None;
    textMeshValue = nullptr;
    bubbleDoubleShield = nullptr;
}

void Bubble::RemoveAnimObject() {
    if (animObject) {
        animObject->transform.SetParent(nullptr);
        if (PoolObj::instance)
            PoolObj::instance->SetObj(animObject);
        else
            animObject->SetActive(false);
    }
    animObject = nullptr;
    colorBuddy = nullptr;
    rotateBuddy = nullptr;
    bubbleBog2 = nullptr;
    changeBubble = nullptr;
    groupColorBubble = nullptr;
    // With a marker still attached the pointer is kept, since it may belong to the iron cage.
    if (flyBuddy && !childObject) flyBuddy = nullptr;
    decorationAnim.clear();
}

// Plays on the ball's own DecorationAnim, which moves the plain picture; PlayDecorationAnim is the
// one that addresses the pooled decoration.
void Bubble::AddAnimation() {
    if (data.animClip.empty() || !ball) return;
    if (auto* anim = ball->gameObject().GetComponent<DecorationAnim>())
        anim->Play(data.animClip, true);
}

void Bubble::RemoveAnimation() {
    if (!ball) return;
    if (auto* anim = ball->gameObject().GetComponent<DecorationAnim>()) anim->Stop();
}

void Bubble::RemoveAll() {
    RemoveChildObject();
    RemoveAnimObject();
    RemoveAnimation();
}

// Links both ways: the holder learns its bubble, and textMeshValue now points at the holder's
// text, so later SetTextMeshValue calls write there.
void Bubble::AddTextMeshForTimePoison(BubbleTimePoison* holder) {
    if (!holder) return;
    holder->bubbleParent = this;
    textMeshValue = holder->numberPoisonTxt;
    SetTextMeshValue(std::to_string(static_cast<std::int32_t>(data.valueBad)));
}

void Bubble::UpdateBogGraphic(int level) {
    if (render && !animObject)
        render->sprite = engine::Sprite::Named(art::BubbleArt::LevelTexture(BubbleType::Bog, level),
                                               art::BubbleArt::kPixelsPerUnit);
    // A pulse still under way is stopped first, or two routines would set the ball's scale in
    // turn. An inactive bubble changes its picture without a pulse.
    StopCoroutine(bogPulse_);
    if (isActiveAndEnabled()) bogPulse_ = StartCoroutine(BogPulse());
}

// Two legs of 0.125 s each, growing from 1 to 1.25 and shrinking back. OutQuart is fast at the
// start: halfway through the first leg e is 1 - 0.5^4 = 0.9375, so the scale is already about
// 1.23.
engine::Routine Bubble::BogPulse() {
    constexpr float kHalf = 0.125f;
    constexpr float kPeak = 1.25f;
    for (int leg = 0; leg < 2; ++leg) {
        float t = 0.f;
        while (t < kHalf) {
            co_await engine::NextFrame{};
            t += engine::Time::deltaTime();
            // The last frame of a leg usually runs past kHalf; the clamp keeps the scale from
            // overshooting.
            const float e = engine::Evaluate(engine::Ease::OutQuart, std::min(1.f, t / kHalf));
            const float s = leg == 0 ? 1.f + (kPeak - 1.f) * e : kPeak - (kPeak - 1.f) * e;
            ball->SetLocalScale(s);
        }
    }
    ball->SetLocalScale(1.f);
}

// Like the other Init methods below, it searches the current decoration, so it has to be repeated
// whenever SetSpriteData has replaced it.
void Bubble::InitBogBubble2Anim() {
    bubbleBog2 = FindIn<BubbleBog2>(animObject);
    if (bubbleBog2) bubbleBog2->PlayIdleAnim();
}

void Bubble::InitBuddyColor() {
    colorBuddy = FindIn<ColorBuddy>(animObject);
    if (colorBuddy) colorBuddy->InitSkinData(data.color);
}

void Bubble::InitGroupColorBubble(bool init) {
    groupColorBubble = FindIn<GroupColorBubble>(animObject);
    if (groupColorBubble) groupColorBubble->UpdateBubbleColor(data.color, init);
}

void Bubble::InitAddBubbleColor() {
    if (auto* deco = FindIn<BubbleAddBubble>(animObject)) deco->InitSkinData(data.color);
}

void Bubble::PlayDecorationAnim(const std::string& clip, bool loop, float speed) {
    // The name is stored even when there is no decoration to play it on.
    decorationAnim = clip;
    if (auto* anim = FindIn<DecorationAnim>(animObject)) anim->Play(clip, loop, speed);
}

// --- colour changes ------------------------------------------------------------------

namespace {

// Keeps the present colour when it is not the one last picked here, so a fresh blue bubble, whose
// last pick is None, first gets Blue again. The next call finds the two equal and draws a
// different colour.
BubbleColor PickChangedColor(const Bubble& b, const std::vector<BubbleColor>& colors) {
    if (colors.empty()) return BubbleColor::Blue;
    if (colors.size() == 1) return colors.front();
    if (b.data.color != b.lastChangeBubbleColor) return b.data.color;
    BubbleColor pick = b.lastChangeBubbleColor;
    // Ends only when a draw differs from the last pick, so a list of two or more entries must
    // contain at least one other colour.
    while (pick == b.lastChangeBubbleColor)
        pick = colors[static_cast<std::size_t>(engine::Random::Range(0, int(colors.size())))];
    return pick;
}

}  // namespace

void Bubble::ChangeToRandomColor(const std::vector<BubbleColor>& listColors) {
    const BubbleColor pick = PickChangedColor(*this, listColors);
    // Stored before the early return, so a call that changes nothing still makes the next one draw
    // a new colour.
    lastChangeBubbleColor = pick;
    if (pick == data.color || !BubbleManager::Instance) return;
    // The whole record is replaced by the one for the same type in the new colour. This must
    // precede ShowChangeSkin, whose fallback picture is built from `data`.
    data = BubbleManager::Instance->GetData(type, pick);
    ShowChangeSkin(pick);
}

// The ball and the decoration both wear the colour: the decoration's own picture would
// otherwise show the colourless one over the ball.
void Bubble::ShowChangeSkin(BubbleColor color) {
    // An empty skin name, or no bound ChangeBubble, leads to the record's own picture; in that
    // case `color` has no effect and data.color decides.
    const std::string* skin = changeBubble ? &changeBubble->InitSkinData(color) : nullptr;
    const engine::Sprite sprite = skin && !skin->empty()
                                      ? engine::Sprite::Named(*skin, art::BubbleArt::kPixelsPerUnit)
                                      : BubbleSprite(data);
    if (render) render->sprite = sprite;
    if (changeBubble && changeBubble->bubbleRender) changeBubble->bubbleRender->sprite = sprite;
}

void Bubble::ChangeGroupBubbleToRandomColor(const std::vector<BubbleColor>& listColors) {
    const BubbleColor pick = PickChangedColor(*this, listColors);
    lastChangeBubbleColor = pick;
    if (pick == data.color || !BubbleManager::Instance) return;
    data = BubbleManager::Instance->GetData(type, pick);
    // A bound group decoration recolours itself. Otherwise the ball's picture changes, but only if
    // no decoration stands in its place.
    if (groupColorBubble)
        groupColorBubble->UpdateBubbleColor(pick, false);
    else if (render && !animObject)
        render->sprite = BubbleSprite(data);
}

// --- leaving the board -------------------------------------------------------------

void Bubble::RemoveBorderRotate() {
    for (engine::GameObject* marker : borderRotate) {
        if (PoolObj::instance)
            PoolObj::instance->SetObj(marker);
        else
            marker->SetActive(false);
    }
    // Emptied so that a second call cannot hand the same markers back twice.
    borderRotate.clear();
}

void Bubble::ReturnToPool() {
    status = BubbleStatus::Deactive;
    // Changes on every return, so whoever stored the old number can tell that this bubble has
    // since left the board.
    ++generation;
    RemoveBorderRotate();
    // Only the push is stopped here, not popping_, because the popping routines call this method
    // as their own last step. `running` is cleared by hand, since a stopped routine does not do
    // it.
    StopCoroutine(push_);
    running = false;
    // A collected buddy gave its decoration away; the pool hands bubbles out by ID, so it
    // takes a new one now for its next use.
    if (buddyCollected_ || (data.useAnimObject && !animObject)) SetSpriteData(data);
    // Lets the bubble's next use count as a rescue again.
    buddyCollected_ = false;
    if (PoolObj::instance)
        PoolObj::instance->SetBubble(this);
    else
        SetActive(false);
}

void Bubble::Drop(engine::Vector2 pos, float maxDropTime) {
    StopCoroutine(push_);
    running = false;
    speed = 0.f;
    // A stopped push leaves the ball off centre, so it is put back before the fall begins.
    if (ball) ball->SetLocalPosition(ballRestPos);
    status = BubbleStatus::Deactive;
    auto* fall = BubbleCollider::Of(*this);
    // Exactly 0 means a fall without a time limit; other values go to the timed fall.
    if (maxDropTime != 0.f)
        fall->DropWithMaxTimeDestroy(pos, maxDropTime);
    else
        fall->Drop(pos);
}

// The combo count is held at 0 or above, so it can never lower the score. A count of 2 gives
// SCORE_NORMAL + 2 * SCORE_MULTIPLIER.
std::int32_t Bubble::PopScore(bool bubbleWin, std::int32_t scoreWin) {
    if (bubbleWin) return scoreWin;
    return base::GameDefine::SCORE_NORMAL +
           base::GameDefine::SCORE_MULTIPLIER * std::max(0, base::GameDefine::NUMBER_SUCCESS);
}

// Reads the position at the moment of the call, so it has to run before the bubble goes back to
// the pool.
void Bubble::ShowPopEffect(BubbleType effectType, BubbleColor effectColor) {
    if (auto* fx = Effects()) fx->ShowEffect(effectType, effectColor, Pos());
}

// Kinds not listed are silent here. Freed buddies sound in CollectBuddy, and an ordinary bubble
// sounds at the end of ShrinkAndReturn.
void Bubble::PlayPopSound(BubbleType popType) {
    switch (popType) {
        case BubbleType::Color3:
        case BubbleType::Color7:
            base::PlaySound(TypeAudio::Eff_GroupColorBubbleBreak);
            break;
        case BubbleType::IceBuddy:
            base::PlaySound(TypeAudio::Eff_IceBuddy);
            break;
        case BubbleType::Flash:
            base::PlaySound(TypeAudio::Eff_FlashActive);
            break;
        case BubbleType::Air:
            base::PlaySound(TypeAudio::Eff_AirBreak);
            break;
        case BubbleType::Iron:
            base::PlaySound(TypeAudio::Eff_IronBreak);
            break;
        case BubbleType::Ice:
        case BubbleType::IceToxin:
            base::PlaySound(TypeAudio::Eff_IceBreak);
            break;
        case BubbleType::Bog2:
            base::PlaySound(TypeAudio::Eff_Bog2BubbleBreak);
            break;
        case BubbleType::Sky:
            base::PlaySound(TypeAudio::Eff_SkyBubbleBreak);
            break;
        case BubbleType::Gold:
            base::PlaySound(TypeAudio::Eff_DoubleNormalBreak);
            break;
        case BubbleType::TimePoison:
            base::PlaySound(TypeAudio::Eff_BombBreak);
            break;
        case BubbleType::BubbleAddBubble2:
            base::PlaySound(TypeAudio::Eff_BubbleAddBubble);
            break;
        default:
            break;
    }
}

namespace {

// A new buddy for the target counter, placed where the freed one was, already cheering.
engine::GameObject* NewFreedBuddy(PoolItem item, engine::Vector2 worldPos, BubbleColor color) {
    if (!PoolObj::instance) return nullptr;
    engine::GameObject* obj = PoolObj::instance->GetObj(item);
    if (!obj) return nullptr;
    obj->transform.SetPosition(worldPos);
    // The colour is applied only to a ColorBuddy; a FlyBuddy just starts its clip.
    if (auto* skin = FindIn<ColorBuddy>(obj)) {
        skin->InitSkinData(color);
        skin->StartCollectAnim();
    } else if (auto* fly = FindIn<FlyBuddy>(obj)) {
        fly->StartCollectAnim();
    }
    return obj;
}

}  // namespace

bool Bubble::CollectBuddy() {
    if (buddyCollected_) return false;
    engine::GameObject* freed = nullptr;
    const engine::Vector2 at = Pos();
    switch (type) {
        case BubbleType::Buddy:
            if (colorBuddy) colorBuddy->StartCollectAnim();
            // With a bound ColorBuddy the bubble gives away its own decoration; without one a new
            // buddy from the pool takes its place at the same spot. The FlyBuddy case works the
            // same way.
            freed = colorBuddy ? animObject : NewFreedBuddy(PoolItem::ColorBuddy, at, data.color);
            base::PlaySound(TypeAudio::Eff_BuddyRescue);
            break;
        case BubbleType::FlyBuddy:
            if (flyBuddy) flyBuddy->StartCollectAnim();
            freed = flyBuddy ? animObject : NewFreedBuddy(PoolItem::FlyBuddy, at, data.color);
            base::PlaySound(TypeAudio::Eff_BuddyRescue);
            break;
        case BubbleType::Big3Buddy:
        case BubbleType::Big7Buddy:
            // The big decoration stays with the bubble; its inner buddy flies off.
            freed = NewFreedBuddy(PoolItem::FlyBuddy,
                                  flyBuddy ? flyBuddy->transform().position() : at, data.color);
            base::PlaySound(TypeAudio::Eff_BuddyRescue);
            break;
        case BubbleType::IronBuddy:
            if (flyBuddy) flyBuddy->StartCollectAnim();
            // The cage marker itself is handed over, so the decoration stays with the bubble.
            freed = childObject;
            base::PlaySound(TypeAudio::Eff_BuddyRescue);
            break;
        case BubbleType::IceBuddy:
            // No rescue sound for this kind; Collect plays the ice sound instead.
            freed = NewFreedBuddy(PoolItem::ColorBuddy, at, data.color);
            break;
        default:
            return false;
    }
    // Set only after a buddy kind has matched, as the default case has already returned.
    buddyCollected_ = true;
    // The freed object is the target counter's now.
    if (freed && freed == animObject) {
        animObject = nullptr;
        colorBuddy = nullptr;
        if (!childObject) flyBuddy = nullptr;
    } else if (freed && freed == childObject) {
        childObject = nullptr;
        childObjectKind = PoolItem::None;
        textMeshValue = nullptr;
        flyBuddy = nullptr;
    }
    auto* reg = ObjectInstanceManager::Instance;
    if (reg && reg->targetCounter)
        reg->targetCounter->CollectTarget(freed);
    else
        EffectController::SetObj(freed);
    return true;
}

// A freed buddy goes to the target counter and the bubble back to the pool.
void Bubble::Collect() {
    // The result is ignored on purpose of flow: a bubble whose buddy was counted earlier must
    // still leave the board.
    CollectBuddy();
    switch (type) {
        case BubbleType::IceBuddy:
            PlayPopSound(type);
            break;
        case BubbleType::Big3Buddy:
        case BubbleType::Big7Buddy:
            ShowPopEffect(type, data.color);
            break;
        default:
            break;
    }
    ReturnToPool();
}

void Bubble::Effect(bool bubbleWin, std::int32_t scoreWin) {
    const BubbleColor color = data.color;
    // Cases that end in `return` reach the pool by their own route; those that `break` share the
    // ReturnToPool at the bottom. A new case must do exactly one of the two.
    switch (type) {
        case BubbleType::Normal:
        case BubbleType::ChangeBubble2:
            if (auto* fx = Effects()) {
                if (bubbleWin)
                    fx->CreatEffectScore(Pos(), scoreWin, false);
                else
                    fx->CreatEffectScore(Pos(), base::GameDefine::SCORE_NORMAL, true);
            }
            // A routine needs an active bubble. An inactive one goes straight to the pool, without
            // shrink, sound or burst.
            if (IsActive() && isActiveAndEnabled()) {
                StopCoroutine(push_);
                popping_ = StartCoroutine(ShrinkAndReturn(color));
            } else {
                ReturnToPool();
            }
            return;
        case BubbleType::DoubleNormal:
            ShowPopEffect(BubbleType::Normal, color);
            ShowPopEffect(BubbleType::DoubleNormal, color);
            break;
        case BubbleType::Color3:
        case BubbleType::Color7:
            // An inactive group bubble gives no effect or sound but still returns to the pool.
            if (IsActive()) {
                ShowPopEffect(type, color);
                PlayPopSound(type);
            }
            break;
        case BubbleType::Buddy:
        case BubbleType::FlyBuddy:
        case BubbleType::IceBuddy:
        case BubbleType::Big3Buddy:
        case BubbleType::Big7Buddy:
            Collect();
            return;
        case BubbleType::Bog2:
        case BubbleType::Gold:
            ShowPopEffect(type, color);
            PlayPopSound(type);
            break;
        case BubbleType::Poison:
        case BubbleType::AddStep:
        case BubbleType::AddStep5:
        case BubbleType::StepBubble:
            ShowPopEffect(type, color);
            // Without a board the counter is changed directly and held at 0: 1 shot left with a
            // value of -3 gives 0, not -2.
            if (GameController* board = Board())
                board->UpdateMoveWithEffect(this, static_cast<std::int32_t>(data.valueBad));
            else
                base::GameDefine::NUMBER_SHOTS = std::max(
                    0, base::GameDefine::NUMBER_SHOTS + static_cast<std::int32_t>(data.valueBad));
            break;
        case BubbleType::BubbleAddBubble2:
            ShowPopEffect(type, color);
            PlayPopSound(type);
            if (GameController* board = Board()) board->AddTwoRandomBubbles();
            break;
        case BubbleType::Flash:
        case BubbleType::Air:
        case BubbleType::Iron:
        case BubbleType::Ice:
        case BubbleType::IceToxin:
        case BubbleType::Sky:
        case BubbleType::TimePoison:
            PlayPopSound(type);
            ShowPopEffect(type, color);
            break;
        default:
            ShowPopEffect(type, color);
            break;
    }
    ReturnToPool();
}

// Shrinks linearly from the ball's present scale. With the default 0.08 s and target 0.6, a ball
// at scale 1 is at 0.8 after 0.04 s. Sound and burst come after the shrink, and a duration of 0
// skips straight to them.
engine::Routine Bubble::ShrinkAndReturn(BubbleColor color) {
    const float from = ball ? ball->localScale().x : 1.f;
    float t = 0.f;
    while (t < durationEffectOut) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        const float p = durationEffectOut > 0.f ? std::min(1.f, t / durationEffectOut) : 1.f;
        if (ball) ball->SetLocalScale(from + (targetScaleOut - from) * p);
    }
    base::PlaySound(TypeAudio::Eff_NormalBubbleBreak);
    ShowPopEffect(BubbleType::Normal, color);
    // Last, because the burst above still needs this bubble's position.
    ReturnToPool();
}

// Shows only the burst: no sound, score or move change, whatever the bubble's own type.
void Bubble::EffectWithSpecificType(BubbleType specificType, BubbleColor specificColor) {
    ShowPopEffect(specificType, specificColor);
    ReturnToPool();
}

void Bubble::EffectWithDelayReturnBall(float delaySeconds) {
    ShowPopEffect(type, data.color);
    // An inactive bubble cannot run the waiting routine, so it returns at once, as it does for a
    // delay of 0 or less.
    if (delaySeconds <= 0.f || !isActiveAndEnabled()) {
        ReturnToPool();
        return;
    }
    popping_ = StartCoroutine(ReturnAfter(delaySeconds));
}

engine::Routine Bubble::ReturnAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    ReturnToPool();
}

// --- push ----------------------------------------------------------------------------

void Bubble::AddForce(float force, engine::Vector2 forceDirect, float timeRun, bool isDelay) {
    if (!allowForce || timeRun <= 0.f) return;
    // The ball moves in the root's turned frame, so the direction is turned back by the bubble's
    // own angle.
    if (useFixDirect) forceDirect = forceDirect.Rotated(-euler);
    speed = force;
    direct = forceDirect;
    timeShake = timeRun;
    gForce = -2.f * force / timeRun;
    // A push already running is not restarted; its routine picks up the new values on its next
    // step, and isDelay is then ignored.
    if (!running && IsActive() && isActiveAndEnabled())
        push_ = StartCoroutine(PushRoutine(isDelay));
}

void Bubble::PushNeighbours() {
    GameController* board = Board();
    if (!board) return;
    // Each ring gets 0.63 of the speed. Starting from 4 the neighbours get 2.52, then 1.59, 1.00
    // and 0.63; the next value, 0.397, is below the default minSpeed of 0.4, so the wave ends.
    const float f = 0.63f * speed;
    if (!(f > minSpeed)) return;
    std::vector<Bubble*> near;
    if (type == BubbleType::Color7 || type == BubbleType::Ice7)
        board->GetListBubbles7NearCell({row, col}, near);
    else
        board->GetListBubblesNearCell({row, col}, near);
    const engine::Vector2 own = LocalPos();
    for (Bubble* n : near) {
        // Bubbles already moving are skipped, which keeps the push from bouncing back to its
        // sender.
        if (n == this || n->running) continue;
        // Mixes the push direction, counted twice, with the offset to the neighbour. A push along
        // (1, 0) with a neighbour at (0, 1) gives (2, 1), normalised to about (0.89, 0.45).
        const engine::Vector2 d = (direct * 2.f + n->LocalPos() - own).normalized();
        n->AddForce(f, d, timeShake, true);
    }
}

engine::Routine Bubble::PushRoutine(bool isDelay) {
    // Set before the wait, so another push arriving during the delay feeds this routine instead of
    // starting a second one.
    running = true;
    if (isDelay && delay > 0.f) co_await engine::WaitForSeconds{delay};
    PushNeighbours();
    while (true) {
        float t = 0.f;
        while (true) {
            co_await engine::NextFrame{};
            t += engine::Time::deltaTime();
            const float shift = speed * t + gForce * t * t * 0.5f;
            ball->SetLocalPosition(ballRestPos + direct * shift);
            if (t >= timeShake) break;
            // Ends the swing early once the ball is back at or past its rest point, where shift
            // and gForce no longer have opposite signs. The half-time test keeps the start, where
            // the shift is also near 0, from counting.
            if (t > timeShake * 0.5f && shift * gForce >= 0.f) break;
        }
        // Each swing goes the other way with `friction` of the speed. From speed 4 and gForce -40
        // the next has -2.2 and 40, lasting 4.4 / 40 = 0.11 s. Then come 1.21 and 0.67; 0.37 is
        // below the default minSpeed and ends the push.
        speed *= friction;
        ball->SetLocalPosition(ballRestPos);
        speed = -speed;
        gForce = -gForce;
        // A push of zero force has gForce 0, and leaving here avoids dividing by it on the next
        // line.
        if (!(std::fabs(speed) > minSpeed) || gForce == 0.f) break;
        timeShake = -2.f * speed / gForce;
    }
    ball->SetLocalPosition(ballRestPos);
    speed = 0.f;
    direct = {};
    // From here on AddForce may start a new routine.
    running = false;
}

}  // namespace board
