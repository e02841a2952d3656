// The piece generator with live pieces: dealing order, batches, the restorable shuffle, tiers,
// discarding, continuing, and the per-piece diamond, ice and turn draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/board_grid.h"
#include "platform/runtime/random.h"
#include "play/game_block_controller.h"
#include "play/level_stage_data.h"
#include "play/new_piece_generator.h"
#include "tests/profile/profile_fixture.h"

namespace bf::test {
namespace {

class GeneratorTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        Random::InitState(20240601);
        PieceSpawnPattern::Load(0);
        LoadFresh();
        User::data().NewGame(10, 10, GameMode::Arcade);
        // The game the generator deals for: the live controller, on a board of its own.
        GameObject* screen = CreateGameObject("GameBlock");
        game = screen->AddComponent<GameBlockController>();
        game->boardGrid = CreateGameObject("Board", screen)->AddComponent<BoardGrid>();
        game->boardGrid->Setup(10, 10);
        MakeGenerator();
    }

    void MakeGenerator() {
        if (gen) DestroyImmediate(gen->gameObject);
        gen = CreateGameObject("PieceGenerator")->AddComponent<NewPieceGenerator>();
        for (int slot = 0; slot < 3; ++slot) gen->holdPiecesPos.push_back({(slot - 1) * 2.35f, -4.7f, 0});
        game->pieceGenerator = gen;
    }
    void SetMode(GameMode mode) { game->m_SceneData.gameMode = mode; }
    // Arcade pieces arrive turned from 1000 points on.
    void AddScore(int points) { game->SetScore(game->Score() + points); }

    // Looked up on each call, because NewGame and LoadFrom change which save is current; a
    // reference kept across them could point at the old one.
    GameSave& Save() { return *User::data().GetCurrentSave(); }

    // An empty slot gives 0 instead of being skipped, so an index in the list is still a slot
    // number.
    std::vector<int> HeldIds() {
        std::vector<int> ids;
        for (const auto& p : Save().pieces_holding) ids.push_back(p ? p->piece_id : 0);
        return ids;
    }

    // What drops do: every held piece leaves its slot; the last one deals the next set.
    void PlaceAll() {
        // Slot 2 has to be held when this starts. Its removal is then the last one, and the loop
        // ends just as the new set arrives. If only slot 0 were held, its removal would deal a set
        // and the loop would go on to take slots 1 and 2 of that new set.
        for (int s = 0; s < 3; ++s) {
            if (BlockPiece* piece = gen->holdingPieces[s].Get()) {
                piece->Remove();
                gen->RemovePieceFromHold(piece);
            }
        }
    }

    // The held ids of `sets` sets in a row, the score rising as a game's would.
    std::vector<int> Play(int sets) {
        std::vector<int> ids;
        for (int i = 0; i < sets; ++i) {
            for (int id : HeldIds()) ids.push_back(id);
            AddScore(260);
            PlaceAll();
        }
        return ids;
    }

    // Tests membership only: repeated ids pass, and so does an empty list.
    static bool Within(const std::vector<int>& ids, const std::vector<int>& pool) {
        return std::all_of(ids.begin(), ids.end(), [&](int id) { return std::count(pool.begin(), pool.end(), id) > 0; });
    }

    GameBlockController* game = nullptr;
    NewPieceGenerator* gen = nullptr;
};

TEST_F(GeneratorTest, ABatchOfNineGivesThreeSetsInBatchOrder) {
    const auto& tier0 = PieceSpawnPattern::data()[0];
    // With nine ids or fewer in the tier, the test could not tell a batch of nine from the whole
    // shuffled list.
    ASSERT_GT(tier0.availablePieces.size(), 9u);
    gen->MakeNextBatch();
    // Copies the pointers, not the pieces. Dealing takes entries out of the save's own list, while
    // this copy still names the same records for the identity checks below.
    const std::vector<PieceRef> batch = Save().batch_pieces;
    ASSERT_EQ(batch.size(), 9u);
    // Shuffling n ids takes n - 1 random steps, and the save counts them; one shuffle has run so
    // far.
    EXPECT_EQ(Save().seed_piece_step, static_cast<int>(tier0.availablePieces.size()) - 1);
    EXPECT_GE(Save().seed_piece, 0);

    gen->MakeNewPieces();
    for (int set = 0; set < 3; ++set) {
        for (int k = 0; k < 3; ++k) {
            // Batch order runs slot by slot, then set by set: set 1, slot 2 is batch[5].
            const PieceRef& expected = batch[static_cast<std::size_t>(3 * set + k)];
            EXPECT_EQ(Save().pieces_holding[k], expected) << "set " << set << " slot " << k;
            ASSERT_TRUE(gen->holdingPieces[k]);
            EXPECT_EQ(gen->holdingPieces[k]->pieceData, expected);
            EXPECT_EQ(expected->hold_id, k);
            EXPECT_EQ(static_cast<int>(expected->blocksData.size()), ReferenceBlock::Instance().BlockCount(expected->piece_id));
        }
        EXPECT_EQ(gen->holdingPiecesCount, 3);
        PlaceAll();
    }
    // The third PlaceAll emptied the batch of nine and had to make another, so two shuffles are
    // counted and 9 - 3 = 6 pieces wait.
    EXPECT_EQ(Save().seed_piece_step, 2 * (static_cast<int>(tier0.availablePieces.size()) - 1));
    EXPECT_EQ(Save().batch_pieces.size(), 6u);
    EXPECT_EQ(RecordedCount("event", "Playgame_Diamondpiece" + std::to_string(batch[0]->piece_id) + "_Show") > 0, true);
}

TEST_F(GeneratorTest, AContinuedGameDealsTheSameSequenceAsAnUninterruptedOne) {
    Save().seed_piece = 4242;
    gen->MakeNewPieces();
    const std::vector<int> uninterrupted = Play(14);

    User::data().NewGame(10, 10, GameMode::Arcade);  // at 0 points again
    Save().seed_piece = 4242;
    MakeGenerator();
    gen->MakeNewPieces();
    std::vector<int> continued = Play(5);
    gen->holdingPieces[1]->Remove();
    gen->RemovePieceFromHold(1);  // a game left with two pieces held
    // What a rebuilt piece must keep: template, turn and each block's kind, ice and diamonds
    // (a template without a colour repaints its blocks, so colours may change).
    auto content = [this] {
        std::vector<std::vector<int>> out;
        for (const auto& p : Save().pieces_holding) {
            std::vector<int> row;
            if (p) {
                row = {p->piece_id, static_cast<int>(p->rotation)};
                for (const auto& b : p->blocksData) row.insert(row.end(), {static_cast<int>(b->type), static_cast<int>(b->mod), b->gem});
            }
            out.push_back(row);
        }
        return out;
    };
    const auto heldBefore = content();
    User::Save();

    LoadFrom(PlayerPrefs::GetString(User::kPrefKey));
    ASSERT_FALSE(User::LastLoad().setAside);
    MakeGenerator();
    // The move check follows the rebuild: on a full board it finds no move for either piece.
    for (auto& column : game->boardGrid->tilesData)
        for (auto& cell : column) cell->type = BlockType::Normal;
    gen->LoadData();
    EXPECT_TRUE(game->isShowingSecondChanceDialog);
    EXPECT_EQ(gen->holdingPiecesCount, 2);
    EXPECT_FALSE(gen->holdingPieces[1]);
    EXPECT_EQ(content(), heldBefore);
    for (int s : {0, 2}) {
        const PieceRef& data = Save().pieces_holding[s];
        ASSERT_TRUE(data);
        EXPECT_EQ(gen->holdingPieces[s]->pieceData, data);  // the record itself, not a copy
    }
    // Finish the interrupted set, then carry on.
    std::vector<int> rest = HeldIds();
    rest[1] = uninterrupted[5 * 3 + 1];
    for (int id : rest) continued.push_back(id);
    AddScore(260);
    PlaceAll();
    for (int id : Play(8)) continued.push_back(id);
    EXPECT_EQ(continued, uninterrupted);
}

TEST_F(GeneratorTest, RebuildingSavedPiecesDrawsNothingAndKeepsTheirContent) {
    auto saved = std::make_shared<PieceData>(20);
    saved->blocksData = {std::make_shared<TileData>(BlockType::Normal, BlockColor::Red, BlockModifier::Frozen, 0),
                         std::make_shared<TileData>(BlockType::Gem, BlockColor::Diamond, BlockModifier::None, 10),
                         std::make_shared<TileData>(BlockType::Normal, BlockColor::Red, BlockModifier::None, 0),
                         std::make_shared<TileData>(BlockType::Normal, BlockColor::Red, BlockModifier::None, 0)};
    saved->rotation = Orientation::Down;
    Save().pieces_holding = {nullptr, nullptr, saved};
    // At chance 1 a newly dealt piece gets a diamond, so a rebuild that drew again could turn
    // another block into one.
    gen->gemCreateChance = 1;
    gen->LoadData();
    EXPECT_EQ(saved->rotation, Orientation::Down);
    EXPECT_EQ(saved->blocksData.size(), 4u);
    EXPECT_EQ(saved->blocksData[0]->mod, BlockModifier::Frozen);
    EXPECT_EQ(saved->blocksData[1]->type, BlockType::Gem);
    EXPECT_EQ(saved->blocksData[2]->type, BlockType::Normal);
    // The slot number is taken from the position in the list, with the two empty slots before it
    // counted.
    EXPECT_EQ(saved->hold_id, 2);
    EXPECT_EQ(gen->holdingPiecesCount, 1);
    EXPECT_EQ(gen->holdingPieces[2]->blockMatrixOrientation, Orientation::Down);
}

TEST_F(GeneratorTest, APatternOfFourDiscardsItsFourthPiece) {
    SetMode(GameMode::Level);
    auto stage = std::make_shared<LevelStageData>();
    stage->custom_available_pieces = {1, 4, 10, 28};
    gen->levelData = stage;
    gen->gemCreateChance = 0;
    gen->MakeNewPieces();
    ASSERT_EQ(Save().batch_pieces.size(), 1u);
    std::vector<int> all = HeldIds();
    all.push_back(Save().batch_pieces[0]->piece_id);
    EXPECT_TRUE(std::is_permutation(all.begin(), all.end(), stage->custom_available_pieces.begin()));
    EXPECT_EQ(Save().seed_piece_step, 3);

    const PieceRef leftover = Save().batch_pieces[0];
    PlaceAll();
    EXPECT_EQ(Save().seed_piece_step, 6);
    for (const auto& held : Save().pieces_holding) EXPECT_NE(held, leftover);
    EXPECT_TRUE(Within(HeldIds(), stage->custom_available_pieces));
}

TEST_F(GeneratorTest, ATierChangesOnlyWhenTheNextBatchIsMade) {
    const auto& tiers = PieceSpawnPattern::data();
    gen->MakeNewPieces();
    AddScore(5000);
    for (int set = 1; set < 3; ++set) {
        PlaceAll();
        EXPECT_EQ(gen->currentTierId, 0) << "set " << set;
        EXPECT_TRUE(Within(HeldIds(), tiers[0].availablePieces));
    }
    PlaceAll();
    const auto expected = std::find_if(tiers.begin(), tiers.end(), [&](const auto& t) { return t.scoreGoal > game->Score(); });
    ASSERT_NE(expected, tiers.end());
    EXPECT_EQ(gen->currentTierId, static_cast<int>(expected - tiers.begin()));
    EXPECT_GT(gen->currentTierId, 1);  // several tiers passed at once
    EXPECT_TRUE(Within(HeldIds(), expected->availablePieces));
}

// Discarding takes the pieces out one by one, and emptying the last slot triggers a deal. The test
// checks that the new set is neither discarded in turn nor dealt twice.
TEST_F(GeneratorTest, DiscardingAllHeldPiecesDealsExactlyOneSet) {
    for (int held = 1; held <= 3; ++held) {
        User::data().NewGame(10, 10, GameMode::Arcade);
        MakeGenerator();
        gen->MakeNewPieces();
        // Empties the lower slots but always leaves at least one piece, so no deal happens here.
        for (int s = 0; s < 3 - held; ++s) {
            gen->holdingPieces[s]->Remove();
            gen->RemovePieceFromHold(s);
        }
        ASSERT_EQ(gen->holdingPiecesCount, held);
        const std::size_t batchBefore = Save().batch_pieces.size();
        const int stepBefore = Save().seed_piece_step;
        gen->RemoveAllPiece();
        EXPECT_EQ(gen->holdingPiecesCount, 3) << held << " held";
        for (int s = 0; s < 3; ++s) EXPECT_TRUE(gen->holdingPieces[s]) << held << " held, slot " << s;
        // After the first set six pieces wait, so one deal leaves three and the shuffle counter
        // stands still. The other branch covers a batch too short for a set.
        const std::size_t used = batchBefore >= 3 ? batchBefore - Save().batch_pieces.size() : 3;
        EXPECT_EQ(used, 3u) << held << " held";
        EXPECT_EQ(Save().seed_piece_step == stepBefore, batchBefore >= 3) << held << " held";
    }
}

TEST_F(GeneratorTest, ACustomBatchIsDealtAsGiven) {
    std::vector<PieceRef> lesson = {std::make_shared<PieceData>(9), std::make_shared<PieceData>(1), std::make_shared<PieceData>(11)};
    gen->MakeCustomBatch(lesson);
    gen->MakeNewPieces();
    EXPECT_EQ(HeldIds(), (std::vector<int>{9, 1, 11}));
    // The very record handed in is dealt, not a copy of it.
    EXPECT_EQ(Save().pieces_holding[0], lesson[0]);
    EXPECT_EQ(Save().seed_piece_step, 0);
    EXPECT_EQ(Save().seed_piece, -1);  // the shuffle was never needed

    // Dealing by id replaces the held pieces, and with two ids slot 2 is left empty.
    gen->DealPieces({4, 5});
    EXPECT_EQ(HeldIds(), (std::vector<int>{4, 5, 0}));
    EXPECT_EQ(gen->holdingPiecesCount, 2);
    for (int s : {0, 1})
        for (const auto& block : Save().pieces_holding[s]->blocksData) {
            EXPECT_EQ(block->type, BlockType::Normal);
            EXPECT_EQ(block->mod, BlockModifier::None);
        }
}

struct DrawCase {
    const char* name;
    GameMode mode;
    // At 0 or below and at 1 or above the diamond count is checked exactly; in between, only the
    // limit of one per piece is.
    float gemChance;
    int levelPattern;  // 0: a custom list without ice
    bool rotate;
};

class GeneratorDrawTest : public GeneratorTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(GeneratorDrawTest, DiamondsIceAndTurnsPerDealtPiece) {
    const DrawCase& c = GetParam();
    SetMode(c.mode);
    if (c.rotate) AddScore(Const::SCORE_BEGIN_RANDOM_ROTATE_PIECE);
    gen->gemCreateChance = c.gemChance;
    auto stage = std::make_shared<LevelStageData>();
    stage->piece_pattern_id = c.levelPattern;
    stage->custom_available_pieces = {28, 28, 28};
    gen->levelData = stage;
    const float ice = gen->currentTierData().iceBlockSpawnChance;

    constexpr int kPieces = 400;
    int gems = 0, iced = 0;
    std::map<Orientation, int> turns;
    for (int i = 0; i < kPieces; ++i) {
        auto data = std::make_shared<PieceData>(28);
        gen->MakePiece(0, data);
        int gemBlocks = 0, frozen = 0;
        for (const auto& b : data->blocksData) {
            gemBlocks += b->type == BlockType::Gem;
            frozen += b->mod == BlockModifier::Frozen;
        }
        ASSERT_LE(gemBlocks, 1);
        ASSERT_LE(frozen, 1);
        gems += gemBlocks;
        iced += frozen;
        turns[data->rotation] += 1;
    }
    EXPECT_EQ(gen->holdingPiecesCount, 1);  // each piece replaced the one before

    if (c.gemChance <= 0) {
        EXPECT_EQ(gems, 0);
    }
    if (c.gemChance >= 1) {
        EXPECT_EQ(gems, kPieces);
    }
    if (ice <= 0) {
        EXPECT_EQ(iced, 0);
    } else {
        EXPECT_NEAR(iced, ice * kPieces, 0.5 * ice * kPieces);
    }
    if (!c.rotate) {
        EXPECT_EQ(turns[Orientation::Up], kPieces);
    } else {
        const int turned = kPieces - turns[Orientation::Up];
        EXPECT_NEAR(turned, 0.4 * kPieces, 0.1 * kPieces);
        for (Orientation o : {Orientation::Right, Orientation::Down, Orientation::Left})
            EXPECT_NEAR(turns[o], turned / 3.0, turned * 0.15) << static_cast<int>(o);
    }
}

// The lambda turns the case name into the test name, which GoogleTest requires to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorDrawTest,
                         ::testing::Values(DrawCase{"LevelNoDiamonds", GameMode::Level, 0.0f, 0, false},
                                           DrawCase{"ArcadeEveryPieceADiamond", GameMode::Arcade, 1.0f, 0, false},
                                           DrawCase{"IcedLevelPattern", GameMode::Level, 0.0f, 48, false},
                                           DrawCase{"RandomTurns", GameMode::Arcade, 0.025f, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bf::test
