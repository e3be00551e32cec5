// UIPopupQuitLevel: "Quit the level?" Reached from the level's settings (Replay or
// Home) or the pause button; Play on goes back, Quit costs a life and goes to the map,
// which after Replay reopens this level's popup.
#pragma once

#include "screens/UIPopupBase.h"

namespace screens {

class UIPopupQuitLevel : public UIPopupBase {
public:
    void ShowPopup(bool doFadeIn) override;
    void HidePopup(bool doFadeOut) override;
    /// Back to where the quit came from (the settings popup, or play).
    void BtnPlayOnQuitLevel();
    /// A life goes, then the map.
    void BtnQuitLevel();

private:
    bool quitting_ = false;
};

}  // namespace screens
