/*
 * Turns mouse and touch events into a single pointer, read once per tick through TakeSample.
 * Handle converts positions to a bottom-left origin and passes button and finger changes to Press
 * and Release. A release that arrives before its press was sampled is held back, so even a quick
 * tap is seen as pressed for one tick.
 */
#include "engine/platform/WindowInput.h"

#include <SDL.h>

namespace engine {

void WindowInput::Press(Vector2 p) {
    current_.pressed = true;
    current_.position = p;
    pressedThisTick_ = true;
    // A new press before the next sample cancels the held release, so tap and press merge into
    // one.
    releasePending_ = false;
}

void WindowInput::Release(Vector2 p) {
    if (pressedThisTick_) {
        // The game has not seen this press yet: it gets one tick pressed first.
        releasePending_ = true;
        releaseAt_ = p;
        return;
    }
    current_.pressed = false;
    current_.position = p;
}

void WindowInput::Handle(const SDL_Event& e, int w, int h) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also sends touches as mouse events under this id; skipping them keeps a finger
            // from counting twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (!touchActive_) Press({float(e.button.x), float(h - e.button.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (!touchActive_ && (current_.pressed || releasePending_))
                Release({float(e.button.x), float(h - e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || touchActive_) break;
            // While a release is held back, the position stays where the press was.
            if (!releasePending_) current_.position = {float(e.motion.x), float(h - e.motion.y)};
            break;
        case SDL_FINGERDOWN:
            // The first finger owns the pointer until it lifts; others, and touches during a mouse
            // press, are ignored.
            if (touchActive_ || current_.pressed) break;
            touchActive_ = true;
            finger_ = e.tfinger.fingerId;
            // Finger positions run from 0 to 1 from the top: y = 0.25 at height 800 becomes 600.
            Press({e.tfinger.x * w, (1.f - e.tfinger.y) * h});
            break;
        case SDL_FINGERMOTION:
            if (touchActive_ && e.tfinger.fingerId == finger_ && !releasePending_)
                current_.position = {e.tfinger.x * w, (1.f - e.tfinger.y) * h};
            break;
        case SDL_FINGERUP:
            if (!touchActive_ || e.tfinger.fingerId != finger_) break;
            touchActive_ = false;
            Release({e.tfinger.x * w, (1.f - e.tfinger.y) * h});
            break;
        default:
            break;
    }
}

PointerSample WindowInput::TakeSample() {
    // Copied before the held release is applied: this tick gets the press, the next one the
    // release at releaseAt_.
    PointerSample s = current_;
    pressedThisTick_ = false;
    if (releasePending_) {
        releasePending_ = false;
        current_.pressed = false;
        current_.position = releaseAt_;
    }
    return s;
}

}  // namespace engine
