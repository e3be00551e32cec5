// Screen: size, density and safe area of the screen the game draws on. The host
// sets them (window size, offscreen size); the game reads them.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Screen {
    static constexpr int kDefaultWidth = 450;
    static constexpr int kDefaultHeight = 800;
    static constexpr float kDefaultDpi = 160.f;

    static int width();
    static int height();
    static float dpi();
    /// The part of the screen clear of notches and rounded corners, in pixels with
    /// the origin bottom-left. The whole screen unless the host set one.
    static Rect safeArea();

    // Set by the host.
    /// Resizes the screen; a safe area the host set is clipped to the new size.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(Rect area);
    /// Back to the whole screen as safe area.
    static void ClearSafeArea();
    /// 450x800 at 160 dpi, no inset.
    static void Reset();
    /// Incremented whenever size or safe area change, so layouts know to refresh.
    static unsigned revision();
};

}  // namespace engine
