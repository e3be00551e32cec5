/*
 * Keeps a list of the enabled cameras, whose front entry is the main one, and converts points
 * between world, screen and viewport coordinates. The conversions rest on orthographicSize as half
 * the view's height in world units, on the camera's position and on the Screen size, read anew at
 * each call. No axis is flipped, and the camera's own rotation is not used.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/runtime/GameObject.h"

namespace engine {
namespace {

// Enabled cameras in the order they were enabled; the main one first.
std::vector<Camera*>& Cameras() {
    // Never deleted, so a camera destroyed during program exit can still take itself off the list.
    static auto* list = new std::vector<Camera*>;
    return *list;
}

void Unlist(Camera* c) {
    auto& l = Cameras();
    l.erase(std::remove(l.begin(), l.end(), c), l.end());
}

}  // namespace

Camera* Camera::main() {
    auto& l = Cameras();
    return l.empty() ? nullptr : l.front();
}

// Removing first prevents a second entry. A disabled camera is not inserted, so the call does not
// make it main later.
void Camera::MakeMain() {
    Unlist(this);
    if (isActiveAndEnabled()) Cameras().insert(Cameras().begin(), this);
}

// Joins at the back, so a main camera that is disabled and enabled again falls behind the others.
void Camera::OnEnable() {
    Unlist(this);
    Cameras().push_back(this);
}

void Camera::OnDisable() {
    Unlist(this);
}
void Camera::OnDestroy() {
    Unlist(this);
}

float Camera::aspect() const {
    return static_cast<float>(static_cast<double>(Screen::width()) / Screen::height());
}

// Size 5 on a 1920 x 1080 screen gives a view 10 units high and about 17.78 wide.
Vector2 Camera::viewSize() const {
    double h = 2.0 * orthographicSize;
    return {static_cast<float>(h * Screen::width() / Screen::height()), static_cast<float>(h)};
}

Vector2 Camera::position() const {
    return transform().position();
}

float Camera::unitsPerPixel() const {
    return static_cast<float>(2.0 * orthographicSize / Screen::height());
}

// The conversions run in double so that a screen point survives a round trip
// through world coordinates.
Vector2 Camera::WorldToScreenPoint(Vector2 world) const {
    // The camera's position lands on the screen's centre. With size 5, 1920 x 1080 and the camera
    // at the origin, world (1, 0) becomes pixel (1068, 540).
    const double upp = 2.0 * orthographicSize / Screen::height();
    const Vector2 c = position();
    return {static_cast<float>((double(world.x) - c.x) / upp + Screen::width() * 0.5),
            static_cast<float>((double(world.y) - c.y) / upp + Screen::height() * 0.5)};
}

Vector2 Camera::ScreenToWorldPoint(Vector2 screen) const {
    const double upp = 2.0 * orthographicSize / Screen::height();
    const Vector2 c = position();
    return {static_cast<float>(c.x + (double(screen.x) - Screen::width() * 0.5) * upp),
            static_cast<float>(c.y + (double(screen.y) - Screen::height() * 0.5) * upp)};
}

Vector2 Camera::WorldToViewportPoint(Vector2 world) const {
    Vector2 s = WorldToScreenPoint(world);
    return {s.x / Screen::width(), s.y / Screen::height()};
}

Vector2 Camera::ViewportToWorldPoint(Vector2 viewport) const {
    return ScreenToWorldPoint({static_cast<float>(double(viewport.x) * Screen::width()),
                               static_cast<float>(double(viewport.y) * Screen::height())});
}

Vector2 Camera::ScreenToViewportPoint(Vector2 screen) const {
    return {screen.x / Screen::width(), screen.y / Screen::height()};
}

Rect Camera::worldRect() const {
    Vector2 size = viewSize(), c = position();
    return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}

}  // namespace engine
