/*
 * Loads the piece templates and trail colours from a data record, checks them, and answers lookups
 * of shapes, skins, sprites and break effects. The single instance is built through its prefab on
 * first use, and the check runs right after the load. A template with faults keeps its place in
 * the list, since ids are positions, and is only barred from being dealt. Sprites and effects
 * follow the current user's chosen skin and upgrade levels, read anew at each call.
 */
#include "core/reference_block.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/clear_effect.h"
#include "platform/runtime/prefab.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "platform/storage/resources.h"

namespace bf {

// Missing rows and short rows read as empty and anything past 5 x 5 is dropped, so this also works
// on a template that Faults would refuse.
ShapeMatrix PieceTemplate::Shape() const {
    ShapeMatrix m{};
    for (int y = 0; y < 5 && y < static_cast<int>(matrix.size()); ++y)
        for (int x = 0; x < 5 && x < static_cast<int>(matrix[y].size()); ++x) m[y][x] = matrix[y][x] == '#' ? 1 : 0;
    return m;
}

std::vector<std::pair<int, int>> PieceTemplate::BlockCells() const {
    std::vector<std::pair<int, int>> cells;
    const ShapeMatrix m = Shape();
    // Cells come row by row, left to right: "##..." above ".#..." gives (0,0), (1,0), (1,1). The
    // loss review pairs a piece's blocks with its cells by this order, so changing it would
    // misplace what the blocks carry.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (m[y][x] >= 1) cells.emplace_back(x, y);
    return cells;
}

// Gathers the faults as key and message instead of stopping at the first, so a data file can be
// mended in one go.
std::vector<std::pair<std::string, std::string>> PieceTemplate::Faults() const {
    std::vector<std::pair<std::string, std::string>> faults;
    auto fault = [&](std::string key, std::string what) { faults.emplace_back(std::move(key), std::move(what)); };
    // Turns false on a malformed matrix, which then skips the tests on the shape itself and avoids
    // follow-on faults.
    bool square = matrix.size() == 5;
    for (std::size_t y = 0; y < matrix.size(); ++y) {
        if (matrix[y].size() != 5 || matrix[y].find_first_not_of("#.") != std::string::npos) {
            fault(fmt::format("matrix[{}]", y), fmt::format("\"{}\" is not five of '#' and '.'", matrix[y].substr(0, 16)));
            square = false;
        }
    }
    if (matrix.size() != 5) fault("matrix", fmt::format("{} rows where 5 belong", matrix.size()));
    if (square && BlockCells().empty()) fault("matrix", "the piece has no blocks");
    if (pivot.size() != 2) {
        fault("pivot", fmt::format("{} numbers where 2 (x, y) belong", pivot.size()));
    } else if (PivotX() < 0 || PivotX() > 4 || PivotY() < 0 || PivotY() > 4) {
        fault("pivot", fmt::format("({}, {}) lies outside the 5 x 5 matrix", PivotX(), PivotY()));
    } else if (square && !BlockCells().empty()) {
        // The fit test lays the pivot on a board cell, so it must lie within the shape's bounds
        // in every turn, or placements near the edges would never be found.
        ShapeMatrix m = Shape();
        // The pivot stays put while the matrix turns. A full row at y = 0 with pivot (2, 0) passes
        // unturned, but one turn makes it a column at the matrix edge, which leaves x = 2 outside.
        // The first failing turn is enough to report.
        for (int turn = 0; turn < 4; ++turn, m = RotateClockwise(m)) {
            int minX = 5, maxX = -1, minY = 5, maxY = -1;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    if (m[y][x]) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            if (PivotX() < minX || PivotX() > maxX || PivotY() < minY || PivotY() > maxY) {
                fault("pivot", fmt::format("({}, {}) lies outside the shape turned {} times", PivotX(), PivotY(), turn));
                break;
            }
        }
    }
    if (color < BlockColor::Unset || color >= BlockColor::Diamond)
        fault("color", fmt::format("{} is not 0 (random) or a plain colour 1 to 4", static_cast<int>(color)));
    if (difficulty < PieceDifficulty::Easy || difficulty > PieceDifficulty::Hard)
        fault("difficulty", fmt::format("{} is not 0, 1 or 2", static_cast<int>(difficulty)));
    return faults;
}

// Returns the ids that must not be dealt. Only faults of a template itself put it on that list;
// the other problems, a wrong id among them, are reported and the data is used as it is.
std::vector<int> ReferenceBlockData::Check(std::string_view file) const {
    // Written as a negation so that a NaN fails the test too.
    if (!(tileSizeDefault > 0)) Resources::ReportFault(file, "tileSizeDefault", "must be above 0");
    if (blockSkinCount < 1) Resources::ReportFault(file, "blockSkinCount", "must be at least 1");
    if (trailGradients.size() != 4) Resources::ReportFault(file, "trailGradients", fmt::format("{} entries where 4 (one per plain colour) belong", trailGradients.size()));
    for (std::size_t i = 0; i < trailGradients.size(); ++i) {
        if (trailGradients[i].size() != 2) Resources::ReportFault(file, fmt::format("trailGradients[{}]", i), "needs a start and an end colour");
        for (std::size_t k = 0; k < trailGradients[i].size(); ++k) {
            const std::string& c = trailGradients[i][k];
            // The length is tested first, so c[0] is not read from an empty string.
            if ((c.size() != 7 && c.size() != 9) || c[0] != '#' || c.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
                Resources::ReportFault(file, fmt::format("trailGradients[{}][{}]", i, k), "is not \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
    }
    if (pieceList.empty()) Resources::ReportFault(file, "pieceList", "holds no piece template");
    std::vector<int> refused;
    for (std::size_t i = 0; i < pieceList.size(); ++i) {
        const PieceTemplate& t = pieceList[i];
        const std::string at = fmt::format("pieceList[{}]", i);
        // Pieces are found by position: id k is entry k - 1.
        if (t.id != static_cast<int>(i) + 1) Resources::ReportFault(file, at + ".id", fmt::format("{} where {} belongs (ids count from 1 in order)", t.id, i + 1));
        const auto faults = t.Faults();
        for (const auto& [key, what] : faults) Resources::ReportFault(file, at + "." + key, what + "; the piece is not dealt");
        // Refused by position, not by the id written in the file, because GetPiece and IsDealable
        // count by position.
        if (!faults.empty()) refused.push_back(static_cast<int>(i) + 1);
    }
    return refused;
}

// Malformed text gives white, so a bad entry in the data still yields a colour to draw with.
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
        // Eight digits are the most that get here, and they just fill 32 bits.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    if (text.size() == 7) return Color::Hex(value);
    // The last two digits are the alpha: "#FF000080" splits into FF0000 and 0x80, which is 128 /
    // 255 or about 0.5.
    return Color::Hex(value >> 8, static_cast<float>(value & 0xff) / 255.f);
}

void RegisterReferenceBlockPrefab() {
    Prefabs::Register({"ReferenceBlock", [](GameObject& root) {
                           auto* registry = root.AddComponent<ReferenceBlock>();
                           // A file that does not load is reported by the reader; the game then has no pieces.
                           if (Resources::LoadRecord("ReferenceBlock", registry->data))
                               registry->m_Refused = registry->data.Check("ReferenceBlock.json");
                       }});
}

// Instantiating the prefab is what sets the instance, through ClaimInstance in Awake, so it can be
// dereferenced straight after.
ReferenceBlock& ReferenceBlock::Instance() {
    if (!instance) {
        RegisterReferenceBlockPrefab();
        Instantiate(*Prefabs::Find("ReferenceBlock"));
    }
    return *instance;
}

void ReferenceBlock::Awake() { ClaimInstance(); }

// Gives a template for whatever id is asked. Id 0 means the first one, and an id out of range is
// logged and clamped: with 20 templates, id 25 becomes index 24 and then 19, the last. An empty
// list yields a shared blank template. Callers that must know whether an id is real should ask
// IsDealable.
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

// Stricter than GetPiece: id 0 and ids past the end are turned down here, as are the templates
// refused by the check.
bool ReferenceBlock::IsDealable(int id) const {
    return id >= 1 && id <= PieceCount() && std::find(m_Refused.begin(), m_Refused.end(), id) == m_Refused.end();
}

int ReferenceBlock::BlockCount(int id) const { return static_cast<int>(GetPiece(id).BlockCells().size()); }

// Falls back to the default gem skin, which may fail to load as well, so callers must be ready for
// null.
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
    // Upgrade levels count from 1 and effects from 0, so level 3 gives 2; a level of 0 is held at
    // 0.
    return std::max(0, User::data().GetCurrentBlockUpgradeLevel(static_cast<int>(color)) - 1);
}

const Prefab* ReferenceBlock::GetDestroyBlockEffect(BlockColor color) const {
    const BlockUpgradeData* upgrade = GetBlockUpgradeData(color);
    if (!upgrade || upgrade->destroyBlockEffects.empty()) return nullptr;
    // A level beyond the listed effects keeps the last one: index 4 with three effects becomes 2.
    const int index = std::min(GetUsingUpgradeId(color), static_cast<int>(upgrade->destroyBlockEffects.size()) - 1);
    return &ClearEffectPrefab(upgrade->destroyBlockEffects[index]);
}

std::pair<Color, Color> ReferenceBlock::GetGradient(BlockColor color) const {
    const int index = static_cast<int>(color) - 1;
    // Unset gives index -1 and so lands here, as does a colour with no complete entry; the trail
    // then fades from white to clear.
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
