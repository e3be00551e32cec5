// BubbleTimePoison: the decoration of a TimePoison bubble holding its countdown text.
#pragma once

#include "engine/runtime/Behaviour.h"

namespace engine {
class TextMesh;
}

namespace board {

class Bubble;

class BubbleTimePoison : public engine::Behaviour {
public:
    engine::TextMesh* numberPoisonTxt = nullptr;
    Bubble* bubbleParent = nullptr;
};

}  // namespace board
