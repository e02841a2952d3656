/*
 * Keeps a process-wide map from a name to a list of sprites, filled with two entries on first use.
 * Registering a name again replaces its whole list.
 */
#include <map>

#include "platform/render/sprite.h"

namespace bf {
namespace {
std::map<std::string, std::vector<Sprite>, std::less<>>& Atlas() {
    static std::map<std::string, std::vector<Sprite>, std::less<>> atlas{
        {"diamond", {Sprite("Sprites/UI/diamond.svg")}},
        {"ads", {Sprite("Sprites/UI/ads.svg")}},
    };
    return atlas;
}
}  // namespace

void SpriteAtlas::Register(std::string name, Sprite sprite) { Atlas()[std::move(name)] = {std::move(sprite)}; }

void SpriteAtlas::Register(std::string name, std::vector<Sprite> sprites) { Atlas()[std::move(name)] = std::move(sprites); }

// The pointer leads into the stored list, so don't keep it across a Register of the same name.
const Sprite* SpriteAtlas::Find(std::string_view name, int index) {
    auto& atlas = Atlas();
    auto it = atlas.find(name);
    if (it == atlas.end() || index < 0 || index >= static_cast<int>(it->second.size())) return nullptr;
    return &it->second[static_cast<size_t>(index)];
}

}  // namespace bf
