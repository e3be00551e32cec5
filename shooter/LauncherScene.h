// LauncherScene: builds the launcher part of the level scene — the launcher with its
// grab circle, character, loaded bubble and trails, the next-bubble queue, the move
// counter, the two ground colliders of falling bubbles and their physics settings —
// and gives every board bubble its falling physics.
#pragma once

namespace engine {
class Scene;
}
namespace board {
class PoolObj;
}

namespace shooter {

class GunController;
struct LauncherValues;
struct PreloadValues;

/// Texture names of the launcher's pictures.
struct LauncherArt {
    static constexpr const char* kBase = "launcher_base";
    static constexpr const char* kHolder = "launcher_holder";
    /// Registers them with the main texture cache (painted when first shown).
    static void Register();
};

/// Builds the launcher objects from their designer values; the launcher enters itself in
/// the level's registry. `pool` (may be null) gets falling physics on every bubble it
/// makes.
GunController* BuildLauncher(engine::Scene& scene, board::PoolObj* pool,
                             const LauncherValues& values, const PreloadValues& preloadValues);

}  // namespace shooter
