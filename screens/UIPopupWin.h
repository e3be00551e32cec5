// UIPopupWin: the popup that closes a won level. The top bar slides away and the
// camera rises over the board; the banner drops in with the rotating light behind it,
// the hero jumps up, the earned stars crash in one after another, and Next leads to
// the map, where the avatar walks on to the next level.
#pragma once

#include <array>
#include <vector>

#include "screens/UIPopupBase.h"

namespace engine {
class GameObject;
class Image;
class SkeletonAnimation;
class Text;
class Transform;
}  // namespace engine

namespace screens {

class UIPopupWin : public UIPopupBase {
public:
    static constexpr float kTopBarAway = 250.f;
    static constexpr float kTopBarTime = 0.5f;
    /// How far the camera rises (world units, less the screen fit's camera offset).
    static constexpr float kCameraRise = 19.f;
    static constexpr float kCameraRiseTime = 0.5f;
    static constexpr float kBannerDelay = 0.15f;
    static constexpr float kBannerIdleAfter = 1.f;
    static constexpr float kHeroDelay = 0.75f;
    static constexpr float kHeroIdleAfter = 0.75f;
    static constexpr float kScaleInTime = 0.35f;
    static constexpr float kHeroRestAfterStars = 1.4f;
    static constexpr float kFingerDelay = 8.f;
    static constexpr float kStarScale = 5.f;
    static constexpr float kStarTurn = 250.f;
    static constexpr float kStarAlpha = 0.2f;

    /// The top bar panel and the aiming line's owner.
    engine::RectTransform* uiTop = nullptr;
    /// Objects that pop in with the content.
    std::vector<engine::Transform*> scaleObjs;
    engine::Transform* lightRotate = nullptr;
    engine::SkeletonAnimation* winAnim = nullptr;
    engine::SkeletonAnimation* winPopup = nullptr;
    /// The earned stars, by place.
    std::array<engine::Image*, 3> stars{};
    std::vector<engine::GameObject*> winFireworks;
    engine::GameObject* fingerUI = nullptr;
    engine::Text* scoreFinal = nullptr;
    float starWinAnimTime = 0.4f;
    float starWinDelayTime = 0.3f;

    /// Stars and best score kept, the whole show; the content comes in last.
    void ShowPopup(bool doFadeIn) override;
    void HidePopup(bool doFadeOut) override;
    /// Next: the next level (the last stays the last), after the interstitial this win
    /// takes on moving on.
    void PlayNextLevel();
    /// Star `index` crashes in over `duration`.
    void CreateEffectStarWin(engine::Image& objStar, int index, float duration);

    /// The victory's fireworks, one every half second.
    void PlayFireworks();

private:
    void OnTopBarAway();
    void ShowContent();
    bool leaving_ = false;
    bool fadeIn_ = false;
};

}  // namespace screens
