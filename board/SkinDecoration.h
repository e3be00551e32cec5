// ChangeBubble and BubbleAddBubble: decorations that show one picture per colour,
// picked by the skin order (Blue, Cyan, Red, Yellow, Green, Pink, Purple).
#pragma once

#include <array>
#include <string>

#include "board/BubbleType.h"
#include "board/DecorationAnim.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class SpriteRenderer;
}

namespace board {

class ChangeBubble : public engine::Behaviour {
public:
    std::array<std::string, 7> bubbleColors{};
    engine::SpriteRenderer* bubbleRender = nullptr;

    /// The picture of `color` by the skin order (a random one for a colour without a skin).
    const std::string& InitSkinData(BubbleColor color) const;
};

class BubbleAddBubble : public DecorationAnim {
public:
    std::array<std::string, 7> bubbleColors{};
    engine::SpriteRenderer* bubbleRender = nullptr;

    /// Shows the picture of `color` and clears the decoration's rotation.
    void InitSkinData(BubbleColor color);

    void OnEnable() override;

private:
    engine::Routine StartIdle();
};

}  // namespace board
