// The profile document (its exact text, round trips, what loads and what is set aside) and the
// profile's operations.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>

#include "play/game_block_controller.h"
#include "profile/item_catalogue.h"
#include "profile/profile_script_commands.h"
#include "profile/user.h"
#include "tests/profile/profile_fixture.h"

namespace bf::test {
namespace {

using BuyResult = Const::BuyResult;

// Drives the profile through its whole life: text is put in the preference store, User::Load turns
// it into User::data(), operations change that data, and the stored text is compared again.
// User::LastLoad() tells how the latest load went: fresh, set aside or repaired. The data and the
// report are static and outlive a test, so each test loads a document of its own before looking at
// either. The class adds nothing to ProfileFixture; it names the suite and serves as base for the
// parameterised one that feeds in unreadable documents.
class UserTest : public ProfileFixture {};

// The test never calls User::Save itself, so finding the document under the key proves that
// loading an empty store writes it.
TEST_F(UserTest, FirstRunSavesTheNewProfileDocumentAtOnce) {
    LoadFresh();
    EXPECT_TRUE(User::LastLoad().fresh);
    EXPECT_FALSE(User::LastLoad().setAside);
    // This is an exact text comparison, key order included. A field added to, removed from or
    // moved within the profile fails here until kNewProfileDocument follows.
    EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), kNewProfileDocument);
    ASSERT_TRUE(PlayerPrefs::Flush());
    // The write reached the store's file, not only memory.
    EXPECT_NE(ReadFile(PlayerPrefs::Store().FilePath()).find("game_level_source_id"), std::string::npos);
}

// Puts a value other than the default into many kinds of field (whole numbers, floats,
// dictionaries, nested pieces, board cells, a null record), saves, loads and saves again. The two
// saved texts must be identical, so a field that is written but not read back shows up as a
// difference.
TEST_F(UserTest, EveryKindOfFieldRoundTripsToTheSameText) {
    LoadFresh();
    UserData& data = User::data();
    User::AddGems(120);
    data.GetItem(31);
    data.GetUpgradeSaveData(3).owned_amount = 2;
    // A value that binary floating point holds exactly, so its text is plainly 61.5 with no
    // rounding digits.
    data.total_time_played = 61.5f;
    data.total_boosters_used["12"] = 4;
    data.highscore_arcade = 3456;
    data.SetGameLevelID(7);
    data.NewGame(10, 10, GameMode::Arcade);
    // Bound only after NewGame, because a new game replaces the mode's record.
    GameSave& save = *data.GetCurrentSave();
    save.score = 230;
    // A whole number in a float field must still be written as 3.0, which the list of parts below
    // checks.
    save.time_played = 3.0f;
    save.SetCooldown(11, 2);
    save.OnReward(RewardAvailable::Type::SecondChance, 0);
    auto piece = std::make_shared<PieceData>(28);
    piece->blocksData = {std::make_shared<TileData>(BlockType::Gem, BlockColor::Diamond, BlockModifier::Frozen, 10),
                         std::make_shared<TileData>(BlockType::Normal, BlockColor::Blue, BlockModifier::None, 0)};
    piece->rotation = Orientation::Left;
    piece->hold_id = 2;
    save.pieces_holding[2] = piece;
    save.batch_pieces = {std::make_shared<PieceData>(4), std::make_shared<PieceData>(11)};
    save.GetBoard()[3][4]->SetData(BlockType::KillBomb, BlockColor::Red, BlockModifier::None, 0);
    save.GetBoard()[3][4]->time = 5;
    save.seed_piece = 4242;
    save.seed_piece_step = 17;
    data.GetSave(GameMode::Level);  // a null entry
    User::Save();

    const std::string text = PlayerPrefs::GetString(User::kPrefKey);
    // These parts pin the numbers that enum values are stored as: Arcade is 2, Level is 1, the
    // frozen diamond gem tile becomes type 2, color 5, mod 1, and Orientation::Left becomes 3.
    // Renumbering one of these enums would change the meaning of profiles already stored. The
    // parts also pin that dictionaries keep insertion order: "2" stands before "1" in save_games
    // because the Arcade game was made before Level was looked up.
    for (const char* part : {R"("gems_owned":120,)", R"("total_time_played":61.5,)", R"("time_played":3.0,)",
                             R"("game_mode_current":2,)", R"("save_games":{"2":{"board_width":10,)", R"(,"1":null})",
                             R"({"piece_id":28,"hold_id":2,"blocksData":[{"type":2,"color":5,"mod":1,"gem":10,"time":-1},)",
                             R"("rotation":3})", R"("reward_available":{"3":{"rewarded_times":{"0":1}}})"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // Works as a test for compact output because no key or value in this document contains a space
    // itself.
    EXPECT_EQ(text.find(' '), std::string::npos) << "compact";
    EXPECT_EQ(text, DumpJson(ToJsonValue(data))) << "the text written directly is the tree's text";

    LoadFrom(text);
    EXPECT_FALSE(User::LastLoad().setAside);
    User::Save();
    EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), text);
    // Goes through User::data() again instead of `save`, which was bound before the load. The 5
    // set on that cell has now been through text and back.
    EXPECT_EQ(User::data().GetCurrentSave()->GetBoard()[3][4]->time, 5);
}

// Leaves out most fields, gives an older version and adds a key the profile does not know. None of
// these counts as damage, so the load is neither set aside nor fresh.
TEST_F(UserTest, MissingFieldsKeepDefaultsAndUnknownKeysAreSkipped) {
    LoadFrom(R"({"version":"4","gems_owned":55,"item_owned":{"11":{"id":11,"owned_amount":9}},)"
             R"("a_future_field":{"nested":[1,2]},"highscore_arcade":800})");
    EXPECT_FALSE(User::LastLoad().setAside);
    EXPECT_FALSE(User::LastLoad().fresh);
    const UserData& data = User::data();
    EXPECT_EQ(data.gems_owned, 55);
    EXPECT_EQ(data.highscore_arcade, 800);
    EXPECT_EQ(data.skin_block_using, 100);
    EXPECT_EQ(data.game_level, 1);
    EXPECT_TRUE(data.total_boosters_used.Empty());
    // A new profile owns five kinds of item, but a stored item_owned replaces that whole
    // dictionary and is not merged into it, so only item 11 remains.
    EXPECT_EQ(data.item_owned.Size(), 1u);
    EXPECT_FALSE(Logged(LogLevel::Error, "Profile"));
}

// Here version is a number instead of text and diamond_upgrade_using an array instead of a
// dictionary. Both cost a warning only, whereas a wrong type in a field such as gems_owned sets
// the whole document aside, as the table of bad documents shows.
TEST_F(UserTest, AWrongTypeInAFieldNothingReadsIsLoggedAndTheProfileKept) {
    LoadFrom(R"({"version":5,"gems_owned":55,"diamond_upgrade_using":[],"highscore_arcade":800})");
    EXPECT_FALSE(User::LastLoad().setAside);
    EXPECT_FALSE(User::LastLoad().fresh);
    EXPECT_EQ(User::data().gems_owned, 55);
    EXPECT_EQ(User::data().highscore_arcade, 800);
    EXPECT_TRUE(Logged(LogLevel::Warning, "version"));
    EXPECT_TRUE(Logged(LogLevel::Warning, "diamond_upgrade_using"));
    User::Save();
    // Saving writes version as text again, so the wrong type does not come back at the next load.
    EXPECT_NE(PlayerPrefs::GetString(User::kPrefKey).find(R"("version":"5","gems_owned":55,)"), std::string::npos);
}

struct BadDocument {
    // Becomes the test's name through the generator at the end of the table, so it must be unique
    // there and made of characters GoogleTest accepts in a name.
    const char* name;
    // A std::string and not a literal, because one of the documents is put together at run time.
    std::string text;
    const char* problem;  // part of the logged reason
};

// A fixture of its own, so that the plain UserTest cases need no parameter.
class UnreadableDocumentTest : public UserTest, public ::testing::WithParamInterface<BadDocument> {};

// Runs once for each document in the table. Each must leave three traces: a report with the
// reason, a file holding the original text unchanged, and a new profile already stored under the
// key.
TEST_P(UnreadableDocumentTest, IsKeptAsideAndAFreshProfileStarts) {
    const BadDocument& bad = GetParam();
    LoadFrom(bad.text);

    const auto& report = User::LastLoad();
    ASSERT_TRUE(report.setAside);
    EXPECT_TRUE(report.fresh);
    EXPECT_NE(report.problem.find(bad.problem), std::string::npos) << report.problem;
    const std::filesystem::path kept = report.setAsideWhere;
    // The copy lies directly in the user data folder, which the fixture points at this test's
    // temporary folder.
    EXPECT_EQ(kept.parent_path(), dir.Path());
    EXPECT_TRUE(kept.filename().string().starts_with("USER_DATA.set-aside-")) << kept;
    EXPECT_EQ(ReadFile(kept), bad.text);
    EXPECT_TRUE(Logged(LogLevel::Error, kept.string()));
    EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), kNewProfileDocument);
}

// The third value must occur in the reported reason, and for a wrong field that is its path, with
// dictionary keys in brackets, as in item_owned["11"]. Only a 10 x 10 board is accepted:
// SmallBoard is refused although its nine cells match its own 3 x 3. DeepNesting opens 100000
// arrays against a limit of 64 levels, so the reader has to stop by counting depth and not by
// running out of stack.
INSTANTIATE_TEST_SUITE_P(
    Documents, UnreadableDocumentTest,
    ::testing::Values(
        BadDocument{"NotJson", R"({"gems_owned":12,)", "parse error"},
        BadDocument{"AnArray", R"([1,2])", "not an object"},
        BadDocument{"Null", "null", "not an object"},
        BadDocument{"TextForAnInt", R"({"gems_owned":"12"})", "gems_owned"},
        BadDocument{"FractionForAnInt", R"({"gems_owned":1.5})", "gems_owned"},
        BadDocument{"ArrayForADictionary", R"({"item_owned":[{"id":11,"owned_amount":3}]})", "item_owned"},
        BadDocument{"ArrayForARecord", R"({"item_owned":{"11":[11,3]}})", "item_owned[\"11\"]"},
        BadDocument{"TextForAFloat", R"({"total_time_played":"long"})", "total_time_played"},
        BadDocument{"BoardShortOfCells", R"({"save_games":{"2":{"board_width":10,"board_height":10,"board":[]}}})",
                    "save_games[\"2\"]"},
        BadDocument{"NullCell", R"({"save_game":{"board_width":1,"board_height":1,"board":[null]}})", "save_game"},
        // Null would read as 0 diamonds without a word; a repeated key would let "{}" replace the profile.
        BadDocument{"NullDiamonds", R"({"gems_owned":null})", "at gems_owned: expected an integer, found null"},
        BadDocument{"NullScore", R"({"save_games":{"2":{"score":null}}})", "save_games[\"2\"].score"},
        BadDocument{"RepeatedKey", R"({"gems_owned":900,"save_games":{},"gems_owned":{}})", "duplicate key \"gems_owned\""},
        BadDocument{"NoBoard", R"({"save_games":{"2":{"board_width":0,"board_height":0,"board":[]}}})", "board 0 x 0 is not the game's 10 x 10"},
        BadDocument{"OneCell", R"({"save_games":{"2":{"board_width":1,"board_height":1,"board":[{}]}}})", "board 1 x 1"},
        BadDocument{"SmallBoard", R"({"save_games":{"1":{"board_width":3,"board_height":3,"board":[{},{},{},{},{},{},{},{},{}]}}})", "board 3 x 3"},
        BadDocument{"HugeBoard", R"({"save_games":{"2":{"board_width":64,"board_height":64,"board":[]}}})", "board 64 x 64"},
        BadDocument{"DeepNesting", "{\"item_owned\":" + std::string(100000, '['), "nested deeper than 64 levels"}),
    [](const auto& info) { return std::string(info.param.name); });

// The store can hold a number where the profile's text belongs. Its text form is what gets kept,
// so the player's old value is not lost even though it was never a document.
TEST_F(UserTest, ANumberStoredUnderTheKeyIsKeptAsideAsItsText) {
    PlayerPrefs::SetInt(User::kPrefKey, 12345);
    User::Load();
    ASSERT_TRUE(User::LastLoad().setAside);
    EXPECT_EQ(ReadFile(User::LastLoad().setAsideWhere), "12345");
    EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), kNewProfileDocument);
    // The load above has put a new profile under the key, so a number has to be stored again
    // before the float is tried. 0.5 is exact in binary, which keeps its text short.
    PlayerPrefs::SetFloat(User::kPrefKey, 0.5f);
    User::Load();
    EXPECT_EQ(ReadFile(User::LastLoad().setAsideWhere), "0.5");
}

// Every name of the set-aside copy taken (this second's and the next's, a thousand each): no file
// is written over, and the copy goes under a preference key instead.
TEST_F(UserTest, TheSetAsideCopyNeverOverwritesAFile) {
    std::vector<std::filesystem::path> taken;
    // Two seconds are covered because the clock may tick over between naming the files here and
    // the load that looks for a free name.
    for (int second = 0; second < 2; ++second) {
        const std::time_t at = std::time(nullptr) + second;
        std::tm local{};
        // The copy's name carries local time, so the stamp has to be built from local time too.
        localtime_r(&at, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        const std::string stem = "USER_DATA.set-aside-" + std::string(stamp);
        // The first name of a second has no number and later ones count from 2: stem.json,
        // stem-2.json and so on to stem-1000.json. That makes 2000 files over both seconds.
        for (int n = 1; n <= 1000; ++n) taken.push_back(dir / (stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".json"));
    }
    for (const auto& file : taken) WriteFile(file, "an earlier copy");
    LoadFrom(R"({"gems_owned":)");
    const auto& report = User::LastLoad();
    ASSERT_TRUE(report.setAside);
    EXPECT_TRUE(report.setAsideWhere.starts_with("preference key USER_DATA_SET_ASIDE_")) << report.setAsideWhere;
    // Cuts the leading words off the report to get the bare key, then reads the copy from the
    // store. This shows that the place reported is where the text really went.
    EXPECT_EQ(PlayerPrefs::GetString(report.setAsideWhere.substr(std::string("preference key ").size())), R"({"gems_owned":)");
    // ASSERT stops at the first file that was changed, where EXPECT could print up to 2000
    // failures.
    for (const auto& file : taken) ASSERT_EQ(ReadFile(file), "an earlier copy") << file;
}

// Counters below their floor are damage: each is raised to it and named, the document kept aside
// as it was, and everything else of the profile kept.
TEST_F(UserTest, CountersBelowTheirFloorAreRaisedNamedAndTheOriginalKept) {
    // One hundred empty cells make up the full 10 x 10 board. With fewer, the document would be
    // set aside as a whole and the repair of its counters never reached.
    std::string board;
    for (int i = 0; i < 100; ++i) board += i ? ",{}" : "{}";
    const std::string text =
        R"({"gems_owned":-40,"item_owned":{"11":{"id":11,"owned_amount":-2}},"highscore_arcade":900,"games_finished":-3,)"
        R"("save_games":{"2":{"board_width":10,"board_height":10,"score":-5,"moves_number":-1,)"
        R"("collected_blocks":[0,-3,0,0,0],"board":[)" +
        board + "]}}}";
    LoadFrom(text);
    const auto& report = User::LastLoad();
    EXPECT_FALSE(report.setAside);
    EXPECT_FALSE(report.fresh);
    // The comparison includes order, and the order is not that of the text: games_finished stands
    // after item_owned in the document but is reported before it. The profile's own counters come
    // first, then the items, then the saved games.
    EXPECT_EQ(report.repaired, (std::vector<std::string>{
                                   "gems_owned -40 -> 0", "games_finished -3 -> 0", "item_owned[\"11\"].owned_amount -2 -> 0",
                                   "save_games[\"2\"].score -5 -> 0", "save_games[\"2\"].moves_number -1 -> 0",
                                   "save_games[\"2\"].collected_blocks[1] -3 -> 0"}));
    // setAside is false, yet a place is reported: a repaired load also keeps a copy of the
    // original, while the profile itself goes on in use.
    EXPECT_EQ(ReadFile(report.setAsideWhere), text);
    EXPECT_TRUE(Logged(LogLevel::Error, "gems_owned -40 -> 0"));
    UserData& data = User::data();
    EXPECT_EQ(data.gems_owned, 0);
    EXPECT_EQ(data.highscore_arcade, 900);
    ASSERT_TRUE(data.HasSave(GameMode::Arcade));
    EXPECT_EQ(data.GetSave(GameMode::Arcade)->score, 0);
    // Saved repaired, so the next start reads it without a word.
    EXPECT_NE(PlayerPrefs::GetString(User::kPrefKey).find(R"("gems_owned":0,)"), std::string::npos);
}

// Counters at the edge of their range stay there instead of wrapping negative.
TEST_F(UserTest, DiamondCountersSaturate) {
    LoadFresh();
    UserData& data = User::data();
    data.NewGame(10, 10, GameMode::Arcade);
    // All three counters start 5 below the limit, so adding 10 would pass it by 5. AddGemsIngame
    // raises each of them to the limit, and AddGems then adds to a balance and a lifetime total
    // that are already full.
    data.gems_owned = data.total_gem_acquired = data.GetCurrentSave()->gems_acquired = std::numeric_limits<int>::max() - 5;
    User::AddGemsIngame(10);
    User::AddGems(10);
    EXPECT_EQ(data.gems_owned, std::numeric_limits<int>::max());
    EXPECT_EQ(data.total_gem_acquired, std::numeric_limits<int>::max());
    EXPECT_EQ(data.GetCurrentSave()->gems_acquired, std::numeric_limits<int>::max());
    // A new profile owns 3 of item 11, so this sum would pass the limit by 3.
    data.AddItem(11, std::numeric_limits<int>::max());
    EXPECT_EQ(data.GetItem(11).owned_amount, std::numeric_limits<int>::max());
}

TEST_F(UserTest, TwoUnreadableDocumentsInOneSecondKeepBoth) {
    LoadFrom("{broken one");
    // Copied into a string, because the next load replaces the report it comes from.
    const std::string first = User::LastLoad().setAsideWhere;
    LoadFrom("{broken two");
    const std::string second = User::LastLoad().setAsideWhere;
    // Both copies usually carry the same time stamp, so a number added to the second name has to
    // tell them apart.
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFile(first), "{broken one");
    EXPECT_EQ(ReadFile(second), "{broken two");
}

// GetItem and GetSave are not plain reads: asking for an unknown item adds an entry with amount 0,
// and asking for a mode without a game adds a null. Either changes the text of the next save, so
// code that only inspects the profile must not go through them.
TEST_F(UserTest, LookingAtAnItemOrAModeAddsItToTheDocument) {
    LoadFresh();
    EXPECT_EQ(User::data().GetItem(77).owned_amount, 0);
    EXPECT_EQ(User::data().GetSave(GameMode::Level), nullptr);
    const std::string text = User::DataToString();
    EXPECT_NE(text.find(R"("77":{"id":77,"owned_amount":0})"), std::string::npos);
    EXPECT_NE(text.find(R"("save_games":{"1":null})"), std::string::npos);
}

// The dumps only look, so unlike GetSave they must leave no null entry behind. Comparing the whole
// text before and after would show even that.
TEST_F(UserTest, TheRunnersDumpsOfTheGameRecordAddNothing) {
    LoadFresh();
    const std::string before = User::DataToString();
    EXPECT_TRUE(SaveDump().is_null());
    EXPECT_TRUE(GeneratorDump()["holding"].is_null());
    EXPECT_EQ(User::DataToString(), before);
    User::data().NewGame(10, 10, GameMode::Arcade);
    EXPECT_EQ(SaveDump()["board_width"], 10);
}

TEST_F(UserTest, DiamondsAndTheirCallbacks) {
    LoadFresh();
    std::vector<int> menu, ingame;
    // The lambdas refer to this test's local vectors. The fixture's SetUp clears both callbacks
    // before the next test adds its own.
    User::callbackOnAddGem.Subscribe(this, [&](int v) { menu.push_back(v); });
    User::callbackOnAddGemIngame.Subscribe(this, [&](int v) { ingame.push_back(v); });
    UserData& data = User::data();
    User::AddGems(100);
    EXPECT_EQ(data.BuyItem(50, 2), BuyResult::Success);  // exactly enough
    EXPECT_EQ(data.gems_owned, 0);
    EXPECT_EQ(data.total_gem_acquired, 0);  // spending lowers the lifetime counter
    EXPECT_EQ(data.BuyItem(1, 1), BuyResult::NotEnoughMoney);
    data.NewGame(10, 10, GameMode::Arcade);
    User::AddGemsIngame(10);
    User::AddGemsIngame(10);
    EXPECT_EQ(data.gems_owned, 20);
    EXPECT_EQ(data.total_gem_acquired, 20);
    EXPECT_EQ(data.GetCurrentSave()->gems_acquired, 20);
    // The menu callback gets the balance after the change, 100 and then 0 once 2 x 50 is paid. The
    // refused purchase reports nothing, and diamonds won in a game reach only the other callback.
    EXPECT_EQ(menu, (std::vector<int>{100, 0}));
    EXPECT_EQ(ingame, (std::vector<int>{10, 20}));
}

TEST_F(UserTest, APurchaseOfNothingOrLessIsRefused) {
    LoadFresh();
    UserData& data = User::data();
    User::AddGems(100);
    // A missing price reads 0; a negative price or amount would pay the player.
    for (auto [price, amount] : {std::pair{0, 1}, {40, 0}, {-40, 1}, {40, -3}, {-40, -3}}) {
        // Price and amount have to be checked one by one: -40 x -3 is a cost of +120, which a
        // check on the product alone would accept.
        EXPECT_EQ(data.BuyItem(price, amount), BuyResult::Cancel) << price << " x " << amount;
        EXPECT_EQ(data.gems_owned, 100) << price << " x " << amount;
    }
    EXPECT_EQ(data.total_gem_acquired, 100);
}

// The room left in a count is worked out before the payment, so a refusal leaves both the diamonds
// and the items as they were.
TEST_F(UserTest, APurchaseACountCannotTakeIsRefusedBeforePaying) {
    LoadFresh();
    UserData& data = User::data();
    constexpr int most = std::numeric_limits<int>::max();
    ShopBundleItemData bombs;
    bombs.assetName = "ShopData/Test_Bombs";
    bombs.price = 10;
    bombs.payouts = {{1, PayoutType::Item, ReferenceManager::Instance().boosterBomb}};
    // Copies the name and the price of 10, then replaces the payout: one unit now gives 1000
    // diamonds instead of one bomb.
    ShopBundleItemData gems = bombs;
    gems.payouts = {{1000, PayoutType::Diamond, nullptr}};
    struct Case {
        const ShopBundleItemData* bundle;
        int bombsOwned, diamonds, amount;
        BuyResult result;
    };
    // The cases sit on both sides of the limit. Two bombs fit at most - 2 and not at most - 1. For
    // diamonds the price counts first: most - 990 - 10 + 1000 is exactly most and goes through,
    // while most - 500 - 10 + 1000 would be 490 too many.
    for (const Case& c :
         {Case{&bombs, most, 100, 2, BuyResult::MaxAmountReached}, Case{&bombs, most - 1, 100, 2, BuyResult::MaxAmountReached},
          Case{&bombs, most - 2, 100, 2, BuyResult::Success}, Case{&gems, 0, most - 500, 1, BuyResult::MaxAmountReached},
          Case{&gems, 0, most - 990, 1, BuyResult::Success}}) {
        SCOPED_TRACE(std::to_string(c.bombsOwned) + " bombs, " + std::to_string(c.diamonds) + " diamonds, buying " +
                     std::to_string(c.amount));
        data.GetItem(11).owned_amount = c.bombsOwned;
        data.gems_owned = c.diamonds;
        EXPECT_EQ(data.BuyItem(*c.bundle, c.amount), c.result);
        const bool bought = c.result == BuyResult::Success;
        // Subtracts the price before adding the payout, so the expected value itself stays within
        // int in the case that ends exactly at the limit.
        EXPECT_EQ(data.gems_owned, bought ? c.diamonds - 10 * c.amount + (c.bundle == &gems ? 1000 : 0) : c.diamonds);
        EXPECT_EQ(data.GetItem(11).owned_amount, bought && c.bundle == &bombs ? c.bombsOwned + c.amount : c.bombsOwned);
    }
}

// "No ads" is had once: one unit while it is not owned, and once owned it is refused first, short
// of diamonds or not.
TEST_F(UserTest, AOnceOnlyEntryIsBoughtOnceAndOneAtATime) {
    LoadFresh();
    UserData& data = User::data();
    const ItemMetaData* noAds = ReferenceManager::Instance().noAdsItem;
    ASSERT_NE(noAds, nullptr);
    const auto* entry = dynamic_cast<const ShopBundleItemData*>(noAds->ShopItemData());
    ASSERT_NE(entry, nullptr);
    // Enough for three units, so the refusal of two below cannot be for want of diamonds.
    data.gems_owned = 3 * entry->price;
    EXPECT_EQ(data.BuyItem(*entry, 2), BuyResult::MaxAmountReached);
    EXPECT_FALSE(data.Owns(noAds->id));
    EXPECT_EQ(data.BuyItem(*entry, 1), BuyResult::Success);
    EXPECT_TRUE(data.Owns(noAds->id));
    EXPECT_EQ(data.gems_owned, 2 * entry->price);
    // With no diamonds at all the answer must still be MaxAmountReached and not NotEnoughMoney,
    // which shows that ownership is looked at first.
    data.gems_owned = 0;
    EXPECT_EQ(data.BuyItem(*entry, 1), BuyResult::MaxAmountReached);
    EXPECT_EQ(data.GetItem(noAds->id).owned_amount, 1);
}

// What the ad promise counts: an older profile starts them at nothing, a new day starts the day's
// count again, and the last time is the last one's.
TEST_F(UserTest, TheAdPromiseCountersStartAtNothingAndTheDaysCountStartsEachDay) {
    LoadFrom(R"({"gems_owned":5,"highscore_arcade":800})");
    UserData& data = User::data();
    EXPECT_EQ(data.games_finished, 0);
    EXPECT_EQ(data.InterstitialsShownOn("2027-01-03"), 0);
    EXPECT_EQ(data.interstitial_last_shown, 0);
    data.CountFinishedGame();
    data.CountInterstitialShown("2027-01-03", 1798000000);
    data.CountInterstitialShown("2027-01-03", 1798000200);
    EXPECT_EQ(data.InterstitialsShownOn("2027-01-03"), 2);
    EXPECT_EQ(data.InterstitialsShownOn("2027-01-04"), 0);  // read on the next day, before one shows
    data.CountInterstitialShown("2027-01-04", 1798090000);
    EXPECT_EQ(data.InterstitialsShownOn("2027-01-04"), 1);
    // Only one day's count is kept. Counting on the 4th started it again at 1, and the 3rd, which
    // had 2, now reads 0.
    EXPECT_EQ(data.InterstitialsShownOn("2027-01-03"), 0);
    User::Save();
    // Loading the text just saved stands in for a restart, and the checks after it ask
    // User::data() afresh.
    LoadFrom(PlayerPrefs::GetString(User::kPrefKey));
    EXPECT_EQ(User::data().games_finished, 1);
    EXPECT_EQ(User::data().InterstitialsShownOn("2027-01-04"), 1);
    EXPECT_EQ(User::data().interstitial_last_shown, 1798090000);
}

// Two uses with none owned leave the amount at 0 but raise the lifetime use count to 2. The
// analytics property carries that running total as text, not the amount still owned.
TEST_F(UserTest, UsingAnItemNeverGoesBelowZeroButIsCounted) {
    LoadFresh();
    UserData& data = User::data();
    const ItemMetaData& bomb = *ReferenceManager::Instance().boosterBomb;
    data.GetItem(bomb.id).owned_amount = 0;
    data.UseItem(bomb);
    data.UseItem(bomb);
    EXPECT_EQ(data.GetItem(bomb.id).owned_amount, 0);
    EXPECT_EQ(data.total_boosters_used["11"], 2);
    EXPECT_TRUE(Recorded("user_property", "total_item_11_used", "2"));
}

TEST_F(UserTest, UpgradeLevels) {
    LoadFresh();
    UserData& data = User::data();
    const ShopUpgradeData& red = *ReferenceManager::Instance().shopUpgrades()[0];
    // The rest of the test passes the block id as a plain 1, so the first upgrade in the list must
    // be that block's.
    ASSERT_EQ(red.blockUpgradeData->id, 1);
    EXPECT_EQ(data.GetCurrentBlockUpgradeLevel(1), 1);
    EXPECT_TRUE(data.CheckUpgradeUnlock(*red.blockUpgradeData, 2));
    EXPECT_FALSE(data.CheckUpgradeUnlock(*red.blockUpgradeData, 3));

    // Gives exactly the price of level 2. Level 1, had from the start, is refused without payment,
    // level 3 costs more than there is, and level 2 empties the wallet.
    User::AddGems(red.GetPrice(2));
    EXPECT_EQ(data.BuyUpgrade(red, 1), BuyResult::MaxAmountReached);
    EXPECT_EQ(data.gems_owned, red.GetPrice(2));
    EXPECT_EQ(data.BuyUpgrade(red, 3), BuyResult::NotEnoughMoney);
    EXPECT_EQ(data.BuyUpgrade(red, 2), BuyResult::Success);
    EXPECT_EQ(data.gems_owned, 0);
    EXPECT_EQ(data.GetCurrentBlockUpgradeLevel(1), 2);
    // Level 3 opens only now: the unlock check lets through just the level after the current one.
    EXPECT_TRUE(data.CheckUpgradeUnlock(*red.blockUpgradeData, 3));
    EXPECT_TRUE(Logged(LogLevel::Info, "bought level 2"));
}

TEST_F(UserTest, SkinsAreBoughtOnceAndUsedOnlyWhenOwned) {
    LoadFresh();
    UserData& data = User::data();
    const BlockSkinData& candy = *ReferenceManager::LoadBlockSkin(101);
    const int price = candy.ShopItemData()->price;
    ASSERT_GT(price, 0);
    // The skin is not owned yet, so choosing it changes nothing and 100 stays in use.
    data.UseSkin(candy);
    EXPECT_EQ(data.skin_block_using, 100);
    EXPECT_EQ(data.BuySkin(candy), BuyResult::NotEnoughMoney);
    User::AddGems(price + 5);
    EXPECT_EQ(data.BuySkin(candy), BuyResult::Success);
    EXPECT_EQ(data.gems_owned, 5);
    EXPECT_EQ(data.skin_block_using, 100);  // buying does not switch
    EXPECT_EQ(data.BuySkin(candy), BuyResult::MaxAmountReached);
    data.UseSkin(candy);
    EXPECT_EQ(data.skin_block_using, 101);
    EXPECT_TRUE(Logged(LogLevel::Info, "bought skin 101"));

    // The colour-blind skin is a gift: owned without a payment, the balance untouched.
    const BlockSkinData& marks = *ReferenceManager::LoadBlockSkin(103);
    // BuySkin takes a price of 0, whereas BuyItem with a plain price and amount answers Cancel to
    // it.
    ASSERT_EQ(marks.ShopItemData()->price, 0);
    EXPECT_EQ(data.BuySkin(marks), BuyResult::Success);
    EXPECT_EQ(data.GetItem(103).owned_amount, 1);
    EXPECT_EQ(data.gems_owned, 5);
}

TEST_F(UserTest, CollectingColourBlocksGrantsOneBoosterPerCall) {
    LoadFresh();
    UserData& data = User::data();
    const ItemBlockData& green = *ReferenceManager::Instance().GetBlockItem(BlockColor::Green);
    const int reward = green.boosterReward->id;
    const int before = data.GetItem(reward).owned_amount;
    std::vector<std::pair<int, int>> bought;
    std::vector<bool> granted;
    User::handleOnBuyItem.Subscribe(this, [&](int id, int amount) { bought.emplace_back(id, amount); });
    User::onCollectBlock.Subscribe(this, [&](const ItemBlockData& item, bool giving) {
        EXPECT_EQ(&item, &green);
        granted.push_back(giving);
    });

    // Stops one block short of the required amount, so nothing is granted. With 10 required, the
    // next call adds 21 to these 9 and makes 30: one booster is given for 10 of them and 20 stay,
    // although they would pay for two more.
    data.CollectColorBlock(BlockColor::Green, green.requireAmount - 1);
    data.CollectColorBlock(BlockColor::Green, green.requireAmount * 2 + 1);
    EXPECT_EQ(data.GetItem(reward).owned_amount, before + 1);
    EXPECT_EQ(data.GetItem(green.id).owned_amount, green.requireAmount * 2);
    EXPECT_EQ(granted, (std::vector<bool>{false, true}));
    // The second number is the amount owned after the grant, not the amount granted.
    EXPECT_EQ(bought, (std::vector<std::pair<int, int>>{{reward, before + 1}}));
    EXPECT_EQ(RecordedCount("event", "Playgame_GetBonusBooster_" + std::to_string(reward)), 1);
}

// Whatever the player pays for or earns is one operation that stores the whole profile as it
// returns: a quit a moment later keeps it. A refused one stores nothing. While the game holds the
// saves (its board animates) the document waits, and letting go writes it once.
TEST_F(UserTest, EachPaidOrEarnedChangeIsStoredByItsOwnOperation) {
    const ReferenceManager& reference = ReferenceManager::Instance();
    const ShopItemData& bombs = *ReferenceManager::LoadShopItem("ShopData/11");
    const ShopUpgradeData& red = *reference.shopUpgrades()[0];
    const BlockSkinData& candy = *ReferenceManager::LoadBlockSkin(101);
    const BlockSkinData& classic = *ReferenceManager::LoadBlockSkin(100);
    const BoosterItem& thunder = *reference.boosterThunder;
    struct Case {
        const char* what;
        std::function<bool()> operation;  // false: refused, nothing to store
    };
    // The order matters, since the cases run one after another on one profile: the second upgrade
    // purchase is refused because the first went through, and classic is chosen after candy was
    // put on. Operations without a result use the comma to return true. They ask User::data() at
    // each call, because every pass loads a new profile.
    const std::vector<Case> cases = {
        {"three bombs", [&] { return User::Purchase(bombs, 3) == BuyResult::Success; }},
        {"an upgrade level", [&] { return User::Purchase(red, 2) == BuyResult::Success; }},
        {"an upgrade level had already", [&] { return User::Purchase(red, 2) == BuyResult::Success; }},
        {"bombs beyond the wallet", [&] { return User::Purchase(bombs, 999) == BuyResult::Success; }},
        {"a skin, worn at once",
         [&] { return User::PurchaseSkin(candy) == BuyResult::Success && User::data().skin_block_using == 101; }},
        {"an owned skin chosen", [&] { return User::ChooseSkin(classic) && User::data().skin_block_using == 100; }},
        {"a thunder used", [&] { return User::UseBooster(thunder), true; }},
        {"a watched video's diamonds", [&] { return User::CollectReward(15), true; }},
        {"a block's energy", [&] { return User::CollectEnergy(BlockColor::Green), true; }},
        {"a won level", [&] { return User::EndGame(true), User::data().game_level == 2; }},
    };
    // The first pass expects each change stored as its operation returns, the second expects it to
    // wait until the hold is released. Both start from a fresh profile, so the skin and the
    // upgrade can be bought again.
    for (const bool held : {false, true}) {
        LoadFresh();
        User::data().NewGame(10, 10, GameMode::Arcade);
        User::AddGems(1000);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (held ? ", saves held" : ""));
            // Overwrites the stored profile with a marker. If it is still there after the
            // operation, nothing was written.
            PlayerPrefs::SetString(User::kPrefKey, "unsaved");
            if (held) User::HoldSaves(true);
            const std::string before = User::DataToString();
            const bool done = c.operation();
            if (held) {
                EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), "unsaved");
                // A save waits only if the operation changed something, so a refusal under hold
                // leaves nothing for the release to write.
                EXPECT_EQ(User::SaveWaiting(), done);
                User::HoldSaves(false);
            }
            EXPECT_FALSE(User::SaveWaiting());
            if (!done) {
                EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), "unsaved");
                EXPECT_EQ(User::DataToString(), before);
                continue;
            }
            EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), User::DataToString());
        }
        GameSave& game = *User::data().GetCurrentSave();
        EXPECT_TRUE(game.is_completed);
        // The booster's cooldown, set several cases earlier, is still full here, and its use was
        // counted once in each pass.
        EXPECT_EQ(game.GetCooldown(thunder.id), thunder.cooldownTurns);
        EXPECT_EQ(User::data().total_boosters_used[std::to_string(thunder.id)], 1);
    }
}

TEST_F(UserTest, LegacySaveMovesToArcadeOnTheFirstModeCheck) {
    std::string board = R"({"type":1,"color":3,"mod":0,"gem":0,"time":-1})";
    for (int i = 1; i < 100; ++i) board += ",{}";
    // An old document with one game in save_game and no save_games. Its board is complete, one
    // filled cell and 99 empty ones, since a board of another size would have the profile set
    // aside.
    LoadFrom(R"({"game_mode_current":2,"save_game":{"board_width":10,"board_height":10,"score":40,"board":[)" + board + "]}}");
    UserData& data = User::data();
    EXPECT_FALSE(data.HasSave(GameMode::Level));  // migrates even when asked about Level
    EXPECT_EQ(data.save_game, nullptr);
    ASSERT_TRUE(data.HasSave(GameMode::Arcade));
    EXPECT_EQ(data.GetSave(GameMode::Arcade)->score, 40);
    // Without a mode the question is about the current one, which this document gives as 2,
    // Arcade.
    EXPECT_TRUE(data.HasSave());

    LoadFrom(R"({"save_game":{"is_completed":true}})");
    EXPECT_FALSE(User::data().HasSave(GameMode::Arcade));
    EXPECT_NE(User::data().save_game, nullptr);  // a completed legacy save stays put
}

TEST_F(UserTest, ANewGameReplacesTheModesRecord) {
    LoadFresh();
    UserData& data = User::data();
    data.NewGame(10, 10, GameMode::Level);
    data.GetCurrentSave()->score = 99;
    data.GetCurrentSave()->is_completed = true;
    // A completed game is no game to go on with, so HasSave denies it although its record is still
    // in save_games.
    EXPECT_FALSE(data.HasSave());
    data.NewGame(10, 10, GameMode::Level);
    EXPECT_EQ(data.game_mode_current, GameMode::Level);
    EXPECT_EQ(data.GetCurrentSave()->score, 0);
    EXPECT_TRUE(data.HasSave(GameMode::Level));
    // The second game took the place of the first under the same mode, so no extra entry appears.
    EXPECT_EQ(data.save_games.Size(), 1u);
}

}  // namespace
}  // namespace bf::test
