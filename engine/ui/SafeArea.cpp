/*
 * Anchors the element at the safe area's pixel edges divided by the screen size, so 100 to 900 of
 * 1000 gives 0.1 and 0.9, and repeats this when LateUpdate sees another screen revision.
 */
#include "engine/ui/SafeArea.h"

#include "engine/platform/Screen.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void SafeArea::Refresh() {
    RectTransform& r = RectTransform::Of(gameObject());
    const Rect a = Screen::safeArea();
    const float w = float(Screen::width()), h = float(Screen::height());
    r.SetAnchors({a.x / w, a.y / h}, {(a.x + a.width) / w, (a.y + a.height) / h});
    r.SetSizeDelta({});
    r.SetAnchoredPosition({});
    seen_ = Screen::revision();
}

void SafeArea::LateUpdate() {
    if (seen_ != Screen::revision()) Refresh();
}

}  // namespace engine
