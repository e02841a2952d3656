// The board: a width × height grid of cells laid out in world space, and beside it the grid of
// cell records that the saved game holds. Full-line tests, loading, the clear sweep after a
// drop and the grey-out of a lost game.
#pragma once

#include <array>
#include <vector>

#include "core/bit_board.h"
#include "core/board_rules.h"
#include "core/board_tile.h"

namespace bf {

class BlockPiece;

class BoardGrid : public Component {
public:
    const Prefab* boardTileTemplate = &BoardTilePrefab();
    std::vector<std::vector<Ref<BoardTile>>> tilesArray;  // [x][y]
    TileGrid tilesData;                                   // [x][y], the saved game's records
    float tileWidth = 0.72f, tileHeight = 0.72f;
    float tileSizeDefault = 0.72f;
    float boardWidthMeter = 6.3f, boardHeightMeter = 6.3f;
    float tileScale = 1;
    std::vector<int> rowsToClear, columnsToClear;
    Const::NoParamDelegate thunderClearEndHandler;

    int Width() const { return static_cast<int>(tilesArray.size()); }
    int Height() const { return tilesArray.empty() ? 0 : static_cast<int>(tilesArray[0].size()); }
    float TileScale() const { return tileScale; }
    BoardTile* Tile(int x, int y) const;
    // The cell whose square holds the world point, or null: arithmetic from the cells' origin and
    // pitch in the board's frame, where a drag frame would otherwise cast a ray per block.
    BoardTile* TileAt(Vector3 world) const;

    void Setup(int width, int height);
    void LoadData(const TileGrid& pData, bool isLoadFromString);
    // False, with an error line, for a map that is not well formed; the board is then untouched.
    bool LoadFromString(std::string_view mapText);

    bool CheckRow(int row, bool checkGhost) const;
    bool CheckRow(int row, bool checkGhost, int& gemNumber) const;
    bool CheckColumn(int column, bool checkGhost) const;
    bool CheckColumn(int column, bool checkGhost, int& gemNumber) const;
    const std::vector<int>& CheckClearRows();
    const std::vector<int>& CheckClearColumns();
    void HideGlow();
    void OnBoardChange();

    // The taken cells as the rules kernel reads them.
    BitBoard Occupancy() const;
    // The fit test of a piece: answers whether it fits anywhere.
    bool CheckPossibleMove(const BlockPiece& piece, int& possibleX, int& possibleY) const;

    // Ghost preview, line highlight and, when dropping, the blocks put into their cells.
    void CheckClearOnPieceHover(BlockPiece& piece, const std::array<Ref<BoardTile>, 25>& tiles, bool showGhost, bool isDropping);
    void CheckClearBoard(BlockPiece* piece);
    Routine CoClearBoard(Ref<BlockPiece> piece, Vector3 scorePosition);
    // The sweep; adds the diamonds it paid to *gemsPaid (a crossing cell is swept twice, so an
    // iced gem there pays, and a gem pays once whatever the lines through it).
    Routine ClearRowsAndColumns(std::vector<int> rows, std::vector<int> columns, int* gemsPaid = nullptr);

    // A bomb's clear: the square of half-width `range` around the tile, cut at the edges, as a
    // booster clear (no diamonds or colour counts), then the move check and the sound "Boom".
    void OnUseBomb(BoardTile* boardTile, int range, bool forceClear);
    // The cross thunder: the tile's row and column cleared as booster clears, spreading outward
    // one step a wave with a 0.1 s pause after each wave that hit a block. The game waits for it
    // (the wait-for-animation queue) and thunderClearEndHandler is raised at the end.
    void OnUseCrossThunder(BoardTile* tile);
    // Marks the cells a bomb of `range` or a thunder would hit; HideBombRadius removes every mark.
    void ShowBombRadius(BoardTile* boardTile, int range);
    void ShowThunderRadius(BoardTile* boardTile);
    void HideBombRadius();

    // A plain coloured block (type Normal, iced or not) becomes a new time bomb: the cells from a
    // random start onward are tried, up to 10,001 starts, then every cell from the first.
    void MakeRandomKillBomb();
    // False for an empty cell or a block of another type (a diamond, a bomb already).
    bool MakeKillbombAtTile(int x, int y);

    // Empties the cells of time bombs that went off (their block went without the cell's clear),
    // so a game that goes on does not load them again as bombs at 0.
    void ClearExplodedBombs();

    void MakeBoardGray();
    Routine CoMakeBoardGray();

private:
    Routine CoCrossThunder(int x, int y);
    // Cell (0, 0)'s centre, the step between cells and a cell's half size, in the board's frame.
    Vector2 m_CellOrigin, m_CellPitch, m_CellHalf;

    bool CheckLine(int x, int y, int dx, int dy, int length, bool checkGhost, int& gemNumber) const;
};

}  // namespace bf
