/*
 * Keeps one table of layer names and collision rows for the whole process, built on first use and
 * changed in place. Names and rows are both indexed by layer number. Changes to the matrix raise a
 * version number that PhysicsWorld compares before each step; renaming a layer does not raise it.
 */
#include "engine/physics/PhysicsLayers.h"

#include <array>

namespace engine {

namespace {

struct LayerTable {
    std::array<std::string, PhysicsLayers::kMaxLayers> names;
    std::array<std::uint32_t, PhysicsLayers::kMaxLayers> matrix{};  // bit b of row a: a meets b
    std::uint32_t version = 1;
    LayerTable() { Reset(); }
    void Reset() {
        for (auto& n : names) n.clear();
        names[0] = "Default";
        matrix.fill(PhysicsLayers::kAllLayers);
        // Raised, not set back to 1, so worlds that remember an older number notice the reset too.
        ++version;
    }
};

LayerTable& Table() {
    static LayerTable table;
    return table;
}

bool Valid(int layer) {
    return layer >= 0 && layer < PhysicsLayers::kMaxLayers;
}
// Reads with a bad index fall back to layer 0, whereas SetCollision ignores such a call.
int Clamp(int layer) {
    return Valid(layer) ? layer : 0;
}

}  // namespace

int PhysicsLayers::NameToLayer(std::string_view name) {
    // Free slots hold empty strings; without this check an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    const auto& names = Table().names;
    for (int i = 0; i < kMaxLayers; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& PhysicsLayers::LayerToName(int layer) {
    static const std::string none;
    return Valid(layer) ? Table().names[static_cast<std::size_t>(layer)] : none;
}

bool PhysicsLayers::SetLayerName(int layer, std::string name) {
    if (!Valid(layer)) return false;
    Table().names[static_cast<std::size_t>(layer)] = std::move(name);
    return true;
}

int PhysicsLayers::AddLayer(std::string_view name) {
    if (name.empty()) return -1;
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    auto& names = Table().names;
    // Starts at 1, so layer 0 is not handed out even if its name was cleared.
    for (int i = 1; i < kMaxLayers; ++i) {
        if (names[static_cast<std::size_t>(i)].empty()) {
            names[static_cast<std::size_t>(i)] = std::string(name);
            return i;
        }
    }
    return -1;
}

std::uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

bool PhysicsLayers::GetCollision(int a, int b) {
    return (Table().matrix[static_cast<std::size_t>(Clamp(a))] >> Clamp(b)) & 1u;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    if (!Valid(a) || !Valid(b)) return;
    auto& m = Table().matrix;
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    // Both rows change, which keeps the matrix symmetric: for layers 2 and 5, bit 5 of row 2 and
    // bit 2 of row 5.
    if (collide) {
        m[ua] |= 1u << b;
        m[ub] |= 1u << a;
    } else {
        m[ua] &= ~(1u << b);
        m[ub] &= ~(1u << a);
    }
    ++Table().version;
}

std::uint32_t PhysicsLayers::CollisionMask(int layer) {
    return Table().matrix[static_cast<std::size_t>(Clamp(layer))];
}

std::uint32_t PhysicsLayers::version() {
    return Table().version;
}

void PhysicsLayers::Reset() {
    Table().Reset();
}

}  // namespace engine
