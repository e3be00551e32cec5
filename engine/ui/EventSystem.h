// EventSystem: runs the interface each tick: lays the canvases out and turns the
// pointer into button presses and clicks. It adds itself to the runtime when the
// first canvas is made, so headless runs get clicks without a renderer.
#pragma once

#include "engine/runtime/Runtime.h"

namespace engine {

class Graphic;
class Button;

class EventSystem : public RuntimeModule {
public:
    /// The module of the current runtime, added if missing.
    static EventSystem& Ensure();
    /// Whether the pointer was over an interface element that takes hits at the last
    /// tick it was pressed, dragged or released.
    static bool IsPointerOverGameObject();
    /// Whether the pointer's current gesture began on an element of a canvas that holds
    /// the pointer (an overlay over the game); true until the next press elsewhere.
    static bool PressHeldByOverlay();

    /// The topmost element that takes hits at a screen point, or nullptr.
    static Graphic* Raycast(Vector2 screen);

    /// A button going away stops being the pressed one.
    void Forget(const Button* button);
    /// The button a hit on `graphic` goes to: the nearest live one up its tree.
    static Button* ButtonFor(Graphic* graphic);

    void BeginTick() override;
    void EndTick() override;
    void OnObjectFreed(GameObject& object) override;

private:
    Button* pressed_ = nullptr;
    bool overUI_ = false;
    bool pressOnOverlay_ = false;
};

}  // namespace engine
