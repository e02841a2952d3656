// The loss review's reading of a game: the last few drops the game record keeps (the board
// before each, the pieces held, the drop made) and the loss they led to, as boards and pieces the
// turn function plays. The search for a way out is core/survival_search.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/turn.h"
#include "profile/turn_history.h"

namespace bf {

class GameSave;

// What the game record keeps of a drop: the board before it, the pieces held (copied), and the
// slot whose piece went with its box's top-left corner on bit `corner`.
PlayedTurn PlayedTurnOf(const BoardState& before, const std::vector<PieceRef>& held, int slot, int corner);

// A drop as the review plays it: the piece placed with its clears, then the turn's end for the
// time bombs, each counting a turn down. False when one goes off.
bool PlayReviewDrop(BoardState& board, const TurnPiece& piece, int corner);

// A held piece as the review places and draws it: its shape in the orientation it was dealt and
// what its blocks carry.
struct ReviewPiece {
    int pieceId = 0;
    Orientation rotation = Orientation::Up;
    PieceMask mask;
    TurnPiece carried;  // the blocks' diamond, ice and colours; Turn() points it at `mask`

    TurnPiece Turn() const {
        TurnPiece piece = carried;
        piece.mask = &mask;
        return piece;
    }
    // Placed alike: the same cells with the same ice (what a block pays changes no placement).
    bool PlacesLike(const ReviewPiece& other) const { return mask.cells == other.mask.cells && carried.ice == other.carried.ice; }
    // The piece of a saved record, or nothing when its template is unknown or its blocks do not
    // match it (`why` says which).
    static std::optional<ReviewPiece> Of(const PieceData& data, std::string* why = nullptr);
};

enum class LossCause { NoMove, TimeBomb };

// The pieces in the slots, by slot; an empty slot holds none.
using ReviewHand = std::vector<std::optional<ReviewPiece>>;

// A drop as played: the board before it, the hand, and the slot whose piece went with its box's
// top-left corner on bit `corner`.
struct PlayedDrop {
    BoardState board;
    ReviewHand hand;
    int slot = -1, corner = -1;
};

struct ReviewTurn {
    BoardState board;       // before the drop
    std::vector<int> hand;  // by slot: the piece held there (an index of LossReview::pieces), -1 for none
    int dropped = -1;       // the piece dropped
    int corner = -1;        // where its box's top-left corner went, as a bit
};

struct LossReview {
    LossCause cause = LossCause::NoMove;
    std::vector<ReviewPiece> pieces;  // every piece of these turns, in the order they were dealt
    std::vector<int> setOf;           // per piece, the set it came in: 0 is the one held at the first turn
    std::vector<ReviewTurn> turns;    // oldest first; the last is the last drop
    BoardState end;                   // the board at the loss
    std::vector<int> endHand;         // by slot, as in a turn

    // The game record's loss read back, with the turns that lead to it unbroken: a booster, the
    // second chance or anything else that changed the board or the hand between two drops ends
    // the review's reach there. Nothing when the record did not end in a loss to no move or to a
    // time bomb (a game given up), or keeps no turn before it.
    static std::optional<LossReview> Of(const GameSave& save);
    // The same of drops already read (oldest first) and the board and hand they ended on.
    static std::optional<LossReview> Of(std::vector<PlayedDrop> drops, const BoardState& end, const ReviewHand& endHand);

    int TurnsAgo(std::size_t turn) const { return static_cast<int>(turns.size() - turn); }
    // Every piece from turn `turn` on, up to and including those held at the loss, as bits of
    // `pieces`.
    uint32_t PiecesFrom(std::size_t turn) const;
};

}  // namespace bf
