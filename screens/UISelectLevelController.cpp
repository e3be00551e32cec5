/*
 * Builds the map's interface in code and runs its popups as a small state machine. Build makes the
 * whole tree under one canvas, with the popups hidden, and wires up the buttons. A popup opens by
 * setting showPopup, raising the dimmer and sliding its card up from below; it closes by raising
 * isHiding, sliding the card out at the top and setting showPopup back to None in a delayed call.
 * AddLive and ButtonSetting refuse while showPopup is set, so a closing popup still blocks them.
 * Play without lives swaps the level popup for the more-lives one, and fromPopupPlay leads back.
 */
#include "screens/UISelectLevelController.h"

#include "base/EventTracking.h"
#include "base/GameDefine.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "base/TG_AdManager.h"
#include "engine/core/Random.h"
#include "engine/procedural/Painter.h"
#include "engine/render/Texture.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "progression/FlowArt.h"
#include "progression/LevelSelectButtonSpawner.h"
#include "progression/LoadingManager.h"
#include "screens/HudArt.h"
#include "screens/LiveBonus.h"
#include "screens/MapWidgets.h"
#include "screens/UILiveController.h"
#include "screens/UiKit.h"
#include "services/config/RemoteConfigHelper.h"

namespace screens {
namespace {

using base::PlayerData;
using base::TypeAudio;
using engine::Vector2;

constexpr int kCanvasOrder = 50;
// For text written straight on a card; the texts that use it also switch their outline off.
constexpr engine::Color kInk{0.30f, 0.20f, 0.55f, 1.f};
constexpr const char* kChestBase = "map_chest_base";
constexpr const char* kChestLid = "map_chest_lid";
constexpr const char* kPill = "map_pill";
constexpr const char* kLock = "map_lock";

// Build asks for these pictures by name, so they are registered before it creates any image. The
// two chest pictures match the sizes of their images there (210 by 130 and 230 by 80), while the
// pill is reused at 220 by 76 and 260 by 84.
void RegisterArt() {
    namespace paint = engine::paint;
    auto& cache = engine::TextureCache::Main();
    cache.Register(kChestBase, paint::PanelPicture(210, 130, 18, {{0.78f, 0.48f, 0.20f, 1}, {0.52f, 0.28f, 0.10f, 1}},
                                                   8, {0.98f, 0.78f, 0.28f, 1}));
    cache.Register(kChestLid, paint::PanelPicture(230, 80, 30, {{0.92f, 0.60f, 0.26f, 1}, {0.66f, 0.36f, 0.14f, 1}},
                                                  8, {0.98f, 0.78f, 0.28f, 1}));
    cache.Register(kLock, paint::IconPicture(paint::Icon::Lock, 128, {0.96f, 0.94f, 1.f, 1}));
    cache.Register(kPill, paint::PanelPicture(200, 72, 36, {{0.20f, 0.14f, 0.45f, 0.9f}, {0.12f, 0.08f, 0.30f, 0.9f}},
                                              4, {0.98f, 0.78f, 0.28f, 1}));
}

// A popup panel: the card, its ribbon with a title, and a close button.
engine::RectTransform& AddPopup(engine::Transform& parent, const std::string& name, const std::string& title,
                                Vector2 size, engine::Text** titleText, std::function<void()> onClose) {
    // The card is parked at kPopupBelow, where the show methods also put it before each slide in.
    // The ribbon and title widths follow the card: a 620 wide card gets a 540 wide ribbon and a
    // 500 wide title.
    engine::Image* card = AddImage(parent, name, HudArt::kCard, {0.5f, 0.5f},
                                   UISelectLevelController::kPopupBelow, size);
    card->raycastTarget = true;
    AddImage(card->transform(), "Ribbon", HudArt::kRibbon, {0.5f, 1.f}, {0, 6}, {size.x - 80, 108});
    engine::Text* text = AddText(card->transform(), "Title", title, 46, {0.5f, 1.f}, {0, 10}, {size.x - 120, 80});
    // Callers whose title never changes pass null; only the level popup keeps the text, to write
    // the level number into it.
    if (titleText) *titleText = text;
    AddButton(card->transform(), name + "Close", "X", {1.f, 1.f}, {-30, -30}, {84, 84}, std::move(onClose), 40);
    // Hidden from the start: the caller goes on adding children to the inactive card, and the show
    // methods switch it on.
    card->gameObject().SetActive(false);
    return card->rectTransform();
}

}  // namespace

// Set in Awake and cleared in OnDestroy, so it also tells a late advertisement callback whether
// its screen still exists.
UISelectLevelController* UISelectLevelController::Instance = nullptr;

const char* UISelectLevelController::PopupName(ShowPopup popup) {
    switch (popup) {
        case ShowPopup::SelectLevel: return "SelectLevel";
        case ShowPopup::MoreLives: return "MoreLives";
        case ShowPopup::Settings: return "Settings";
        case ShowPopup::None: break;
    }
    return "";
}

// Art is registered first, then the tree is built from back to front: the counter and settings
// button, the dimmer, then the popups. The listeners hold the bare `ui` pointer; this works
// because their buttons hang under the same root object as the component itself.
UISelectLevelController* UISelectLevelController::Build(engine::Scene& scene) {
    HudArt::Register();
    progression::FlowArt::Register();
    RegisterArt();
    engine::GameObject* root = scene.CreateObject("MapUI");
    root->AddComponent<engine::Canvas>()->sortingOrder = kCanvasOrder;
    auto* ui = root->AddComponent<UISelectLevelController>();
    engine::RectTransform& safe = AddNode(root->transform, "SafeArea", {0.5f, 0.5f}, {}, {});
    safe.gameObject().AddComponent<engine::SafeArea>();
    engine::Transform& s = safe.transform();

    // The lives counter at the top left.
    engine::RectTransform& lives = AddNode(s, "Lives", {0.f, 1.f}, {210, -80}, {380, 120});
    ui->uiLiveCtr = lives.gameObject().AddComponent<UILiveController>();
    ui->uiLiveCtr->levelSelectCtr = ui;
    AddImage(lives.transform(), "TimePill", kPill, {0.5f, 0.5f}, {30, 0}, {220, 76});
    AddImage(lives.transform(), "Heart", progression::FlowArt::kHeart, {0.f, 0.5f}, {60, 0}, {120, 120});
    ui->uiLiveCtr->liveText = AddText(lives.transform(), "LiveCount", "", 48, {0.f, 0.5f}, {60, 2}, {100, 70});
    ui->uiLiveCtr->timeLeftText = AddText(lives.transform(), "TimeLeft", "", 36, {0.5f, 0.5f}, {40, 0}, {150, 60});
    ui->uiLiveCtr->addLiveBtn =
        AddButton(lives.transform(), "AddLive", "+", {1.f, 0.5f}, {-20, 0}, {76, 76}, [ui] { ui->AddLive(true); }, 48);
    AddButton(s, "Settings", "\u2699", {1.f, 1.f}, {-80, -80}, {104, 104}, [ui] { ui->ButtonSetting(); }, 56);

    engine::RectTransform& banner = AddNode(s, "BannerSpace", {0.5f, 0.f}, {}, {750, 0}, {0.5f, 0.f});
    banner.gameObject().AddComponent<BannerHeightLoad>();

    // The dimmer behind every popup.
    ui->panelPopupImg = AddImage(root->transform, "PanelPopup", "", {0.5f, 0.5f}, {}, {}, {0, 0, 0.05f, 0.f});
    // The dimmer hangs on the root and not in the safe area, so it stretches over the whole
    // canvas. As a raycast target it takes touches even at zero alpha, which is why it has to be
    // deactivated, not just faded, when no popup is open.
    ui->panelPopupImg->rectTransform().Stretch();
    ui->panelPopupImg->raycastTarget = true;
    ui->panelPopup = &ui->panelPopupImg->gameObject();
    ui->panelPopup->SetActive(false);
    engine::RectTransform& popups = AddNode(root->transform, "Popups", {0.5f, 0.5f}, {}, {});
    popups.gameObject().AddComponent<engine::SafeArea>();
    ui->popupLayer = &popups.gameObject();
    PaintAheadAfter(popups.gameObject(), UISelectLevelController::kPaintAheadAfter);

    // The level popup.
    engine::RectTransform& level =
        AddPopup(popups.transform(), "LevelPopup", "Level", {620, 780}, &ui->levelNumberTxt, [ui] { ui->HidePopupSelectLevel(true); });
    ui->popupSelectLevel = &level;
    const Vector2 starPos[3] = {{-150, 215}, {0, 240}, {150, 215}};
    // Sprites here are placeholders: ShowPopupSelectLevel picks the lit or unlit one for each
    // star. The middle star is larger, 130 against 110.
    for (int i = 0; i < 3; ++i)
        ui->levelStars[std::size_t(i)] =
            AddImage(level.transform(), "Star" + std::to_string(i + 1), HudArt::kStarOff, {0.5f, 0.5f}, starPos[i],
                     {i == 1 ? 130.f : 110.f, i == 1 ? 130.f : 110.f});
    engine::Image* light = AddImage(level.transform(), "ChestLight", HudArt::kGlow, {0.5f, 0.5f}, {0, 10}, {380, 300},
                                    {1.f, 0.9f, 0.5f, 0.6f});
    auto* pulse = light->gameObject().AddComponent<UILightRepeat>();
    pulse->image = light;
    engine::RectTransform& chest = AddNode(level.transform(), "ChestObj", {0.5f, 0.5f}, {0, 0}, {240, 200});
    ui->chestObj = &chest;
    AddImage(chest.transform(), "Base", kChestBase, {0.5f, 0.5f}, {0, -30}, {210, 130});
    engine::Image* lid = AddImage(chest.transform(), "Lid", kChestLid, {0.5f, 0.5f}, {0, 55}, {230, 80});
    ui->chestLid = &lid->rectTransform();
    // A fully transparent image that serves as the touch area over both lid and base. The chest
    // button sits on it, so deactivating this one object turns off opening while the chest stays
    // visible.
    engine::Image* chestHit = AddImage(chest.transform(), "Chest", "", {0.5f, 0.5f}, {}, {240, 200}, {0, 0, 0, 0});
    chestHit->raycastTarget = true;
    ui->chestButton = chestHit->gameObject().AddComponent<engine::Button>();
    ui->chestButton->AddListener([ui] { ui->OpenChest(); });
    ui->adsIcon = &AddText(chest.transform(), "AdsIcon", "AD", 34, {1.f, 1.f}, {-10, -10}, {80, 50},
                           {1.f, 0.9f, 0.3f, 1.f})->gameObject();
    engine::RectTransform& locked = AddNode(chest.transform(), "ChestLocked", {0.5f, 0.5f}, {}, {240, 200});
    AddImage(locked.transform(), "Cover", "", {0.5f, 0.5f}, {}, {240, 200}, {0.1f, 0.08f, 0.2f, 0.55f});
    AddImage(locked.transform(), "Lock", kLock, {0.5f, 0.5f}, {0, 25}, {90, 90});
    // The number is fixed text, while the lock itself is decided in ShowPopupSelectLevel by
    // GameDefine::MAP_BOOSTER_LEVEL; changing one calls for changing the other.
    AddText(locked.transform(), "Label", "From level 8", 30, {0.5f, 0.5f}, {0, -20}, {240, 50});
    ui->chestLocked = &locked.gameObject();
    // The order is a contract with OpenBoostChest, which shows gift 0 for BonusSwap and gift 1 for
    // BonusMove.
    const char* giftText[2] = {"Extra bubble", "+3 moves"};
    for (int i = 0; i < 2; ++i) {
        engine::RectTransform& gift = AddNode(level.transform(), std::string("Gift") + std::to_string(i), {0.5f, 0.5f},
                                              {0, 110}, {260, 90});
        AddImage(gift.transform(), "Back", kPill, {0.5f, 0.5f}, {}, {260, 84});
        AddText(gift.transform(), "Label", giftText[i], 36, {0.5f, 0.5f}, {0, 2}, {240, 70});
        gift.gameObject().SetActive(false);
        ui->chestGifts[std::size_t(i)] = &gift;
    }
    AddText(level.transform(), "Hint", "Open the chest for a booster", 28, {0.5f, 0.5f}, {0, -140}, {540, 50}, kInk)
        ->outline = false;
    AddButton(level.transform(), "LevelPlay", "Play", {0.5f, 0.f}, {0, 110}, {340, 112}, [ui] { ui->PlayButtonClick(); },
              48);
    // Offsets from the middle of the card, to be kept in step with the layout. The card is 780
    // high and Play is placed 110 above its bottom edge, so at -390 + 110 = -280, close to the
    // first point's -250. The second point, x = 110, falls near the right edge of the 240 wide
    // chest, which reaches 120.
    ui->fingerPos = {Vector2{90, -250}, Vector2{110, 40}};
    engine::Image* finger = AddImage(level.transform(), "Finger", HudArt::kFinger, {0.5f, 0.5f}, ui->fingerPos[0], {110, 130});
    ui->tutFinger = &finger->rectTransform();
    finger->gameObject().SetActive(false);

    // The more-lives popup.
    engine::RectTransform& more = AddPopup(popups.transform(), "MoreLivesPopup", "More lives", {600, 600}, nullptr,
                                           [ui] { ui->ExitPopupMoreLive(true); });
    ui->popupMoreLives = &more;
    AddImage(more.transform(), "Heart", progression::FlowArt::kHeart, {0.5f, 0.5f}, {0, 90}, {170, 170});
    AddText(more.transform(), "Info", "Next life in", 36, {0.5f, 0.5f}, {0, -30}, {500, 56}, kInk)->outline = false;
    ui->moreLivesTime = AddText(more.transform(), "Time", "", 44, {0.5f, 0.5f}, {0, -85}, {500, 60}, kInk);
    ui->moreLivesTime->outline = false;
    ui->moreliveBtn = AddButton(more.transform(), "MoreLivesVideo", "Refill \u25B6", {0.5f, 0.f}, {0, 100}, {380, 112},
                                [ui] { ui->WatchVideo(); }, 44);
    ui->liveBonusParent = &root->transform;

    // The settings panel.
    engine::RectTransform& settings = AddPopup(popups.transform(), "SettingsPopup", "Settings", {600, 700}, nullptr,
                                               [ui] { ui->HideSetting(); });
    ui->popupSettings = &settings;
    // Each switch goes through the sound manager when there is one, so that it is heard at once.
    engine::Button* sound = AddButton(settings.transform(), "SettingsSound", "", {0.5f, 0.5f}, {0, 160},
                                      {420, 100}, [ui] { ui->ToggleSetting(true); });
    ui->soundLabel = sound->gameObject().GetComponentInChildren<engine::Text>(true);
    engine::Button* music = AddButton(settings.transform(), "SettingsMusic", "", {0.5f, 0.5f}, {0, 40},
                                      {420, 100}, [ui] { ui->ToggleSetting(false); });
    ui->musicLabel = music->gameObject().GetComponentInChildren<engine::Text>(true);
    AddButton(settings.transform(), "SettingsPolicy", "Privacy policy", {0.5f, 0.5f}, {0, -80}, {420, 100}, [] {
        if (auto* loading = progression::LoadingManager::Instance) loading->OpenPolicyClick();
    }, 36);
    AddButton(settings.transform(), "Quit", "Quit game", {0.5f, 0.5f}, {0, -200}, {420, 100}, [ui] { ui->QuitGame(); },
              36);
    ui->RefreshSettingLabels();
    return ui;
}

// Registers this screen in three places: as the concrete instance, as the map screen that the
// progression code sees, and as the receiver of the refill video's reward. OnDestroy undoes all
// three.
void UISelectLevelController::Awake() {
    Instance = this;
    progression::MapScreen::Instance = this;
    showPopup = ShowPopup::None;
    base::GameManager::ResetVideoFlag();
    base::TG_AdManager::refillReceiver = this;
    base::EventTracking::SetScreenView("MapScene");
}

// Each registration is cleared only if it still points here, so that a newer screen which has
// already registered itself is not wiped out by the old one going away.
void UISelectLevelController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (base::TG_AdManager::refillReceiver == this) base::TG_AdManager::refillReceiver = nullptr;
    if (progression::MapScreen::Instance == this) progression::MapScreen::Instance = nullptr;
}

void UISelectLevelController::Update() {
    // The popup's countdown follows the counter's.
    if (showPopup == ShowPopup::MoreLives && moreLivesTime && uiLiveCtr && uiLiveCtr->timeLeftText)
        moreLivesTime->text = uiLiveCtr->timeLeftText->text;
}

// True through the slide out as well, since showPopup returns to None only when the hiding delay
// ends. An avatar walking on the map counts too; without a spawner only the popups decide.
bool UISelectLevelController::IsHaveAnyPopupOrAnimShow() const {
    if (showPopup != ShowPopup::None) return true;
    const auto* spawner = progression::LevelSelectButtonSpawner::Instance;
    return spawner && spawner->avatarMoving;
}

// Looks at the gifts' own active flags. They stay on until the level popup has finished hiding, so
// this is also what limits the chest to one opening per showing of the popup.
bool UISelectLevelController::GiftShown() const {
    for (const engine::RectTransform* gift : chestGifts)
        if (gift && gift->gameObject().activeSelf()) return true;
    return false;
}

// Reads the stored state and switches to its opposite: a stored 1 means on, so the sound manager
// is told to turn off. Without a manager the new 0 or 1 is written straight to PlayerData.
void UISelectLevelController::ToggleSetting(bool sound) {
    const bool on = sound ? PlayerData::GetSound() != 0 : PlayerData::GetMusic() != 0;
    if (auto* m = base::SoundManager::Instance) {
        if (sound) on ? m->SetSoundOff() : m->SetSoundOn();
        else on ? m->SetMusicOff() : m->SetMusicOn();
    } else if (sound) {
        PlayerData::SetSound(on ? 0 : 1);
    } else {
        PlayerData::SetMusic(on ? 0 : 1);
    }
    RefreshSettingLabels();
}

// The labels are read back from PlayerData instead of being handed the new state, so the same
// method serves building, opening the panel and toggling.
void UISelectLevelController::RefreshSettingLabels() {
    if (soundLabel) soundLabel->text = PlayerData::GetSound() ? "Sound: on" : "Sound: off";
    if (musicLabel) musicLabel->text = PlayerData::GetMusic() ? "Music: on" : "Music: off";
}

void UISelectLevelController::FadeInDimmer() {
    panelPopup->SetActive(true);
    panelPopupImg->SetAlpha(0.f);
    engine::Tweens::Fade(*panelPopupImg, kDimmerAlpha, kDimmerFade);
}

// A new popup may open during the 0.35 s fade. The check on completion then leaves the dimmer
// active, because it now belongs to that popup.
void UISelectLevelController::FadeOutDimmer() {
    engine::Tweens::Fade(*panelPopupImg, 0.f, kDimmerFade).OnComplete([this] {
        if (showPopup == ShowPopup::None) panelPopup->SetActive(false);
    });
}

// A slide still running on this popup is stopped first, or two tweens would pull the card to
// different places. OutBack overshoots the target and settles back; InBack draws back a little
// before leaving.
void UISelectLevelController::Slide(engine::RectTransform& popup, Vector2 to, float time, bool in) {
    engine::Tweens::Kill(&popup);
    engine::Tweens::AnchorPos(popup, to, time).SetEase(in ? engine::Ease::OutBack : engine::Ease::InBack);
}

// The finger pulses between scale 1 and 0.88 without end. The old pulse is killed before a new one
// starts, and the scale is reset because the killed tween may have stopped anywhere in between.
void UISelectLevelController::ShowFinger(int index) {
    if (!tutFinger) return;
    tutFinger->SetAnchoredPosition(fingerPos[std::size_t(index)]);
    tutFinger->gameObject().SetActive(true);
    engine::Tweens::Kill(&tutFinger->transform());
    tutFinger->transform().SetLocalScale(1.f);
    engine::Tweens::Scale(tutFinger->transform(), 0.88f, 0.35f).SetLoops(-1, engine::LoopType::Yoyo);
}

void UISelectLevelController::HideFinger() {
    if (!tutFinger) return;
    // The pulse loops forever, so it would keep running on the hidden finger if it were not killed
    // here.
    engine::Tweens::Kill(&tutFinger->transform());
    tutFinger->gameObject().SetActive(false);
}

// Resets everything that belongs to one level before sliding the card in: stars, boosters, chest
// and finger. It is reached from the map and from ExitPopupMoreLive, which comes back here after
// the more-lives popup. The call is ignored while the level popup is open or still sliding out.
void UISelectLevelController::ShowPopupSelectLevel(int n, bool doFadeIn) {
    if (showPopup == ShowPopup::SelectLevel) return;
    // A hint left pending by an earlier opening would otherwise fire too early in this one.
    fingerTimer_.Kill();
    HideFinger();
    showPopup = ShowPopup::SelectLevel;
    levelNumberTxt->text = "Level " + std::to_string(n);
    const int stars = PlayerData::GetNumberStar(n);
    // With 2 stars earned, places 0 and 1 are lit and place 2 is not.
    for (int i = 0; i < 3; ++i)
        levelStars[std::size_t(i)]->sprite = engine::Sprite::Named(stars > i ? HudArt::kStarOn : HudArt::kStarOff);
    // Boosters won from the chest in an earlier opening do not carry over. The level is stored as
    // well, because OpenChest, OpenBoostChest and the return from the more-lives popup read it
    // back through CurrentLevel().
    PlayerData::currentMapBoosters.clear();
    PlayerData::CurrentLevel(n);
    chestObj->gameObject().SetActive(true);
    const bool locked = n < base::GameDefine::MAP_BOOSTER_LEVEL;
    chestLocked->SetActive(locked);
    // The lock cover, the button and the advertisement mark change together: a locked chest shows
    // the cover and cannot be pressed.
    chestButton->gameObject().SetActive(!locked);
    adsIcon->SetActive(!locked);
    // On the first level with an open chest the finger points at it at once. The timed Play hint
    // below leaves a visible finger alone, so it does not take this one away.
    if (n == base::GameDefine::MAP_BOOSTER_LEVEL) ShowFinger(1);
    if (doFadeIn) FadeInDimmer();
    else panelPopup->SetActive(true);
    base::PlaySound(TypeAudio::Eff_UIPopupOpen);
    popupSelectLevel->gameObject().SetActive(true);
    popupSelectLevel->SetAnchoredPosition(kPopupBelow);
    Slide(*popupSelectLevel, kPopupShown, timeShowPopup, true);
    // The chest rests closed; an open one bobs.
    engine::Tweens::Kill(&chestLid->transform());
    chestLid->SetAnchoredPosition({0, 55});
    chestLid->transform().SetLocalRotation(0.f);
    if (!locked)
        engine::Tweens::LocalRotate(chestLid->transform(), 4.f, 0.6f).SetLoops(-1, engine::LoopType::Yoyo);
    // A hint at the Play button if nothing happens for a while.
    fingerTimer_ = engine::Tweens::DelayedCall(
        kFingerDelay,
        [this] {
            if (showPopup == ShowPopup::SelectLevel && !isHiding && tutFinger &&
                !tutFinger->gameObject().activeSelf())
                ShowFinger(0);
        },
        &gameObject());
    // Needed on the way back from the more-lives popup: ExitPopupMoreLive leaves isHiding set when
    // it calls this method. If the flag stayed up, Play and the close button would ignore every
    // press.
    isHiding = false;
}

void UISelectLevelController::HidePopupSelectLevel(bool doFadeOut) {
    HideLevelPopup(doFadeOut, nullptr);
}

// Slides the level popup out and calls `then`, which may be null, once it is gone. A second call
// during the slide returns at once, and its `then` is dropped.
void UISelectLevelController::HideLevelPopup(bool doFadeOut, std::function<void()> then) {
    if (isHiding) return;
    HideFinger();
    isHiding = true;
    Slide(*popupSelectLevel, kPopupAbove, timeHidePopup, false);
    base::PlaySound(TypeAudio::Eff_ButtonClick);
    base::PlaySound(TypeAudio::Eff_UIPopupClose);
    engine::Tweens::DelayedCall(
        timeHidePopup,
        [this, doFadeOut, then = std::move(then)] {
            // The state is cleared before `then` runs because `then` may open the next popup.
            // AddLive would refuse if showPopup were still SelectLevel, and fromPopupPlay, set by
            // that same callback, would be lost if it were cleared afterwards.
            isHiding = false;
            fromPopupPlay = false;
            showPopup = ShowPopup::None;
            popupSelectLevel->gameObject().SetActive(false);
            if (doFadeOut) FadeOutDimmer();
            for (engine::RectTransform* gift : chestGifts) gift->gameObject().SetActive(false);
            if (then) then();
        },
        &gameObject());
}

void UISelectLevelController::PlayButtonClick() {
    if (isHiding || showPopup != ShowPopup::SelectLevel) return;
    // Out of lives and without the unlimited pass, Play leads to the more-lives popup. The dimmer
    // is not faded out on this path, as another popup follows directly.
    if (PlayerData::GetLives() <= 0 && !PlayerData::GetUnLimitLive()) {
        HideLevelPopup(false, [this] {
            AddLive(true);
            // Tells ExitPopupMoreLive to reopen the level popup, whether the lives were refilled
            // or the player just closed the offer.
            fromPopupPlay = true;
        });
        return;
    }
    // The scene loads only after the popup has slid away, 0.35 s later, and the map music is
    // stopped just before that.
    HideLevelPopup(true, [] {
        if (auto* sound = base::SoundManager::Instance) sound->StopSound(TypeAudio::BG_SelectLevel);
        progression::LoadingManager::Load(base::GameManager::SCENE_MAINSCENE);
    });
}

void UISelectLevelController::OpenChest() {
    // Two guards cover the whole opening: the flag holds for the first 1.7 s, and the gift,
    // visible from 0.75 s on, takes over until the popup is hidden.
    if (isChestOpenning || GiftShown()) return;
    const int level = PlayerData::CurrentLevel();
    // At exactly the level where the chest becomes available it opens without an advertisement.
    if (level == base::GameDefine::MAP_BOOSTER_LEVEL) {
        OpenBoostChest();
        return;
    }
    base::TG_AdManager* ads = base::TG_AdManager::ads;
    if (!ads) return;
    // The advertisement may end after the popup has gone; only the popup still shown opens.
    auto open = [self = this] {
        // Instance is compared before `self` is dereferenced: once the screen is destroyed the
        // pointer is stale, and OnDestroy has cleared Instance by then.
        if (Instance == self && self->showPopup == ShowPopup::SelectLevel && !self->isHiding) self->OpenBoostChest();
    };
    // A rewarded video is used only if the remote switch is on and one is loaded; otherwise an
    // interstitial is tried. With neither loaded, the press does nothing and the chest stays
    // closed.
    if (services::RemoteConfigHelper::GetValueBoolean(kChestRewardKey) && base::TG_AdManager::IsVideoLoaded()) {
        base::GameManager::ResetVideoFlag();
        base::GameManager::showRewardBoosterInGame = true;
        ads->ShowVideo(base::TG_AdManager::kGetBoosterPre, open);
    } else if (base::TG_AdManager::IsInterstitialLoaded()) {
        ads->ShowIntertitialForReward(base::TG_AdManager::kGetBoosterPre, open);
    }
}

// Gives the booster and plays the opening: the lid flies off at once, the gift hops out at 0.75 s,
// and at 1.7 s the lid starts to rock and the opening flag drops.
void UISelectLevelController::OpenBoostChest() {
    if (PlayerData::CurrentLevel() == base::GameDefine::MAP_BOOSTER_LEVEL) HideFinger();
    if (GiftShown()) return;
    isChestOpenning = true;
    // Stops the endless bobbing started in ShowPopupSelectLevel, which would otherwise fight the
    // rotation to 25 degrees.
    engine::Tweens::Kill(&chestLid->transform());
    chestLid->transform().SetLocalRotation(0.f);
    engine::Tweens::AnchorPos(*chestLid, {-40, 110}, 0.4f).SetEase(engine::Ease::OutBack);
    engine::Tweens::LocalRotate(chestLid->transform(), 25.f, 0.4f);
    const int r = engine::Random::Range(0, 2);
    // The booster is stored right away, so pressing Play before the gift appears does not lose it.
    // The gift index runs opposite to `r`: r = 1 stores BonusSwap and shows gift 0, "Extra
    // bubble"; r = 0 stores BonusMove and shows gift 1, "+3 moves".
    PlayerData::currentMapBoosters.push_back(r == 1 ? base::MapBoosterType::BonusSwap
                                                    : base::MapBoosterType::BonusMove);
    engine::RectTransform* gift = chestGifts[r == 1 ? 0 : 1];
    base::PlaySound(TypeAudio::Eff_OpenChest);
    engine::Tweens::DelayedCall(
        kChestGiftDelay,
        [gift] {
            gift->gameObject().SetActive(true);
            const Vector2 rest{0, 110};
            gift->SetAnchoredPosition(rest);
            // The gift goes from y = 110 up to 310 and back in two steps of 0.25 s, so it is at
            // rest by 1.25 s, before the opening ends.
            engine::Sequence bounce = engine::Tweens::CreateSequence(&gift->gameObject());
            bounce.Append(engine::Tweens::AnchorPos(*gift, rest + Vector2{0, 200}, 0.25f));
            bounce.Append(engine::Tweens::AnchorPos(*gift, rest, 0.25f));
        },
        &gameObject());
    engine::Tweens::DelayedCall(
        kChestOpenTime,
        [this] {
            isChestOpenning = false;
            engine::Tweens::LocalRotate(chestLid->transform(), 20.f, 0.8f).SetLoops(-1, engine::LoopType::Yoyo);
        },
        &gameObject());
}

// Does nothing when the lives are already full, while a level button is animating, or while a
// popup or the avatar's walk is in progress. PlayButtonClick can call it only because the level
// popup has been fully closed by then.
void UISelectLevelController::AddLive(bool doFadeIn) {
    if (PlayerData::GetLives() >= PlayerData::GetMaxLive() || onAnimSelectButton || IsHaveAnyPopupOrAnimShow())
        return;
    showPopup = ShowPopup::MoreLives;
    if (doFadeIn) FadeInDimmer();
    else panelPopup->SetActive(true);
    moreliveBtn->interactable = true;
    popupMoreLives->gameObject().SetActive(true);
    popupMoreLives->SetAnchoredPosition(kPopupBelow);
    Slide(*popupMoreLives, kPopupShown, timeShowPopup, true);
    base::PlaySound(TypeAudio::Eff_UIPopupOpen);
    base::EventTracking::SetScreenView("MoreLivesPopup");
}

void UISelectLevelController::WatchVideo() {
    base::GameManager::ResetVideoFlag();
    base::GameManager::showReFillVideo = true;
    // The reward comes back through Reward(), this screen being the refill's receiver;
    // with no advertisement loaded nothing happens and the popup stays.
    if (base::TG_AdManager* ads = base::TG_AdManager::ads) ads->ShowVideo(base::TG_AdManager::kGetMoreLives, nullptr);
}

// Plays the refill effect first and adds the lives when it ends. A second payout during the effect
// is ignored through rewardProcessing, which drops only after the lives are set.
void UISelectLevelController::Reward() {
    if (rewardProcessing) return;
    rewardProcessing = true;
    LiveBonus* effect = LiveBonus::Build(*liveBonusParent);
    // Brings the layout up to date before the counter's position is read as the effect's target;
    // without a counter the target is the origin.
    engine::Canvas::ForceUpdateCanvases();
    const Vector2 target = uiLiveCtr && uiLiveCtr->liveText ? uiLiveCtr->liveText->transform().position() : Vector2{};
    // The effect is told how many lives are missing, for example 3 with a maximum of 5 and 2 left,
    // and returns its own length, which sets the delay below.
    const float time = effect->StartEffect(target, PlayerData::GetMaxLive() - PlayerData::GetLives());
    engine::Tweens::DelayedCall(
        time,
        [this, effect] {
            PlayerData::SetLives(PlayerData::GetMaxLive());
            ExitPopupMoreLive(true);
            // The effect is created in this method and destroyed here, so nothing else should keep
            // a pointer to it.
            engine::Destroy(&effect->gameObject());
            rewardProcessing = false;
        },
        &gameObject());
}

// Closes the more-lives popup in one of two ways: back to the map, or back to the level popup if
// Play had led here.
void UISelectLevelController::ExitPopupMoreLive(bool doFadeOut) {
    if (isHiding) return;
    isHiding = true;
    Slide(*popupMoreLives, kPopupAbove, timeHidePopup, false);
    base::PlaySound(TypeAudio::Eff_UIPopupClose);
    engine::Tweens::DelayedCall(
        timeHidePopup,
        [this, doFadeOut] {
            popupMoreLives->gameObject().SetActive(false);
            // The level popup takes over the closing: its level is still in PlayerData, it raises
            // the dimmer afresh, and it clears isHiding. That is why this branch returns without
            // touching the flag.
            if (fromPopupPlay) {
                fromPopupPlay = false;
                showPopup = ShowPopup::None;
                panelPopup->SetActive(false);
                ShowPopupSelectLevel(PlayerData::CurrentLevel(), true);
                return;
            }
            showPopup = ShowPopup::None;
            isHiding = false;
            if (doFadeOut) FadeOutDimmer();
        },
        &gameObject());
}

// Stricter than AddLive: the settings also stay shut while GameManager::NEXT_LEVEL is set.
void UISelectLevelController::ButtonSetting() {
    if (base::GameManager::NEXT_LEVEL || onAnimSelectButton || IsHaveAnyPopupOrAnimShow()) return;
    showPopup = ShowPopup::Settings;
    FadeInDimmer();
    RefreshSettingLabels();
    popupSettings->gameObject().SetActive(true);
    popupSettings->SetAnchoredPosition(kPopupBelow);
    Slide(*popupSettings, kPopupShown, timeShowPopup, true);
    base::PlaySound(TypeAudio::Eff_UIPopupOpen);
    base::PlaySound(TypeAudio::Eff_ButtonClick);
}

void UISelectLevelController::HideSetting() {
    if (isHiding) return;
    isHiding = true;
    Slide(*popupSettings, kPopupAbove, timeHidePopup, false);
    base::PlaySound(TypeAudio::Eff_ButtonClick);
    base::PlaySound(TypeAudio::Eff_UIPopupClose);
    engine::Tweens::DelayedCall(
        timeShowPopup,
        [this] {
            showPopup = ShowPopup::None;
            popupSettings->gameObject().SetActive(false);
            FadeOutDimmer();
            isHiding = false;
        },
        &gameObject());
}

void UISelectLevelController::QuitGame() {
    // With no current runtime the button has no effect.
    if (engine::Runtime* runtime = engine::Runtime::TryCurrent()) runtime->Quit();
}

}  // namespace screens
