/*
 * Derives a daily game's seed, starting board and target from its date, and each piece's seed from
 * the date's seed. Target and Board go through Data, which reads the content file on first use and
 * keeps the built-in values when the file is refused. Adding, dropping or reordering a random draw
 * changes the boards or seeds that existing dates give.
 */
#include "profile/daily_challenge.h"

#include <algorithm>
#include <chrono>

#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "platform/storage/resources.h"

namespace bf {
namespace {

// Colours a starting board's groups take; diamonds are dealt, never laid on the board.
constexpr BlockColor kBoardColours[] = {BlockColor::Red, BlockColor::Green, BlockColor::Blue, BlockColor::Yellow};
// A line of the starting board keeps at least this many cells empty: no line is one drop from a clear.
constexpr int kFreeCellsPerLine = 3;

struct Loaded {
    bool done = false;
    DailyChallengeData data;
};

Loaded& State() {
    static Loaded loaded;
    return loaded;
}

// A file that loads but makes no sense keeps the defaults, reported like any content fault.
bool Check(const DailyChallengeData& data) {
    const std::string file = Resources::FileOf(DailyChallenge::kFile);
    // The tests all run even after a fault, so one load reports every fault found; a single one
    // refuses the whole file.
    bool fine = true;
    if (data.targets.size() != 7) {
        Resources::ReportFault(file, "targets", "needs seven targets, Monday first");
        fine = false;
    }
    for (std::size_t i = 0; i < data.targets.size(); ++i)
        if (data.targets[i] <= 0) {
            Resources::ReportFault(file, "targets[" + std::to_string(i) + "]", "a target must be above 0");
            fine = false;
        }
    if (data.reward.diamonds < 0 || data.reward.streakBonusPerDay < 0 || data.reward.streakBonusMost < 0) {
        Resources::ReportFault(file, "reward", "diamonds cannot be negative");
        fine = false;
    }
    if (data.boardBlocksMin < 0 || data.boardBlocksMax < data.boardBlocksMin || data.boardBlocksMax > 40) {
        Resources::ReportFault(file, "boardBlocksMax", "needs 0 <= boardBlocksMin <= boardBlocksMax <= 40");
        fine = false;
    }
    return fine;
}

}  // namespace

const DailyChallengeData& DailyChallenge::Data() {
    Loaded& state = State();
    if (!state.done) {
        // Set before the read, so a bad file is reported once and not at every call.
        state.done = true;
        DailyChallengeData read;
        if (Resources::LoadRecord(kFile, read) && Check(read)) state.data = read;
        else Log::Warning("Daily challenge: {} unusable; the built-in targets and reward are used", kFile);
    }
    return state.data;
}

void DailyChallenge::Reload() {
    // Overwrites the same static object, so references handed out by Data stay valid but show the
    // new values.
    State() = Loaded();
    Data();
}

int DailyChallenge::Seed(const CivilDate& date) {
    SeededRandom draws(static_cast<int>(date.DayNumber()));
    return draws.Next(0, 1'000'000'000);
}

int DailyChallenge::PieceSeed(int dateSeed, int index) {
    // The product is unsigned so that it wraps instead of overflowing an int. Index 0 leaves the
    // date's seed as it is.
    SeededRandom draws(dateSeed ^ static_cast<int>(static_cast<unsigned>(index) * 2654435761u));
    return draws.Next(0, 1'000'000'000);
}

int DailyChallenge::Target(const CivilDate& date) {
    const auto& targets = Data().targets;
    // The built-in list and any list Check lets through both have seven entries, one for each
    // weekday.
    return targets.at(static_cast<std::size_t>(date.Weekday()));
}

std::vector<TileData> DailyChallenge::Board(const CivilDate& date, int width, int height) {
    std::vector<TileData> cells(static_cast<std::size_t>(std::max(0, width) * std::max(0, height)));
    if (cells.empty()) return cells;
    const DailyChallengeData& data = Data();
    // Its own stream, apart from the deal's shuffle (which starts from the same seed).
    SeededRandom draws(Seed(date) ^ 0x5bd1e995);
    // The upper bound is exclusive, hence the + 1: limits of 10 and 18 give 10 to 18 blocks.
    const int wanted = draws.Next(data.boardBlocksMin, data.boardBlocksMax + 1);
    std::vector<int> inRow(static_cast<std::size_t>(height)), inColumn(static_cast<std::size_t>(width));
    auto cell = [&](int x, int y) -> TileData& { return cells[static_cast<std::size_t>(y * height + x)]; };
    // Whether the cell can take one more block. On a board 8 wide a row stops at 5 blocks, since 4
    // < 8 - 3 passes and 5 does not. The range tests must come first, as cell and the counters
    // index without checks.
    auto fits = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && cell(x, y).type == BlockType::None &&
               inRow[static_cast<std::size_t>(y)] < width - kFreeCellsPerLine &&
               inColumn[static_cast<std::size_t>(x)] < height - kFreeCellsPerLine;
    };
    int placed = 0;
    // Groups of two to five blocks, each grown from a free cell by steps to a neighbour; a bounded
    // number of tries, so a crowded board simply ends smaller.
    for (int tries = 0; placed < wanted && tries < 200; ++tries) {
        int x = draws.Next(0, width), y = draws.Next(0, height);
        if (!fits(x, y)) continue;
        const BlockColor colour = kBoardColours[draws.Next(0, 4)];
        // The last group is cut to what is still missing: with 16 of 17 placed, any size drawn
        // becomes 1.
        const int size = std::min(draws.Next(2, 6), wanted - placed);
        // Each round fills a cell that fits has already accepted: the first one above, the later
        // ones at the step below.
        for (int grown = 0; grown < size;) {
            cell(x, y).SetData(BlockType::Normal, colour, BlockModifier::None, 0);
            ++inRow[static_cast<std::size_t>(y)];
            ++inColumn[static_cast<std::size_t>(x)];
            ++placed;
            ++grown;
            static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            bool moved = false;
            // Starts at a drawn direction and goes round all four: first = 3 tries 3, 0, 1, 2.
            for (int turn = 0, first = draws.Next(0, 4); turn < 4 && !moved; ++turn) {
                const int nx = x + kSteps[(first + turn) % 4][0], ny = y + kSteps[(first + turn) % 4][1];
                if (fits(nx, ny)) {
                    x = nx;
                    y = ny;
                    moved = true;
                }
            }
            // A boxed-in group ends short; new groups make up the missing blocks while tries
            // remain.
            if (!moved) break;
        }
    }
    return cells;
}

CivilDate DailyChallenge::DateOf(const GameSave& save) {
    if (const auto date = CivilDate::Parse(save.daily_date)) return *date;
    Log::Error("Daily challenge: the game's date \"{}\" is no date; counted for today", save.daily_date);
    return Today();
}

CivilDate DailyChallenge::Today() {
    // A date that was set overrides the clock, for DateOf's fallback too.
    if (const auto& fake = FakeToday()) return *fake;
    return CivilDate::LocalOf(std::chrono::system_clock::now());
}

std::optional<CivilDate>& DailyChallenge::FakeToday() {
    static std::optional<CivilDate> fake;
    return fake;
}

}  // namespace bf
