// SortingLayers: the named drawing layers and their order. "Default", "Effect"
// and "UI" exist from the start; scenes may register more.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct SortingLayers {
    /// Adds a layer drawn at `order` (Default 0, Effect 100, UI 200); re-registering
    /// a name moves it. Returns the layer's id.
    static int Register(std::string_view name, int order);
    /// The id of a layer; -1 when no layer has this name.
    static int IdOf(std::string_view name);
    /// Drawing order of a layer id (lower first); 0 for an unknown id.
    static int OrderOf(int id);
    static const std::string& NameOf(int id);
    /// Back to the three built-in layers.
    static void Reset();
    static constexpr int kDefault = 0;
};

}  // namespace engine
