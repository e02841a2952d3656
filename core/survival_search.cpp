#include "core/survival_search.h"

#include <algorithm>
#include <chrono>


namespace bf {
namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    return (h ^ (h >> 27)) * 0x94D049BB133111EBull;
}

uint64_t MixCells(uint64_t h, CellMask m) { return Mix(Mix(h, static_cast<uint64_t>(m)), static_cast<uint64_t>(m >> 64)); }

// What decides whether the pieces `left` can still all be placed: the occupancy, the ice, the
// bombs with their turns, and the pieces.
uint64_t KeyOf(const BoardState& board, uint32_t left) {
    uint64_t h = MixCells(MixCells(left, board.cells.Cells()), board.ice);
    if (board.bombs) {
        h = MixCells(h, board.bombs);
        ForEachBit(board.bombs, [&](int bit) { h = Mix(h, static_cast<uint64_t>(board.bombTurns[static_cast<std::size_t>(bit)])); });
    }
    return h | 1;  // 0 marks a free slot of the dead set
}

// The fewest free cells of any row or column: what must be placed before any line can clear.
int FewestFreeInALine(const BoardState& board) {
    const BitBoard& cells = board.cells;
    int fewest = BitBoard::kMaxSide;
    for (int y = 0; y < cells.Height(); ++y) fewest = std::min(fewest, Popcount(cells.RowMask(y) & cells.Free()));
    for (int x = 0; x < cells.Width(); ++x) fewest = std::min(fewest, Popcount(cells.ColumnMask(x) & cells.Free()));
    return fewest;
}

}  // namespace

// ---- The dead set -------------------------------------------------------------------------------

namespace {
constexpr std::size_t kFirstSlots = std::size_t{1} << 12;
constexpr std::size_t kMostSlots = std::size_t{1} << 21;  // 16 MiB; fuller than that, nothing more is kept
}  // namespace

bool SurvivalSearch::DeadSet::Contains(uint64_t key) const {
    if (m_Slots.empty()) return false;
    const std::size_t mask = m_Slots.size() - 1;
    for (std::size_t i = key & mask;; i = (i + 1) & mask) {
        if (m_Slots[i] == key) return true;
        if (m_Slots[i] == 0) return false;
    }
}

void SurvivalSearch::DeadSet::Insert(uint64_t key) {
    if (m_Slots.empty()) m_Slots.assign(kFirstSlots, 0);
    if ((m_Used + 1) * 4 > m_Slots.size() * 3) {
        if (m_Slots.size() >= kMostSlots) return;
        std::vector<uint64_t> old(m_Slots.size() * 2, 0);
        old.swap(m_Slots);
        m_Used = 0;
        for (uint64_t k : old)
            if (k) Insert(k);
    }
    const std::size_t mask = m_Slots.size() - 1;
    for (std::size_t i = key & mask;; i = (i + 1) & mask) {
        if (m_Slots[i] == key) return;
        if (m_Slots[i] == 0) {
            m_Slots[i] = key;
            ++m_Used;
            return;
        }
    }
}

// ---- The search ---------------------------------------------------------------------------------

SurvivalSearch::SurvivalSearch(LossReview review)
    : m_Review(std::move(review)), m_Answers(m_Review.turns.size(), Answer::Open), m_Turn(static_cast<int>(m_Review.turns.size()) - 1) {
    StartTurn();
}

void SurvivalSearch::StartTurn() {
    m_Depth = 0;
    m_TurnNodes = 0;
    for (; m_Turn >= 0; --m_Turn) {
        const auto turn = static_cast<std::size_t>(m_Turn);
        if (Enter(m_Review.turns[turn].board, m_Review.PiecesFrom(turn))) return;
        m_Answers[turn] = Answer::NoWayOut;
    }
    m_Done = true;
}

bool SurvivalSearch::Hopeless(const BoardState& board, uint32_t left) const {
    // A piece that fits nowhere now can only go where a clear makes room, and a line clears only
    // once all its free cells are filled by the pieces placed before it.
    int fewestFree = -1;
    for (uint32_t bits = left; bits; bits &= bits - 1) {
        const int p = __builtin_ctz(bits);
        const ReviewPiece& piece = m_Review.pieces[static_cast<std::size_t>(p)];
        if (board.cells.Anchors(piece.mask)) continue;
        int before = 0;
        for (uint32_t others = left & ~(1u << p); others; others &= others - 1) {
            const int q = __builtin_ctz(others);
            if (m_Review.setOf[static_cast<std::size_t>(q)] <= m_Review.setOf[static_cast<std::size_t>(p)])
                before += m_Review.pieces[static_cast<std::size_t>(q)].mask.blocks;
        }
        if (fewestFree < 0) fewestFree = FewestFreeInALine(board);
        if (fewestFree > before) return true;
    }
    return false;
}

bool SurvivalSearch::Enter(const BoardState& board, uint32_t left) {
    const uint64_t key = KeyOf(board, left);
    if (m_Dead.Contains(key)) return false;
    if (Hopeless(board, left)) {
        m_Dead.Insert(key);
        return false;
    }
    if (m_Depth == m_Stack.size()) m_Stack.emplace_back();
    Frame& frame = m_Stack[m_Depth];
    frame.board = board;
    frame.left = left;
    frame.key = key;
    frame.moves.clear();
    frame.next = 0;
    // The set being played: every piece of it before any of the next (pieces are numbered in
    // dealing order). Two pieces that place alike are tried in one order only.
    const int set = m_Review.setOf[static_cast<std::size_t>(__builtin_ctz(left))];
    for (uint32_t bits = left; bits; bits &= bits - 1) {
        const int p = __builtin_ctz(bits);
        if (m_Review.setOf[static_cast<std::size_t>(p)] != set) break;
        const ReviewPiece& piece = m_Review.pieces[static_cast<std::size_t>(p)];
        bool twin = false;
        for (uint32_t earlier = left & ((1u << p) - 1); earlier && !twin; earlier &= earlier - 1)
            twin = m_Review.pieces[static_cast<std::size_t>(__builtin_ctz(earlier))].PlacesLike(piece);
        if (twin) continue;
        ForEachBit(board.cells.Anchors(piece.mask), [&](int corner) {
            const auto lines = static_cast<int8_t>(board.cells.Place(piece.mask, corner).Lines());
            frame.moves.push_back({static_cast<int8_t>(p), static_cast<int8_t>(corner), lines});
        });
    }
    if (frame.moves.empty()) {
        m_Dead.Insert(key);
        return false;
    }
    // Clears first: they make the room a way out needs.
    std::stable_sort(frame.moves.begin(), frame.moves.end(), [](const Move& a, const Move& b) { return a.lines > b.lines; });
    ++m_Depth;
    return true;
}

void SurvivalSearch::Conclude(Answer answer) {
    const auto turn = static_cast<std::size_t>(m_Turn);
    switch (answer) {
        case Answer::WayOut:
            // The drops made from an earlier turn lead here: a way out from there too.
            for (std::size_t t = 0; t <= turn; ++t) m_Answers[t] = Answer::WayOut;
            m_WayOutTurn = m_Turn;
            m_WayOut.clear();
            for (std::size_t d = 0; d < m_Depth; ++d) {
                const Move& move = m_Stack[d].moves[m_Stack[d].next - 1];
                m_WayOut.push_back({move.piece, move.corner});
            }
            m_Depth = 0;
            m_Done = true;
            return;
        case Answer::NoWayOut:
            m_Answers[turn] = Answer::NoWayOut;
            --m_Turn;
            StartTurn();
            return;
        case Answer::TooMany:
            // An earlier turn's answer would not say whether this one had a way out.
            for (std::size_t t = 0; t <= turn; ++t) m_Answers[t] = Answer::TooMany;
            m_Depth = 0;
            m_Done = true;
            return;
        case Answer::Open: return;
    }
}

bool SurvivalSearch::Step(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    int sinceClock = 0;
    while (!m_Done) {
        Frame& frame = m_Stack[m_Depth - 1];
        if (frame.next == frame.moves.size()) {
            m_Dead.Insert(frame.key);
            if (--m_Depth == 0) Conclude(Answer::NoWayOut);
            continue;
        }
        const Move move = frame.moves[frame.next++];
        ++m_Nodes;
        ++m_TurnNodes;
        const TurnPiece piece = m_Review.pieces[static_cast<std::size_t>(move.piece)].Turn();
        BoardState board = frame.board;
        const uint32_t left = frame.left & ~(1u << move.piece);
        if (PlayReviewDrop(board, piece, move.corner)) {
            if (left == 0) {
                Conclude(Answer::WayOut);
                break;
            }
            Enter(board, left);  // may move m_Stack: `frame` is not used after this
        }
        if (m_TurnNodes >= kMaxNodes) Conclude(Answer::TooMany);
        if (++sinceClock == 256) {
            sinceClock = 0;
            if (Clock::now() >= deadline) break;
        }
    }
    return m_Done;
}

void SurvivalSearch::Finish() {
    while (!Step(1.0)) {
    }
}

}  // namespace bf
