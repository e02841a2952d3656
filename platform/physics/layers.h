// Object layers by name. A layer is a number 0..31 on a GameObject; masks are bit sets of layers.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace bf {

struct Layers {
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int UI = 5;
    static constexpr int Board = 8;
    static constexpr int Piece = 9;
    static constexpr int Booster = 10;
    static constexpr int kAll = ~0;
    // Every layer but "Ignore Raycast": what ray casts and the pointer see by default.
    static constexpr int kDefaultMask = ~(1 << IgnoreRaycast);

    // -1 when no layer has the name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed layer.
    static std::string LayerToName(int layer);
    static void SetName(int layer, std::string name);
    // The mask of the named layers; unknown names are skipped with an error line.
    static int GetMask(std::initializer_list<std::string_view> names);
    static constexpr int Mask(int layer) { return layer >= 0 && layer < 32 ? (1 << layer) : 0; }
};

}  // namespace bf
