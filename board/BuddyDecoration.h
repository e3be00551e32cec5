// The buddy decorations: FlyBuddy (winged buddy), ColorBuddy (a buddy in a colour's
// skin) and RotateBuddy (the buddy at the centre of a rotating board). Drawing only:
// they idle with a random rhythm and play their collect clip when freed.
#pragma once

#include <array>
#include <string>

#include "board/BubbleType.h"
#include "board/DecorationAnim.h"
#include "engine/routine/Routine.h"

namespace engine {
class SpriteRenderer;
}

namespace board {

class BuddyDecoration : public DecorationAnim {
public:
    enum class State { Idle = 0, Collect = 1, None = 2 };

    std::array<std::string, 2> idleAnimNames{"Idle", "Idle2"};
    std::string collectAnim = "Collect";
    State state = State::None;

    /// Stops idling and loops the collect clip.
    void StartCollectAnim();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine IdleLoop();
    engine::RoutineHandle idle_;
};

class FlyBuddy : public BuddyDecoration {};

class RotateBuddy : public BuddyDecoration {};

class ColorBuddy : public BuddyDecoration {
public:
    /// Skin pictures by skin order (Blue, Cyan, Red, Yellow, Green, Pink, Purple).
    std::array<std::string, 7> skinNames{};
    engine::SpriteRenderer* skinRender = nullptr;

    /// Shows the skin of `typeItem` (a random skin for a colour without one), drawn on
    /// sorting layer "Default" at order -10.
    void InitSkinData(BubbleColor typeItem);
    int skinIndex() const { return skinIndex_; }

private:
    int skinIndex_ = -1;
};

}  // namespace board
