/*
 * Holds one process-wide list of layer names and translates between a name and its position.
 * Drawables store the position, so replacing the list changes which layer a stored id means.
 */
#include "platform/render/sorting_layers.h"

#include "platform/runtime/log.h"

namespace bf {
namespace {
std::vector<std::string>& List() {
    static std::vector<std::string> names{"Background", "Default", "Board", "Piece", "PieceDrag", "Effects", "UI"};
    return names;
}
}  // namespace

const std::vector<std::string>& SortingLayers::Names() { return List(); }

// An empty list is refused, so position 0 exists for DefaultID to fall back on.
void SortingLayers::Set(std::vector<std::string> names) {
    if (names.empty()) {
        Log::Error("SortingLayers.Set: the list is empty; kept the old one");
        return;
    }
    List() = std::move(names);
}

int SortingLayers::NameToID(std::string_view name) {
    auto& names = List();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    Log::Error("SortingLayers: no layer named '{}'", name);
    return DefaultID();
}

std::string SortingLayers::IDToName(int id) {
    auto& names = List();
    // An id outside the list gives an empty name and logs nothing.
    return id >= 0 && id < static_cast<int>(names.size()) ? names[id] : std::string();
}

int SortingLayers::DefaultID() {
    auto& names = List();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == "Default") return static_cast<int>(i);
    // A replaced list may have no "Default"; the backmost layer then stands in.
    return 0;
}

}  // namespace bf
