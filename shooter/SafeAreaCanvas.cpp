/*
 * Turns the safe area in screen pixels into offsets of a stretched rectangle. LateUpdate compares
 * the screen's revision with the last one fitted and, on a change, runs InitSafeArea and through
 * it UpdateSafeArea.
 */
#include "shooter/SafeAreaCanvas.h"

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace shooter {

namespace {
float ScreenRatio() {
    return static_cast<float>(engine::Screen::height()) /
           static_cast<float>(engine::Screen::width());
}
}  // namespace

engine::Rect SafeAreaCanvas::SafeArea() {
    engine::Rect area = engine::Screen::safeArea();
    const float h = static_cast<float>(engine::Screen::height());
    // Only the height shrinks, so the strip is taken from the top: 1080 x 2400 has a ratio of 2.22
    // and keeps 2330.
    if (ScreenRatio() > kNotchRatio && area.height >= h) area.height -= kNotchPixels;
    return area;
}

void SafeAreaCanvas::Awake() {
    rectTransform = &engine::RectTransform::Of(gameObject());
}

void SafeAreaCanvas::InitSafeArea() {
    isNotchScreen = ScreenRatio() > kNotchRatio;
    UpdateSafeArea();
}

void SafeAreaCanvas::UpdateSafeArea() {
    if (!rectTransform) rectTransform = &engine::RectTransform::Of(gameObject());
    engine::RectTransform& r = *rectTransform;
    const engine::Rect safe = SafeArea();
    const float screenH = static_cast<float>(engine::Screen::height());
    r.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    r.SetOffsetMin({});
    r.SetOffsetMax({});
    // Offsets are cleared first so that this reads the full height, not the last fit.
    const float h1 = r.rect().height;
    r.SetOffsetMin({0.f, safe.y / screenH * h1});
    const float h2 = r.rect().height;
    // With safe.y = 0 and a height of 2400, 2330 / 2400 gives -70.
    r.SetOffsetMax({0.f, (safe.y + safe.height) / screenH * h2 - h2});
    notchHeight = std::fabs(r.offsetMax().y / 100.f) * (1.7f / ScreenRatio());
    seen_ = engine::Screen::revision();
}

void SafeAreaCanvas::LateUpdate() {
    if (seen_ != engine::Screen::revision()) InitSafeArea();
}

}  // namespace shooter
