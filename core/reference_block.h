// The registry of piece templates, the block template, skins, upgrade effects and trail
// colours, loaded once from the packaged resource "ReferenceBlock". One live instance per
// process: the first registers itself, a later one removes itself, and it survives screen
// changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/const.h"
#include "core/board_rules.h"
#include "platform/runtime/prefab.h"
#include "platform/runtime/singleton.h"
#include "platform/storage/json_mapper.h"

namespace bf {

class BlockSkinData;
class BlockUpgradeData;
struct BlockClearEffect;
struct Sprite;

// An authored piece: its shape (five strings of five, '#' a block), the matrix cell laid on
// the anchor in the fit test, its colour (Unset: every block its own random colour) and tier.
struct PieceTemplate {
    int id = 0;
    std::string name;
    std::vector<std::string> matrix;
    std::vector<int> pivot{2, 2};
    BlockColor color = BlockColor::Unset;
    PieceDifficulty difficulty = PieceDifficulty::Easy;

    ShapeMatrix Shape() const;
    int PivotX() const { return pivot.size() > 0 ? pivot[0] : 2; }
    int PivotY() const { return pivot.size() > 1 ? pivot[1] : 2; }
    // Matrix cells (x, y) of the blocks in block order (reading order).
    std::vector<std::pair<int, int>> BlockCells() const;
    // What makes the template unusable: (key path, what is wrong); empty when it can be dealt.
    std::vector<std::pair<std::string, std::string>> Faults() const;
};
BF_JSON_RECORD(PieceTemplate, id, name, matrix, pivot, color, difficulty)

struct ReferenceBlockData {
    float tileSizeDefault = 0.72f;
    int blockSkinCount = 1;
    std::vector<std::vector<std::string>> trailGradients;  // per plain colour: start and end colour
    std::vector<PieceTemplate> pieceList;

    // Checks the file's rules, reporting each fault as a content fault of `file`; the ids of
    // templates that cannot be dealt.
    std::vector<int> Check(std::string_view file) const;
};
BF_JSON_RECORD(ReferenceBlockData, tileSizeDefault, blockSkinCount, trailGradients, pieceList)

// Parses "#RRGGBB" or "#RRGGBBAA"; white for anything else.
Color ParseHexColor(const std::string& text);

class ReferenceBlock : public Singleton<ReferenceBlock> {
public:
    static ReferenceBlock& Instance();

    ReferenceBlockData data;

    const std::vector<PieceTemplate>& pieceList() const { return data.pieceList; }
    // Entry id − 1 (id 0 gives entry 0 too); an id past the list is a data fault: logged, last entry.
    const PieceTemplate& GetPiece(int id) const;
    int BlockCount(int id) const;
    int PieceCount() const { return static_cast<int>(data.pieceList.size()); }
    // A template the loading check let through (an id of the list, not refused).
    bool IsDealable(int id) const;

    // Skins and upgrades (the item catalogue's definitions, the player's choices).
    const BlockSkinData* GetBlockSkin(int id) const;
    Sprite GetBlockSprite(BlockColor color) const;
    const BlockUpgradeData* GetBlockUpgradeData(BlockColor color) const;
    int GetUsingUpgradeId(BlockColor color) const;
    // The clear effect of the colour at the player's upgrade level, or null.
    const Prefab* GetDestroyBlockEffect(BlockColor color) const;

    // Trail colours of a plain colour (entry colour − 1).
    std::pair<Color, Color> GetGradient(BlockColor color) const;
    static int GetBlockColorId(BlockColor color) { return static_cast<int>(color); }
    static std::string BlockColorStringName(BlockColor color);

protected:
    void Awake() override;

private:
    friend void RegisterReferenceBlockPrefab();
    std::vector<int> m_Refused;  // ids of templates whose faults were reported at loading
};

void RegisterReferenceBlockPrefab();

}  // namespace bf
