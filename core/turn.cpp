/*
 * Computes what a turn or a booster does to a board held as bit masks, one bit per cell.
 * BoardState::Of builds the masks from tile records. PlayTurn, ClearLines, UseBomb and UseThunder
 * only read the board and return an outcome, and Apply then writes a turn or a strike into it. An
 * outcome holds cells of the board it was computed from, so nothing may change that board in
 * between. Time bombs tick only when the caller runs CountDownTimeBombs.
 */
#include "core/turn.h"

#include <algorithm>

#include "core/block.h"
#include "core/block_piece.h"
#include "core/board_rules.h"

namespace bf {
namespace {

// The clear of `lines` over `occupied` (iced: `frozen`), with the payouts of the board's blocks
// and, when a piece was just placed at `corner`, of its own. Built in one go where it is returned
// to: a turn is the bots' inner loop, and a copy or a zeroing first would cost more than it.
inline LineClear ClearOf(const BoardState& board, CellMask occupied, CellMask frozen, const FullLines& lines,
                         const TurnPiece* piece, int corner) {
    const CellMask hit = occupied & (lines.rowCells | lines.columnCells);
    const CellMask twice = lines.rowCells & lines.columnCells;
    // Ice survives one strike, and a cell where a cleared row and column cross is struck twice.
    // With row 2 and column 3 cleared, an iced block at (3, 2) goes, while one at (5, 2) only
    // thaws.
    const CellMask gone = hit & (~frozen | twice);
    int diamonds = 0;
    if (const CellMask gems = gone & board.gems)
        ForEachBit(gems, [&](int bit) { diamonds += board.gemValue[static_cast<std::size_t>(bit)]; });
    CellMask collected[4] = {gone & board.plain[0], gone & board.plain[1], gone & board.plain[2], gone & board.plain[3]};
    // The board's masks do not hold the piece yet, so its gem and colours are counted here. The
    // test skips that work when none of its blocks goes.
    if (piece && (gone & (piece->mask->cells << corner))) {
        if (piece->gem && (gone & (piece->gem << corner))) diamonds += piece->gemValue;
        // Each pass drops the lowest set bit, so only colours the piece has are visited.
        for (unsigned colours = piece->colours; colours; colours &= colours - 1) {
            const int c = __builtin_ctz(colours);
            collected[c] |= gone & (piece->plain[c] << corner);
        }
    }
    return {.rows = lines.rows,
            .columns = lines.columns,
            .destroyed = gone,
            .thawed = hit & frozen & ~twice,
            .diamonds = diamonds,
            .collected = {collected[0], collected[1], collected[2], collected[3]}};
}

// Takes the destroyed blocks off and the ice off every block struck.
void Remove(BoardState& board, CellMask destroyed, CellMask thawed) {
    // A destroyed block must lose its ice too, or the bit would stay on an empty cell. Entries in
    // gemValue and bombTurns are left behind; the code here reads them only where gems or bombs
    // has the bit.
    board.ice &= ~(destroyed | thawed);
    board.gems &= ~destroyed;
    board.bombs &= ~destroyed;
    board.normal &= ~destroyed;
    for (CellMask& colour : board.plain) colour &= ~destroyed;
    board.cells.SetCells(board.cells.Cells() & ~destroyed);
}

}  // namespace

BoardState BoardState::Of(const TileGrid& records) {
    // Records are indexed column first, and the first column's height is taken for the whole grid.
    // No entry may be null, as each one visited is dereferenced.
    const int width = static_cast<int>(records.size());
    const int height = width ? static_cast<int>(records[0].size()) : 0;
    BoardState board(width, height);
    for (int x = 0; x < width && x < BitBoard::kMaxSide; ++x)
        for (int y = 0; y < height && y < BitBoard::kMaxSide; ++y) {
            const TileData& t = *records[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            if (t.type == BlockType::None) continue;
            const auto bit = static_cast<std::size_t>(BitBoard::Bit(x, y));
            const CellMask cell = BitBoard::CellBit(x, y);
            board.cells.Set(x, y, true);
            if (t.mod == BlockModifier::Frozen) board.ice |= cell;
            switch (t.type) {
                case BlockType::Normal:
                    board.normal |= cell;
                    // The four plain colours map to indices 0 to 3; a normal block of another
                    // colour is still in normal but in no plain mask.
                    if (t.color >= BlockColor::Red && t.color <= BlockColor::Yellow)
                        board.plain[static_cast<int>(t.color) - 1] |= cell;
                    break;
                case BlockType::Gem:
                    board.gems |= cell;
                    board.gemValue[bit] = static_cast<int16_t>(t.gem);
                    break;
                case BlockType::KillBomb:
                    board.bombs |= cell;
                    board.bombTurns[bit] = static_cast<int16_t>(t.time);
                    break;
                case BlockType::None: break;
            }
        }
    return board;
}

TurnOutcome PlayTurn(const BoardState& board, const TurnPiece& piece, int corner) {
    if (!piece || !board.cells.FitsCorner(*piece.mask, corner)) return {};
    const CellMask placed = piece.mask->cells << corner;
    const CellMask before = board.cells.Cells() | placed;
    // Fullness is judged with the piece already laid down, so its own blocks complete lines and
    // are cleared with them.
    const FullLines lines = board.cells.Full(before);
    const bool clears = lines.rows | lines.columns;
    const CellMask frozen = piece.ice ? board.ice | (piece.ice << corner) : board.ice;
    return {
        .fits = true,
        .corner = corner,
        .placed = placed,
        .before = before,
        .clear = clears
                     ? ClearOf(board, before, frozen, lines, &piece, corner)
                     : LineClear{.rows = 0, .columns = 0, .destroyed = 0, .thawed = 0, .diamonds = 0, .collected = {0, 0, 0, 0}},
        .placementPoints = piece.mask->blocks * Const::SCORE_PLACE_BLOCK,
        .linePoints = clears ? RowClearScore(lines.Count()) : 0};
}

LineClear ClearLines(const BoardState& board, uint16_t rows, uint16_t columns) {
    const BitBoard& cells = board.cells;
    // The lines need not be full: ClearOf keeps to occupied cells. Bits past the board's edge are
    // cut off, so on a height of 8 only row bits 0 to 7 count.
    FullLines lines;
    lines.rows = static_cast<uint16_t>(rows & ((1u << cells.Height()) - 1));
    lines.columns = static_cast<uint16_t>(columns & ((1u << cells.Width()) - 1));
    lines.rowCells = cells.LineCells(lines.rows, 0);
    lines.columnCells = cells.LineCells(0, lines.columns);
    return ClearOf(board, cells.Cells(), board.ice, lines, nullptr, 0);
}

int CornerFor(const PieceMask& piece, int block, int x, int y) {
    if (block < 0 || block >= piece.blocks) return -1;
    const int bit = piece.offsets[block];
    // The offset splits into column and row within the piece's box. A block at column 2, row 1
    // dropped on (5, 4) puts the corner at (3, 3). Whether the piece fits there is left to
    // PlayTurn.
    const int cx = x - bit % BitBoard::kStride, cy = y - bit / BitBoard::kStride;
    if (cx < 0 || cy < 0 || cx >= BitBoard::kMaxSide || cy >= BitBoard::kMaxSide) return -1;
    return BitBoard::Bit(cx, cy);
}

BoosterOutcome UseBomb(const BoardState& board, int x, int y, int range, bool forceClear) {
    BoosterOutcome strike;
    const int width = board.cells.Width(), height = board.cells.Height();
    if (x < 0 || y < 0 || x >= width || y >= height) return strike;
    strike.onBoard = true;
    CellMask square = 0;
    // The square is clipped to the board: range 1 covers 3 by 3 cells, but only 2 by 2 from (0,
    // 0).
    for (int row = std::max(0, y - range); row <= std::min(height - 1, y + range); ++row)
        for (int column = std::max(0, x - range); column <= std::min(width - 1, x + range); ++column)
            square |= BitBoard::CellBit(column, row);
    const CellMask hit = square & board.cells.Cells();
    // With forceClear iced blocks go as well and nothing is left to thaw; otherwise they lose only
    // their ice.
    strike.destroyed = forceClear ? hit : hit & ~board.ice;
    strike.thawed = hit & ~strike.destroyed;
    return strike;
}

BoosterOutcome UseThunder(const BoardState& board, int x, int y) {
    BoosterOutcome strike;
    const int width = board.cells.Width(), height = board.cells.Height();
    if (x < 0 || y < 0 || x >= width || y >= height) return strike;
    strike.onBoard = true;
    const CellMask occupied = board.cells.Cells(), target = BitBoard::CellBit(x, y);
    const CellMask hit = (board.cells.RowMask(y) | board.cells.ColumnMask(x)) & occupied;
    // The first strike only thaws an iced target; the first wave visits it again.
    strike.destroyed = (hit & ~board.ice) | (hit & target);
    strike.thawed = hit & board.ice & ~target;
    // The farthest edge sets the count, wave 0 being the target itself. On an 8 by 8 board, (2, 5)
    // gives 5 + 1 = 6 waves.
    strike.waves = std::max({x, y, width - 1 - x, height - 1 - y}) + 1;
    // Bit 0 is set only for an iced target; bit k below is set when a cell k steps away is
    // occupied, iced or not.
    if (hit & target & board.ice) strike.pausingWaves |= 1u;
    for (int k = 1; k < strike.waves; ++k) {
        CellMask wave = 0;
        if (y - k >= 0) wave |= BitBoard::CellBit(x, y - k);
        if (x - k >= 0) wave |= BitBoard::CellBit(x - k, y);
        if (x + k < width) wave |= BitBoard::CellBit(x + k, y);
        if (y + k < height) wave |= BitBoard::CellBit(x, y + k);
        if (wave & occupied) strike.pausingWaves |= 1u << k;
    }
    return strike;
}

void Apply(BoardState& board, const TurnPiece& piece, const TurnOutcome& turn) {
    // Must come before the shifts, since corner means nothing for a piece that did not fit.
    if (!turn.fits) return;
    const int corner = turn.corner;
    const CellMask gem = piece.gem << corner;
    board.cells.SetCells(turn.before);
    board.ice |= piece.ice << corner;
    board.gems |= gem;
    ForEachBit(gem, [&](int bit) { board.gemValue[static_cast<std::size_t>(bit)] = static_cast<int16_t>(piece.gemValue); });
    // Every placed block that is not a gem becomes normal; a piece never adds a bomb.
    board.normal |= turn.placed & ~gem;
    for (unsigned colours = piece.colours; colours; colours &= colours - 1) {
        const int c = __builtin_ctz(colours);
        board.plain[c] |= piece.plain[c] << corner;
    }
    // Comes last, so that the piece's own blocks and ice, added above, are taken off with the
    // rest.
    Remove(board, turn.clear.destroyed, turn.clear.thawed);
}

// The waves play no part in the resulting board.
void Apply(BoardState& board, const BoosterOutcome& strike) { Remove(board, strike.destroyed, strike.thawed); }

bool CountDownTimeBombs(BoardState& board) {
    bool exploded = false;
    // Goes through all bombs even after one explodes, and leaves them on the board. Applying a
    // clear first spares the bombs it destroyed, as their bits are gone.
    ForEachBit(board.bombs, [&](int bit) {
        int16_t& turns = board.bombTurns[static_cast<std::size_t>(bit)];
        int left = turns;
        if (KillbombBlock::CountDown(left)) exploded = true;
        turns = static_cast<int16_t>(left);
    });
    return exploded;
}

}  // namespace bf
