/*
 * Plays the game's rules without a screen, on bit masks that share one numbering of the board's
 * cells. A turn previews the placement, adds its points, frees the slot and deals a new set if
 * needed, then applies the outcome to the board and runs the end of turn, where bombs tick, a new
 * one may appear and the remaining moves are checked. The piece tables are built once and shared;
 * games and held pieces point into them, so the tables must outlive both. Random draws come from
 * sources seeded by the game's seed, so changing their order changes the game a seed gives.
 */
#include "level/headless_game.h"

#include <algorithm>

#include "core/board_rules.h"
#include "core/reference_block.h"
#include "level/lose_condition_monitor.h"
#include "play/piece_deal.h"

namespace bf {
namespace {

constexpr int kSide = 10;
constexpr int kBatchPieceCount = 9;
constexpr double kSweepStepSeconds = 0.1;
constexpr double kExplosionSeconds = 1.0;

int Popcount(CellMask m) {
    return __builtin_popcountll(static_cast<uint64_t>(m)) + __builtin_popcountll(static_cast<uint64_t>(m >> 64));
}

// Needs a mask that is not empty; counting the trailing zeros of 0 is undefined.
int LowestBit(CellMask m) {
    const auto low = static_cast<uint64_t>(m);
    return low ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(m >> 64));
}

// Walks a copy of the mask, so the callback may change the mask it was taken from.
template <class F>
void ForEachBit(CellMask m, F&& f) {
    while (m) {
        f(LowestBit(m));
        m &= m - 1;
    }
}

// The seed folded into the int the random sources take.
int FoldSeed(uint64_t seed) {
    // Mixes all 64 bits before the cut to 32, so neighbouring seeds such as 1 and 2 do not hand
    // neighbouring values to the random source.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<int>(static_cast<uint32_t>(z ^ (z >> 31)));
}

// The sweep's length: a lone full column goes in one step; with any full column the sweep walks
// every row; otherwise one step per full row.
double SweepSeconds(uint16_t rows, uint16_t columns) {
    // Two full rows take 0.2 seconds and a lone column 0.1, but one row with one column, or two
    // columns, take ten steps, 1.0 second.
    const int fullRows = __builtin_popcount(rows), fullColumns = __builtin_popcount(columns);
    if (fullRows == 0 && fullColumns == 0) return 0;
    if (fullRows == 0 && fullColumns == 1) return kSweepStepSeconds;
    return (fullColumns > 0 ? kSide : fullRows) * kSweepStepSeconds;
}

}  // namespace

// ---- Rules tables ----------------------------------------------------------------------------

const HeadlessRules& HeadlessRules::Get() {
    // Built on first use; the language guarantees a single initialisation even when several
    // threads arrive together. Later calls only read it.
    static const HeadlessRules rules = [] {
        HeadlessRules r;
        for (const PieceTemplate& t : ReferenceBlock::Instance().pieceList()) {
            Shape shape;
            shape.id = t.id;
            shape.color = t.color;
            const auto cells = t.BlockCells();
            shape.blocks = static_cast<int>(cells.size());
            ShapeMatrix m = t.Shape();
            std::vector<std::pair<int, int>> turned = cells;  // template blocks, turned with the matrix
            for (int o = 0; o < 4; ++o) {
                shape.masks[o] = PieceMask::Of(m, t.PivotX(), t.PivotY());
                // Starts above the largest coordinate of the 5 by 5 matrix, so the first block
                // lowers it.
                int x0 = 5, y0 = 5;
                for (auto [x, y] : turned) x0 = std::min(x0, x), y0 = std::min(y0, y);
                // Keeps, for template block k, its bit relative to the turned shape's lowest
                // corner. Blocks (2,1) and (2,2) start at offsets (0,0) and (0,1); after one turn
                // they lie at (3,2) and (2,2), so block 0 has offset (1,0) and block 1 (0,0). The
                // index stays with the block while its cell moves, which lets gems and ice find
                // their place after a rotation.
                shape.blockBit[o] = {};
                for (std::size_t k = 0; k < turned.size() && k < 25; ++k)
                    shape.blockBit[o][k] = static_cast<uint8_t>(BitBoard::Bit(turned[k].first - x0, turned[k].second - y0));
                // A clockwise quarter turn about (2, 2): cell (x, y) goes to (4 − y, x).
                m = RotateClockwise(m);
                // The pair is complete before either coordinate is assigned, so the new y takes
                // the old x and not the overwritten one.
                for (auto& [x, y] : turned) std::tie(x, y) = std::pair{4 - y, x};
            }
            r.shapes.push_back(shape);
        }
        r.arcadeTiers = PieceSpawnPattern::data();
        PieceSpawnPattern::levelData();  // loaded here, so stages read it from any thread later
        return r;
    }();
    return rules;
}

// Ids count from 1. Others are clamped: with 3 shapes, id 0 gives the first and id 7 the third.
const HeadlessRules::Shape& HeadlessRules::Piece(int id) const {
    static const Shape kNone{};
    if (shapes.empty()) return kNone;
    return shapes[static_cast<std::size_t>(std::clamp(id - 1, 0, static_cast<int>(shapes.size()) - 1))];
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

// ---- Board -----------------------------------------------------------------------------------

MoveOutcome HeadlessBoard::Preview(const HeldPiece& piece, int corner) const {
    // Works out a placement without touching the board. It does not check legality: the slot must
    // hold a piece and the corner must be one of its anchors.
    MoveOutcome o;
    // The corner is a single bit number, y * kStride + x, taken apart here into column and row.
    const Placement p = cells.Place(*piece.mask, corner % BitBoard::kStride, corner / BitBoard::kStride);
    o.before = p.before;
    CellMask inRows = 0, inColumns = 0;
    for (uint16_t r = p.rows; r; r &= r - 1) inRows |= cells.RowMask(__builtin_ctz(r));
    for (uint16_t c = p.columns; c; c &= c - 1) inColumns |= cells.ColumnMask(__builtin_ctz(c));
    // One full row and one full column on a 10 by 10 board sweep 19 cells, and only the crossing
    // is hit twice.
    const CellMask swept = inRows | inColumns, twice = inRows & inColumns;
    o.swept = swept;
    o.rows = p.rows;
    o.columns = p.columns;
    // The placed piece can bring ice of its own, which counts at once: its frozen blocks in a full
    // line thaw and stay on the board.
    const CellMask frozen = ice | (piece.ice << corner);
    // A frozen block hit once only thaws; where a full row and column cross it is hit twice.
    o.destroyed = o.before & ((swept & ~frozen) | (twice & frozen));
    o.after = o.before & ~o.destroyed;
    o.lines = p.Lines();
    o.points = piece.mask->blocks * Const::SCORE_PLACE_BLOCK + RowClearScore(o.lines);
    // A gem carries no colour for collecting, so it is left out. The colours must be numbered Red
    // = 1 to Yellow = 4 for the index to match.
    const CellMask placedPlain = (piece.mask->cells & ~piece.gem) << corner;
    for (int c = 0; c < 4; ++c) {
        CellMask colour = plain[c];
        if (static_cast<int>(piece.color) == c + 1) colour |= placedPlain;
        // Counts destroyed blocks only, so a block that merely thaws brings nothing towards the
        // goal yet.
        o.collected[c] = Popcount(o.destroyed & colour);
    }
    o.bombsCleared = Popcount(o.destroyed & bombs);
    return o;
}

int HeadlessBoard::Apply(const HeldPiece& piece, int corner, const MoveOutcome& o) {
    // The outcome must come from a preview of this same piece and corner on the board as it stands
    // now. The piece is added to the masks first and the destroyed cells are taken out of all of
    // them afterwards, so blocks that land in a full line vanish in the same call.
    const CellMask placed = piece.mask->cells << corner, gem = piece.gem << corner;
    ice |= piece.ice << corner;
    normal |= placed & ~gem;
    if (gem) {
        gems |= gem;
        // One value is stored, at the lowest gem bit, so a piece is expected to carry at most one
        // gem.
        gemValue[static_cast<std::size_t>(LowestBit(gem))] = static_cast<int16_t>(piece.gemValue);
    }
    if (piece.color >= BlockColor::Red && piece.color <= BlockColor::Yellow) plain[static_cast<int>(piece.color) - 1] |= placed & ~gem;
    int paid = 0;
    // Paid out before the gem mask is cleared, since the mask tells which values count. A gem
    // placed into a line that completes pays in the same turn.
    ForEachBit(o.destroyed & gems, [&](int bit) { paid += gemValue[static_cast<std::size_t>(bit)]; });
    // Every cell of a full line loses its ice, whether it thawed or was destroyed.
    ice &= ~o.swept;
    gems &= ~o.destroyed;
    bombs &= ~o.destroyed;
    normal &= ~o.destroyed;
    for (CellMask& colour : plain) colour &= ~o.destroyed;
    cells.SetCells(o.after);
    return paid;
}

// ---- Game ------------------------------------------------------------------------------------

HeadlessGame::HeadlessGame(const HeadlessRules& rules, uint64_t seed, DealListener listener)
    : HeadlessGame(rules, seed, nullptr, listener) {
    // The constructor this one delegates to does not deal. A stage has to lay out its board in
    // between, so each way of making a game starts it separately.
    Start();
}

HeadlessGame::HeadlessGame(const HeadlessRules& rules, uint64_t seed, std::shared_ptr<const LevelStageData> stage,
                           DealListener listener)
    : m_Rules(&rules), m_Stage(std::move(stage)), m_Random(FoldSeed(seed)), m_DealListener(listener) {
    // Seeded as a new game seeds its shuffle: a general draw in 0 … 1,000,000.
    m_Shuffle.Reset(static_cast<int>(m_Random.Value() * 1000000.0f));
    // The same list feeds both the score target and the colours to collect; the stage's objective
    // type decides later which of them counts. Entries the list lacks keep their defaults.
    if (m_Stage) {
        m_StagePattern = m_Stage->GetPiecePattern();
        if (!m_Stage->objective_values.empty()) m_ScoreTarget = m_Stage->objective_values[0];
        for (std::size_t c = 0; c < m_CollectLeft.size() && c < m_Stage->objective_values.size(); ++c)
            m_CollectLeft[c] = m_Stage->objective_values[c];
    }
}

std::optional<HeadlessGame> HeadlessGame::ForStage(const HeadlessRules& rules, const LevelStageData& stage, uint64_t seed,
                                                   std::string* error, DealListener listener) {
    // The game keeps its own copy of the stage, so the caller may change or drop the original
    // while the game runs.
    HeadlessGame game(rules, seed, std::make_shared<LevelStageData>(stage), listener);
    // Without board text the game starts on an empty board. Text that does not parse gives no
    // game, with the reason in the error string if the caller passed one.
    if (!stage.board.empty()) {
        std::string why;
        const auto grid = ParseBoardMap(stage.board, kSide, kSide, why);
        if (!grid) {
            if (error) *error = why;
            return std::nullopt;
        }
        HeadlessBoard& b = game.m_Board;
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y) {
                const TileData& t = *(*grid)[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                if (t.type == BlockType::None) continue;
                const int bit = BitBoard::Bit(x, y);
                const CellMask m = BitBoard::CellBit(x, y);
                b.cells.Set(x, y, true);
                // Ice is kept apart from the kind of block, so a frozen gem or bomb is marked in
                // both masks.
                if (t.mod == BlockModifier::Frozen) b.ice |= m;
                if (t.type == BlockType::Normal) {
                    b.normal |= m;
                    if (t.color >= BlockColor::Red && t.color <= BlockColor::Yellow) b.plain[static_cast<int>(t.color) - 1] |= m;
                } else if (t.type == BlockType::Gem) {
                    b.gems |= m;
                    b.gemValue[static_cast<std::size_t>(bit)] = static_cast<int16_t>(t.gem);
                } else if (t.type == BlockType::KillBomb) {
                    b.bombs |= m;
                    // A countdown of 0 or more in the board text is used as it is; a negative one
                    // asks for the countdown of the stage's difficulty.
                    b.bombTurns[static_cast<std::size_t>(bit)] =
                        static_cast<int16_t>(t.time >= 0 ? t.time : LoseConditionMonitor::CountdownTurns(game.Difficult()));
                }
            }
    }
    // Starts only once the board is laid out, because the check for a possible move has to see the
    // stage's blocks.
    game.Start();
    return game;
}

void HeadlessGame::Start() {
    // Dealing draws from the same random source as the bomb count, so these two calls must keep
    // their order for a seed to replay. The game can already be over here, at turn 0.
    DealSet();
    m_TurnsUntilBomb = LoseConditionMonitor::FirstSpawnCount(Difficult(), m_Random);
    if (!AnyFits()) m_End = GameEnd::NoMove;
}

// A stage has a fixed difficulty; otherwise it grows with the score, from -1 below 1000 points to
// 1 at 2500.
int HeadlessGame::Difficult() const { return m_Stage ? m_Stage->difficult : m_Score / 1000 - 1; }

int HeadlessGame::TierInUse() const {
    if (m_Stage || m_Rules->arcadeTiers.empty()) return 0;
    return std::clamp(m_TierId, 0, static_cast<int>(m_Rules->arcadeTiers.size()) - 1);
}

const PieceSpawnPatternData& HeadlessGame::Pattern() const {
    if (m_Stage) return m_StagePattern;
    static const PieceSpawnPatternData kNone;
    if (m_Rules->arcadeTiers.empty()) return kNone;
    return m_Rules->arcadeTiers[static_cast<std::size_t>(TierInUse())];
}

void HeadlessGame::MakeBatch() {
    // The tier has to move on before the pattern is read, as the pattern is looked up by it. A
    // higher score therefore changes the pieces only when the next batch is made.
    if (!m_Stage) m_TierId = NextArcadeTier(m_TierId, m_Score, m_Rules->arcadeTiers);
    bf::MakeBatch(m_Batch, Pattern(), m_Shuffle, kBatchPieceCount, m_ShuffleSteps);
}

HeldPiece HeadlessGame::Decorate(int pieceId) {
    const HeadlessRules::Shape& shape = m_Rules->Piece(pieceId);
    PieceData data(pieceId);
    const bool randomRotate = m_Stage ? m_Stage->id >= Const::LEVEL_BEGIN_RANDOM_ROTATE_PIECE
                                      : m_Score >= Const::SCORE_BEGIN_RANDOM_ROTATE_PIECE;
    // Stages get no random gems. Random rotation depends on the stage's id, or without a stage on
    // the score reached before this set was dealt.
    DecorateFreshPiece(data, shape.blocks, m_Stage ? 0.f : Const::DEFAULT_GEM_CHANCE, Pattern().iceBlockSpawnChance,
                       randomRotate, m_Random);
    HeldPiece held;
    held.pieceId = pieceId;
    held.rotation = data.rotation;
    const int o = static_cast<int>(data.rotation) & 3;
    // Points into the shared tables and is not owned by the held piece.
    held.mask = &shape.masks[o];
    held.color = shape.color;
    // Block k of the decorated piece is template block k, so the table for the chosen rotation
    // gives its cell.
    for (std::size_t k = 0; k < data.blocksData.size() && k < 25; ++k) {
        const CellMask bit = CellMask{1} << shape.blockBit[o][k];
        if (data.blocksData[k]->type == BlockType::Gem) held.gem |= bit, held.gemValue = data.blocksData[k]->gem;
        if (data.blocksData[k]->mod == BlockModifier::Frozen) held.ice |= bit;
    }
    return held;
}

void HeadlessGame::DealSet() {
    for (int s = kSlots - 1; s >= 0; --s) {
        // A batch with no piece at index s is renewed first: one piece left is enough for slot 0
        // but not for slot 1.
        if (m_Batch.size() <= static_cast<std::size_t>(s)) MakeBatch();
        // Quiet: a headless game may run on a worker thread, where the log's listeners must not run.
        const PieceRef data = TakeForSlot(m_Batch, s, false);
        if (!data) continue;
        m_Held[static_cast<std::size_t>(s)] = Decorate(data->piece_id);
        // Runs on the thread that plays the game, and for the first set before the caller has the
        // game object.
        if (m_DealListener.call) m_DealListener.call(m_DealListener.context, TierInUse(), data->piece_id);
    }
}

bool HeadlessGame::IsLegal(const HeadlessMove& move) const {
    // The corner's range is checked before it is used as a shift, since shifting by a negative or
    // too large count is undefined.
    if (Over() || move.slot < 0 || move.slot >= kSlots || move.corner < 0 || move.corner >= 121) return false;
    const HeldPiece& piece = m_Held[static_cast<std::size_t>(move.slot)];
    return piece && ((m_Board.Anchors(piece) >> move.corner) & 1);
}

void HeadlessGame::AddScore(int points) {
    m_Score += points;
    // Reaching the target exactly is enough, and either part of a turn's points can do it.
    if (m_Stage && m_Stage->ObjectiveType() == LevelStageData::ObjectiveTypes::Score && m_Score >= m_ScoreTarget)
        m_End = GameEnd::Won;
}

bool HeadlessGame::CanSpawnBomb() const {
    if (!m_Stage) return m_Score >= Const::SCORE_TO_SPAWN_KILLBOMB;
    return (m_Stage->lose_condition & static_cast<int>(LevelStageData::LoseConditions::Killbomb)) != 0;
}

bool HeadlessGame::AnyFits() const {
    for (const HeldPiece& piece : m_Held)
        if (m_Board.Anchors(piece)) return true;
    // With every slot empty there is no piece that fails to fit, so this counts as not stuck.
    return std::none_of(m_Held.begin(), m_Held.end(), [](const HeldPiece& p) { return bool(p); });
}

void HeadlessGame::Play(const HeadlessMove& move) {
    if (!IsLegal(move)) return;
    // A copy, because the slot is cleared below and may be filled with a new piece before this one
    // is applied.
    const HeldPiece piece = m_Held[static_cast<std::size_t>(move.slot)];
    const MoveOutcome outcome = m_Board.Preview(piece, move.corner);
    ++m_Turns;
    // Placement points first; the slot is freed and a new set dealt before the sweep.
    AddScore(piece.mask->blocks * Const::SCORE_PLACE_BLOCK);
    m_Held[static_cast<std::size_t>(move.slot)] = HeldPiece{};
    // Dealing here means the new set's tier and rotation see the placement points but not the
    // points for cleared lines.
    if (std::none_of(m_Held.begin(), m_Held.end(), [](const HeldPiece& p) { return bool(p); })) DealSet();

    m_Diamonds += m_Board.Apply(piece, move.corner, outcome);
    if (Collects()) {
        // Surplus blocks do not carry over: 5 collected with 3 left leaves 0.
        for (int c = 0; c < 4; ++c) m_CollectLeft[static_cast<std::size_t>(c)] = std::max(0, m_CollectLeft[static_cast<std::size_t>(c)] - outcome.collected[c]);
        if (std::all_of(m_CollectLeft.begin(), m_CollectLeft.end(), [](int left) { return left < 1; })) m_End = GameEnd::Won;
    }
    m_AnimationSeconds += SweepSeconds(outcome.rows, outcome.columns);
    // Together with the placement points above this makes up the outcome's total, so that total
    // must not be added as well.
    if (outcome.lines > 0) AddScore(RowClearScore(outcome.lines));
    // A won game skips the end of turn; otherwise a bomb going off or a lack of moves could
    // overwrite the win.
    if (m_End == GameEnd::Won) return;
    TurnEnd();
}

void HeadlessGame::TurnEnd() {
    HeadlessBoard& b = m_Board;
    bool exploded = false;
    ForEachBit(b.bombs, [&](int bit) {
        int16_t& turns = b.bombTurns[static_cast<std::size_t>(bit)];
        // A bomb showing 1 goes off at the end of this turn. All bombs tick before the result is
        // looked at.
        if (turns > 0) --turns;
        if (turns <= 0) exploded = true;
    });
    if (exploded) {
        m_AnimationSeconds += kExplosionSeconds;
        m_End = GameEnd::TimeBomb;
        return;
    }
    // The countdown stands still while bombs are not allowed, as the test in front of it stops the
    // decrement.
    if (CanSpawnBomb() && --m_TurnsUntilBomb <= 0) {
        // Cells are numbered row by row without the spare column, so 37 means x = 7, y = 3 and has
        // to be converted to a board bit.
        auto plainAt = [&](int i) { return ((b.normal >> BitBoard::Bit(i % kSide, i / kSide)) & 1) != 0; };
        const int cell = ChooseKillbombCell(kSide * kSide, plainAt, m_Random);
        if (cell >= 0) {
            const int bit = BitBoard::Bit(cell % kSide, cell / kSide);
            const CellMask m = CellMask{1} << bit;
            // The block turns into a bomb in place: its cell stays filled and any ice on it
            // remains, but it no longer counts as a normal or coloured block.
            b.normal &= ~m;
            for (CellMask& colour : b.plain) colour &= ~m;
            b.bombs |= m;
            // Set after this turn's tick, so a countdown of 5 goes off at the end of the fifth
            // turn from now.
            b.bombTurns[static_cast<std::size_t>(bit)] = static_cast<int16_t>(LoseConditionMonitor::CountdownTurns(Difficult()));
            if (m_FirstBombTurn < 0) m_FirstBombTurn = m_Turns;
        }
        // A new interval is drawn even if no cell could take a bomb, so the next try comes after a
        // full wait.
        m_TurnsUntilBomb = LoseConditionMonitor::SpawnInterval(Difficult(), m_Random);
    }
    // Checked last, on the swept board and with any newly dealt set in the slots.
    if (!AnyFits()) m_End = GameEnd::NoMove;
}

}  // namespace bf
