// A turn as one pure function: the board record and a move in, everything the move does out —
// whether it fits, what is placed, which lines complete, which blocks are destroyed or thawed,
// the diamonds, colours and points. No screen object is touched: the live board plays the answer
// (its sweep, sounds and payouts follow it), and the headless game, the bots and the simulator
// step on it. The boosters' bomb and cross thunder are moves of the same kind.
//
// Cells are bits of the rules kernel (core/bit_board.h): cell (x, y) is bit y * 11 + x.
#pragma once

#include <array>
#include <cstdint>

#include "base/tile_data.h"
#include "core/bit_board.h"

namespace bf {

// The board record as a turn reads it: which cells hold a block, of what kind, and their figures.
struct BoardState {
    BitBoard cells{10, 10};
    CellMask ice = 0, gems = 0, bombs = 0, normal = 0;
    CellMask plain[4] = {};                // normal blocks by colour, Red first
    std::array<int16_t, 128> gemValue{};   // by bit: a diamond block's diamonds
    std::array<int16_t, 128> bombTurns{};  // by bit: a time bomb's turns left

    BoardState() = default;
    BoardState(int width, int height) : cells(width, height) {}
    // The cell records of a board ([x][y], the saved game's grid): a cell holds a block unless
    // its type is None.
    static BoardState Of(const TileGrid& records);
};

// A piece as a turn places it: its shape in its current orientation and what its blocks carry,
// as bits from its box's top-left corner.
struct TurnPiece {
    const PieceMask* mask = nullptr;  // null: no piece
    CellMask gem = 0, ice = 0;
    CellMask plain[4] = {};  // plain blocks by colour, Red first
    uint8_t colours = 0;     // bit c: plain[c] holds blocks
    int gemValue = 0;
    explicit operator bool() const { return mask != nullptr; }
    void AddPlain(int c, CellMask cells) {
        plain[c] |= cells;
        colours |= static_cast<uint8_t>(1u << c);
    }
};

// Every corner where the piece fits, as bits; none for no piece.
inline CellMask Anchors(const BoardState& board, const TurnPiece& piece) { return piece ? board.cells.Anchors(*piece.mask) : 0; }

// What clearing lines does. Every block of a cleared line is destroyed, but an iced one only
// loses its ice and stays — unless a full row and a full column cross on it: hit twice, it goes.
struct LineClear {
    uint16_t rows = 0, columns = 0;  // bit y: row y; bit x: column x
    CellMask destroyed = 0;          // blocks that go
    CellMask thawed = 0;             // iced blocks that only lose their ice
    int diamonds = 0;                // paid by the diamond blocks destroyed, each once
    CellMask collected[4] = {};      // plain blocks destroyed per colour, Red first
    int Lines() const { return LineCount(rows) + LineCount(columns); }
    int Collected(int colour) const { return Popcount(collected[colour]); }
};

// A placement and its clear.
struct TurnOutcome {
    bool fits = false;    // the rest is empty unless the piece fits
    int corner = -1;      // the piece's box corner, as a bit
    CellMask placed = 0;  // the piece's cells on the board
    CellMask before = 0;  // occupancy with the piece, before the clear
    LineClear clear;
    int placementPoints = 0;                                      // one per block
    int linePoints = 0;                                           // n(n + 1)/2 × 10 for n lines at once
    CellMask After() const { return before & ~clear.destroyed; }  // occupancy after the clear
    int Points() const { return placementPoints + linePoints; }
};

// The turn: the piece with its box's top-left corner on bit `corner` (an anchor of
// BitBoard::Anchors), and every full line of the board after it cleared.
TurnOutcome PlayTurn(const BoardState& board, const TurnPiece& piece, int corner);
// What clearing these rows and columns of the board does (a turn's sweep; a won level's sweep of
// the whole board).
LineClear ClearLines(const BoardState& board, uint16_t rows, uint16_t columns);

// The corner that lays the piece's block k on cell (x, y); −1 when the box would leave the board.
int CornerFor(const PieceMask& piece, int block, int x, int y);

// A booster's strike. Boosters pay nothing: no diamonds, no colours, no points.
struct BoosterOutcome {
    bool onBoard = false;    // the target is a cell of the board
    CellMask destroyed = 0;  // blocks that go
    CellMask thawed = 0;     // iced blocks that only lose their ice
    // The cross thunder's waves: wave k strikes the cells k away from the target along its row
    // and column (wave 0 the target again); bit k is set when wave k struck a block, and the
    // thunder pauses after it.
    int waves = 0;
    uint32_t pausingWaves = 0;
};

// The bomb: every block of the square of half-width `range` around (x, y), cut at the edges;
// an iced one only thaws unless `forceClear`.
BoosterOutcome UseBomb(const BoardState& board, int x, int y, int range, bool forceClear);
// The cross thunder: the target's row and column. The target is struck first and again by the
// first wave, so it always goes; an iced block elsewhere on the cross only thaws.
BoosterOutcome UseThunder(const BoardState& board, int x, int y);

// The board after a move's answer.
void Apply(BoardState& board, const TurnPiece& piece, const TurnOutcome& turn);
void Apply(BoardState& board, const BoosterOutcome& strike);
// A turn's end for the time bombs: each counts one turn down; true when one goes off.
bool CountDownTimeBombs(BoardState& board);

}  // namespace bf
