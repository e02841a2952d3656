// Sorting layers in drawing order, back to front. A layer's id is its place in the list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bf {

class SortingLayers {
public:
    // "Background", "Default", "Board", "Piece", "PieceDrag", "Effects", "UI".
    static const std::vector<std::string>& Names();
    static void Set(std::vector<std::string> names);
    // The id of the named layer; an unknown name logs an error and gives "Default".
    static int NameToID(std::string_view name);
    static std::string IDToName(int id);
    static int DefaultID();
};

}  // namespace bf
