// The tutorial registry: counts kept in the preference store, one tutorial at a time, overlays
// lost with their screen, and the gate the first game's lesson locks the board with.
#include <gtest/gtest.h>

#include "platform/runtime/log.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/graphic.h"
#include "services/localisation/localizes.h"
#include "tests/support/game_fixture.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_overlay.h"

namespace bf {
namespace {

// Each test begins with the registry reset and an empty object standing for a screen, under which
// overlays are shown.
class TutorialManagerTest : public test::FreshGameTest {
protected:
    void SetUp() override {
        FreshGameTest::SetUp();
        TutorialManager::ResetData();
        parent = CreateGameObject("Screen");
    }
    // Leaves id empty, so completions of such a tutorial are counted under its name.
    TutorialData Data(std::string name, int repeat = 1, std::vector<std::string> require = {}) {
        TutorialData d;
        d.name = std::move(name);
        d.repeatTimes = repeat;
        d.requireTutorials = std::move(require);
        d.textDialog = "Hello";
        return d;
    }
    GameObject* parent = nullptr;
};

// Counts one tutorial to its limit of 2: after one completion it is not yet seen, after two it is,
// and a third leaves the stored 2 alone.
TEST_F(TutorialManagerTest, AFreshStartStoresAnEmptyDocumentAndCompletionsCountUpToTheRepeats) {
    EXPECT_EQ(PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{}})");
    TutorialData twice = Data("Twice", 2);
    twice.id = "twice";
    TutorialData unnamed = Data("AssetName");
    TutorialManager::DoneTutorial(&twice);
    EXPECT_FALSE(TutorialManager::HasSeenTutorial(&twice));
    EXPECT_EQ(TutorialManager::CompletionCount("twice"), 1);
    TutorialManager::DoneTutorial(&twice);
    TutorialManager::DoneTutorial(&twice);  // already seen: nothing changes
    TutorialManager::DoneTutorial(&unnamed);
    EXPECT_TRUE(TutorialManager::HasSeenTutorial(&twice));
    // The exact text also pins the key order: twice, completed first, stands before AssetName.
    EXPECT_EQ(PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{"twice":2,"AssetName":1}})");
    // A new launch reads the same.
    TutorialManager::Load();
    EXPECT_TRUE(TutorialManager::HasSeenTutorial(&unnamed));
}

// Follows one overlay from being shown to losing its screen, which must free the place for another
// without counting as a completion.
TEST_F(TutorialManagerTest, OneTutorialAtATimeAndOnlyAfterItsRequirements) {
    TutorialData first = Data("First");
    // The authored hint about turning a piece follows the one about the rotate slot.
    const TutorialData& second = *TutorialManager::Reference().tutRotatePiece;
    std::vector<std::string> lines;
    Log::OnLine().Subscribe(this, [&](LogLevel, const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(TutorialManager::CanShowTutorial(first));
    TutorialBaseScript* overlay = TutorialManager::ShowTutorial(first, parent);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(TutorialManager::ShowTutorial(first, parent), overlay);  // the live one, not a second
    EXPECT_TRUE(TutorialManager::CheckShowing(&first));
    // Other has no requirements of its own, so only the live overlay can refuse it; the last log
    // line confirms the reason.
    EXPECT_FALSE(TutorialManager::CanShowTutorial(Data("Other")));
    EXPECT_EQ(lines.back(), "A tutorial is already in place");
    // The callback writes into the local lines, so the subscription must not outlive the test
    // body.
    Log::OnLine().UnsubscribeAll(this);

    // Its screen closes without completing it: the next may start, and it is not seen.
    Runtime::Current().DestroyImmediate(parent);
    EXPECT_FALSE(TutorialManager::IsShowing());
    EXPECT_FALSE(TutorialManager::CheckShowing(&first));
    EXPECT_FALSE(TutorialManager::CanShowTutorial(second));  // its requirement is not seen
    // tutRotate was not shown here: DoneTutorial counts a completion without an overlay, and one
    // is enough to meet the requirement of second.
    TutorialManager::DoneTutorial(TutorialManager::Reference().tutRotate);
    EXPECT_TRUE(TutorialManager::CanShowTutorial(second));
}

// The anchor drives the manager: Init shows the overlay for its data, and DoneTutorial records the
// completion, raises the event and takes the overlay down.
TEST_F(TutorialManagerTest, AnAnchorShowsItsOverlayBesideItAndGoesDoneWithIt) {
    TutorialData hint = Data("Hint");
    GameObject* anchorObj = CreateGameObject("Anchor", parent);
    auto* anchor = anchorObj->AddComponent<TutorialItem>();
    anchor->m_Data = &hint;
    anchor->checkOnStart = false;
    int done = 0;
    anchor->onDoneThisTutorial.Subscribe(this, [&] { ++done; });
    anchor->Init();
    anchor->Init();  // shown once
    TutorialBaseScript* overlay = anchor->TutObject();
    ASSERT_NE(overlay, nullptr);
    // The overlay becomes a sibling of the anchor, not its child.
    EXPECT_EQ(overlay->transform().Parent(), &parent->transform);
    EXPECT_EQ(overlay->textDialog->text, "Hello");
    anchor->DoneTutorial();
    EXPECT_TRUE(anchor->isDone);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(TutorialManager::HasSeenTutorial(&hint));
    EXPECT_FALSE(TutorialManager::IsShowing());
}

TEST_F(TutorialManagerTest, TheBubbleSpeaksThePlayersLanguage) {
    Localizes::SetLanguage(SupportedLanguage::Japanese);
    auto* anchor = CreateGameObject("Anchor", parent)->AddComponent<TutorialItem>();
    anchor->m_Data = TutorialManager::Reference().tutRotate;
    anchor->checkOnStart = false;
    anchor->Init();
    ASSERT_NE(anchor->TutObject(), nullptr);
    EXPECT_EQ(anchor->TutObject()->textDialog->text, "「回転」をタップしてピースを回そう。");
    // The language is set through a static call, so the test switches back to English itself.
    Localizes::SetLanguage(SupportedLanguage::English);
}

// Walks the gate through three states: a new player may drag pieces but not use the bomb or
// thunder, the bomb lesson allows the bomb alone, and finishing tutExplainDiamond opens all four
// actions, though the bomb lesson itself is not completed here.
TEST_F(TutorialManagerTest, TheGateLocksBoostersUntilTheirLessonAndPiecesDuringTheBomb) {
    using A = TutorialActionType;
    const TutorialReference& ref = TutorialManager::Reference();
    ASSERT_NE(ref.tutDragBomb, nullptr);
    EXPECT_TRUE(TutorialManager::ActionIsPossible(A::DragGamePiece));
    EXPECT_FALSE(TutorialManager::ActionIsPossible(A::BoosterBomb));
    EXPECT_FALSE(TutorialManager::ActionIsPossible(A::BoosterThunder));
    TutorialManager::ShowTutorial(*ref.tutDragBomb, parent);
    EXPECT_TRUE(TutorialManager::ActionIsPossible(A::BoosterBomb));
    EXPECT_FALSE(TutorialManager::ActionIsPossible(A::DragGamePiece));
    EXPECT_FALSE(TutorialManager::ActionIsPossible(A::BoosterRotate));
    EXPECT_FALSE(TutorialManager::ActionIsPossible(A::BoosterThunder));
    TutorialManager::DoneTutorial(ref.tutExplainDiamond);
    for (A action : {A::DragGamePiece, A::BoosterBomb, A::BoosterRotate, A::BoosterThunder})
        EXPECT_TRUE(TutorialManager::ActionIsPossible(action));
}

// The hint depends on both the dialog's data and the record: level 2 of an upgrade has none, while
// item 11 at level 0 shows it until the buy button is tapped.
TEST_F(TutorialManagerTest, TheBuyDialogShowsItsHintUntilBuyIsTapped) {
    const TutorialData* buy = TutorialManager::Reference().tutBuyItem;
    ASSERT_NE(buy, nullptr);
    Run(R"({"open": "Home"})");
    Run(R"({"add": "BuyDialog", "data": {"shopId": "Upgrade_1", "level": 2}})");
    Run(R"({"advance": 1})");
    EXPECT_FALSE(TutorialManager::CheckShowing(buy));  // not on an upgrade level
    Run(R"({"close": true})");
    Run(R"({"advance": 1})");
    Run(R"({"add": "BuyDialog", "data": {"shopId": "11", "level": 0}})");
    Run(R"({"advance": 1})");
    EXPECT_TRUE(TutorialManager::CheckShowing(buy));
    Run(R"({"tap": {"object": "BuyConfirmButton"}})");
    Run(R"({"advance": 1})");
    EXPECT_TRUE(TutorialManager::HasSeenTutorial(buy));
    // The same item is opened again, so the stored completion is what accounts for the missing
    // hint.
    Run(R"({"open": "Home"})");
    Run(R"({"add": "BuyDialog", "data": {"shopId": "11", "level": 0}})");
    Run(R"({"advance": 1})");
    EXPECT_FALSE(TutorialManager::CheckShowing(buy));
}

// The first text breaks off and does not parse; the second is valid JSON with a count of -3. Both
// must survive under another key while the empty document takes their place.
TEST_F(TutorialManagerTest, ADamagedRecordIsKeptAsideAndThePlayerStartsAsNew) {
    for (const std::string& damaged :
         {std::string(R"({"finishedTutorials":[1,2)"), std::string(R"({"finishedTutorials":{"a":-3}})")}) {
        PlayerPrefs::SetString("TUTORIAL_PROGRESS", damaged);
        TutorialManager::Load();
        EXPECT_EQ(PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{}})") << damaged;
        bool kept = false;
        // The end of the key is not fixed here, so the copy is found by prefix and exact text.
        // Comparing the text keeps the first round's copy from passing for the second's.
        for (const std::string& key : PlayerPrefs::Store().Keys())
            if (key.starts_with("TUTORIAL_PROGRESS_SET_ASIDE_") && PlayerPrefs::GetString(key) == damaged) kept = true;
        EXPECT_TRUE(kept) << damaged;
    }
    // A number where the document belongs.
    PlayerPrefs::SetInt("TUTORIAL_PROGRESS", 7);
    // The key now holds an int, not a string; here the reset alone is checked, not a copy.
    TutorialManager::Load();
    EXPECT_EQ(PlayerPrefs::GetString("TUTORIAL_PROGRESS"), R"({"finishedTutorials":{}})");
}

}  // namespace
}  // namespace bf
