// The loss review's search for a way out, whole (every reviewed turn answered) on the boards
// that cost it most: real losses of bot games (the most expensive of many), a checkerboard where
// three singles can never make room for three squares (every placement of every order is tried
// from all three boards), and an open board where three large pieces never fit after three small
// ones. The screen
// runs the search in slices of a frame (`ReviewController::kSearchSlice`), so these figures say
// over how many frames an answer comes, never how long a frame waits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/reference_block.h"
#include "core/survival_search.h"
#include "level/headless_bot.h"
#include "platform/runtime/runtime.h"

namespace bf {
namespace {

const HeadlessRules& Rules() {
    static Runtime runtime;  // the content loads through the game's registries
    return HeadlessRules::Get();
}

ReviewPiece PieceOf(const TurnPiece& held) {
    ReviewPiece piece;
    piece.mask = *held.mask;
    piece.carried = held;
    piece.carried.mask = nullptr;
    return piece;
}

ReviewHand HandOf(const std::array<TurnPiece, HeadlessGame::kSlots>& held) {
    ReviewHand hand;
    for (const TurnPiece& piece : held) hand.push_back(piece ? std::optional<ReviewPiece>(PieceOf(piece)) : std::nullopt);
    return hand;
}

// A bot's game played to its loss; its review from the last three drops.
std::optional<LossReview> LossOf(uint64_t seed, BotKind bot) {
    HeadlessGame game(Rules(), seed);
    RandomSource random(static_cast<int>(seed));
    std::vector<PlayedDrop> drops;
    while (!game.Over() && game.Turns() < 3000) {
        const HeadlessMove move = ChooseMove(game, bot, random);
        if (!move.Valid()) break;
        drops.push_back({game.Board(), HandOf(game.Held()), move.slot, move.corner});
        if (drops.size() > 3) drops.erase(drops.begin());
        game.Play(move);
    }
    if (game.End() != GameEnd::NoMove && game.End() != GameEnd::TimeBomb) return std::nullopt;
    return LossReview::Of(std::move(drops), game.Board(), HandOf(game.Held()));
}

double SecondsOf(const LossReview& review, long* nodes) {
    const auto start = std::chrono::steady_clock::now();
    SurvivalSearch search(review);
    search.Finish();
    if (nodes) *nodes = search.Nodes();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Measure(benchmark::State& state, const LossReview& review) {
    long nodes = 0;
    for (auto _ : state) {
        SurvivalSearch search(review);
        search.Finish();
        nodes = search.Nodes();
        benchmark::DoNotOptimize(search.WayOutTurn());
    }
    state.counters["placements"] = static_cast<double>(nodes);
    state.counters["turns"] = static_cast<double>(review.turns.size());
}

// The costliest review of 400 bot losses (greedy and random players); the spread of all of them
// in the counters.
void BM_ReviewWorstBotLoss(benchmark::State& state) {
    std::vector<double> seconds;
    std::optional<LossReview> worst;
    long worstNodes = -1;
    for (uint64_t seed = 1; seed <= 200; ++seed)
        for (BotKind bot : {BotKind::Greedy, BotKind::Random}) {
            auto review = LossOf(seed, bot);
            if (!review) continue;
            long nodes = 0;
            seconds.push_back(SecondsOf(*review, &nodes));
            if (nodes > worstNodes) worstNodes = nodes, worst = std::move(review);
        }
    if (seconds.size() < 300 || !worst) {
        state.SkipWithError("fewer than 300 of the bot games ended in a loss the review reads");
        return;
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["losses"] = static_cast<double>(seconds.size());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
    state.counters["p99_ms"] = seconds[seconds.size() * 99 / 100] * 1e3;
    Measure(state, *worst);
}
BENCHMARK(BM_ReviewWorstBotLoss)->Unit(benchmark::kMillisecond);

ReviewPiece Piece(int id, Orientation rotation = Orientation::Up) {
    PieceData data(id);
    data.MakeBlockData(ReferenceBlock::Instance().BlockCount(id), -1, 0);
    data.rotation = rotation;
    return *ReviewPiece::Of(data);
}

// A review of drops made on `board` from `first` (set 0) then the set `next`, the drops given
// as (slot, x, y), played with the turn function.
std::optional<LossReview> Played(BoardState board, const std::vector<ReviewPiece>& first, const std::vector<ReviewPiece>& next,
                                 const std::vector<std::array<int, 3>>& moves) {
    Rules();
    ReviewHand hand(first.begin(), first.end());
    std::vector<PlayedDrop> drops;
    for (const auto& [slot, x, y] : moves) {
        const int corner = BitBoard::Bit(x, y);
        drops.push_back({board, hand, slot, corner});
        const TurnPiece piece = hand[static_cast<std::size_t>(slot)]->Turn();
        const TurnOutcome turn = PlayTurn(board, piece, corner);
        if (!turn.fits) return std::nullopt;
        Apply(board, piece, turn);
        hand[static_cast<std::size_t>(slot)].reset();
        if (std::none_of(hand.begin(), hand.end(), [](const auto& p) { return p.has_value(); })) hand.assign(next.begin(), next.end());
    }
    return LossReview::Of(std::move(drops), board, hand);
}

BoardState Filled(bool (*hole)(int x, int y)) {
    BoardState board(10, 10);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if (!hole(x, y)) board.cells.Set(x, y, true);
    board.normal = board.plain[0] = board.cells.Cells();
    return board;
}

// Fifty single holes, five in every line: three singles clear nothing, no square of three ever
// fits, and every order and cell of the singles is weighed from each of the three boards.
void BM_ReviewCheckerboardNoWayOut(benchmark::State& state) {
    const ReviewPiece single = Piece(1), square = Piece(11);
    const auto review = Played(Filled([](int x, int y) { return (x + y) % 2 == 0; }), {single, single, single}, {square, square, square},
                               {{0, 0, 0}, {1, 2, 0}, {2, 4, 0}});
    if (!review || review->turns.size() != 3) {
        state.SkipWithError("the checkerboard's three drops do not make a review of three turns");
        return;
    }
    Measure(state, *review);
}
BENCHMARK(BM_ReviewCheckerboardNoWayOut)->Unit(benchmark::kMillisecond);

// The costliest of 20 000 random positions (seed 5: boards 30 to 50 % full, three small pieces
// held, three large ones dealt next): a board with room almost anywhere for the small ones, where
// a square of three and two bars of five can never all go after them, whatever the order.
void BM_ReviewOpenBoardNoWayOut(benchmark::State& state) {
    static const char* const kRows[] = {"..........", "....#..#.#", "..#..#..#.", "##.....##.", ".......#.#",
                                        "..#..#..##", "......#.##", "..#.##.##.", "#......###", ".##.#.#..."};
    BoardState board(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) board.cells.Set(x, y, kRows[y][x] == '#');
    board.normal = board.plain[0] = board.cells.Cells();
    LossReview review;
    ReviewTurn turn;
    turn.board = board;
    turn.hand = {0, 1, 2};
    review.turns.push_back(turn);
    const std::pair<int, Orientation> pieces[] = {{4, Orientation::Right}, {1, Orientation::Left}, {4, Orientation::Up},
                                                  {11, Orientation::Left}, {9, Orientation::Left}, {9, Orientation::Down}};
    Rules();
    for (const auto& [id, rotation] : pieces) {
        review.pieces.push_back(Piece(id, rotation));
        review.setOf.push_back(review.pieces.size() <= 3 ? 0 : 1);
    }
    SurvivalSearch probe(review);
    probe.Finish();
    if (probe.AnswerFor(0) != SurvivalSearch::Answer::NoWayOut) {
        state.SkipWithError("the open board has a way out: it no longer makes the search try every order");
        return;
    }
    Measure(state, review);
}
BENCHMARK(BM_ReviewOpenBoardNoWayOut)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bf
