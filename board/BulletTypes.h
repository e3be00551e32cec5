// BulletTypes: the kind and the state of the launcher's bubble, shared by the bullet,
// the next-bubble queue and the board's shot pipeline without pulling in the bullet.
#pragma once

#include <cstdint>

namespace board {

/// What the launcher holds: an ordinary bubble or one of the three boosters.
enum class BulletType : std::int32_t {
    Normal = 0,
    Rainbow = 1,
    Shuriken = 2,
    Fireball = 3,
    None = 4,
};

/// Stop: at rest (in the hand or in its slot); Move: flying or jumping; Wait: landed,
/// missed or being swapped.
enum class BulletState : std::int32_t {
    Stop = 0,
    Move = 1,
    Wait = 2,
};

/// Rainbow, Shuriken and Fireball.
constexpr bool IsSpecialBooster(BulletType type) {
    return type == BulletType::Rainbow || type == BulletType::Shuriken ||
           type == BulletType::Fireball;
}

}  // namespace board
