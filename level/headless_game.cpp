/*
 * Plays one whole game as state changes, with nothing drawn: the shared tables are built once, a
 * constructor or factory prepares the seeds, the board and the targets, and `Start` deals the
 * first set. From then on `Play` drives each turn from placement to the no-move test, while `Use`
 * and `TakeSecondChance` change the board or the held pieces between turns. `m_End` gates them: a
 * finished game takes no move and no booster, and only the second chance can set it going again.
 * The draws share `m_Random` outside a daily piece, so changing their order changes what a seed
 * replays.
 */
#include "level/headless_game.h"

#include <algorithm>

#include "core/board_rules.h"
#include "core/reference_block.h"
#include "level/lose_condition_monitor.h"
#include "play/game_block_controller.h"
#include "play/piece_deal.h"
#include "profile/item_catalogue.h"
#include "profile/user_data.h"
#include "profile/daily_challenge.h"

namespace bf {
namespace {

constexpr int kSide = 10;
// Nine pieces fill the three slots three times over.
constexpr int kBatchPieceCount = 9;
constexpr double kThunderStepSeconds = 0.1;
// The second chance clears around a cell drawn from 2 … side − 3, with range 2.
constexpr int kSecondChanceMargin = 2, kSecondChanceRange = 2;

// The seed folded into the int the random sources take.
int FoldSeed(uint64_t seed) {
    // The SplitMix64 step. Its shifts mix the high half into the low one before the cut to 32
    // bits; a plain cast would give seeds that differ only in their upper 32 bits the same game.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<int>(static_cast<uint32_t>(z ^ (z >> 31)));
}

}  // namespace

// ---- Rules tables ----------------------------------------------------------------------------

const HeadlessRules& HeadlessRules::Get() {
    // A function-local static: the language runs the initialiser once, even if several threads
    // arrive together, and later calls only read the result.
    static const HeadlessRules rules = [] {
        HeadlessRules r;
        for (const PieceTemplate& t : ReferenceBlock::Instance().pieceList()) {
            Shape shape;
            shape.id = t.id;
            shape.color = t.color;
            std::vector<std::pair<int, int>> cells = t.BlockCells();  // turned with the matrix below
            shape.blocks = static_cast<int>(cells.size());
            for (int o = 0; o < 4; ++o) {
                // The mask is taken before the turn, so `masks[o]` is the shape after `o`
                // clockwise quarter turns and `masks[0]` is the template as written. The blocks
                // must keep their order through the turns, because a held piece names its diamond
                // and iced blocks by index.
                shape.masks[o] = PieceMask::Of(cells, t.PivotX(), t.PivotY());
                RotateCellsClockwise(cells);
            }
            // Pushed in list order; `Piece` finds a shape at entry id − 1, so nothing may be
            // skipped or sorted here.
            r.shapes.push_back(shape);
        }
        r.arcadeTiers = PieceSpawnPattern::data();
        PieceSpawnPattern::levelData();  // loaded here, so stages read it from any thread later
        const auto& counters = ReferenceManager::Instance().blockItemsCollect();
        for (std::size_t c = 0; c < r.boosters.size() && c < counters.size(); ++c) {
            // A counter that gives no booster leaves its slot at type None, which the stock and
            // `SlotOf` pass over, so the other slots keep their colour's index.
            const ItemBlockData* counter = counters[c];
            if (!counter || !counter->boosterReward) continue;
            const BoosterItem& booster = *counter->boosterReward;
            r.boosters[c] = {booster.boostType, booster.id, booster.cooldownTurns, counter->id, counter->requireAmount};
        }
        return r;
    }();
    return rules;
}

const HeadlessRules::Shape& HeadlessRules::Piece(int id) const {
    static const Shape kNone{};
    // Must come before the clamp, whose upper bound would be −1 with no shapes, below its lower
    // bound. With 20 shapes, id 0 gives entry 0 and id 25 gives entry 19.
    if (shapes.empty()) return kNone;
    return shapes[static_cast<std::size_t>(std::clamp(id - 1, 0, static_cast<int>(shapes.size()) - 1))];
}

int HeadlessRules::SlotOf(BoosterType type) const {
    // Unfilled slots hold None themselves, so asking for None has to be refused here or it would
    // match the first of them.
    for (std::size_t i = 0; i < boosters.size(); ++i)
        if (type != BoosterType::None && boosters[i].type == type) return static_cast<int>(i);
    return -1;
}

// ---- Boosters and held pieces ----------------------------------------------------------------

BoosterStock BoosterStock::Of(const UserData& profile, const HeadlessRules& rules) {
    // An item the profile has no record of, or holds with a negative amount, counts as 0.
    auto owned = [&](int id) {
        const ItemSaveData* item = profile.item_owned.Find(std::to_string(id));
        return item ? std::max(0, item->owned_amount) : 0;
    };
    BoosterStock stock;
    for (std::size_t i = 0; i < rules.boosters.size(); ++i) {
        if (rules.boosters[i].type == BoosterType::None) continue;
        stock.owned[i] = owned(rules.boosters[i].id);
        stock.energy[i] = owned(rules.boosters[i].counterId);
    }
    return stock;
}

// The slot indexes the arrays unchecked, so it must be 0 … 3; `Use` makes sure of it through
// `SlotOf`. With a cooldown of 3 the slot stays closed for two drops and opens at the third.
void BoosterStock::Book(int slot, const HeadlessRules& rules) {
    const auto i = static_cast<std::size_t>(slot);
    owned[i] = std::max(0, owned[i] - 1);
    cooldown[i] = std::max(0, rules.boosters[i].cooldownTurns);
}

void BoosterStock::CountTurn() {
    for (int& turns : cooldown) turns = std::max(0, turns - 1);
}

// What is left over stays in the counter: with 10 required and 9 stored, three blocks give one
// booster and leave 2. A counter whose `requireAmount` is 0 only adds up and gives nothing.
void BoosterStock::Collect(const LineClear& clear, const HeadlessRules& rules) {
    for (std::size_t c = 0; c < rules.boosters.size(); ++c) {
        const HeadlessRules::Booster& booster = rules.boosters[c];
        if (booster.type == BoosterType::None) continue;
        // One block at a time, as each energy ball counts when it lands: one booster a block at most.
        for (int n = clear.Collected(static_cast<int>(c)); n > 0; --n) {
            ++energy[c];
            if (booster.requireAmount > 0 && energy[c] >= booster.requireAmount) {
                energy[c] -= booster.requireAmount;
                ++owned[c];
            }
        }
    }
}

HeldPiece HeldPiece::Of(const PieceData& data) {
    HeldPiece held;
    held.id = data.piece_id;
    held.rotation = static_cast<int>(data.rotation) & 3;
    // Stops at 32 blocks, the width of `frozenBlocks`. Only one diamond is kept: if several blocks
    // carried one, the last would win.
    for (std::size_t k = 0; k < data.blocksData.size() && k < 32; ++k) {
        const TileData& block = *data.blocksData[k];
        if (block.type == BlockType::Gem) held.gemBlock = static_cast<int>(k), held.gemValue = block.gem;
        if (block.mod == BlockModifier::Frozen) held.frozenBlocks |= 1u << k;
    }
    return held;
}

TurnPiece HeldPiece::Turn(const HeadlessRules& rules) const {
    TurnPiece turn;
    if (!id) return turn;
    const HeadlessRules::Shape& shape = rules.Piece(id);
    const PieceMask& mask = shape.masks[rotation & 3];
    // Points into the rules' own table instead of copying, so the rules must outlive each piece
    // and `shapes` must not change while a game runs.
    turn.mask = &mask;
    for (int k = 0; k < mask.blocks; ++k) {
        const CellMask bit = CellMask{1} << mask.offsets[k];
        // The diamond block is left out of the colour masks, so it is no plain block of its
        // piece's colour. An empty `gemBlock` is −1 and matches no index.
        if (k == gemBlock) turn.gem |= bit, turn.gemValue = gemValue;
        else if (shape.color >= BlockColor::Red && shape.color <= BlockColor::Yellow)
            turn.AddPlain(static_cast<int>(shape.color) - 1, bit);
        // Tested apart from the chain above, so a diamond block can be iced as well.
        if ((frozenBlocks >> k) & 1u) turn.ice |= bit;
    }
    return turn;
}

const char* GameEndName(GameEnd end) {
    switch (end) {
        case GameEnd::Playing: return "playing";
        case GameEnd::Won: return "won";
        case GameEnd::NoMove: return "no_move";
        case GameEnd::TimeBomb: return "time_bomb";
    }
    return "playing";
}

// ---- Game ------------------------------------------------------------------------------------

HeadlessGame::HeadlessGame(const HeadlessRules& rules, uint64_t seed, DealListener listener)
    : HeadlessGame(rules, seed, nullptr, listener) {
    Start();
}

// Does not call `Start`: a stage's board and a daily game's seed and target must be in place
// first, or the deal would come from the wrong shuffle and the no-move test would look at the
// wrong board.
HeadlessGame::HeadlessGame(const HeadlessRules& rules, uint64_t seed, std::shared_ptr<const LevelStageData> stage,
                           DealListener listener)
    : m_Rules(&rules), m_Stage(std::move(stage)), m_Random(FoldSeed(seed)), m_DealListener(listener) {
    // Seeded as a new game seeds its shuffle: a general draw in 0 … 1,000,000.
    m_Shuffle.Reset(NewShuffleSeed(m_Random));
    if (m_Stage) {
        m_StagePattern = m_Stage->GetPiecePattern();
        m_ScoreTarget = m_Stage->ScoreTarget();
        // A list shorter than four leaves the remaining colours at 0, nothing wanted.
        for (std::size_t c = 0; c < m_CollectLeft.size() && c < m_Stage->objective_values.size(); ++c)
            m_CollectLeft[c] = m_Stage->objective_values[c];
    }
}

std::optional<HeadlessGame> HeadlessGame::ForStage(const HeadlessRules& rules, const LevelStageData& stage, uint64_t seed,
                                                   std::string* error, DealListener listener) {
    // The stage is copied into shared ownership, so the caller's may go away while the game runs.
    HeadlessGame game(rules, seed, std::make_shared<LevelStageData>(stage), listener);
    if (!stage.board.empty()) {
        std::string why;
        const auto grid = ParseBoardMap(stage.board, kSide, kSide, why);
        if (!grid) {
            if (error) *error = why;
            return std::nullopt;
        }
        BoardState& b = game.m_Board;
        b = BoardState::Of(*grid);
        // A bomb of the map starts its countdown on the stage's difficulty, as a loaded one does.
        ForEachBit(b.bombs, [&](int bit) {
            // A negative count marks a bomb whose countdown is not set yet; one that already has a
            // count keeps it.
            int16_t& turns = b.bombTurns[static_cast<std::size_t>(bit)];
            if (turns < 0) turns = static_cast<int16_t>(LoseConditionMonitor::CountdownTurns(game.Difficult()));
        });
    }
    game.Start();
    return game;
}

HeadlessGame HeadlessGame::ForDaily(const HeadlessRules& rules, const CivilDate& date, uint64_t seed, DealListener listener) {
    HeadlessGame game(rules, seed, nullptr, listener);
    // Having this seed is what makes `Mode` answer Daily and `Decorate` draw per piece, so it is
    // set before `Start` deals.
    game.m_DailySeed = DailyChallenge::Seed(date);
    game.m_Shuffle.Reset(*game.m_DailySeed);
    game.m_ScoreTarget = DailyChallenge::Target(date);
    const std::vector<TileData> cells = DailyChallenge::Board(date, kSide, kSide);
    TileGrid grid = MakeTileGrid(kSide, kSide);
    // The daily cells come row by row while the grid is indexed by column first: x 3, y 2 is read
    // from cell 23.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) *grid[x][y] = cells[static_cast<std::size_t>(y * kSide + x)];
    game.m_Board = BoardState::Of(grid);
    game.Start();
    return game;
}

// The deal comes before the bomb count because both may draw from `m_Random`. A board with no room
// for the first set is lost before any move.
void HeadlessGame::Start() {
    DealSet();
    m_TurnsUntilBomb = LoseConditionMonitor::FirstSpawnCount(Difficult(), m_Random);
    if (!AnyFits()) m_End = GameEnd::NoMove;
}

int HeadlessGame::Difficult() const { return GameBlockController::DifficultFor(Mode(), m_Stage.get(), m_Score); }

int HeadlessGame::TierInUse() const {
    if (m_Stage || m_Rules->arcadeTiers.empty()) return 0;
    // `m_TierId` may run past the list: with four tiers, 4 is read as 3.
    return std::clamp(m_TierId, 0, static_cast<int>(m_Rules->arcadeTiers.size()) - 1);
}

// Only a stage brings its own pattern; a daily game deals from the tiers as Arcade does.
const PieceSpawnPatternData& HeadlessGame::Pattern() const {
    if (m_Stage) return m_StagePattern;
    static const PieceSpawnPatternData kNone;
    if (m_Rules->arcadeTiers.empty()) return kNone;
    return m_Rules->arcadeTiers[static_cast<std::size_t>(TierInUse())];
}

void HeadlessGame::MakeBatch() {
    // The tier moves on only when a batch is made, so a goal passed in the middle of a batch
    // counts from the next one. It must be set before `Pattern` is read below.
    if (!m_Stage) m_TierId = NextArcadeTier(m_TierId, m_Score, m_Rules->arcadeTiers);
    bf::MakeBatch(m_Batch, Pattern(), m_Shuffle, kBatchPieceCount, m_ShuffleSteps);
}

HeldPiece HeadlessGame::Decorate(int pieceId) {
    const HeadlessRules::Shape& shape = m_Rules->Piece(pieceId);
    PieceData data(pieceId);
    const bool randomRotate = GameBlockController::PieceIsRandomRotateFor(Mode(), m_Stage ? m_Stage->id : 0, m_Score);
    // A daily piece draws from its date and its number, as the game's piece supply draws it.
    std::optional<RandomSource> daily;
    // Each piece gets a source of its own, so bomb draws or earlier play cannot shift its diamond,
    // ice or turn. The number rises with every piece dealt, also those of a refresh.
    if (m_DailySeed) daily.emplace(DailyChallenge::PieceSeed(*m_DailySeed, m_PiecesDealt++));
    // In a stage the diamond chance is 0; the ice chance comes from the pattern in use at the
    // deal, not from the piece.
    DecorateFreshPiece(data, shape.blocks, m_Stage ? 0.f : Const::DEFAULT_GEM_CHANCE, Pattern().iceBlockSpawnChance,
                       randomRotate, daily ? *daily : m_Random);
    return HeldPiece::Of(data);
}

// The one place that writes the two arrays, which must always describe the same piece. Holding an
// empty piece clears the slot in both.
void HeadlessGame::Hold(int slot, const HeldPiece& piece) {
    m_HeldPieces[static_cast<std::size_t>(slot)] = piece;
    m_Held[static_cast<std::size_t>(slot)] = piece.Turn(*m_Rules);
}

void HeadlessGame::DealSet() {
    for (int s = kSlots - 1; s >= 0; --s) {
        // Slot s needs more than s pieces waiting: three for slot 2, one for slot 0.
        if (m_Batch.size() <= static_cast<std::size_t>(s)) MakeBatch();
        // Quiet: a headless game may run on a worker thread, where the log's listeners must not run.
        const PieceRef data = TakeForSlot(m_Batch, s, false);
        // Without a piece the slot stays empty, as the callers have emptied it beforehand.
        if (!data) continue;
        Hold(s, Decorate(data->piece_id));
        if (m_DealListener.call) m_DealListener.call(m_DealListener.context, TierInUse(), data->piece_id);
    }
}

bool HeadlessGame::IsLegal(const HeadlessMove& move) const {
    if (Over() || move.slot < 0 || move.slot >= kSlots || move.corner < 0 || move.corner >= 121) return false;
    const TurnPiece& piece = m_Held[static_cast<std::size_t>(move.slot)];
    // The empty slot is ruled out first, since it has no mask to follow.
    return piece && m_Board.cells.FitsCorner(*piece.mask, move.corner);
}

// `m_TargetTurn` is written once, by the first points that reach the target. A daily game plays on
// after that, because only a stage can be won.
void HeadlessGame::AddScore(int points) {
    m_Score += points;
    if (m_DailySeed && m_TargetTurn < 0 && m_Score >= m_ScoreTarget) m_TargetTurn = m_Turns;
    CheckObjective();
}

void HeadlessGame::CheckObjective() {
    if (m_Stage && m_Stage->ObjectiveMet(m_Score, m_CollectLeft)) m_End = GameEnd::Won;
}

bool HeadlessGame::CanSpawnBomb() const { return LoseConditionMonitor::CanSpawnBombFor(Mode(), m_Stage.get(), m_Score); }

// Pieces are tried only as they are turned now, so a piece that would fit after a rotation does
// not count. With all slots empty the answer is true: a missing deal is not a loss.
bool HeadlessGame::AnyFits() const {
    for (const TurnPiece& piece : m_Held)
        if (piece && m_Board.cells.FitsAnywhere(*piece.mask)) return true;
    return std::none_of(m_Held.begin(), m_Held.end(), [](const TurnPiece& p) { return bool(p); });
}

void HeadlessGame::Play(const HeadlessMove& move) {
    if (!IsLegal(move)) return;
    // A copy, because emptying the slot and dealing below overwrite the held piece while the turn
    // still needs it.
    const TurnPiece piece = m_Held[static_cast<std::size_t>(move.slot)];
    const TurnOutcome turn = PlayTurn(m_Board, piece, move.corner);
    // Counted before any points are added, so the first placement is turn 1 in `m_TargetTurn` and
    // `m_FirstBombTurn`.
    ++m_Turns;
    // Placement points first; the slot is freed and a new set dealt before the sweep.
    AddScore(turn.placementPoints);
    Hold(move.slot, {});
    // If this deal makes a new batch, its tier is chosen by the score with the placement points
    // but without this turn's line points.
    if (std::none_of(m_Held.begin(), m_Held.end(), [](const TurnPiece& p) { return bool(p); })) DealSet();
    // The bar counts the drop: the rotate mode ends, every cooldown is a turn shorter.
    m_RotatePaid = false;
    m_Stock.CountTurn();

    Apply(m_Board, piece, turn);
    m_Diamonds += turn.clear.diamonds;
    // Only `Collect` runs between the copy and the comparison, so the difference is what the
    // counters gave: from 1 owned to 3 is 2 earned.
    const std::array<int, 4> owned = m_Stock.owned;
    m_Stock.Collect(turn.clear, *m_Rules);
    for (std::size_t slot = 0; slot < owned.size(); ++slot) m_BoostersEarned[slot] += m_Stock.owned[slot] - owned[slot];
    // Surplus blocks are dropped: 4 left and 6 collected gives 0. The objective is tested again
    // here because the test with the placement points ran on the old counts, and a turn without
    // line points brings no other.
    if (Collects()) {
        for (int c = 0; c < 4; ++c)
            m_CollectLeft[static_cast<std::size_t>(c)] =
                std::max(0, m_CollectLeft[static_cast<std::size_t>(c)] - turn.clear.Collected(c));
        CheckObjective();
    }
    m_AnimationSeconds += SweepSteps(turn.clear.rows, turn.clear.columns, kSide) * kSweepStepSeconds;
    if (turn.linePoints > 0) AddScore(turn.linePoints);
    // A won game skips the turn's end, so neither a time bomb nor a full board can turn the win
    // into a loss.
    if (m_End == GameEnd::Won) return;
    TurnEnd();
}

void HeadlessGame::TurnEnd() {
    BoardState& b = m_Board;
    // Counted down before a new bomb is placed, so a bomb born this turn keeps its full countdown
    // until the next.
    const bool exploded = CountDownTimeBombs(b);
    // The turn goes on around an explosion (the spawn count, a new bomb); only the no-move test
    // waits, and the explosion's loss comes first.
    if (CanSpawnBomb() && --m_TurnsUntilBomb <= 0) {
        // Cells are numbered row by row, so 23 is x 3, y 2; the board's own bit numbering differs,
        // hence `BitBoard::Bit`.
        auto plainAt = [&](int i) { return ((b.normal >> BitBoard::Bit(i % kSide, i / kSide)) & 1) != 0; };
        const int cell = ChooseKillbombCell(kSide * kSide, plainAt, m_Random);
        if (cell >= 0) {
            const int bit = BitBoard::Bit(cell % kSide, cell / kSide);
            const CellMask m = CellMask{1} << bit;
            // The block turns into a bomb in place: it leaves the plain and colour masks, and
            // `cells` is untouched because the cell stays occupied.
            b.normal &= ~m;
            for (CellMask& colour : b.plain) colour &= ~m;
            b.bombs |= m;
            b.bombTurns[static_cast<std::size_t>(bit)] = static_cast<int16_t>(LoseConditionMonitor::CountdownTurns(Difficult()));
            // Records spawned bombs only; those a stage's map starts with are not counted.
            if (m_FirstBombTurn < 0) m_FirstBombTurn = m_Turns;
        }
        // Drawn again even when no plain block was found, so the next attempt waits a whole
        // interval.
        m_TurnsUntilBomb = LoseConditionMonitor::SpawnInterval(Difficult(), m_Random);
    }
    if (exploded) {
        m_AnimationSeconds += LoseConditionMonitor::kExplosionSeconds;
        m_End = GameEnd::TimeBomb;
        return;
    }
    NoMoveTest();
}

// Can only set a loss, never lift one, so whoever revives a game must set `m_End` to Playing
// beforehand.
void HeadlessGame::NoMoveTest() {
    if (!AnyFits()) m_End = GameEnd::NoMove;
}

// Asks the stock alone, so it can be false while a paid rotation still lets `Use` turn pieces. An
// unknown booster's slot −1 is refused by the stock.
bool HeadlessGame::CanUse(BoosterType type) const { return !Over() && m_Stock.CanUse(m_Rules->SlotOf(type)); }

bool HeadlessGame::Use(const BoosterUse& use) {
    if (Over()) return false;
    const int slot = m_Rules->SlotOf(use.type);
    if (slot < 0) return false;
    // Called only after a use has passed its checks, so a refused one costs nothing.
    auto book = [&] {
        m_Stock.Book(slot, *m_Rules);
        ++m_BoostersUsed[static_cast<std::size_t>(slot)];
    };
    switch (use.type) {
        case BoosterType::Bomb:
        case BoosterType::CrossThunder: {
            if (!m_Stock.CanUse(slot)) return false;
            const bool bomb = use.type == BoosterType::Bomb;
            // Range 1 reaches one cell each way, a 3 × 3 square. A strike adds no points or colour
            // energy and is not a turn.
            const BoosterOutcome strike = bomb ? UseBomb(m_Board, use.x, use.y, 1, false) : UseThunder(m_Board, use.x, use.y);
            if (!strike.onBoard) return false;
            Apply(m_Board, strike);
            // Two pausing waves take 0.3 seconds: one step for the strike and one for each wave.
            if (!bomb) m_AnimationSeconds += kThunderStepSeconds * (1 + Popcount(strike.pausingWaves));
            book();
            NoMoveTest();
            return true;
        }
        case BoosterType::Rotate: {
            if (use.slot < 0 || use.slot >= kSlots || use.turns < 1 || use.turns > 3) return false;
            HeldPiece piece = m_HeldPieces[static_cast<std::size_t>(use.slot)];
            // Checked before paying, so turning an empty slot does not use up the booster.
            if (!piece) return false;
            // Paid at the first turn; the pieces turn freely until the next drop.
            if (!m_RotatePaid) {
                if (!m_Stock.CanUse(slot)) return false;
                book();
                m_RotatePaid = true;
            }
            // Wraps round: orientation 3 turned twice is 5, which becomes 1. `Hold` then rebuilds
            // the mask. No no-move test follows, so a turn that leaves nothing fitting does not
            // end the game.
            piece.rotation = (piece.rotation + use.turns) & 3;
            Hold(use.slot, piece);
            return true;
        }
        case BoosterType::Refresh:
            if (!m_Stock.CanUse(slot)) return false;
            // A new set ends the paid rotation; turning its pieces has to be paid for again.
            m_RotatePaid = false;
            for (int s = 0; s < kSlots; ++s) Hold(s, {});
            // Takes from the same batch as any deal, so a refresh uses up pieces that later sets
            // would have had.
            DealSet();
            book();
            NoMoveTest();
            return true;
        case BoosterType::None: break;
    }
    return false;
}

void HeadlessGame::TakeSecondChance() {
    if (!SecondChanceOffered()) return;
    m_SecondChanceUsed = true;
    SecondChanceClear(m_Board, m_Random);
    // Set before the test, which may end the game again at once; by then the offer is spent and
    // that loss is final.
    m_End = GameEnd::Playing;
    NoMoveTest();
}

void HeadlessGame::SecondChanceClear(BoardState& board, RandomSource& random) {
    // The exploded bombs' cells are emptied first, then the square is cleared, ice and all.
    BoosterOutcome exploded;
    ForEachBit(board.bombs, [&](int bit) {
        // Only bombs that have run out are removed here; one still counting goes only if the
        // square below covers it.
        if (board.bombTurns[static_cast<std::size_t>(bit)] <= 0) exploded.destroyed |= CellMask{1} << bit;
    });
    Apply(board, exploded);
    const int side = board.cells.Width();
    // The upper bound is exclusive: on a side of 10 this draws 2 … 7. The square then spans 0 … 4
    // at one end and 5 … 9 at the other, so it is never cut off by the edge. x is drawn before y,
    // and a replay depends on that order.
    const int x = random.Range(kSecondChanceMargin, side - kSecondChanceMargin);
    const int y = random.Range(kSecondChanceMargin, board.cells.Height() - kSecondChanceMargin);
    Apply(board, UseBomb(board, x, y, kSecondChanceRange, true));
}

}  // namespace bf
