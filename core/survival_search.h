// "Was it the pieces or me?": from the board of each reviewed turn, could a perfect player have
// gone on? The game could have gone on from a turn when every piece held then, and every piece
// dealt after it up to and including the set held at the loss, can be placed — each set in any
// order, with the game's own turn function (a placement's clears make room for the next) — with
// no time bomb reaching zero on the way. The pieces are the ones the game dealt, in the sets and
// turns it dealt them; boosters are not used.
//
// The search is exact and resumable: Step runs it for a slice of time, so the main thread never
// waits on it (docs/fair_play.md). Each turn's answer follows from the turns after it: a way out
// from a later turn is one from every earlier turn too (play the drops that were made, then it),
// so the turns are searched from the last one back, and the first with a way out is the answer.
#pragma once

#include <cstdint>
#include <vector>

#include "core/loss_review.h"

namespace bf {

struct ReviewDrop {
    int piece = -1;   // an index of LossReview::pieces
    int corner = -1;  // where its box's top-left corner goes, as a bit
};

class SurvivalSearch {
public:
    enum class Answer : uint8_t { Open, WayOut, NoWayOut, TooMany };

    // Beyond this many placements tried the search gives up on a turn (TooMany): it stays bounded
    // whatever the boards.
    static constexpr long kMaxNodes = 5'000'000;

    explicit SurvivalSearch(LossReview review);

    // Searches on for about `seconds` of wall time; true once every turn has its answer.
    bool Step(double seconds);
    // Until the end, whatever time it takes (tests and the benchmark).
    void Finish();
    bool Done() const { return m_Done; }

    const LossReview& Review() const { return m_Review; }
    Answer AnswerFor(std::size_t turn) const { return m_Answers[turn]; }
    // The last turn from which the game could have gone on, or -1.
    int WayOutTurn() const { return m_WayOutTurn; }
    // From that turn: one line of drops that goes on through the loss.
    const std::vector<ReviewDrop>& WayOut() const { return m_WayOut; }
    long Nodes() const { return m_Nodes; }

private:
    struct Move {
        int8_t piece, corner, lines;
    };
    struct Frame {
        BoardState board;
        uint32_t left = 0;  // pieces still to place, as bits
        uint64_t key = 0;
        std::vector<Move> moves;
        std::size_t next = 0;
    };

    // The hash of boards from which the pieces `left` cannot all be placed: the same board and
    // pieces reached by another order, from another turn, is not searched again.
    class DeadSet {
    public:
        bool Contains(uint64_t key) const;
        void Insert(uint64_t key);

    private:
        std::vector<uint64_t> m_Slots;
        std::size_t m_Used = 0;
    };

    void StartTurn();
    // A board reached: false when it is known or shown to be a dead end; else its frame is pushed.
    bool Enter(const BoardState& board, uint32_t left);
    bool Hopeless(const BoardState& board, uint32_t left) const;
    void Conclude(Answer answer);

    LossReview m_Review;
    std::vector<Answer> m_Answers;
    std::vector<Frame> m_Stack;
    std::size_t m_Depth = 0;  // frames of m_Stack in use (they are kept for their buffers)
    DeadSet m_Dead;
    int m_Turn = -1;  // the turn being searched
    long m_Nodes = 0, m_TurnNodes = 0;
    int m_WayOutTurn = -1;
    std::vector<ReviewDrop> m_WayOut;
    bool m_Done = false;
};

}  // namespace bf
