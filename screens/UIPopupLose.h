// UIPopupLose: the popup of a lost level. While the continue is still to be had (once
// a level, not after a forced loss, and only with a rewarded advertisement ready) it
// offers ten more moves for watching one; otherwise it only leads back to the map,
// which costs a life and reopens this level's popup there.
#pragma once

#include <array>

#include "base/TG_AdManager.h"
#include "engine/core/Math.h"
#include "screens/UIPopupBase.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace screens {

class UIPopupLose : public UIPopupBase, public base::IRetryVideoReceiver {
public:
    static constexpr float kFingerDelay = 6.f;

    engine::Text* titleTxt = nullptr;
    engine::Text* levelTxt = nullptr;
    /// The layout with the continue offer, and the one without.
    engine::GameObject* loseVideo = nullptr;
    engine::GameObject* loseNoVideo = nullptr;
    /// Where the hint finger points: 0 the continue, 1 the way out.
    std::array<engine::Vector2, 2> fingerPos{};
    engine::RectTransform* fingerUI = nullptr;

    void ShowPopup(bool doFadeIn) override;
    /// Closes once: the finger hides, the panel slides out, the dimmer fades if asked.
    void HidePopup(bool doFadeOut) override;
    /// Whether the continue layout is the one shown.
    bool offersContinue() const;

    /// The continue: a rewarded advertisement, ten moves when it pays out.
    void BtnWatchVideo();
    /// Back to the map; a life goes.
    void BtnExitLose();
    /// The continue's advertisement has paid out.
    void RewardVideoLose() override;

    void OnDestroy() override;

private:
    bool exiting_ = false;
    bool offersContinue_ = false;
};

/// The popup that says why a level could not be opened, with the way back to the map.
class UIPopupLoadError : public UIPopupBase {
public:
    engine::Text* messageTxt = nullptr;

    /// Shows the popup with `message` (it names the file and the problem).
    void Show(const std::string& message);
    void ShowPopup(bool doFadeIn) override;
    void BtnBackToMap();

private:
    bool leaving_ = false;
};

}  // namespace screens
