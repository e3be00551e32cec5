/*
 * Keeps one process-wide record of the screen, which hosts write and the game reads through static
 * methods. The setters for size and safe area raise a revision number that readers can compare
 * with the one they last saw. There is no locking, so setters must not run alongside other calls.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

namespace engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    bool hasSafeArea = false;
    Rect safeArea{};
    unsigned revision = 0;
};

ScreenState& State() {
    static ScreenState s;
    return s;
}

// Clamps both edges, then measures between them. On a 450 wide screen, x = -10 with width 480
// becomes 0 and 450; x = 500 with width 20 becomes 450 and 0.
Rect Clip(Rect r, int w, int h) {
    float x0 = std::clamp(r.x, 0.f, float(w)), y0 = std::clamp(r.y, 0.f, float(h));
    float x1 = std::clamp(r.x + r.width, 0.f, float(w));
    float y1 = std::clamp(r.y + r.height, 0.f, float(h));
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}
float Screen::dpi() {
    return State().dpi;
}

Rect Screen::safeArea() {
    const ScreenState& s = State();
    if (!s.hasSafeArea) return {0, 0, float(s.width), float(s.height)};
    // Clipped on reading while the area is stored as given, so a screen that shrinks and grows
    // again gets its full area back.
    return Clip(s.safeArea, s.width, s.height);
}

void Screen::SetSize(int width, int height) {
    ScreenState& s = State();
    width = std::max(1, width);
    height = std::max(1, height);
    // An unchanged size leaves the revision alone.
    if (s.width == width && s.height == height) return;
    s.width = width;
    s.height = height;
    ++s.revision;
}

void Screen::SetDpi(float dpi) {
    // Zero, negative and NaN values all fall back to the default.
    State().dpi = dpi > 0 ? dpi : kDefaultDpi;
}

void Screen::SetSafeArea(Rect area) {
    ScreenState& s = State();
    s.hasSafeArea = true;
    s.safeArea = area;
    ++s.revision;
}

void Screen::ClearSafeArea() {
    State().hasSafeArea = false;
    ++State().revision;
}

void Screen::Reset() {
    // The count is carried over the reset; starting again from 0 could match a number a reader
    // already holds.
    unsigned rev = State().revision;
    State() = ScreenState{};
    State().revision = rev + 1;
}

unsigned Screen::revision() {
    return State().revision;
}

}  // namespace engine
