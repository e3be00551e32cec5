// BurstEffect: a pooled particle burst drawn as a small fixed set of sprites. Each
// time its object is shown it replays from the start: particles fly out from the
// centre, fall, spin, grow or shrink and fade. The sprites are made once, when the
// burst is first shown; a replay allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "board/art/BubbleArt.h"
#include "engine/core/Math.h"
#include "engine/runtime/Behaviour.h"

namespace engine {
class SpriteRenderer;
}

namespace board {

/// One group of alike particles of a burst.
struct BurstLayer {
    art::Particle particle = art::Particle::Droplet;
    int count = 8;
    engine::Color color = engine::Color::White();
    /// Outward speed range, world units per second.
    float speedMin = 1.5f;
    float speedMax = 3.f;
    /// Drawn size in world units at the start and the end of a particle's life.
    float sizeStart = 0.25f;
    float sizeEnd = 0.08f;
    /// Seconds a particle is seen.
    float life = 0.45f;
    /// Downward acceleration, world units per second squared.
    float gravity = 0.f;
    /// Spin range in degrees per second (random sign).
    float spin = 0.f;
    /// Distance from the centre where particles start.
    float startRadius = 0.2f;
    float alphaStart = 1.f;
    float alphaEnd = 0.f;
    /// Spread evenly around the circle instead of at random angles.
    bool even = false;
    /// Start this many seconds after the burst.
    float delay = 0.f;
};

struct BurstStyle {
    std::vector<BurstLayer> layers;
    int sortingOrder = 10;
};

class BurstEffect : public engine::Behaviour {
public:
    explicit BurstEffect(BurstStyle style, std::uint32_t seed = 1);

    /// Seconds until every particle has faded.
    float length() const { return length_; }
    float elapsed() const { return elapsed_; }
    /// Sprites made so far (none until the burst is first shown).
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Live {
        engine::SpriteRenderer* sprite;
        int layer;
        engine::Vector2 start;
        engine::Vector2 velocity;
        float spin;
    };
    void MakeParticles();
    void Restart();
    void Apply(Live& p);
    float Rand();

    BurstStyle style_;
    std::vector<Live> particles_;
    float elapsed_ = 0.f;
    float length_ = 0.f;
    std::uint32_t state_;
    bool made_ = false;
};

}  // namespace board
