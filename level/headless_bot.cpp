#include "level/headless_bot.h"

#include <algorithm>
#include <array>
#include <limits>

namespace bf {
namespace {

constexpr int kLookAheadBeam = 10;  // first placements the look-ahead follows further
constexpr float kWinValue = 100000.f;
constexpr float kStuckValue = -5000.f;  // the pieces still held would no longer fit

PieceMask Box(int width, int height) {
    ShapeMatrix m{};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) m[y][x] = 1;
    return PieceMask::Of(m, 0, 0);
}

// Shapes whose room on the board keeps the game alive: the big square and the long bars.
const std::array<PieceMask, 3>& Probes() {
    static const std::array<PieceMask, 3> probes{Box(3, 3), Box(5, 1), Box(1, 5)};
    return probes;
}

// The board's shape after a placement: edges between free and filled cells (walls count as
// filled), single free cells no piece but the smallest can use, room for the big pieces, and the
// lines through time bombs filled up so they can be cleared before they go off.
float ShapeValue(const BoardState& board, const TurnOutcome& o) {
    const BitBoard& grid = board.cells;
    const CellMask inside = grid.Free() | grid.Cells();
    const CellMask free = inside & ~o.After();
    const CellMask rows = (CellMask{1} << (BitBoard::kStride * grid.Height())) - 1;       // with the spare column
    const CellMask withFloor = (CellMask{1} << (BitBoard::kStride * (grid.Height() + 1))) - 1;  // and the row below
    const int horizontal = Popcount((free ^ (free << 1)) & rows);
    const int vertical = Popcount((free ^ (free << BitBoard::kStride)) & withFloor);
    const int holes = Popcount(free & ~(free << 1) & ~(free >> 1) & ~(free << BitBoard::kStride) & ~(free >> BitBoard::kStride));
    BitBoard after = grid;
    after.SetCells(o.After());
    float value = -1.f * static_cast<float>(horizontal + vertical) - 4.f * static_cast<float>(holes);
    for (const PieceMask& probe : Probes())
        if (after.FitsAnywhere(probe)) value += 6.f;
    for (CellMask bombs = board.bombs & ~o.clear.destroyed; bombs; bombs &= bombs - 1) {
        const int bit = LowestBit(bombs);
        const int x = bit % BitBoard::kStride, y = bit / BitBoard::kStride;
        const int filled = std::max(Popcount(o.After() & grid.RowMask(y)), Popcount(o.After() & grid.ColumnMask(x)));
        const int urgency = std::max(1, 17 - board.bombTurns[static_cast<std::size_t>(bit)]);
        value += 0.5f * static_cast<float>(urgency * filled);
    }
    return value;
}

// What a placement gains at once: points, the stage's colours, time bombs taken off.
float GainValue(const BoardState& board, const TurnOutcome& o, BotGoals& goals) {
    float value = 2.f * static_cast<float>(o.Points());
    if (goals.collects) {
        bool done = true;
        for (int c = 0; c < 4; ++c) {
            const int useful = std::min(o.clear.Collected(c), goals.left[static_cast<std::size_t>(c)]);
            value += 12.f * static_cast<float>(useful);
            goals.left[static_cast<std::size_t>(c)] -= useful;
            done = done && goals.left[static_cast<std::size_t>(c)] < 1;
        }
        if (done) value += kWinValue;
    } else if (o.Points() >= goals.scoreToWin) {
        value += kWinValue;
    }
    goals.scoreToWin -= o.Points();
    for (CellMask bombs = o.clear.destroyed & board.bombs; bombs; bombs &= bombs - 1) {
        const int turns = board.bombTurns[static_cast<std::size_t>(LowestBit(bombs))];
        value += 20.f + 8.f * static_cast<float>(std::max(0, 12 - turns));
    }
    return value;
}

struct Candidate {
    HeadlessMove move;
    TurnOutcome outcome;
    float gain = 0;
    float value = 0;
    BotGoals goals;
};

template <class F>
void ForEachPlacement(const BoardState& board, const std::array<TurnPiece, HeadlessGame::kSlots>& held, int skipSlot, F&& f) {
    for (int s = 0; s < HeadlessGame::kSlots; ++s) {
        if (s == skipSlot) continue;
        const TurnPiece& piece = held[static_cast<std::size_t>(s)];
        for (CellMask anchors = Anchors(board, piece); anchors; anchors &= anchors - 1) f(s, LowestBit(anchors));
    }
}

bool OthersFit(const BoardState& board, CellMask after, const std::array<TurnPiece, HeadlessGame::kSlots>& held, int slot,
               bool& othersHeld) {
    BitBoard next = board.cells;
    next.SetCells(after);
    othersHeld = false;
    for (int s = 0; s < HeadlessGame::kSlots; ++s) {
        const TurnPiece& piece = held[static_cast<std::size_t>(s)];
        if (s == slot || !piece) continue;
        othersHeld = true;
        if (next.FitsAnywhere(*piece.mask)) return true;
    }
    return false;
}

using Held = std::array<TurnPiece, HeadlessGame::kSlots>;

std::vector<Candidate> Weigh(const BoardState& board, const Held& held, const BotGoals& goals) {
    std::vector<Candidate> candidates;
    ForEachPlacement(board, held, -1, [&](int slot, int corner) {
        Candidate c;
        c.move = {slot, corner};
        c.outcome = PlayTurn(board, held[static_cast<std::size_t>(slot)], corner);
        c.goals = goals;
        c.gain = GainValue(board, c.outcome, c.goals);
        c.value = c.gain + ShapeValue(board, c.outcome);
        bool othersHeld = false;
        if (c.gain < kWinValue && !OthersFit(board, c.outcome.After(), held, slot, othersHeld) && othersHeld)
            c.value += kStuckValue;
        candidates.push_back(c);
    });
    return candidates;
}

HeadlessMove Best(const std::vector<Candidate>& candidates) {
    const auto best = std::max_element(candidates.begin(), candidates.end(),
                                       [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
    return best == candidates.end() ? HeadlessMove{} : best->move;
}

HeadlessMove RandomMove(const HeadlessGame& game, RandomSource& random) {
    int total = 0;
    for (const TurnPiece& piece : game.Held()) total += Popcount(Anchors(game.Board(), piece));
    if (total == 0) return {};
    int pick = random.Range(0, total);
    HeadlessMove chosen;
    ForEachPlacement(game.Board(), game.Held(), -1, [&](int slot, int corner) {
        if (pick-- == 0) chosen = {slot, corner};
    });
    return chosen;
}

HeadlessMove LookAheadMove(const BoardState& board, const Held& held, const BotGoals& goals) {
    std::vector<Candidate> candidates = Weigh(board, held, goals);
    const std::size_t beam = std::min<std::size_t>(kLookAheadBeam, candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(beam), candidates.end(),
                      [](const Candidate& a, const Candidate& b) { return a.value > b.value; });
    candidates.resize(beam);
    for (Candidate& first : candidates) {
        if (first.gain >= kWinValue) continue;
        const TurnPiece& piece = held[static_cast<std::size_t>(first.move.slot)];
        BoardState next = board;
        Apply(next, piece, first.outcome);
        float bestSecond = -std::numeric_limits<float>::infinity();
        ForEachPlacement(next, held, first.move.slot, [&](int slot, int corner) {
            const TurnOutcome o = PlayTurn(next, held[static_cast<std::size_t>(slot)], corner);
            BotGoals after = first.goals;
            bestSecond = std::max(bestSecond, GainValue(next, o, after) + ShapeValue(next, o));
        });
        // With no piece left to follow, the first placement's own weighing stands.
        if (bestSecond > -std::numeric_limits<float>::infinity()) first.value = first.gain + bestSecond;
    }
    return Best(candidates);
}

}  // namespace

const char* BotKindName(BotKind kind) {
    switch (kind) {
        case BotKind::Random: return "random";
        case BotKind::Greedy: return "greedy";
        case BotKind::LookAhead: return "lookahead";
    }
    return "greedy";
}

std::optional<BotKind> ParseBotKind(std::string_view name) {
    for (BotKind kind : {BotKind::Random, BotKind::Greedy, BotKind::LookAhead})
        if (name == BotKindName(kind)) return kind;
    return std::nullopt;
}

BotGoals BotGoals::Of(const HeadlessGame& game) {
    BotGoals goals;
    goals.collects = game.Collects();
    goals.left = game.CollectLeft();
    if (game.Mode() == GameMode::Level && !goals.collects) goals.scoreToWin = game.ScoreTarget() - game.Score();
    return goals;
}

HeadlessMove BestPlacement(const BoardState& board, const Held& held, const BotGoals& goals, bool lookAhead) {
    return lookAhead ? LookAheadMove(board, held, goals) : Best(Weigh(board, held, goals));
}

HeadlessMove ChooseMove(const HeadlessGame& game, BotKind kind, RandomSource& random) {
    if (game.Over()) return {};
    if (kind == BotKind::Random) return RandomMove(game, random);
    return BestPlacement(game.Board(), game.Held(), BotGoals::Of(game), kind == BotKind::LookAhead);
}

HeadlessResult PlayOut(HeadlessGame& game, BotKind kind, uint64_t botSeed, int maxTurns) {
    RandomSource random(static_cast<int>(botSeed ^ (botSeed >> 32)));
    while (!game.Over() && game.Turns() < maxTurns) {
        const HeadlessMove move = ChooseMove(game, kind, random);
        if (!move.Valid()) break;
        game.Play(move);
    }
    return {game.End(), game.Turns(), game.Score(), game.Diamonds(), game.AnimationSeconds(), game.FirstBombTurn()};
}

}  // namespace bf
