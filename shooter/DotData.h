// DotData: the dots of the launcher's aim line — their kinds, one live dot, and the
// designer's pictures per kind.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace shooter {

/// Normal: the dot follows the loaded bubble's colour; Special: booster bubbles.
enum class DotType : std::int32_t {
    Normal = 0,
    Special = 1,
};

/// One dot picture: a sprite and the tint it is drawn with.
struct DotSprite {
    engine::Sprite sprite;
    engine::Color tint = engine::Color::White();
};

/// Designer data of a dot kind. For Normal, one entry per bubble colour (colour - 1);
/// for Special only entry 0 is used.
struct DotData {
    DotType type = DotType::Normal;
    std::vector<DotSprite> listSprite;
};

/// A dot of the aim line; `distance` is its place along the line from the launcher.
struct Dot {
    engine::Transform* dot = nullptr;
    engine::SpriteRenderer* render = nullptr;
    float distance = 0.f;
    DotType type = DotType::Normal;
};

/// The game's own dots: the round dot picture tinted in each bubble colour, and a
/// golden one for boosters.
std::vector<DotData> DefaultDotDatas();

}  // namespace shooter
