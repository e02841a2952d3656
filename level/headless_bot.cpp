/*
 * Chooses moves for a game played without a screen and plays such games to their end. Weigh plays
 * out placements on a board copy and scores each as GainValue, what it brings at once, plus
 * ShapeValue, how the board is left. The greedy choice takes the top score, while LookAheadMove
 * also tries a second piece after the strongest first ones. The human kind adds seeded mistakes, a
 * second chance, and boosters tried out on copies when the move it means to play leaves trouble.
 * PlayOut drives the real game turn by turn; the scoring works on copies and hands goals from one
 * placement to the next by value.
 */
#include "level/headless_bot.h"

#include <algorithm>
#include <array>
#include <limits>

namespace bf {
namespace {

constexpr int kLookAheadBeam = 10;  // first placements the look-ahead follows further
// Doubles as a flag: a gain of at least this much is read as a win by Weigh, LookAheadMove and
// Troubled, so the ordinary terms in GainValue have to stay well below it.
constexpr float kWinValue = 100000.f;
constexpr float kStuckValue = -5000.f;  // the pieces still held would no longer fit

// Fills from the matrix corner, so Box(5, 1) sets m[0][0] to m[0][4]. Neither side may exceed what
// ShapeMatrix holds.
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
    // Free and filled cells together give the cells that exist on this board. Free space after the
    // turn is cut from them, so bits off the board never count as free.
    const CellMask inside = grid.Free() | grid.Cells();
    const CellMask free = inside & ~o.After();
    const CellMask rows = (CellMask{1} << (BitBoard::kStride * grid.Height())) - 1;       // with the spare column
    const CellMask withFloor = (CellMask{1} << (BitBoard::kStride * (grid.Height() + 1))) - 1;  // and the row below
    // A bit differs from its shifted copy wherever free meets not free. With columns 2 and 3 free,
    // 01100 against its shift gives two edges, at columns 2 and 4. The spare column catches the
    // right wall, as the extra row catches the floor for the vertical count.
    const int horizontal = Popcount((free ^ (free << 1)) & rows);
    const int vertical = Popcount((free ^ (free << BitBoard::kStride)) & withFloor);
    // A hole is a free cell with none of its four neighbours free; diagonal neighbours don't help
    // it.
    const int holes = Popcount(free & ~(free << 1) & ~(free >> 1) & ~(free << BitBoard::kStride) & ~(free >> BitBoard::kStride));
    BitBoard after = grid;
    after.SetCells(o.After());
    float value = -1.f * static_cast<float>(horizontal + vertical) - 4.f * static_cast<float>(holes);
    for (const PieceMask& probe : Probes())
        if (after.FitsAnywhere(probe)) value += 6.f;
    // Each pass drops the lowest set bit, so the loop visits each bomb the turn left standing
    // once.
    for (CellMask bombs = board.bombs & ~o.clear.destroyed; bombs; bombs &= bombs - 1) {
        const int bit = LowestBit(bombs);
        const int x = bit % BitBoard::kStride, y = bit / BitBoard::kStride;
        // Only the fuller of the bomb's two lines counts, as clearing either one is enough to
        // reach it.
        const int filled = std::max(Popcount(o.After() & grid.RowMask(y)), Popcount(o.After() & grid.ColumnMask(x)));
        // Urgency grows as the count runs down and never drops below 1. A bomb with 3 turns left
        // has urgency 14, so 8 filled cells in its line add 0.5 * 14 * 8 = 56, while one with 20
        // turns left adds only 4.
        const int urgency = std::max(1, 17 - board.bombTurns[static_cast<std::size_t>(bit)]);
        value += 0.5f * static_cast<float>(urgency * filled);
    }
    return value;
}

// What a placement gains at once: points, the stage's colours, time bombs taken off.
float GainValue(const BoardState& board, const TurnOutcome& o, BotGoals& goals) {
    // Writes to `goals`: what the placement collects and scores is taken off, so the caller passes
    // a copy and can hand it on to the next placement.
    float value = 2.f * static_cast<float>(o.Points());
    if (goals.collects) {
        bool done = true;
        for (int c = 0; c < 4; ++c) {
            // Colours beyond the need earn nothing extra. With 2 left and 3 collected, 2 count,
            // for 24, and none is left.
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
        // A bomb taken off with 2 turns left is worth 20 + 8 * 10 = 100; from 12 turns up it is
        // worth the flat 20.
        value += 20.f + 8.f * static_cast<float>(std::max(0, 12 - turns));
    }
    return value;
}

// One first placement with its result. `gain` is kept apart from `value` because the look-ahead
// replaces the shape part but keeps the gain, and `goals` holds what is still to do after the
// placement.
struct Candidate {
    HeadlessMove move;
    TurnOutcome outcome;
    float gain = 0;
    float value = 0;
    BotGoals goals;
};

// Goes by slot, then by rising corner bit, and this order is fixed: RandomMove counts along it and
// ties are settled by it. A skipSlot of -1 skips nothing.
template <class F>
void ForEachPlacement(const BoardState& board, const std::array<TurnPiece, HeadlessGame::kSlots>& held, int skipSlot, F&& f) {
    for (int s = 0; s < HeadlessGame::kSlots; ++s) {
        if (s == skipSlot) continue;
        const TurnPiece& piece = held[static_cast<std::size_t>(s)];
        for (CellMask anchors = Anchors(board, piece); anchors; anchors &= anchors - 1) f(s, LowestBit(anchors));
    }
}

// One other piece that fits is enough for true. False has two meanings, told apart by
// `othersHeld`: pieces are held but none fits, or no other piece is held, which is no trouble.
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
        // A fresh copy for each candidate, since GainValue changes the goals it is given.
        c.goals = goals;
        c.gain = GainValue(board, c.outcome, c.goals);
        c.value = c.gain + ShapeValue(board, c.outcome);
        bool othersHeld = false;
        // A winning placement is spared the penalty, because the game need not go on after it.
        if (c.gain < kWinValue && !OthersFit(board, c.outcome.After(), held, slot, othersHeld) && othersHeld)
            c.value += kStuckValue;
        candidates.push_back(c);
    });
    return candidates;
}

// Points into `candidates`, so it must not outlive or survive a change to that vector. Null when
// there are none; among equals the first one found wins, which keeps the choice repeatable.
const Candidate* BestOf(const std::vector<Candidate>& candidates) {
    const auto best = std::max_element(candidates.begin(), candidates.end(),
                                       [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
    return best == candidates.end() ? nullptr : &*best;
}

// With no candidates the default move comes back, which callers tell by Valid().
HeadlessMove Best(const std::vector<Candidate>& candidates) {
    const Candidate* best = BestOf(candidates);
    return best ? best->move : HeadlessMove{};
}

// Each placement is equally likely, so a piece that fits in more places is drawn more often. The
// total is counted first, then the walk stops counting at the drawn index: with 3 and 5 anchors in
// the first two slots, a pick of 4 is the second anchor of the second slot.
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

// The greedy weighing only selects which first placements to follow; each is then judged by its
// own gain plus the best gain and shape one placement later.
HeadlessMove LookAheadMove(const BoardState& board, const Held& held, const BotGoals& goals) {
    std::vector<Candidate> candidates = Weigh(board, held, goals);
    const std::size_t beam = std::min<std::size_t>(kLookAheadBeam, candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(beam), candidates.end(),
                      [](const Candidate& a, const Candidate& b) { return a.value > b.value; });
    candidates.resize(beam);
    for (Candidate& first : candidates) {
        // A win needs no follow-up and keeps its full value.
        if (first.gain >= kWinValue) continue;
        const TurnPiece& piece = held[static_cast<std::size_t>(first.move.slot)];
        // The played piece stays in `held`, so its slot is skipped below instead of being emptied.
        BoardState next = board;
        Apply(next, piece, first.outcome);
        float bestSecond = -std::numeric_limits<float>::infinity();
        ForEachPlacement(next, held, first.move.slot, [&](int slot, int corner) {
            const TurnOutcome o = PlayTurn(next, held[static_cast<std::size_t>(slot)], corner);
            // Starts from what the first placement left to do, so a goal finished only by both
            // together still counts as a win.
            BotGoals after = first.goals;
            bestSecond = std::max(bestSecond, GainValue(next, o, after) + ShapeValue(next, o));
        });
        // With no piece left to follow, the first placement's own weighing stands.
        if (bestSecond > -std::numeric_limits<float>::infinity()) first.value = first.gain + bestSecond;
    }
    return Best(candidates);
}

// A plausible mistake: one of the `top` best placements by the greedy weighing, drawn evenly.
HeadlessMove MistakeMove(const BoardState& board, const Held& held, const BotGoals& goals, int top, RandomSource& random) {
    std::vector<Candidate> candidates = Weigh(board, held, goals);
    if (candidates.empty()) return {};
    // Held between 1 and the number of candidates, so a `top` of 0 gives the best placement. The
    // draw includes that best one, so a mistake can turn out to be the right move.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(top, 1)), candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(k), candidates.end(),
                      [](const Candidate& a, const Candidate& b) { return a.value > b.value; });
    return candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(k)))].move;
}

// ---- The human's boosters ------------------------------------------------------------------

// Trouble a placement leaves: a time bomb going off at this turn's end, or held pieces that no
// longer fit anywhere. A placement that wins is never trouble.
bool Troubled(const BoardState& board, const Held& held, const BotGoals& goals, const HeadlessMove& move) {
    // Nothing to place counts as trouble too, so a booster is looked for then as well.
    if (!move.Valid()) return true;
    const TurnOutcome o = PlayTurn(board, held[static_cast<std::size_t>(move.slot)], move.corner);
    BotGoals after = goals;
    if (GainValue(board, o, after) >= kWinValue) return false;
    for (CellMask bombs = board.bombs & ~o.clear.destroyed; bombs; bombs &= bombs - 1)
        if (board.bombTurns[static_cast<std::size_t>(LowestBit(bombs))] <= 1) return true;
    bool othersHeld = false;
    return !OthersFit(board, o.After(), held, move.slot, othersHeld) && othersHeld;
}

// A booster's use with the greedy weighing of the best placement after it, when that placement is
// out of trouble.
struct Rescue {
    BoosterUse use;
    float value = -std::numeric_limits<float>::infinity();
};

// Judges a booster by the greedy best placement alone: if that one is in trouble, the booster is
// dropped even if a weaker placement would do. Only a strictly better value replaces the earlier
// find, so on a tie the booster considered first stays.
void Consider(std::optional<Rescue>& best, const BoosterUse& use, const BoardState& board, const Held& held,
              const BotGoals& goals) {
    const std::vector<Candidate> candidates = Weigh(board, held, goals);
    const Candidate* placement = BestOf(candidates);
    if (!placement || Troubled(board, held, goals, placement->move)) return;
    if (!best || placement->value > best->value) best = Rescue{use, placement->value};
}

// The bomb or the thunder on each cell where it strikes a block.
void ConsiderStrikes(std::optional<Rescue>& best, const BotPosition& p, BoosterType type) {
    for (int y = 0; y < p.board.cells.Height(); ++y)
        for (int x = 0; x < p.board.cells.Width(); ++x) {
            const BoosterOutcome strike =
                type == BoosterType::Bomb ? UseBomb(p.board, x, y, 1, false) : UseThunder(p.board, x, y);
            // A strike that destroys nothing can't help, and skipping it saves a full weighing.
            if (!strike.destroyed) continue;
            BoardState after = p.board;
            Apply(after, strike);
            Consider(best, {type, x, y}, after, p.held, p.goals);
        }
}

// Each held piece turned once, twice or three times.
void ConsiderRotations(std::optional<Rescue>& best, const BotPosition& p, const HeadlessRules& rules) {
    for (int slot = 0; slot < HeadlessGame::kSlots; ++slot) {
        const HeldPiece& piece = p.pieces[static_cast<std::size_t>(slot)];
        if (!piece) continue;
        for (int turns = 1; turns <= 3; ++turns) {
            HeldPiece turned = piece;
            // The mask wraps the quarter turns: rotation 3 turned twice is 5 & 3 = 1. The use
            // records the turns made, not the rotation reached.
            turned.rotation = (piece.rotation + turns) & 3;
            Held held = p.held;
            held[static_cast<std::size_t>(slot)] = turned.Turn(rules);
            BoosterUse use{BoosterType::Rotate};
            use.slot = slot, use.turns = turns;
            Consider(best, use, p.board, held, p.goals);
        }
    }
}

// The booster for the placement the human means to make (the look-ahead's), when it is trouble.
std::optional<BoosterUse> BoosterFor(const BotPosition& p, const HeadlessRules& rules, const HeadlessMove& meant) {
    if (!Troubled(p.board, p.held, p.goals, meant)) return std::nullopt;
    auto ready = [&](BoosterType type) {
        // A negative slot means the rules give this booster no place, so it is never ready.
        const int slot = rules.SlotOf(type);
        return slot >= 0 && p.ready[static_cast<std::size_t>(slot)];
    };
    std::optional<Rescue> best;
    if (ready(BoosterType::Rotate)) ConsiderRotations(best, p, rules);
    if (ready(BoosterType::Bomb)) ConsiderStrikes(best, p, BoosterType::Bomb);
    if (ready(BoosterType::CrossThunder)) ConsiderStrikes(best, p, BoosterType::CrossThunder);
    if (best) return best->use;
    // New pieces are a gamble, taken only when nothing else helps.
    if (ready(BoosterType::Refresh)) return BoosterUse{BoosterType::Refresh};
    return std::nullopt;
}

}  // namespace

// Empty when the look-ahead's move is out of trouble, or when no ready booster helps.
std::optional<BoosterUse> ChooseBooster(const BotPosition& position, const HeadlessRules& rules) {
    return BoosterFor(position, rules, LookAheadMove(position.board, position.held, position.goals));
}

BotPosition BotPosition::Of(const HeadlessGame& game) {
    BotPosition p;
    p.board = game.Board();
    p.held = game.Held();
    p.pieces = game.HeldPieces();
    p.goals = BotGoals::Of(game);
    for (std::size_t slot = 0; slot < p.ready.size(); ++slot)
        p.ready[slot] = !game.Over() && game.Stock().CanUse(static_cast<int>(slot));
    return p;
}

const char* BotKindName(BotKind kind) {
    switch (kind) {
        case BotKind::Random: return "random";
        case BotKind::Greedy: return "greedy";
        case BotKind::LookAhead: return "lookahead";
        case BotKind::Human: return "human";
    }
    return "greedy";
}

// Matches the exact names from BotKindName, so the two can't drift apart. A new kind has to be
// added to this list to be found.
std::optional<BotKind> ParseBotKind(std::string_view name) {
    for (BotKind kind : {BotKind::Random, BotKind::Greedy, BotKind::LookAhead, BotKind::Human})
        if (name == BotKindName(kind)) return kind;
    return std::nullopt;
}

BotGoals BotGoals::Of(const HeadlessGame& game) {
    BotGoals goals;
    goals.collects = game.Collects();
    goals.left = game.CollectLeft();
    // Only a level won by score sets this, to the points still missing: a target of 500 at 420
    // leaves 80.
    if (game.Mode() == GameMode::Level && !goals.collects) goals.scoreToWin = game.ScoreTarget() - game.Score();
    return goals;
}

HeadlessMove BestPlacement(const BoardState& board, const Held& held, const BotGoals& goals, bool lookAhead) {
    return lookAhead ? LookAheadMove(board, held, goals) : Best(Weigh(board, held, goals));
}

// A human here makes mistakes but uses no boosters; PlayOut handles those itself. Only the random
// and human kinds draw from `random`.
HeadlessMove ChooseMove(const HeadlessGame& game, BotKind kind, RandomSource& random, const HumanStyle& human) {
    if (game.Over()) return {};
    if (kind == BotKind::Random) return RandomMove(game, random);
    const BotGoals goals = BotGoals::Of(game);
    if (kind == BotKind::Human && random.Value() < human.mistakeRate)
        return MistakeMove(game.Board(), game.Held(), goals, human.mistakeTop, random);
    return BestPlacement(game.Board(), game.Held(), goals, kind != BotKind::Greedy);
}

HeadlessResult PlayOut(HeadlessGame& game, BotKind kind, uint64_t botSeed, int maxTurns, const HumanStyle& human) {
    // Folds the upper half of the seed into the lower, so seeds that differ only in their upper 32
    // bits still play differently.
    RandomSource random(static_cast<int>(botSeed ^ (botSeed >> 32)));
    const bool person = kind == BotKind::Human;
    HeadlessResult result;
    while (game.Turns() < maxTurns) {
        if (game.Over()) {
            // The chance is drawn only when a second chance is offered, so other games use up no
            // random number here.
            if (!person || !game.SecondChanceOffered() || !(random.Value() < human.secondChanceRate)) break;
            game.TakeSecondChance();
            result.secondChance = true;
            continue;
        }
        HeadlessMove move;
        if (person) {
            // What it means to play, out of trouble first if a booster helps; each booster at most
            // once a turn, as each cools down once used.
            BotPosition position = BotPosition::Of(game);
            HeadlessMove meant = LookAheadMove(position.board, position.held, position.goals);
            for (int uses = 0; uses < 4; ++uses) {
                const std::optional<BoosterUse> booster = BoosterFor(position, game.Rules(), meant);
                // Use is what spends the booster, so the order matters: it runs only when one was
                // chosen, and the game may be over because of it.
                if (!booster || !game.Use(*booster) || game.Over()) break;
                // The booster changed the game, so both the position and the move meant for it are
                // worked out anew.
                position = BotPosition::Of(game);
                meant = LookAheadMove(position.board, position.held, position.goals);
            }
            // Back to the top, where a game ended by a booster gets the same second chance as one
            // ended by a placement.
            if (game.Over()) continue;
            const bool mistake = random.Value() < human.mistakeRate;
            move = mistake ? MistakeMove(position.board, position.held, position.goals, human.mistakeTop, random) : meant;
            result.mistakes += mistake;
        } else {
            move = ChooseMove(game, kind, random);
        }
        // Without this the loop would never end, as no turn would be played and the count would
        // stand still.
        if (!move.Valid()) break;
        game.Play(move);
    }
    result.end = game.End();
    result.turns = game.Turns();
    result.score = game.Score();
    result.diamonds = game.Diamonds();
    result.animationSeconds = game.AnimationSeconds();
    result.firstBombTurn = game.FirstBombTurn();
    result.boostersUsed = game.BoostersUsed();
    result.boostersEarned = game.BoostersEarned();
    result.targetTurn = game.TargetTurn();
    return result;
}

}  // namespace bf
