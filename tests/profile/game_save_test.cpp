// The saved game record: a new record, the board view over the record's own cells, cooldowns,
// rewards that survive the profile document, and collect counting.
#include <gtest/gtest.h>

#include "play/level_stage_data.h"
#include "profile/game_save.h"
#include "tests/profile/profile_fixture.h"

namespace bf::test {
namespace {

// Checks the record of one game both alone and inside the profile document. Some cases build a
// GameSave directly and look at its fields or its JSON. The others start with LoadFresh and
// NewGame, reach the record through User::data(), write it with User::Save and load the stored
// text again with LoadFrom. After a load they fetch the current save afresh instead of keeping the
// earlier reference.
class GameSaveTest : public ProfileFixture {};

TEST_F(GameSaveTest, ANewRecord) {
    GameSave save(10, 10);
    EXPECT_EQ(save.seed_piece, -1);
    EXPECT_EQ(save.seed_piece_step, 0);
    // Three hold slots exist from the start, each a null reference, so a slot can be assigned by
    // index without resizing.
    EXPECT_EQ(save.pieces_holding, (std::vector<PieceRef>(3)));
    EXPECT_EQ(save.collect_blocks_objectives, (std::vector<int>(5, 0)));
    EXPECT_EQ(save.collected_blocks, (std::vector<int>(5, 0)));
    ASSERT_EQ(save.board.size(), 100u);
    for (const auto& cell : save.board) EXPECT_EQ(cell->type, BlockType::None);
    // Each cell must be its own object. One shared cell repeated 100 times would pass the loop
    // above, yet a change to it would show everywhere.
    EXPECT_NE(save.board[0], save.board[1]);

    // The default constructor leaves the lists empty, while seed_piece is still -1 rather than 0.
    const GameSave read;
    EXPECT_EQ(read.seed_piece, -1);
    EXPECT_TRUE(read.pieces_holding.empty());
    EXPECT_TRUE(read.board.empty());
}

TEST_F(GameSaveTest, BoardViewSharesTheRecordsCellsAlsoAfterReading) {
    LoadFresh();
    User::data().NewGame(10, 10, GameMode::Arcade);
    TileGrid& grid = User::data().GetCurrentSave()->GetBoard();
    ASSERT_EQ(grid.size(), 10u);
    EXPECT_EQ(&grid, &User::data().GetCurrentSave()->GetBoard());
    grid[7][2]->SetData(BlockType::Normal, BlockColor::Yellow, BlockModifier::Frozen, 0);
    // The grid is indexed [x][y] but the record stores row after row, so [7][2] is cell 2 * 10 + 7
    // = 27.
    EXPECT_EQ(User::data().GetCurrentSave()->board[2 * 10 + 7]->color, BlockColor::Yellow);
    User::Save();

    LoadFrom(PlayerPrefs::GetString(User::kPrefKey));
    GameSave& save = *User::data().GetCurrentSave();
    TileGrid& read = save.GetBoard();
    // This compares references, not contents: equal copies would fail, because edits through the
    // grid must reach the cells that are saved.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(read[x][y], save.board[y * 10 + x]) << x << "," << y;
    EXPECT_EQ(read[7][2]->mod, BlockModifier::Frozen);
    read[0][9]->type = BlockType::Gem;
    EXPECT_NE(User::DataToString().find(R"("board":[{"type":0)"), std::string::npos);
    EXPECT_EQ(save.board[90]->type, BlockType::Gem);
}

TEST_F(GameSaveTest, CooldownsAndRewardsCreateTheirKeys) {
    GameSave save(10, 10);
    EXPECT_EQ(save.GetCooldown(13), 0);
    EXPECT_EQ(save.SetCooldown(12, 4), 4);
    EXPECT_EQ(save.GetCooldown(12), 4);
    // Asking for the cooldown of 13 stored it with 0, and it stands before 12 because keys keep
    // the order in which they were added.
    EXPECT_EQ(ToJson(save.booster_cooldowns), R"({"13":0,"12":4})");

    EXPECT_TRUE(save.CanReward(RewardAvailable::Type::Cooldown, 11));
    save.OnReward(RewardAvailable::Type::SecondChance, 0);
    EXPECT_FALSE(save.CanReward(RewardAvailable::Type::SecondChance, 0));
    EXPECT_TRUE(save.CanReward(RewardAvailable::Type::Cooldown, 12));
    // The two Cooldown questions left zero counts for 11 and 12 under "2". Only OnReward counts,
    // so the refused question leaves SecondChance at 1 under "3".
    EXPECT_EQ(ToJson(save.reward_available), R"({"2":{"rewarded_times":{"11":0,"12":0}},"3":{"rewarded_times":{"0":1}}})");
}

TEST_F(GameSaveTest, SecondChanceStaysUsedThroughTheDocument) {
    LoadFresh();
    User::data().NewGame(10, 10, GameMode::Arcade);
    User::data().GetCurrentSave()->OnReward(RewardAvailable::Type::SecondChance, 0);
    User::Save();
    LoadFrom(PlayerPrefs::GetString(User::kPrefKey));
    EXPECT_FALSE(User::data().GetCurrentSave()->CanReward(RewardAvailable::Type::SecondChance, 0));
}

TEST_F(GameSaveTest, CollectTargetsAndClearedBlocks) {
    LevelStageData level;
    level.objective_id = 1;
    level.objective_values = {5, 0, 3, 0};
    GameSave save(10, 10);
    save.SetupCollectTargets(level.CollectTargets());
    // The level gives four targets and the record has five slots, so the last is filled with 0.
    EXPECT_EQ(save.collect_blocks_objectives, (std::vector<int>{5, 0, 3, 0, 0}));

    EXPECT_EQ(save.OnCollectBlock(BlockColor::Green), 0);  // a colour not wanted stays at 0
    EXPECT_EQ(save.OnCollectBlock(BlockColor::Red), 4);
    // The lists are indexed differently: Red lowers target 0, from 5 to 4, but is counted in slot
    // 1, and Green is counted in slot 2.
    EXPECT_EQ(save.collected_blocks, (std::vector<int>{0, 1, 1, 0, 0}));
    // Six blocks against a target of 3 stop at 0 instead of going to -3.
    for (int i = 0; i < 6; ++i) save.OnCollectBlock(BlockColor::Blue);
    EXPECT_EQ(save.collect_blocks_objectives[2], 0);

    GameSave bare;  // read from a document without collect lists
    bare.collected_blocks = {0, 0};
    // With no target list the block is still counted, the failed lookup is recorded as an
    // exception, and the call returns 0.
    EXPECT_EQ(bare.OnCollectBlock(BlockColor::Red), 0);
    EXPECT_EQ(bare.collected_blocks, (std::vector<int>{0, 1}));
    EXPECT_TRUE(Recorded("exception", "std::out_of_range", "collected block index out of range"));

    LevelStageData wide;
    wide.objective_values = {1, 2, 3, 4, 5, 6};
    bare.SetupCollectTargets(wide.CollectTargets());
    // Six targets are more than the usual five slots, and none is cut off.
    EXPECT_EQ(bare.collect_blocks_objectives, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(GameSaveTest, AShortBoardGrowsInsteadOfBeingReadPastItsEnd) {
    GameSave save;
    save.board_width = save.board_height = 10;
    save.board = {std::make_shared<TileData>()};
    std::string why;
    EXPECT_FALSE(save.Fits(&why));
    EXPECT_NE(why.find("1 cells for 10 x 10"), std::string::npos) << why;
    // GetBoard adds the 99 missing cells to the record itself, so corner [9][9] is board[99] and
    // Fits then accepts the record.
    const TileRef corner = save.GetBoard()[9][9];
    ASSERT_EQ(save.board.size(), 100u);
    EXPECT_EQ(corner, save.board[99]);
    EXPECT_TRUE(save.Fits(nullptr));
}

}  // namespace
}  // namespace bf::test
