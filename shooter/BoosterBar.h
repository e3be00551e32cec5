// BoosterBar: the in-game booster bar beside the launcher, as the launcher and the
// booster character see it. The bar (a screen of the level) implements it and hands
// itself to the launcher when it is created; without a bar there is never a booster.
#pragma once

#include <cstdint>

#include "board/BulletTypes.h"

namespace shooter {

class IBoosterBar {
public:
    virtual ~IBoosterBar() = default;
    /// The bar is full and a booster is on offer.
    virtual bool BoosterReady() const = 0;
    /// The booster on offer (Rainbow, Shuriken or Fireball).
    virtual board::BulletType CurrentBoosterType() const = 0;
    /// Charges the bar by `numRefill` steps (a landed shot charges one).
    virtual void RefillBoosterBar(std::int32_t numRefill) = 0;
    /// The player tapped the booster slot.
    virtual void UseAdsBooster() = 0;
};

}  // namespace shooter
