// The keys' focus over real screens and dialogs of the screen stack: the reading order, Tab and
// the arrows, the first key that only shows the ring, presses, a dialog and a panel that keep the
// focus and give it back, and the pointer that hides the ring.
#include <gtest/gtest.h>

#include "platform/render/display.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/focus.h"
#include "platform/ui/locate.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"

namespace bf {
namespace {

class Closes : public ScreenController {
public:
    std::string name;
    std::string SceneName() const override { return name; }
    void OnKeyBack() override { ScreenManager::Close(); }
};

int g_Presses = 0;

Button* AddButton(GameObject* parent, const std::string& name, Vector2 position, std::function<void()> onClick = {}) {
    RectTransform* rt = ui::Centered(name, parent, {300, 150}, position);
    ui::AddImage(rt, "");
    auto* b = rt->gameObject->AddComponent<Button>();
    b->onClick.Subscribe(rt, [onClick] {
        ++g_Presses;
        if (onClick) onClick();
    });
    return b;
}

// A screen of four buttons made out of reading order (a grid of two rows), a slider, a toggle,
// a button that opens the dialog and one that opens the panel (with its own dim button).
ScreenController* BuildGrid(GameObject& root) {
    root.AddComponent<Canvas>();
    auto* c = root.AddComponent<Closes>();
    c->name = "FocusGrid";
    AddButton(&root, "D", {200, 400});
    AddButton(&root, "C", {-200, 400});
    AddButton(&root, "B", {200, 700});
    AddButton(&root, "A", {-200, 700});
    RectTransform* track = ui::Centered("Volume", &root, {600, 60}, {0, 150});
    ui::AddImage(track, "");
    auto* slider = track->gameObject->AddComponent<Slider>();
    slider->value = 0.5f;
    RectTransform* box = ui::Centered("Check", &root, {120, 120}, {-150, -50});
    ui::AddImage(box, "");
    box->gameObject->AddComponent<Toggle>();
    AddButton(&root, "OpenDialog", {-200, -300}, [] { ScreenManager::Add("FocusDialog"); });
    RectTransform* panel = ui::Fill("Panel", &root);
    ui::AddImage(panel, "");
    panel->gameObject->AddComponent<Button>();  // its dim: a tap on it would close it
    panel->gameObject->AddComponent<FocusScope>();
    AddButton(panel->gameObject, "PanelOk", {0, 0}, [p = Ref<GameObject>(panel->gameObject)] { p->SetActive(false); });
    panel->gameObject->SetActive(false);
    AddButton(&root, "OpenPanel", {200, -300}, [p = Ref<GameObject>(panel->gameObject)] { p->SetActive(true); });
    return c;
}

ScreenController* BuildDialog(GameObject& root) {
    root.AddComponent<Canvas>();
    auto* c = root.AddComponent<Closes>();
    c->name = "FocusDialog";
    AddButton(&root, "Cancel", {-200, 0});
    FocusFirst(*AddButton(&root, "Ok", {200, 0})->gameObject);
    return c;
}

class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        Display::SetVirtualSize(450, 800);
        ScreenManager::RegisterScene("FocusGrid", BuildGrid);
        ScreenManager::RegisterScene("FocusDialog", BuildDialog);
        focus = &FocusSystem::Current();
        ScreenManager::Load("FocusGrid");
        Frame();
        g_Presses = 0;
    }

    void Frame() { runtime.Step(1 / 60.f); }
    void Key(const std::string& name, bool shift = false) {
        Display::InjectKey({name, true, false, shift});
        Frame();
        Display::InjectKey({name, false, false, shift});
        Frame();
    }
    std::string Focused() {
        GameObject* f = focus->Focused();
        return f ? f->name : "";
    }
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (GameObject* o : focus->Order()) names.push_back(o->name);
        return names;
    }

    Runtime runtime;
    FocusSystem* focus = nullptr;
};

TEST_F(FocusTest, TabGoesRoundInReadingOrderAfterAFirstKeyThatOnlyShowsTheRing) {
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C", "D", "Volume", "Check", "OpenDialog", "OpenPanel"}));
    EXPECT_FALSE(focus->RingShown());
    Key("Tab");
    EXPECT_TRUE(focus->RingShown());
    EXPECT_EQ(Focused(), "A");
    Key("Tab");
    EXPECT_EQ(Focused(), "B");
    Key("Tab", true);
    Key("Tab", true);
    EXPECT_EQ(Focused(), "OpenPanel");  // round the end
    Key("Tab");
    EXPECT_EQ(Focused(), "A");
    EXPECT_EQ(g_Presses, 0);
}

TEST_F(FocusTest, ArrowsGoToTheNearestControlThatWayAndASliderTakesTheSidewaysKeys) {
    Key("Down");  // shows the ring on A
    Key("Right");
    EXPECT_EQ(Focused(), "B");
    Key("Down");
    EXPECT_EQ(Focused(), "D");
    Key("Down");
    EXPECT_EQ(Focused(), "Volume");
    auto* slider = focus->Focused()->GetComponent<Slider>();
    Key("Right");
    EXPECT_FLOAT_EQ(slider->value, 0.6f);
    Key("Left");
    Key("Left");
    EXPECT_FLOAT_EQ(slider->value, 0.4f);
    EXPECT_EQ(Focused(), "Volume");
    Key("Down");
    Key("Down");
    EXPECT_EQ(Focused(), "OpenDialog");
    Key("Down");  // nothing below: on to the next in the order
    EXPECT_EQ(Focused(), "OpenPanel");
}

TEST_F(FocusTest, EnterPressesAndADialogKeepsTheFocusThenGivesItBackToWhatOpenedIt) {
    Key("Tab");
    Key("Space");
    EXPECT_EQ(g_Presses, 1);
    for (int i = 0; i < 5; ++i) Key("Tab");
    ASSERT_EQ(Focused(), "Check");
    Key("Return");
    EXPECT_TRUE(focus->Focused()->GetComponent<Toggle>()->isOn);
    Key("Tab");
    Key("Return");
    ASSERT_EQ(ScreenManager::Instance().SceneNames().back(), "FocusDialog");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Cancel", "Ok"}));
    EXPECT_EQ(Focused(), "Ok");  // the control the dialog names
    Key("Tab");
    Key("Tab");
    EXPECT_EQ(Focused(), "Ok");  // it stays in the dialog
    Key("Escape");
    Frame();
    ASSERT_EQ(ScreenManager::Instance().SceneNames().back(), "FocusGrid");
    EXPECT_EQ(Focused(), "OpenDialog");
}

TEST_F(FocusTest, APanelOverItsScreenKeepsTheFocusButItsDimIsNoStop) {
    Key("Tab");
    focus->SetFocus(Runtime::Current().FindActiveObject("OpenPanel"));
    Key("Return");
    EXPECT_EQ(Order(), (std::vector<std::string>{"PanelOk"}));
    Key("Tab");
    EXPECT_EQ(Focused(), "PanelOk");
    Key("Return");
    EXPECT_EQ(Focused(), "OpenPanel");
}

TEST_F(FocusTest, APointerPressHidesTheRingAndTheNextKeyShowsItWhereItWas) {
    Key("Tab");
    Key("Tab");
    ASSERT_EQ(Focused(), "B");
    Pointer::Inject({PointerAction::Press, {5, 5}});
    Frame();
    Pointer::Inject({PointerAction::Release, {5, 5}});
    Frame();
    EXPECT_FALSE(focus->RingShown());
    EXPECT_FALSE(focus->RingRect());
    Key("Tab");
    EXPECT_TRUE(focus->RingShown());
    EXPECT_EQ(Focused(), "B");
    ASSERT_TRUE(focus->RingRect());
    Rect b;
    ASSERT_TRUE(ScreenRectOf(*focus->Focused(), b));
    for (int i = 0; i < 10; ++i) Frame();  // the glide is over
    const Rect ring = *focus->RingRect();
    EXPECT_LT(ring.x, b.x);
    EXPECT_GT(ring.x + ring.width, b.x + b.width);
}

}  // namespace
}  // namespace bf
