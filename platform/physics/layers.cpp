/*
 * Keeps one table of 32 layer names, shared by all callers, and turns names into layer numbers and
 * bit masks. The table is filled with the built-in names on first use, and SetName changes what
 * later lookups find.
 */
#include "platform/physics/layers.h"

#include <array>

#include "platform/runtime/log.h"

namespace bf {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[Layers::Default] = "Default";
        n[1] = "TransparentFX";
        n[Layers::IgnoreRaycast] = "Ignore Raycast";
        n[Layers::UI] = "UI";
        n[Layers::Board] = "Board";
        n[Layers::Piece] = "Piece";
        n[Layers::Booster] = "Booster";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& names = Names();
    // Unnamed slots are skipped, so they cannot match; if two layers share a name, the lower
    // number wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Layers::LayerToName(int layer) { return layer >= 0 && layer < 32 ? Names()[layer] : std::string(); }

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) {
        Log::Error("Layers.SetName: layer {} is outside 0..31", layer);
        return;
    }
    Names()[layer] = std::move(name);
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        const int layer = NameToLayer(n);
        // An unknown name adds no bits. With the built-in names, Board and Piece give 256 | 512 =
        // 768.
        if (layer < 0) Log::Error("Layers.GetMask: no layer named '{}'", n);
        else mask |= Mask(layer);
    }
    return mask;
}

}  // namespace bf
