/*
 * Runs a booster bar beside the launcher that fills with charge and, when full, has a character
 * hold out a booster. Build makes the objects and links bar, character and gun; refills then move
 * an unseen mask, and the fill picture is stretched to it every frame. A full bar leads to an
 * offer, a delayed choice of type and an item from the pool. A tap is paid for by an advertisement
 * unless it is free, and the grant empties the bar and throws the booster to the gun. Two flags
 * guard this path: `boosterReady` for an open offer and the character's `inUse` for an item in
 * hand.
 */
#include "screens/BoosterAdsController.h"

#include <algorithm>

#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "base/TG_AdManager.h"
#include "board/pools/PoolObj.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/procedural/Painter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Transform.h"
#include "engine/tween/Tweens.h"
#include "screens/UIPopupController.h"
#include "services/config/RemoteConfigHelper.h"
#include "shooter/BoosterCharController.h"
#include "shooter/GunController.h"

namespace screens {

// Set by the first bar to wake and cleared when that same bar is destroyed.
BoosterAdsController* BoosterAdsController::Instance = nullptr;

namespace {

using base::GameDefine;
using board::BulletType;
using engine::Vector2;

constexpr const char* kBack = "booster_bar_back";
constexpr const char* kFill = "booster_bar_fill";
constexpr const char* kCharacter = "booster_character";
// Ties picture pixels to world units: the fill is 190 pixels wide, and 190 / 128 = 1.48, the value
// of `kFillWidth`. Changing either size means changing the other.
constexpr float kPixelsPerUnit = 128.f;

// Beside the launcher, right of the move counter (world).
constexpr Vector2 kCharacterAt{9.35f, -0.95f};
constexpr Vector2 kHandOffset{0.f, 0.75f};
constexpr float kFigureScale = 1.3f;
constexpr Vector2 kBarAt{9.35f, -2.05f};
// Covers x from 8.35 to 10.35 and y from -2.3 to -0.1, so a tap on the bar at -2.05 counts as well
// as one on the character.
constexpr Vector2 kSlotCentre{9.35f, -1.2f};
constexpr Vector2 kSlotSize{2.f, 2.2f};
// The fill picture's width in world units (the bar's inner length).
constexpr float kFillWidth = 1.48f;

// Inset by four pixels on each side, which leaves room for the outline in the 212 by 44 texture.
void PaintBack(engine::Texture& t) {
    namespace paint = engine::paint;
    paint::RoundedRect(t, {4.f, 4.f, 208.f, 40.f}, 20.f,
                       {{0.16f, 0.12f, 0.3f, 0.92f}, {0.08f, 0.06f, 0.18f, 0.92f}}, 4.f,
                       {1.f, 0.88f, 0.5f, 1.f});
}

// Painted right to the texture's edges, so that the stretched picture starts exactly at its pivot.
void PaintFill(engine::Texture& t) {
    namespace paint = engine::paint;
    paint::RoundedRect(t, {0.f, 0.f, 190.f, 26.f}, 13.f,
                       {{1.f, 0.86f, 0.32f, 1.f}, {0.96f, 0.5f, 0.12f, 1.f}});
}

// A small round helper with a satchel, who hands out the boosters.
void PaintCharacter(engine::Texture& t) {
    namespace paint = engine::paint;
    // Painted from back to front: shadow, body, belly, eyes, pupils, mouth, and the strap across
    // everything.
    paint::FillEllipse(t, {80.f, 150.f}, {58.f, 10.f}, {0.05f, 0.08f, 0.16f, 0.4f});
    paint::FillCircle(t, {80.f, 92.f}, 56.f,
                      {{0.62f, 0.86f, 1.f, 1.f}, {0.22f, 0.46f, 0.86f, 1.f}});
    paint::FillEllipse(t, {80.f, 110.f}, {34.f, 26.f}, {0.92f, 0.96f, 1.f, 1.f});
    paint::FillCircle(t, {62.f, 78.f}, 11.f, {{1.f, 1.f, 1.f, 1.f}, {0.9f, 0.9f, 0.95f, 1.f}});
    paint::FillCircle(t, {98.f, 78.f}, 11.f, {{1.f, 1.f, 1.f, 1.f}, {0.9f, 0.9f, 0.95f, 1.f}});
    paint::FillCircle(t, {64.f, 80.f}, 5.f, {{0.08f, 0.08f, 0.14f, 1.f}, {0.f, 0.f, 0.f, 1.f}});
    paint::FillCircle(t, {96.f, 80.f}, 5.f, {{0.08f, 0.08f, 0.14f, 1.f}, {0.f, 0.f, 0.f, 1.f}});
    paint::FillEllipse(t, {80.f, 98.f}, {9.f, 5.f}, {1.f, 0.55f, 0.25f, 1.f});
    paint::Line(t, {30.f, 60.f}, {128.f, 130.f}, 6.f, {0.55f, 0.32f, 0.16f, 1.f});
}

// The three pictures are registered together, so finding one means all are there and a later level
// does not paint them again.
void RegisterArt() {
    engine::TextureCache& cache = engine::TextureCache::Main();
    if (cache.Contains(kBack)) return;
    cache.Register(kBack, {212, 44, PaintBack});
    cache.Register(kFill, {190, 26, PaintFill});
    cache.Register(kCharacter, {160, 160, PaintCharacter});
}

// The pivot decides which point stays put under scaling: low on the character, and the left edge
// for the fill, so that it grows to the right.
engine::SpriteRenderer* Picture(engine::GameObject& obj, const char* texture, int order,
                                Vector2 pivot = {0.5f, 0.5f}) {
    auto* sprite = obj.AddComponent<engine::SpriteRenderer>();
    engine::Sprite picture = engine::Sprite::Named(texture, kPixelsPerUnit);
    picture.pivot = pivot;
    sprite->sprite = picture;
    sprite->sortingOrder = order;
    return sprite;
}

// Anything other than rainbow and shuriken becomes a fireball, so an item is named for every type.
board::PoolItem ItemOf(BulletType type) {
    switch (type) {
        case BulletType::Rainbow:
            return board::PoolItem::BoosterRainbow;
        case BulletType::Shuriken:
            return board::PoolItem::BoosterShuriken;
        default:
            return board::PoolItem::BoosterFireball;
    }
}

}  // namespace

// Works without a gun: the character then gets a null pointer and the link back from the gun is
// skipped.
BoosterAdsController* BoosterAdsController::Build(engine::Scene& scene) {
    RegisterArt();
    shooter::GunController* gun = shooter::GunController::Instance;

    engine::GameObject* root = scene.CreateObject("BoosterBar");
    // The booster character, with the point where it holds the booster.
    engine::GameObject* character = scene.CreateObject("BoosterChar", &root->transform);
    character->transform.SetPosition(kCharacterAt);
    engine::GameObject* figure = scene.CreateObject("Figure", &character->transform);
    Picture(*figure, kCharacter, 20, {0.5f, 0.12f});
    figure->transform.SetLocalPosition({0.f, -0.6f});
    figure->transform.SetLocalScale(kFigureScale);
    // The hand is a sibling of the figure, not its child, so scaling or moving the figure does not
    // shift the booster's place.
    engine::GameObject* hand = scene.CreateObject("BoosterViewPos", &character->transform);
    hand->transform.SetLocalPosition(kHandOffset);
    auto* charCtr = character->AddComponent<shooter::BoosterCharController>();
    charCtr->boosterViewPos = &hand->transform;
    charCtr->body = &figure->transform;
    charCtr->gunCtr = gun;

    // The charge bar: the fill stretches up to the mask.
    engine::GameObject* mana = scene.CreateObject("BoosterMana", &root->transform);
    mana->transform.SetPosition(kBarAt);
    engine::GameObject* back = scene.CreateObject("Back", &mana->transform);
    Picture(*back, kBack, 21);
    engine::GameObject* fillObj = scene.CreateObject("Fill", &mana->transform);
    // With its pivot on the left edge, the fill starts at -0.74 and at full scale reaches 0.74,
    // the bar's inner ends.
    fillObj->transform.SetLocalPosition({-kFillWidth / 2.f, 0.f});
    engine::SpriteRenderer* fillSprite = Picture(*fillObj, kFill, 22, {0.f, 0.5f});
    // Has no picture; its x position alone tells how full the bar is.
    engine::GameObject* mask = scene.CreateObject("RefillBoostMask", &mana->transform);

    // The booster slot the launcher looks for under a tap.
    engine::GameObject* slot = scene.CreateObject("BoosterTrigger", &root->transform);
    const int layer = engine::PhysicsLayers::AddLayer(GameDefine::BOOSTER_TRIGGER);
    // A negative result means there is no layer to use, and the slot keeps its default. Otherwise
    // collisions with every layer are switched off, so that flying bubbles do not react to the
    // slot.
    if (layer >= 0) {
        slot->layer = layer;
        for (int other = 0; other < engine::PhysicsLayers::kMaxLayers; ++other)
            engine::PhysicsLayers::SetCollision(layer, other, false);
    }
    slot->transform.SetPosition(kSlotCentre);
    auto* box = slot->AddComponent<engine::BoxCollider2D>();
    box->SetSize(kSlotSize);
    box->SetIsTrigger(true);

    auto* bar = root->AddComponent<BoosterAdsController>();
    bar->subCharCtr = charCtr;
    bar->refillBoostMask = &mask->transform;
    bar->boosterMana = mana;
    bar->fill = fillSprite;
    bar->boosterSlot = slot;
    // Awake reads this position only from a mask that is already linked. Here the link is made
    // after the component is added, so the empty position is written directly.
    bar->vRefillBoostMask = {bar->emptyPos, 0.f};
    mask->transform.SetLocalPosition(bar->vRefillBoostMask);
    charCtr->boosterBar = bar;
    if (gun) gun->boosterBar = bar;
    return bar;
}

bool BoosterAdsController::BarLevel() {
    return base::PlayerData::CurrentLevel() >= GameDefine::INGAME_BOOSTER_LEVEL;
}

// `stepPos` is how far the mask moves per unit of charge: a path of 2 units and 10 charges would
// give 0.2. The hook looks the instance up at each call, so it does not depend on this particular
// bar staying alive.
void BoosterAdsController::Awake() {
    if (!Instance) Instance = this;
    stepPos = (fullPos - emptyPos) / static_cast<float>(GameDefine::REFILL_BOOSTER_NUM);
    if (refillBoostMask) vRefillBoostMask = refillBoostMask->localPosition();
    UIPopupController::boosterReady = [] {
        return BoosterAdsController::Instance && BoosterAdsController::Instance->BoosterReady();
    };
}

// Below the booster level the parts are hidden, but the bar's own object stays active, so
// OfferForShot can still show them.
void BoosterAdsController::Start() {
    const bool shown = BarLevel();
    if (subCharCtr) subCharCtr->gameObject().SetActive(shown);
    if (boosterMana) boosterMana->SetActive(shown);
    if (boosterSlot) boosterSlot->SetActive(shown);
    if (shown) StartCoroutine(FillAtStart());
}

// Each link is cleared only if it still points to this bar; otherwise the destruction of an old
// bar would cut off a newer one.
void BoosterAdsController::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
        UIPopupController::boosterReady = nullptr;
    }
    if (auto* gun = shooter::GunController::Instance; gun && gun->boosterBar == this)
        gun->boosterBar = nullptr;
}

engine::Routine BoosterAdsController::FillAtStart() {
    co_await engine::WaitUntil{
        [] { return base::GameState::state == base::GameState::State::Ingame; }};
    // The start banner has filled the bar as it left; a level opened without it (the
    // simulation, tests) fills it here.
    const UIPopupController* popups = UIPopupController::Instance;
    if (popups && popups->startBannerShown) co_return;
    // During the help the bar is not filled here, so no offer comes from this step.
    if (!base::GameManager::HELP_GAME) RefillBoosterBar(GameDefine::REFILL_BOOSTER_NUM);
}

void BoosterAdsController::LateUpdate() {
    if (!fill || !refillBoostMask) return;
    const float span = fullPos - emptyPos;
    // The mask's place between empty and full, as a share from 0 to 1. If empty is -1 and full is
    // 0, a mask at -0.75 gives 0.25, and the fill is 0.37 units wide. Equal ends would divide by
    // zero and give an empty bar instead.
    const float share =
        span != 0.f ? std::clamp((refillBoostMask->localPosition().x - emptyPos) / span, 0.f, 1.f)
                    : 0.f;
    fill->transform().SetLocalScale({share, 1.f});
}

// `inTutorialLevel` is set by a refill during the help and not cleared in this class, so the
// booster remains free after the help has ended.
bool BoosterAdsController::InTutorial() const {
    return base::GameManager::HELP_GAME || inTutorialLevel;
}

// Charge is capped at the maximum: one short of full, a refill of 3 adds just 1. A refill of 0
// adds nothing but still sends the mask to its place, which is how Grant empties the bar.
void BoosterAdsController::RefillBoosterBar(std::int32_t numRefill) {
    if (!BarLevel()) return;
    if (base::GameManager::HELP_GAME) inTutorialLevel = true;
    currentRefillNum = std::min(currentRefillNum + static_cast<float>(numRefill),
                                static_cast<float>(GameDefine::REFILL_BOOSTER_NUM));
    if (refillBoostMask) {
        // The old move is stopped so that two do not pull at the mask. The target comes from the
        // total charge and not from the mask's present place, so an interrupted move loses
        // nothing.
        engine::Tweens::Kill(refillBoostMask);
        engine::Tweens::LocalMove(*refillBoostMask,
                                  {emptyPos + currentRefillNum * stepPos, vRefillBoostMask.y},
                                  kMaskMoveTime);
    }
    // An open offer blocks another one, however often the full bar is refilled.
    if (currentRefillNum >= static_cast<float>(GameDefine::REFILL_BOOSTER_NUM) && !boosterReady)
        Offer();
}

void BoosterAdsController::Offer() {
    const float wait = subCharCtr ? subCharCtr->BoosterAppear() : 0.5f;
    // Raised before the choice is made, so refills during the wait do not offer twice. A tap in
    // that time is still refused, because `inUse` is set when the item is handed over. The call is
    // kept in `choose_` so that it can be cancelled.
    boosterReady = true;
    choose_ = engine::Tweens::DelayedCall(
        wait, [this] { ChooseBooster(); }, &gameObject());
}

void BoosterAdsController::ChooseBooster() {
    const std::int32_t level = base::PlayerData::CurrentLevel();
    // The first level with boosters hands out a fireball every time, without a draw.
    if (level == GameDefine::INGAME_BOOSTER_LEVEL) {
        currentBoosterType = BulletType::Fireball;
    } else {
        // Drawn apart from the game's own sequence: the board plays the same whether or
        // not a booster is offered.
        currentBoosterType = static_cast<BulletType>(engine::Random::RangeApart(1, 4));
        // A rainbow drawn on this level turns into a fireball, which thus takes over the rainbow's
        // share of the draws.
        if (level == kNoRainbowLevel && currentBoosterType == BulletType::Rainbow)
            currentBoosterType = BulletType::Fireball;
    }
    HandItem();
}

// Without a character, a pool or an item from it, nothing is handed over and `inUse` is not
// raised, so a tap finds nothing to use.
void BoosterAdsController::HandItem() {
    if (!subCharCtr) return;
    engine::GameObject* item = board::PoolObj::instance
                                   ? board::PoolObj::instance->GetObj(ItemOf(currentBoosterType))
                                   : nullptr;
    if (!item) return;
    subCharCtr->boosterTrans = &item->transform;
    if (subCharCtr->boosterViewPos)
        item->transform.SetPosition(subCharCtr->boosterViewPos->position());
    subCharCtr->inUse = true;
}

// Offers a given type at once and for free, whatever the charge or the level. Any earlier offer is
// withdrawn first.
void BoosterAdsController::OfferForShot(BulletType type) {
    for (engine::GameObject* part :
         {subCharCtr ? &subCharCtr->gameObject() : nullptr, boosterMana, boosterSlot})
        if (part) part->SetActive(true);
    // Otherwise the pending choice would later replace the type given here and take a second item
    // from the pool.
    choose_.Kill();
    if (subCharCtr && subCharCtr->boosterTrans) {
        engine::GameObject& held = subCharCtr->boosterTrans->gameObject();
        // The character lets go before the item returns to the pool, so it does not keep pointing
        // at an object that may be handed out again.
        subCharCtr->boosterTrans = nullptr;
        subCharCtr->inUse = false;
        if (board::PoolObj::instance) board::PoolObj::instance->SetObj(&held);
    }
    boosterReady = true;
    freeGrant_ = true;
    currentBoosterType = type;
    HandItem();
}

void BoosterAdsController::UseAdsBooster() {
    // The item must be offered, in hand, and not in the middle of the character's cheer.
    if (!boosterReady || !subCharCtr || !subCharCtr->inUse || subCharCtr->isCheering) return;
    base::PlaySound(base::TypeAudio::Eff_ButtonClick);
    // The advertisement may call back after the level has gone; only the bar that asked
    // grants.
    auto grant = [self = this] {
        if (BoosterAdsController::Instance == self) self->Grant();
    };
    base::TG_AdManager* ads = base::TG_AdManager::ads;
    // Tutorial and free offers are granted directly. Otherwise a rewarded video is tried if the
    // remote setting allows it and one is loaded, then an interstitial. If neither can be shown,
    // the offer stays open and a later tap tries again.
    if (InTutorial() || freeGrant_) {
        Grant();
    } else if (!ads) {
        return;
    } else if (services::RemoteConfigHelper::GetValueBoolean(kRewardedKey) &&
               base::TG_AdManager::IsVideoLoaded()) {
        // Both flags are set before the video starts, so they hold whenever its callback arrives.
        base::GameManager::ResetVideoFlag();
        base::GameManager::showRewardBoosterInGame = true;
        ads->ShowVideo(kPlacement, grant);
    } else if (base::TG_AdManager::IsInterstitialLoaded()) {
        ads->ShowIntertitialForReward(kPlacement, grant);
    }
}

void BoosterAdsController::Grant() {
    // An advertisement that calls back twice grants once, since the first call closes the offer.
    if (!boosterReady) return;
    boosterReady = false;
    freeGrant_ = false;
    // The charge is cleared before the refill of zero, which then slides the mask back to empty
    // and, being below the maximum, opens no new offer.
    currentRefillNum = 0.f;
    RefillBoosterBar(0);
    if (subCharCtr) subCharCtr->ThrowBallToGun();
    GameDefine::USE_BOOSTER_COUNT += 1;
}

}  // namespace screens
