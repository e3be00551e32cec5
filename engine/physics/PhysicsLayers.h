// PhysicsLayers: the named physics layers (up to 32) of the whole game and the
// matrix of which layers collide. An object's layer is GameObject::layer; a layer
// mask has bit n set for layer n. Layer 0 is "Default"; every pair collides until
// told otherwise. Depends only on the standard library.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct PhysicsLayers {
    static constexpr int kMaxLayers = 32;
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    /// The layer named `name`, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The name of `layer`; empty for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    /// Names `layer` (0..31); an empty name frees it. False for a bad index.
    static bool SetLayerName(int layer, std::string name);
    /// The layer named `name`, naming the first free layer if there is none; -1 when all are taken.
    static int AddLayer(std::string_view name);
    /// The mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);

    /// Whether objects on layers `a` and `b` touch each other.
    static bool GetCollision(int a, int b);
    static void SetCollision(int a, int b, bool collide);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true) {
        SetCollision(a, b, !ignore);
    }
    /// The mask of layers that collide with `layer`.
    static std::uint32_t CollisionMask(int layer);

    /// Counts matrix changes, so that worlds refilter their contacts when it moves.
    static std::uint32_t version();
    /// Back to "Default" only and a matrix where everything collides (tests).
    static void Reset();
};

}  // namespace engine
