// UISelectLevelController: the interface layer of the map: the lives counter, the
// settings button, and the map's popups, one at a time over a dimmer: the level popup
// (its stars, the booster chest, Play), the more-lives popup with its video refill,
// and the settings panel (sound, music, the privacy policy, quitting the game).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "base/TG_AdManager.h"
#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"
#include "engine/tween/Tween.h"
#include "progression/MapScreen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;
}  // namespace engine

namespace screens {

class LiveBonus;
class UILiveController;

class UISelectLevelController : public engine::Behaviour,
                                 public progression::IMapScreen,
                                 public base::IRefillVideoReceiver {
public:
    enum class ShowPopup { None = -1, SelectLevel = 0, MoreLives = 1, Settings = 2 };

    static constexpr engine::Vector2 kPopupShown{0.f, -50.f};
    static constexpr engine::Vector2 kPopupBelow{0.f, -1800.f};
    static constexpr engine::Vector2 kPopupAbove{0.f, 1800.f};
    static constexpr float kDimmerAlpha = 0.5f;
    static constexpr float kDimmerFade = 0.35f;
    static constexpr float kFingerDelay = 6.f;
    static constexpr float kChestGiftDelay = 0.75f;
    static constexpr float kChestOpenTime = 1.7f;
    static constexpr const char* kChestRewardKey = "rewarded_ad_booster_openchest";

    static UISelectLevelController* Instance;

    engine::GameObject* panelPopup = nullptr;
    engine::Image* panelPopupImg = nullptr;
    float timeShowPopup = 0.45f;
    float timeHidePopup = 0.35f;
    bool isHiding = false;
    ShowPopup showPopup = ShowPopup::None;

    engine::RectTransform* popupSelectLevel = nullptr;
    engine::Text* levelNumberTxt = nullptr;
    std::array<engine::Image*, 3> levelStars{};
    /// 0: the swap booster, 1: the move booster.
    std::array<engine::RectTransform*, 2> chestGifts{};
    engine::RectTransform* chestObj = nullptr;
    engine::RectTransform* chestLid = nullptr;
    engine::Button* chestButton = nullptr;
    engine::GameObject* chestLocked = nullptr;
    engine::GameObject* adsIcon = nullptr;
    bool isChestOpenning = false;

    UILiveController* uiLiveCtr = nullptr;
    engine::RectTransform* popupMoreLives = nullptr;
    engine::Button* moreliveBtn = nullptr;
    engine::Text* moreLivesTime = nullptr;
    engine::Transform* liveBonusParent = nullptr;

    engine::RectTransform* tutFinger = nullptr;
    /// 0: over the Play button, 1: over the chest.
    std::array<engine::Vector2, 2> fingerPos{};
    bool onAnimSelectButton = false;
    bool fromPopupPlay = false;
    bool rewardProcessing = false;

    engine::RectTransform* popupSettings = nullptr;
    engine::Text* soundLabel = nullptr;
    engine::Text* musicLabel = nullptr;

    /// Builds the map's interface, with its popups hidden, into `scene`.
    static UISelectLevelController* Build(engine::Scene& scene);

    // IMapScreen
    void ShowPopupSelectLevel(int numberLevel, bool doFadeIn) override;
    bool IsHaveAnyPopupOrAnimShow() const override;
    bool ButtonAnimating() const override { return onAnimSelectButton; }
    void SetButtonAnimating(bool animating) override { onAnimSelectButton = animating; }

    void HidePopupSelectLevel(bool doFadeOut);
    void PlayButtonClick();
    void OpenChest();
    void AddLive(bool doFadeIn);
    void ExitPopupMoreLive(bool doFadeOut);
    void WatchVideo();
    /// The refill's advertisement paid out (from the advertising door).
    void Reward() override;
    void ButtonSetting();
    void HideSetting();
    void QuitGame();

    /// The popup shown, by name: "", "SelectLevel", "MoreLives", "Settings".
    static const char* PopupName(ShowPopup popup);
    /// A gift is on show in the level popup.
    bool GiftShown() const;

    /// The popups (their holder), whose pictures are painted ahead.
    engine::GameObject* popupLayer = nullptr;
    /// How long after the map opens the popups' pictures start being painted ahead (real
    /// seconds: after its first frames; the level popup may open soon after).
    static constexpr float kPaintAheadAfter = 0.25f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void FadeInDimmer();
    void FadeOutDimmer();
    void Slide(engine::RectTransform& popup, engine::Vector2 to, float time, bool in);
    void HideLevelPopup(bool doFadeOut, std::function<void()> then);
    void OpenBoostChest();
    void ShowFinger(int index);
    void HideFinger();
    void RefreshSettingLabels();
    /// Sound effects (or music) on or off.
    void ToggleSetting(bool sound);
    engine::Tween fingerTimer_;  // the hint at the Play button, pending
};

}  // namespace screens
