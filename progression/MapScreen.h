// MapScreen: the map's interface layer as the map's buttons, camera and avatar see it.
// The map screen implements it and enters itself while it exists, so that the map
// works (and is tested) without it.
#pragma once

namespace progression {

class IMapScreen {
public:
    virtual ~IMapScreen() = default;
    /// Opens the level popup of `level`.
    virtual void ShowPopupSelectLevel(int level, bool doFadeIn) = 0;
    /// A popup is on screen, or the avatar walks.
    virtual bool IsHaveAnyPopupOrAnimShow() const = 0;
    /// A map button is pulsing.
    virtual bool ButtonAnimating() const = 0;
    virtual void SetButtonAnimating(bool animating) = 0;
};

struct MapScreen {
    /// The map screen of the running map scene; null when there is none.
    static inline IMapScreen* Instance = nullptr;
};

}  // namespace progression
