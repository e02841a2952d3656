// The packaged spawn patterns and how a pattern is chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "play/level_stage_data.h"
#include "play/piece_spawn_pattern.h"
#include "tests/profile/profile_fixture.h"

namespace bf::test {
namespace {

// Reads the packaged tables directly, so that what PieceSpawnPattern and LevelStageData choose can
// be compared with the data itself.
class SpawnPatternTest : public ProfileFixture {
protected:
    // Piece id → number of blocks, from the piece catalogue.
    std::map<int, int> Catalogue() {
        std::map<int, int> blocks;
        auto json = Resources::LoadJson("ReferenceBlock");
        // An EXPECT because GoogleTest's ASSERT macros work only in functions returning void; the
        // return below does the stopping.
        EXPECT_TRUE(json && json->contains("pieceList"));
        if (!json) return blocks;
        for (const auto& piece : (*json)["pieceList"]) {
            int count = 0;
            for (const auto& row : piece["matrix"]) {
                const auto text = row.get<std::string>();
                // Each '#' in a matrix row is one block, so the rows "##" and "#." make a piece of
                // 3.
                count += static_cast<int>(std::count(text.begin(), text.end(), '#'));
            }
            blocks[piece["id"].get<int>()] = count;
        }
        return blocks;
    }
    // A failed load marks the test as failed but still returns the table, so callers that index
    // into it check its size first.
    static std::vector<PieceSpawnPatternData> Read(const char* file) {
        std::vector<PieceSpawnPatternData> table;
        EXPECT_TRUE(Resources::LoadRecord(file, table)) << file;
        return table;
    }
    // An id listed twice weighs twice. The pattern must not be empty, and its ids must be in the
    // catalogue, because at() throws on an unknown one.
    static double MeanBlocks(const PieceSpawnPatternData& p, const std::map<int, int>& blocks) {
        double sum = 0;
        for (int id : p.availablePieces) sum += blocks.at(id);
        return sum / static_cast<double>(p.availablePieces.size());
    }
};

TEST_F(SpawnPatternTest, EveryPatternNamesAtLeastThreeExistingPieces) {
    const auto blocks = Catalogue();
    ASSERT_FALSE(blocks.empty());
    for (const char* file : {PieceSpawnPattern::kArcadeFile, PieceSpawnPattern::kAlternateArcadeFile, PieceSpawnPattern::kLevelFile}) {
        const auto table = Read(file);
        ASSERT_FALSE(table.empty()) << file;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const auto& p = table[i];
            // A deal fills three slots, so a shorter list could not supply one set.
            EXPECT_GE(p.availablePieces.size(), 3u) << file << " [" << i << "]";
            for (int id : p.availablePieces) EXPECT_TRUE(blocks.count(id)) << file << " [" << i << "] names piece " << id;
            EXPECT_GE(p.iceBlockSpawnChance, 0.0f) << file << " [" << i << "]";
            EXPECT_LE(p.iceBlockSpawnChance, 1.0f) << file << " [" << i << "]";
        }
    }
}

TEST_F(SpawnPatternTest, ArcadeCurvesRampFromGentleToHard) {
    const auto blocks = Catalogue();
    for (const char* file : {PieceSpawnPattern::kArcadeFile, PieceSpawnPattern::kAlternateArcadeFile}) {
        const auto tiers = Read(file);
        ASSERT_GE(tiers.size(), 6u) << file;
        // The generator takes the first tier whose goal is above the score, so a tier with the
        // same goal as the one before it could never be reached.
        for (std::size_t i = 1; i < tiers.size(); ++i) EXPECT_GT(tiers[i].scoreGoal, tiers[i - 1].scoreGoal) << file << " tier " << i;
        // Difficulty is measured as the mean number of blocks per listed piece: under 3 in the
        // first tier, over 4 in the last.
        EXPECT_LT(MeanBlocks(tiers.front(), blocks), 3.0) << file;
        EXPECT_GT(MeanBlocks(tiers.back(), blocks), 4.0) << file;
        for (const auto& t : tiers) EXPECT_EQ(t.iceBlockSpawnChance, 0.0f) << file;
    }
    // The alternate curve must really be another curve.
    const auto standard = Read(PieceSpawnPattern::kArcadeFile);
    const auto alternate = Read(PieceSpawnPattern::kAlternateArcadeFile);
    int differing = 0;
    // A tier counts only if both its goal and its piece list differ, and the comparison stops at
    // the end of the shorter table.
    for (std::size_t i = 0; i < std::min(standard.size(), alternate.size()); ++i)
        differing += standard[i].scoreGoal != alternate[i].scoreGoal && standard[i].availablePieces != alternate[i].availablePieces;
    EXPECT_GE(differing, 5);
}

TEST_F(SpawnPatternTest, LevelPatternsCoverFiftyStagesSomeIced) {
    const auto blocks = Catalogue();
    const auto levels = Read(PieceSpawnPattern::kLevelFile);
    // One pattern for each stage at least, which also keeps the index MAX_LEVEL - 1 below within
    // the table.
    ASSERT_GE(levels.size(), static_cast<std::size_t>(Const::MAX_LEVEL));
    const auto iced = std::count_if(levels.begin(), levels.end(), [](const auto& p) { return p.iceBlockSpawnChance > 0; });
    EXPECT_GE(iced, 5);
    EXPECT_EQ(levels.front().iceBlockSpawnChance, 0.0f);
    EXPECT_LT(MeanBlocks(levels.front(), blocks), MeanBlocks(levels[Const::MAX_LEVEL - 1], blocks));
}

TEST_F(SpawnPatternTest, OnlyRemoteValueOneSelectsTheAlternateCurve) {
    const std::pair<int, const char*> cases[] = {{0, PieceSpawnPattern::kArcadeFile},
                                                 {2, PieceSpawnPattern::kArcadeFile},
                                                 {-1, PieceSpawnPattern::kArcadeFile},
                                                 {1, PieceSpawnPattern::kAlternateArcadeFile}};
    // Only the exact value 1 switches; 2 and -1 fall back to the standard file just as 0 does.
    for (const auto& [remote, file] : cases) EXPECT_STREQ(PieceSpawnPattern::ArcadeFile(remote), file) << remote;

    PieceSpawnPattern::Load(1);
    EXPECT_TRUE(Logged(LogLevel::Info, "Alternate pattern will be used"));
    EXPECT_EQ(PieceSpawnPattern::ArcadeSource(), PieceSpawnPattern::kAlternateArcadeFile);
    EXPECT_EQ(PieceSpawnPattern::data().front().availablePieces, Read(PieceSpawnPattern::kAlternateArcadeFile).front().availablePieces);
    // Loading again must also undo the earlier choice, which is why this follows Load(1).
    PieceSpawnPattern::Load();  // no remote service: the default, 0
    EXPECT_EQ(PieceSpawnPattern::ArcadeSource(), PieceSpawnPattern::kArcadeFile);
}

TEST_F(SpawnPatternTest, AStagesPatternIsItsNumberedOneOrItsOwnList) {
    const auto levels = Read(PieceSpawnPattern::kLevelFile);
    // Pattern numbers start at 1, so number 1 is levels[0] and number 12 is levels[11].
    EXPECT_EQ(PieceSpawnPattern::GetLevelSpawnPattern(1).availablePieces, levels.front().availablePieces);

    LevelStageData stage;
    stage.piece_pattern_id = 12;
    EXPECT_EQ(stage.GetPiecePattern().availablePieces, levels[11].availablePieces);
    EXPECT_EQ(stage.GetPiecePattern().iceBlockSpawnChance, levels[11].iceBlockSpawnChance);

    stage.piece_pattern_id = 0;
    stage.custom_available_pieces = {4, 10, 28};
    // Number 0 means the stage's own list. The pattern is then built from that list alone, with
    // id, goal and ice chance all 0, so such a stage never deals ice.
    const auto own = stage.GetPiecePattern();
    EXPECT_EQ(own.availablePieces, (std::vector<int>{4, 10, 28}));
    EXPECT_EQ(own.id, 0);
    EXPECT_EQ(own.scoreGoal, 0);
    EXPECT_EQ(own.iceBlockSpawnChance, 0.0f);

    stage.piece_pattern_id = static_cast<int>(levels.size()) + 5;  // a content fault: clamped, logged
    // Five past the end gives the last pattern, so play can go on, and the error log reports the
    // wrong number.
    EXPECT_EQ(stage.GetPiecePattern().availablePieces, levels.back().availablePieces);
    EXPECT_TRUE(Logged(LogLevel::Error, "Error: array out of bound"));
}

TEST_F(SpawnPatternTest, StageRecordReadsItsKeys) {
    LevelStageData stage;
    ASSERT_TRUE(FromJson(R"({"id":23,"objective_id":1,"objective_values":[5,0,3,0],"lose_condition":2,"difficult":1,)"
                         R"("board":"","piece_pattern_id":0,"custom_available_pieces":[1,2,3],"version":1})",
                         stage));
    EXPECT_EQ(stage.ObjectiveType(), LevelStageData::ObjectiveTypes::CollectColor);
    EXPECT_EQ(stage.LoseCondition(), LevelStageData::LoseConditions::Killbomb);
    // Targets are keyed from 1 by their position in objective_values: 5 goes to key 1 and 3 to key
    // 3. Zero entries are kept.
    EXPECT_EQ(ToJson(stage.CollectTargets()), R"({"1":5,"2":0,"3":3,"4":0})");
    // The summary shows only the first of the four values.
    EXPECT_EQ(stage.ToString(), "id 23, CollectColor, objective_values:5");
}

}  // namespace
}  // namespace bf::test
