/*
 * Runs the screen stack with fake screens that append each callback they receive to one shared
 * list, so a test can check both which scenes are on the stack and the order in which their
 * callbacks ran. Requests go through static calls; the tests then flush the manager or step the
 * runtime before they look at the result. Game time moves only when a test steps or advances the
 * runtime, which lets a test stop in the middle of an animation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screens/screen_manager.h"

namespace bf {
namespace {

// Global because the manager builds the screens through factories and a test never holds them.
// SetUp clears it, or events of an earlier test would show up in the next one's list.
std::vector<std::string> g_Events;

// A screen whose show and hide take `animSeconds` of game time.
struct TestScreen : ScreenController {
    std::string name;
    float animSeconds = 0;
    std::string SceneName() const override { return name; }
    void OnActive(const std::any& data) override {
        // The payload must be a std::string: any_cast throws on another type, which is why the
        // test wraps its literal as std::string("hi").
        g_Events.push_back(name + ".OnActive" + (data.has_value() ? ":" + std::any_cast<std::string>(data) : ""));
        if (name == "Opener") ScreenManager::Add("Dialog");  // opening another from OnActive
    }
    void OnShown() override { g_Events.push_back(name + ".OnShown"); }
    void OnHidden() override { g_Events.push_back(name + ".OnHidden"); }
    void OnReFocus() override { g_Events.push_back(name + ".OnReFocus"); }
    void OnKeyBack() override {
        g_Events.push_back(name + ".OnKeyBack");
        if (name == "Dialog") ScreenManager::Close();  // closing itself
    }
    Routine AnimateIn() override;
    Routine AnimateOut() override;
};

Routine TestScreen::AnimateIn() { co_await WaitForSeconds(animSeconds); }
Routine TestScreen::AnimateOut() { co_await WaitForSeconds(animSeconds); }

class ScreenManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Events.clear();
        for (std::string name : {"Home", "Opener", "Dialog"}) {
            // The name is captured by copy because the factory runs after the loop variable is
            // gone. It is set on the component before the pointer is returned, so SceneName()
            // already answers when the manager gets the screen.
            ScreenManager::RegisterScene(name, [name](GameObject& root) {
                auto* s = root.AddComponent<TestScreen>();
                s->name = name;
                // With 0.25 s, advancing by 0.1 lands inside the dialog's animation and a further
                // 0.3 (0.4 in total) lands past its end.
                s->animSeconds = name == "Dialog" ? 0.25f : 0;
                return s;
            });
        }
    }
    Runtime runtime;
    ScreenManager& screens = ScreenManager::Instance();
};

TEST_F(ScreenManagerTest, DialogResultArrivesAfterItIsHiddenAndTheOpenerIsReFocused) {
    ScreenManager::Load("Home", std::string("hi"));
    runtime.Step(1 / 60.f);
    std::vector<std::string> order;
    ScreenManager::Add(
        "Dialog", {}, [&](ScreenController*) { order.push_back("onShown"); },
        [&](ScreenController* c) { order.push_back(std::string("onHidden:") + (c ? c->SceneName() : "null")); });
    runtime.Advance(0.1);
    EXPECT_TRUE(order.empty());  // still animating in
    runtime.Advance(0.3);
    EXPECT_EQ(order, std::vector<std::string>{"onShown"});
    EXPECT_EQ(screens.SceneNames(), (std::vector<std::string>{"Home", "Dialog"}));
    ScreenManager::Close();
    runtime.Advance(0.1);
    EXPECT_EQ(screens.SceneNames().size(), 2u);  // hiding
    runtime.Advance(0.3);
    EXPECT_EQ(order, (std::vector<std::string>{"onShown", "onHidden:Dialog"}));
    EXPECT_EQ(screens.SceneNames(), std::vector<std::string>{"Home"});
    // Home gets no OnHidden when the dialog covers it, only OnReFocus after the dialog's OnHidden.
    EXPECT_EQ(g_Events, (std::vector<std::string>{"Home.OnActive:hi", "Home.OnShown", "Dialog.OnActive", "Dialog.OnShown",
                                                  "Dialog.OnHidden", "Home.OnReFocus"}));
}

TEST_F(ScreenManagerTest, OnActiveMayOpenAnotherAndADialogMayCloseItself) {
    ScreenManager::Load("Opener");
    // One flush carries out both the load and the Add that Opener makes from its own OnActive.
    screens.Flush();
    EXPECT_EQ(screens.SceneNames(), (std::vector<std::string>{"Opener", "Dialog"}));
    runtime.Advance(0.5);
    screens.HandleBackKey();  // goes to the dialog, which closes itself
    runtime.Advance(0.5);
    EXPECT_EQ(screens.SceneNames(), std::vector<std::string>{"Opener"});
    EXPECT_EQ(ScreenManager::TopController()->SceneName(), "Opener");
}

TEST_F(ScreenManagerTest, LoadRemovesEveryScreenAndTheObjectsOfItsScene) {
    ScreenManager::Load("Home");
    screens.Flush();
    GameObject* stray = CreateGameObject("made by Home");
    GameObject* kept = CreateGameObject("kept");
    DontDestroyOnLoad(kept);
    // A Ref turns false once its object is destroyed, where the raw pointer would be left
    // dangling.
    Ref<GameObject> strayRef(stray), keptRef(kept);
    // Opener adds a Dialog from its OnActive as well, yet the final list holds just one.
    ScreenManager::Add("Dialog");
    ScreenManager::Load("Opener");
    runtime.Step(1 / 60.f);
    EXPECT_FALSE(strayRef);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(screens.SceneNames(), (std::vector<std::string>{"Opener", "Dialog"}));
}

TEST_F(ScreenManagerTest, BackKeyWaitsWhileAScreenIsAnimatingOrLoadingIsShown) {
    ScreenManager::Load("Home");
    ScreenManager::Add("Dialog");
    runtime.Step(1 / 60.f);
    screens.HandleBackKey();  // dialog still showing
    ScreenManager::LoadingAnimation(true);
    runtime.Advance(0.5);
    screens.HandleBackKey();
    EXPECT_EQ(std::count(g_Events.begin(), g_Events.end(), "Dialog.OnKeyBack"), 0);
    ScreenManager::LoadingAnimation(false);
    runtime.Step(1 / 60.f);
    // The count is exactly 1 after three presses, so the two blocked ones were dropped, not kept
    // for later.
    screens.HandleBackKey();
    EXPECT_EQ(std::count(g_Events.begin(), g_Events.end(), "Dialog.OnKeyBack"), 1);
}

TEST_F(ScreenManagerTest, UnknownSceneIsAnErrorNotACrash) {
    ScreenManager::Load("Nowhere");
    screens.Flush();
    EXPECT_TRUE(screens.SceneNames().empty());
    EXPECT_EQ(ScreenManager::TopController(), nullptr);
}

}  // namespace
}  // namespace bf
