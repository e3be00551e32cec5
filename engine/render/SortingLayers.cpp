/*
 * Keeps a table of named layers whose index is the layer's id and whose order value decides
 * drawing order. Register adds a name or changes its order, and OrderOf turns an id into the sort
 * key the renderer uses.
 */
#include "engine/render/SortingLayers.h"

#include <vector>

namespace engine {
namespace {

struct Layer {
    std::string name;
    int order;
};

std::vector<Layer>& Layers() {
    static std::vector<Layer> layers{{"Default", 0}, {"Effect", 100}, {"UI", 200}};
    return layers;
}

}  // namespace

int SortingLayers::Register(std::string_view name, int order) {
    auto& layers = Layers();
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) {
            // A known name keeps its id, so ids already handed out stay valid.
            layers[i].order = order;
            return static_cast<int>(i);
        }
    layers.push_back({std::string(name), order});
    return static_cast<int>(layers.size() - 1);
}

int SortingLayers::IdOf(std::string_view name) {
    auto& layers = Layers();
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

int SortingLayers::OrderOf(int id) {
    auto& layers = Layers();
    // An unknown id, such as the -1 from IdOf, sorts at 0, the order Default starts with.
    return id >= 0 && id < static_cast<int>(layers.size())
               ? layers[static_cast<std::size_t>(id)].order
               : 0;
}

const std::string& SortingLayers::NameOf(int id) {
    auto& layers = Layers();
    if (id < 0 || id >= static_cast<int>(layers.size())) return layers[0].name;
    return layers[static_cast<std::size_t>(id)].name;
}

void SortingLayers::Reset() {
    // Ids from 3 up lose their layer here and take the fallbacks of OrderOf and NameOf until
    // registered again.
    Layers() = {{"Default", 0}, {"Effect", 100}, {"UI", 200}};
}

}  // namespace engine
