#include "core/reference_block.h"

#include <algorithm>

#include "core/clear_effect.h"
#include "platform/runtime/prefab.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "platform/storage/resources.h"

namespace bf {

ShapeMatrix PieceTemplate::Shape() const {
    ShapeMatrix m{};
    for (int y = 0; y < 5 && y < static_cast<int>(matrix.size()); ++y)
        for (int x = 0; x < 5 && x < static_cast<int>(matrix[y].size()); ++x) m[y][x] = matrix[y][x] == '#' ? 1 : 0;
    return m;
}

std::vector<std::pair<int, int>> PieceTemplate::BlockCells() const {
    std::vector<std::pair<int, int>> cells;
    const ShapeMatrix m = Shape();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (m[y][x] >= 1) cells.emplace_back(x, y);
    return cells;
}

Color ParseHexColor(const std::string& text) {
    if (text.size() != 7 && text.size() != 9) return Color::White();
    if (text[0] != '#') return Color::White();
    unsigned value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return Color::White();
        value = value * 16 + static_cast<unsigned>(digit);
    }
    if (text.size() == 7) return Color::Hex(value);
    return Color::Hex(value >> 8, static_cast<float>(value & 0xff) / 255.f);
}

void RegisterReferenceBlockPrefab() {
    Prefabs::Register({"ReferenceBlock", [](GameObject& root) {
                           auto* registry = root.AddComponent<ReferenceBlock>();
                           if (!Resources::LoadRecord("ReferenceBlock", registry->data))
                               Log::Error("ReferenceBlock: the piece catalogue could not be loaded");
                       }});
}

ReferenceBlock& ReferenceBlock::Instance() {
    if (!instance) {
        RegisterReferenceBlockPrefab();
        Instantiate(*Prefabs::Find("ReferenceBlock"));
    }
    return *instance;
}

void ReferenceBlock::Awake() { ClaimInstance(); }

const PieceTemplate& ReferenceBlock::GetPiece(int id) const {
    static const PieceTemplate kNone{};
    const auto& list = data.pieceList;
    if (list.empty()) return kNone;
    int index = id == 0 ? 0 : id - 1;
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Error("ReferenceBlock: no piece template {}", id);
        index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    }
    return list[index];
}

int ReferenceBlock::BlockCount(int id) const { return static_cast<int>(GetPiece(id).BlockCells().size()); }

const BlockSkinData* ReferenceBlock::GetBlockSkin(int id) const {
    if (const BlockSkinData* skin = ReferenceManager::LoadBlockSkin(id)) return skin;
    Log::Error("Skin not found {0}", User::data().skin_block_using);
    return ReferenceManager::LoadBlockSkin(Const::DEFAULT_GEM_SKIN_ID);
}

Sprite ReferenceBlock::GetBlockSprite(BlockColor color) const {
    // Diamonds look the same in every skin.
    const int skinId = color == BlockColor::Diamond ? Const::DEFAULT_GEM_SKIN_ID : User::data().skin_block_using;
    const BlockSkinData* skin = GetBlockSkin(skinId);
    return skin ? skin->GetSprite(color) : Sprite();
}

const BlockUpgradeData* ReferenceBlock::GetBlockUpgradeData(BlockColor color) const {
    return ReferenceManager::Instance().GetBlockUpgradeData(color);
}

int ReferenceBlock::GetUsingUpgradeId(BlockColor color) const {
    if (color == BlockColor::Diamond) return 0;
    return std::max(0, User::data().GetCurrentBlockUpgradeLevel(static_cast<int>(color)) - 1);
}

const Prefab* ReferenceBlock::GetDestroyBlockEffect(BlockColor color) const {
    const BlockUpgradeData* upgrade = GetBlockUpgradeData(color);
    if (!upgrade || upgrade->destroyBlockEffects.empty()) return nullptr;
    const int index = std::min(GetUsingUpgradeId(color), static_cast<int>(upgrade->destroyBlockEffects.size()) - 1);
    return &ClearEffectPrefab(upgrade->destroyBlockEffects[index]);
}

std::pair<Color, Color> ReferenceBlock::GetGradient(BlockColor color) const {
    const int index = static_cast<int>(color) - 1;
    if (index < 0 || index >= static_cast<int>(data.trailGradients.size()) || data.trailGradients[index].size() < 2)
        return {Color::White(), Color::Clear()};
    return {ParseHexColor(data.trailGradients[index][0]), ParseHexColor(data.trailGradients[index][1])};
}

std::string ReferenceBlock::BlockColorStringName(BlockColor color) {
    switch (color) {
        case BlockColor::Red: return "Red";
        case BlockColor::Green: return "Green";
        case BlockColor::Blue: return "Blue";
        case BlockColor::Yellow: return "Yellow";
        case BlockColor::Diamond: return "Diamond";
        default: return "Unset";
    }
}

}  // namespace bf
