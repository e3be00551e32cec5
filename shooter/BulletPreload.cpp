/*
 * Deals the colours of the bubbles waiting behind the launcher's loaded one and moves them
 * forward, as a reload after a shot or as a swap. In a reload JumpToGun starts JumpRoutine, which
 * checks the waiting colour against the board, flies the bubble to the hand, passes its data to
 * the Bullet in LoadBullet and deals a successor in Refill. A swap exchanges data between the
 * slots while the objects return to their own places. The flags loadedFixed_, nextFixed_ and
 * subFixed_ travel with the colours and mark those taken from the fixed deal. Resolve has to find
 * the controllers before a jump or swap can use them.
 */
#include "shooter/BulletPreload.h"

#include <algorithm>
#include <deque>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/SoundManager.h"
#include "board/BubbleManager.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/art/BubbleArt.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/procedural/Painter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/JsonFields.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Transform.h"
#include "engine/tween/Tweens.h"
#include "shooter/BoxAnimController.h"
#include "shooter/SwapperCharController.h"
#include "shooter/Bullet.h"
#include "shooter/BulletSubPreload.h"
#include "shooter/GunController.h"
#include "shooter/MainCharController.h"

namespace shooter {

using base::GameDefine;
using board::BubbleColor;
using board::BubbleData;

BulletPreload* BulletPreload::Instance = nullptr;

namespace {

// The glow shown while the second next bubble pops in.
constexpr const char* kGlowTexture = "preload_glow";

// The fixed deal of tests and the simulation; class-wide so that it can be set
// before the level scene exists.
std::deque<BubbleColor>& FixedDeal() {
    // A function-local static is built on first use, so the deal can be filled at any time. It
    // outlives the scene: colours not taken stay queued for the next level until they are replaced
    // or cleared.
    static std::deque<BubbleColor> colors;
    return colors;
}

engine::Sprite SpriteOf(const BubbleData& data) {
    const std::string& name = data.sprite.empty()
                                  ? board::art::BubbleArt::BubbleTexture(data.type, data.color)
                                  : data.sprite;
    return engine::Sprite::Named(name, board::art::BubbleArt::kPixelsPerUnit);
}

// Quarter turn anticlockwise at unit length: (2, 0) becomes (0, 1).
engine::Vector2 Perpendicular(engine::Vector2 v) {
    return engine::Vector2{-v.y, v.x}.normalized();
}

// The routines add the frame time before they compute t, so their last step can pass 1; the clamp
// holds the result at b.
engine::Vector2 Lerp01(engine::Vector2 a, engine::Vector2 b, float t) {
    return a + (b - a) * engine::Mathf::Clamp01(t);
}

// Keys are collected in a local curve and moved to the output only at the end, so an absent field
// or a bad key leaves the previous curve whole. An empty list is accepted and gives an empty
// curve, which evaluates to 0 everywhere: a flight without an arc.
void ReadCurve(const engine::JsonField& field, ArcCurve& out) {
    if (!field.exists()) return;
    if (!field.IsArray()) {
        field.Fail("expected a list of [t, value] keys");
        return;
    }
    ArcCurve curve;
    // Starts below the allowed range so that a first key at 0 passes the rising test. Times must
    // rise strictly: 0, 0.5, 0.5 is rejected at the third key.
    float lastT = -1.f;
    for (std::size_t i = 0; i < field.size(); ++i) {
        engine::Vector2 key;
        if (!field[i].Read(key)) return;
        if (key.x < 0.f || key.x > 1.f || key.x <= lastT) {
            field.Fail("key times must rise from 0 to 1");
            return;
        }
        lastT = key.x;
        curve.keys.push_back(key);
    }
    out = std::move(curve);
}

}  // namespace

// --- ArcCurve and designer values --------------------------------------------------

float ArcCurve::Evaluate(float t) const {
    // Piecewise linear, held flat outside the first and last key. With keys (0, 0), (0.5, 1), (1,
    // 0) and t = 0.75 the second segment is chosen: 1 + (0 - 1) * 0.25 / 0.5 = 0.5.
    if (keys.empty()) return 0.f;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].x) continue;
        const engine::Vector2 a = keys[i - 1], b = keys[i];
        const float span = b.x - a.x;
        return span > 0.f ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
    }
    return keys.back().y;
}

bool PreloadValues::Read(const engine::JsonField& root, PreloadValues& out) {
    const engine::JsonField s = root["preload"];
    // A missing group counts as success and leaves the caller's values alone; a group that is
    // present but no object is an error.
    if (!s.exists()) return true;
    if (!s.ExpectObject()) return false;
    return s.ReadGroup(out, [&](PreloadValues& v) {
        s["slot"].Read(v.slot);
        s["subSlot"].Read(v.subSlot);
        s["scale"].Read(v.scale);
        s["subScale"].Read(v.subScale);
        s["duration"].Read(v.duration);
        s["swapDuration"].Read(v.swapDuration);
        ReadCurve(s["switchCurve"], v.switchCurve);
        // Both durations divide the timer in the jump and swap routines, so zero or less is
        // refused here.
        if (v.duration <= 0.f) s["duration"].Fail("must be above 0");
        if (v.swapDuration <= 0.f) s["swapDuration"].Fail("must be above 0");
        if (v.scale <= 0.f) s["scale"].Fail("must be above 0");
        if (v.subScale <= 0.f) s["subScale"].Fail("must be above 0");
    });
}

// --- Building -----------------------------------------------------------------------

BulletPreload* BulletPreload::Build(engine::Transform& gun, const PreloadValues& values) {
    engine::Scene& scene = gun.gameObject().scene();

    // The anchors are empty children of the launcher that mark the resting places. The bubbles fly
    // away from their slots and find the way back through these, so an anchor must not be moved
    // along with its bubble.
    engine::GameObject* anchor = scene.CreateObject("PreloadAnchor", &gun);
    anchor->transform.SetLocalPosition(values.slot);
    engine::GameObject* subAnchor = scene.CreateObject("SubPreloadAnchor", &gun);
    subAnchor->transform.SetLocalPosition(values.subSlot);

    engine::GameObject* subObject = scene.CreateObject("BulletSubPreload", &gun);
    auto* subRender = subObject->AddComponent<engine::SpriteRenderer>();
    // The glow has order 19, the second bubble 20 and the next one 21, which keeps the glow behind
    // its bubble and the next bubble in front while the second moves up into its slot.
    subRender->sortingOrder = 20;
    engine::GameObject* glow = scene.CreateObject("ActiveEffect", &subObject->transform);
    auto* glowRender = glow->AddComponent<engine::SpriteRenderer>();
    // The picture has to be registered under its name before the sprite below asks for that name.
    engine::TextureCache::Main().Register(
        kGlowTexture, engine::paint::GlowPicture(128, {1.f, 0.95f, 0.7f, 0.75f}));
    glowRender->sprite = engine::Sprite::Named(kGlowTexture, 96.f);
    glowRender->sortingOrder = 19;
    glow->SetActive(false);
    auto* sub = subObject->AddComponent<BulletSubPreload>();
    sub->render = subRender;
    sub->scale = {values.subScale, values.subScale};
    sub->fakeBubblePos = &subAnchor->transform;
    sub->activeEffect = glow;

    engine::GameObject* object = scene.CreateObject("BulletPreload", &gun);
    auto* render = object->AddComponent<engine::SpriteRenderer>();
    render->sortingOrder = 21;
    // The renderer is already on the object at this point, so the lookup in Awake can find it even
    // if it runs before the field is set below.
    auto* preload = object->AddComponent<BulletPreload>();
    preload->bulletRender = render;
    preload->scale = {values.scale, values.scale};
    preload->duration = values.duration;
    preload->switchCurve = values.switchCurve;
    // The values hold a single curve, so the reload and the swap fly the same arc shape.
    preload->swapCurve = values.switchCurve;
    preload->swapDuration = values.swapDuration;
    preload->fakeBubblePos = &anchor->transform;
    preload->bulletSubPreload = sub;
    return preload;
}

// --- Lifecycle ----------------------------------------------------------------------

void BulletPreload::Awake() {
    Instance = this;
    if (!bulletRender) bulletRender = gameObject().GetComponent<engine::SpriteRenderer>();
}

// The board's set-up may ask for the first colour before this object has started.
void BulletPreload::Resolve() {
    // Fills only pointers that are still null, which makes repeated calls harmless and keeps
    // anything assigned from outside. The registry goes first, the singletons serve as fallback.
    if (board::ObjectInstanceManager* reg = board::ObjectInstanceManager::Instance) {
        if (!bubbleManager) bubbleManager = reg->bubbleManager;
        if (!gameCtr) gameCtr = reg->gameController;
    }
    if (!bubbleManager) bubbleManager = board::BubbleManager::Instance;
    if (!gameCtr) gameCtr = board::GameController::Instance;
    if (!gunCtr) gunCtr = GunController::Instance;
}

void BulletPreload::Start() {
    Resolve();
    if (fakeBubblePos) transform().SetPosition(fakeBubblePos->position());
    // Read back after the move to the anchor: this local position is the start of each jump and
    // swap, and the direction of the arc is derived from it on the next line.
    bubblePos = transform().localPosition();
    stepTmp = Perpendicular(bubblePos);
    transform().SetLocalScale(scale);
    // Colours recorded before Start do not count towards the rule against three in a row.
    colorHistory.clear();
    if (bulletSubPreload) bulletSubPreload->gameObject().SetActive(false);
}

// Clears what an interrupted routine would leave set. A jumping flag stuck at true would keep the
// next JumpRoutine waiting, and a stuck switchingBubble or a loaded bubble left in Wait would make
// CanSwap refuse from then on.
void BulletPreload::OnDisable() {
    jumping = false;
    state = board::BulletState::Stop;
    if (swapping_) {
        swapping_ = false;
        if (gunCtr) gunCtr->switchingBubble = false;
        if (Bullet* loaded = LoadedBullet()) loaded->state = board::BulletState::Stop;
    }
}

void BulletPreload::OnDestroy() {
    // Another instance may have registered itself in its Awake before this one is destroyed; its
    // pointer must survive.
    if (Instance == this) Instance = nullptr;
}

// --- Fixed deal ---------------------------------------------------------------------

void BulletPreload::SetDealtColors(std::vector<BubbleColor> colors) {
    // Replaces the whole queue; colours left from an earlier deal are dropped.
    FixedDeal().assign(colors.begin(), colors.end());
}

void BulletPreload::ClearDealtColors() {
    FixedDeal().clear();
}

std::size_t BulletPreload::DealtColorsLeft() {
    return FixedDeal().size();
}

// Leaves the colour untouched when it returns false, so callers may read their uninitialised
// variable only after a true result.
bool BulletPreload::TakeFixed(BubbleColor& color) {
    auto& deal = FixedDeal();
    if (deal.empty()) return false;
    color = deal.front();
    deal.pop_front();
    return true;
}

// --- Colour choice ------------------------------------------------------------------

std::vector<BubbleColor> BulletPreload::AvailableColors() const {
    return bubbleManager ? bubbleManager->AvailableColors() : std::vector<BubbleColor>{};
}

BubbleData BulletPreload::DataOf(BubbleColor color) const {
    if (bubbleManager) return bubbleManager->GetData(board::BubbleType::Normal, color);
    BubbleData data;
    data.color = color;
    return data;
}

BubbleColor BulletPreload::RandomOf(const std::vector<BubbleColor>& list) {
    if (list.empty()) return BubbleColor::Blue;
    // Relies on the integer Range leaving out its upper bound; otherwise the index could run one
    // past the end.
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

void BulletPreload::Recount() {
    if (gameCtr) gameCtr->CheckColorsAvailable();
}

// Order of choice: fixed deal, then the colour passed in, then a random colour of the board. With
// no colour available the present look stays. None of these picks enters the colour history.
void BulletPreload::CheckLiveOnStart(BubbleColor bubbleColor) {
    Resolve();
    Recount();
    BubbleColor fixed;
    if (TakeFixed(fixed)) {
        SetSprite(DataOf(fixed));
        nextFixed_ = true;
        return;
    }
    nextFixed_ = false;
    if (bubbleColor != BubbleColor::None) {
        SetSprite(DataOf(bubbleColor));
        return;
    }
    const std::vector<BubbleColor> list = AvailableColors();
    if (!list.empty()) SetSprite(DataOf(RandomOf(list)));
}

// Runs just before a jump. A waiting colour that has left the board is replaced: Red with only
// Blue and Green available is drawn anew from those two. A fixed colour is exempt, and an empty
// list gives Blue.
void BulletPreload::CheckLiveBubble() {
    Recount();
    if (nextFixed_) return;
    BubbleColor fixed;
    // Colour None means nothing has been dealt to this slot yet, so this is a first deal and the
    // fixed queue takes precedence.
    if (bulletData.color == BubbleColor::None && TakeFixed(fixed)) {
        SetSprite(DataOf(fixed));
        nextFixed_ = true;
        return;
    }
    const std::vector<BubbleColor> list = AvailableColors();
    if (list.empty()) {
        SetSprite(DataOf(BubbleColor::Blue));
        return;
    }
    if (std::find(list.begin(), list.end(), bulletData.color) != list.end()) return;
    SetSprite(DataOf(RandomOf(list)));
}

void BulletPreload::CheckAvalibleBubble() {
    std::vector<BubbleColor> list = AvailableColors();
    BubbleColor fixed;
    if (TakeFixed(fixed)) {
        SetSprite(DataOf(fixed));
        nextFixed_ = true;
        RecordHistory(fixed);
        return;
    }
    nextFixed_ = false;
    // The swap tutorial of level 3 needs two different colours to swap.
    if (base::GameManager::HELP_GAME && gameCtr && gameCtr->mapID == 3) {
        // In a reload LoadBullet has already run, so this is the colour that has just reached the
        // hand, not the one that was shot.
        const BubbleColor loaded = LoadedColor();
        list.erase(std::remove(list.begin(), list.end(), loaded), list.end());
    }
    SetSprite(DataOf(RandomOf(list)));
    CheckHistoryType(list);
}

void BulletPreload::CheckHistoryType(const std::vector<BubbleColor>& listColors) {
    BubbleColor color = bulletData.color;
    ApplyHistory(color, listColors);
    if (color != bulletData.color) SetSprite(DataOf(color));
}

// Prevents three equal picks in a row. With history Red, Red and a new Red from a list of Red and
// Blue, the third entry is redrawn until it is Blue; the oldest entry is then dropped, leaving
// Red, Blue. The loop ends only if the list offers another colour, hence the size check: with one
// colour left, repeats are allowed.
void BulletPreload::ApplyHistory(BubbleColor& color, const std::vector<BubbleColor>& list) {
    colorHistory.push_back(color);
    if (colorHistory.size() == 3 && list.size() > 1) {
        while (colorHistory[0] == colorHistory[1] && colorHistory[1] == colorHistory[2])
            colorHistory[2] = RandomOf(list);
    }
    if (color != colorHistory.back()) color = colorHistory.back();
    if (colorHistory.size() == 3) colorHistory.erase(colorHistory.begin());
}

// Fixed colours are never redrawn, but they are recorded so that a later random pick counts them.
// Two entries remain, the number ApplyHistory expects before it adds its own.
void BulletPreload::RecordHistory(BubbleColor color) {
    colorHistory.push_back(color);
    if (colorHistory.size() == 3) colorHistory.erase(colorHistory.begin());
}

// Returns the data instead of showing it, because the second slot brings it in with its own
// animation. Sets subFixed_ as a side effect, so a caller that still needs the old flag must copy
// it first.
BubbleData BulletPreload::GetAvalibleBubble() {
    BubbleColor color;
    if (TakeFixed(color)) {
        subFixed_ = true;
        RecordHistory(color);
        return DataOf(color);
    }
    subFixed_ = false;
    const std::vector<BubbleColor> list = AvailableColors();
    color = RandomOf(list);
    ApplyHistory(color, list);
    return DataOf(color);
}

void BulletPreload::CheckStartSecondPreloadBubble() {
    Recount();
    if (!bulletSubPreload) return;
    BubbleColor fixed;
    if (TakeFixed(fixed)) {
        bulletSubPreload->SetSprite(DataOf(fixed));
        subFixed_ = true;
        return;
    }
    subFixed_ = false;
    const std::vector<BubbleColor> list = AvailableColors();
    if (list.empty()) return;
    bulletSubPreload->SetSprite(DataOf(RandomOf(list)));
}

void BulletPreload::SetSprite(const BubbleData& data) {
    bulletData = data;
    type = board::BulletType::Normal;
    if (bulletRender) bulletRender->sprite = SpriteOf(data);
}

void BulletPreload::Reset() {
    if (fakeBubblePos) transform().SetPosition(fakeBubblePos->position());
}

// --- Second slot --------------------------------------------------------------------

void BulletPreload::ActiveSecondPreloadBubble() {
    if (!bulletSubPreload) return;
    Resolve();
    CheckStartSecondPreloadBubble();
    bulletSubPreload->Init();
    bulletSubPreload->gameObject().SetActive(true);
    // From here on Refill feeds the first slot from the second, and SubShown can become true.
    preloadBubbleCount = 2;
}

void BulletPreload::CheckShowSecondPreloadBubble() {
    // The loaded and the next bubble already cover two moves; a third bubble is shown only from
    // three moves up.
    if (preloadBubbleCount < 2 || !bulletSubPreload || GameDefine::NUMBER_SHOTS <= 2) return;
    bulletSubPreload->Reset();
    bulletSubPreload->gameObject().SetActive(true);
}

bool BulletPreload::SubShown() const {
    return preloadBubbleCount > 1 && bulletSubPreload &&
           bulletSubPreload->gameObject().activeInHierarchy();
}

// --- Jump into the launcher -----------------------------------------------------------

void BulletPreload::JumpToGun(float delay) {
    Resolve();
    // Refill may have hidden this object when the moves ran low.
    gameObject().SetActive(true);
    // Set before the delay starts, because jumping becomes true only when the flight begins; until
    // then this state is what makes CanSwap refuse.
    state = board::BulletState::Move;
    StartCoroutine(JumpRoutine(delay));
    if (gunCtr && gunCtr->mainCharCtr) gunCtr->mainCharCtr->StartIdleAnimation();
    if (gunCtr && gunCtr->swapperCharCtr) gunCtr->swapperCharCtr->ThrowBallToGun();
}

engine::Routine BulletPreload::JumpRoutine(float delay) {
    if (delay > 0.f) co_await engine::WaitForSeconds{delay};
    while (jumping) co_await engine::NextFrame{};

    // Checked after the delay and after any earlier jump has ended, so the colour is judged by the
    // board as it is when the flight starts.
    CheckLiveBubble();
    jumping = true;
    float timer = 0.f;
    engine::Transform& self = transform();
    engine::Transform* gun = self.parent();
    const engine::Vector2 handWorld = HandPosition();
    // The hand is given in world space while the flight runs in the launcher's local space, like
    // bubblePos.
    const engine::Vector2 target = gun ? gun->InverseTransformPoint(handWorld) : handWorld;

    if (SubShown() && GameDefine::NUMBER_SHOTS >= 2 && fakeBubblePos)
        bulletSubPreload->MoveToPrePos(fakeBubblePos->position(), duration);

    while (timer < duration) {
        timer += engine::Time::deltaTime();
        const float t = timer / duration;
        // A straight line plus a sideways arc. From (2, 0) to (0, 0) with stepTmp (0, 1) and a
        // curve value of 1 at t = 0.5, the bubble is at (1, 1.75).
        self.SetLocalPosition(Lerp01(bubblePos, target, t) +
                              stepTmp * (switchCurve.Evaluate(t) * 1.75f));
        self.SetLocalScale(Lerp01(scale, {1.f, 1.f}, t));
        co_await engine::NextFrame{};
    }
    while (bulletSubPreload && bulletSubPreload->isMoving) co_await engine::NextFrame{};

    // Lands exactly on the target even if the curve does not end at 0. The wait above matters for
    // Refill, which takes over the second bubble's look and must not do so while that bubble is
    // still flying.
    self.SetLocalPosition(target);
    state = board::BulletState::Stop;
    jumping = false;
    // Must come before Refill, which overwrites bulletData and nextFixed_ with those of the
    // following bubble.
    LoadBullet();

    Refill();
    HighlightLoadedColor();
    if (gameCtr) gameCtr->CheckWarningMoves();
}

void BulletPreload::Refill() {
    const std::int32_t moves = GameDefine::NUMBER_SHOTS;
    if (moves < 2) {
        // Never more bubbles on show than moves left.
        if (bulletSubPreload) bulletSubPreload->gameObject().SetActive(false);
        gameObject().SetActive(false);
        return;
    }
    Reset();
    if (preloadBubbleCount < 2 || !bulletSubPreload) {
        nextFixed_ = false;
        CheckAvalibleBubble();
        // With a single waiting slot no bubble flies in from behind, so the new one grows from
        // half its slot size instead.
        transform().SetLocalScale(scale * 0.5f);
        engine::Tweens::Scale(transform(), scale, 0.125f).SetEase(engine::Ease::OutBack);
        return;
    }
    // The next bubble takes the look of the second one, which has just flown into its
    // slot; it rests at its own slot scale.
    SetSprite(bulletSubPreload->bulletData);
    // Copied before GetAvalibleBubble below, which overwrites subFixed_ for the newly dealt
    // bubble.
    nextFixed_ = subFixed_;
    transform().SetLocalScale(scale);
    // Two moves are covered by the loaded and the next bubble, so nothing more is dealt and the
    // fixed queue is not advanced.
    if (moves == 2) {
        bulletSubPreload->gameObject().SetActive(false);
        return;
    }
    bulletSubPreload->gameObject().SetActive(true);
    bulletSubPreload->SetNewBubbleType(GetAvalibleBubble());
}

void BulletPreload::HighlightLoadedColor() {
    if (!gameCtr) return;
    const BubbleColor color = LoadedColor();
    gameCtr->DisableAllHighlightBubbles(color);
    gameCtr->HighlightBubbles(color);
}

// --- Swap ---------------------------------------------------------------------------

bool BulletPreload::CanSwap() const {
    // The state covers the delay before a jump, the jumping flag the flight itself. Boosters are
    // refused because the exchange reloads the Bullet as an ordinary bubble.
    if (jumping || state != board::BulletState::Stop) return false;
    if (GameDefine::NUMBER_SHOTS <= 1) return false;
    if (!gameObject().activeInHierarchy()) return false;
    if (!gunCtr || gunCtr->switchingBubble || gunCtr->isSwitchingBooster) return false;
    const Bullet* loaded = LoadedBullet();
    return loaded && loaded->type == board::BulletType::Normal &&
           loaded->state == board::BulletState::Stop;
}

bool BulletPreload::SwapBubble() {
    if (!CanSwap()) return false;
    // On the swap tutorial the tutorial's highlight closes here once tutorials exist.
    LoadedBullet()->state = board::BulletState::Wait;
    // The routine uses gunCtr and the loaded bubble without null checks; CanSwap above has
    // established both. The Wait state set before it already blocks a second swap.
    StartCoroutine(SwapRoutine());
    if (gunCtr && gunCtr->boxAnimCtr) gunCtr->boxAnimCtr->StartShootAnim();
    return true;
}

engine::Routine BulletPreload::SwapRoutine() {
    gunCtr->switchingBubble = true;
    swapping_ = true;
    Bullet* loaded = LoadedBullet();
    engine::Transform* loadedT = gunCtr->bulletTr ? gunCtr->bulletTr : &loaded->transform();
    engine::Transform& self = transform();
    // Taken once, so that the flight and the exchange at its end agree on the number of slots even
    // if the second bubble's visibility changes meanwhile.
    const bool twoSlots = SubShown();
    float timer = 0.f;
    // The ammunition box plays its shoot clip here once the launcher has the box.
    if (engine::Transform* icon = gunCtr->switchRotate)
        engine::Tweens::LocalRotate(*icon, icon->localRotation() - 180.f, swapDuration);
    if (twoSlots && fakeBubblePos)
        bulletSubPreload->MoveToPrePos(fakeBubblePos->position(), swapDuration);

    // Used together with bubblePos, which assumes that the loaded bubble and this one share the
    // same parent.
    const engine::Vector2 B = loadedT->localPosition();
    const engine::Vector2 P = bubblePos;
    const engine::Vector2 n = stepTmp;
    // The loaded bubble mirrors the next one's arc and, with two slots, ends in the
    // second slot instead of the first.
    const engine::Vector2 k = twoSlots ? P - bulletSubPreload->bubblePos : engine::Vector2{};
    const engine::Vector2 s = twoSlots ? bulletSubPreload->scale : scale;

    while (timer < swapDuration) {
        timer += engine::Time::deltaTime();
        const float t = timer / swapDuration;
        const engine::Vector2 a = Lerp01(P, B, t);
        const engine::Vector2 arc = n * (swapCurve.Evaluate(t) * 1.75f);
        self.SetLocalPosition(a + arc);
        self.SetLocalScale(Lerp01(scale, {1.f, 1.f}, t));
        // With one slot k is zero and the two bubbles mirror each other: for P = (2, 0), B = (0,
        // 0) and t = 0.25 this one is at (1.5, 0) plus the arc, the loaded one at (0.5, 0) minus
        // the arc.
        loadedT->SetLocalPosition(P + B - (a + k) - arc);
        // The factor runs backwards, so the loaded bubble shrinks from full size to the size of
        // the slot it flies to.
        loadedT->SetLocalScale(Lerp01(s, {1.f, 1.f}, 1.f - t));
        co_await engine::NextFrame{};
    }

    if (twoSlots)
        SwitchTypeSpecial();
    else
        SwitchType();
    base::PlaySound(base::TypeAudio::Eff_BubbleSwap);
    // The looks have just been exchanged, so each object goes back to its own place in the same
    // step. Each colour therefore stays where it landed; a frame between the exchange and these
    // lines would show the colours in the wrong places.
    loadedT->SetLocalPosition(B);
    loadedT->SetLocalScale(1.f);
    self.SetLocalPosition(P);
    self.SetLocalScale(scale);
    if (bulletSubPreload) bulletSubPreload->Reset();
    loaded->state = board::BulletState::Stop;
    gunCtr->switchingBubble = false;
    swapping_ = false;
    HighlightLoadedColor();
}

void BulletPreload::SwitchType() {
    Bullet* loaded = LoadedBullet();
    if (!loaded) return;
    const BubbleData old = loaded->bulletData;
    loaded->SetSpriteData(bulletData);
    SetSprite(old);
    // The marks follow their colours, so a fixed colour swapped back into the waiting slot is
    // still exempt from CheckLiveBubble.
    std::swap(loadedFixed_, nextFixed_);
}

// Rotates three bubbles instead of exchanging two: loaded Red, next Blue, second Green become
// Blue, Green, Red. Three swaps restore the first order. The flags below rotate the same way.
void BulletPreload::SwitchTypeSpecial() {
    Bullet* loaded = LoadedBullet();
    if (!loaded || !bulletSubPreload) return;
    const BubbleData old = loaded->bulletData;
    loaded->SetSpriteData(bulletData);
    SetSprite(bulletSubPreload->bulletData);
    bulletSubPreload->SetSprite(old);
    const bool oldLoaded = loadedFixed_;
    loadedFixed_ = nextFixed_;
    nextFixed_ = subFixed_;
    subFixed_ = oldLoaded;
}

// --- The launcher's side ------------------------------------------------------------

Bullet* BulletPreload::LoadedBullet() const {
    // An explicitly assigned bullet wins over the launcher's. The result can be null, and callers
    // outside a running swap check for that.
    if (bullet) return bullet;
    if (gunCtr && gunCtr->bullet) return gunCtr->bullet;
    if (GunController::Instance) return GunController::Instance->bullet;
    return nullptr;
}

BubbleColor BulletPreload::LoadedColor() const {
    const Bullet* loaded = LoadedBullet();
    return loaded ? loaded->bulletData.color : BubbleColor::None;
}

// Each fallback is a world position, as JumpRoutine converts the result to local space.
engine::Vector2 BulletPreload::HandPosition() const {
    if (gunCtr && gunCtr->mainCharCtr) return gunCtr->mainCharCtr->ballPos;
    if (const Bullet* loaded = LoadedBullet()) return loaded->rootBullet;
    return Bullet::kRootBulletStart;
}

void BulletPreload::LoadBullet() {
    loadedFixed_ = nextFixed_;
    Bullet* loaded = LoadedBullet();
    if (!loaded) return;
    loaded->state = board::BulletState::Stop;
    loaded->Reset();
    loaded->SetSpriteData(bulletData);
    if (!loaded->gameObject().activeSelf()) loaded->gameObject().SetActive(true);
    // The start of the traced paths is recorded once, on the first load. Reset has to come before
    // it, since it puts the bubble into the hand whose position is read here.
    if (!loaded->isInitedRootPos) {
        loaded->rootBullet = loaded->transform().position();
        loaded->isInitedRootPos = true;
    }
}

}  // namespace shooter
