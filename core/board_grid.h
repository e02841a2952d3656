// The board: a width × height grid of cells laid out in world space, and beside it the grid of
// cell records that the saved game holds. Loading, and the presentation of a turn's answer
// (core/turn.h): the drop's preview, the clear sweep, the boosters' strikes; the grey-out of a
// lost game.
#pragma once

#include <array>
#include <vector>

#include "core/bit_board.h"
#include "core/board_rules.h"
#include "core/board_tile.h"
#include "core/turn.h"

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

    // The board's records as a turn reads them.
    BoardState State() const { return BoardState::Of(tilesData); }

    // Full-line tests of the records (with checkGhost, the previewed piece's cells count as
    // filled and add no diamonds); the gem count is 0 unless the line is full.
    bool CheckRow(int row, bool checkGhost) const;
    bool CheckRow(int row, bool checkGhost, int& gemNumber) const;
    bool CheckColumn(int column, bool checkGhost) const;
    bool CheckColumn(int column, bool checkGhost, int& gemNumber) const;
    const std::vector<int>& CheckClearRows();
    const std::vector<int>& CheckClearColumns();
    // Turns off the highlight the preview lit.
    void HideGlow();
    void OnBoardChange();

    // The taken cells as the rules kernel reads them.
    BitBoard Occupancy() const;
    // The fit test of a piece: answers whether it fits anywhere.
    bool CheckPossibleMove(const BlockPiece& piece, int& possibleX, int& possibleY) const;

    // A drop as the turn's answer has it: with showGhost, the piece's ghost in its cells and the
    // glow of the board's blocks in the lines through it that it would complete (left as it is
    // while the piece stays over the same cells); dropping, its blocks put into their cells.
    void CheckClearOnPieceHover(BlockPiece& piece, const TurnOutcome& turn, bool showGhost, bool isDropping);
    // Removes the ghost and the glow of the preview.
    void HidePreview();
    // The clear of a drop's lines, the piece having come down at its position.
    void CheckClearBoard(BlockPiece* piece, const LineClear& clear);
    Routine CoClearBoard(Vector3 scorePosition, LineClear clear);
    // The sweep of these lines, what clearing them does taken from the turn function.
    Routine ClearRowsAndColumns(std::vector<int> rows, std::vector<int> columns);
    // The sweep of a clear: step by step as PlanSweep orders it, the sound "BrokeGems" and 0.1 s
    // after each; each cell goes or thaws as the answer says, paying as it goes.
    Routine Sweep(LineClear clear);
    // Seconds between two steps of a sweep (and of the thunder's waves); quicker with reduced
    // motion. Only the picture waits: the turn's answer is known before the first step.
    static constexpr float kSweepStep = static_cast<float>(kSweepStepSeconds), kReducedSweepStep = 0.04f;
    static float SweepPause();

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
    Routine CoCrossThunder(int x, int y, BoosterOutcome strike);
    // One visit of a clear to a cell whose fate the answer gives: an iced block's ice breaks first
    // (one the answer destroys is visited again), any other block the answer destroys goes.
    void Strike(int x, int y, CellMask destroyed, bool pays);
    BoardTile* TileOfBit(int bit) const { return Tile(bit % BitBoard::kStride, bit / BitBoard::kStride); }
    bool CheckLine(CellMask line, bool checkGhost, int& gemNumber) const;

    // Cell (0, 0)'s centre, the step between cells and a cell's half size, in the board's frame.
    Vector2 m_CellOrigin, m_CellPitch, m_CellHalf;
    // What the preview shows: the piece, in which turn, on which corner, and the cells of its
    // ghost and of the glowing blocks.
    Ref<BlockPiece> m_PreviewPiece;
    Orientation m_PreviewOrientation = Orientation::Up;
    int m_PreviewCorner = -1;
    CellMask m_GhostCells = 0, m_GlowCells = 0;
};

}  // namespace bf
