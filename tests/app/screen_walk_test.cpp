// Every registered screen and dialog, opened as a player meets it at each screen shape: every
// button and text lies on the screen, no two interactive elements overlap, and each interactive
// element can be tapped where it is drawn (nothing covers it: not the banner, not a panel).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/sprite_renderer.h"
#include "platform/runtime/script_registry.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/focus.h"
#include "platform/ui/locate.h"
#include "platform/ui/widgets.h"
#include "services/analytics/analytics_manager.h"
#include "services/localisation/localizes.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_support.h"
#include "tutorial/tutorial_manager.h"

namespace bf {
namespace {

struct Opening {
    const char* scene;
    const char* below;  // the screen a dialog opens over (none: a full screen)
    const char* data;   // as a script passes it
    float seconds;      // until its animations have ended and late buttons show
    const char* then = nullptr;   // a script line run once it is open (and `seconds` again)
    const char* focus = nullptr;  // a panel within the screen that is checked as a dialog is
    const char* before = nullptr;  // script lines (one a line) run before it opens
};

// Every rule of the ad promise on, as a publisher may set them: the ads page at its longest.
const char* const kEveryAdRule =
    R"({"remoteConfig": {"ads_free_first_games": 3, "ads_min_interval_seconds": 90, "ads_end_screen_grace_seconds": 2}})";

// A game lost on its last drop, so that the end screens offer the loss review: a single took the
// only hole a square of two fitted (tests/scripts/arcade_loss_review.jsonl). No interstitial comes
// between: the ad promise's free games. One line a step.
const std::string kLostOnTheLastDrop = R"({"deal": [1, 10]}
{"board": "00 11 00 00 11 00 11 11 11 11,\n11 00 00 00 11 11 00 11 11 11,\n11 11 00 11 11 11 11 00 11 11,\n11 11 11 00 11 11 11 11 00 11,\n11 11 11 11 00 11 11 11 11 00,\n00 11 11 11 11 00 11 11 11 11,\n11 00 11 11 11 11 00 11 11 11,\n11 11 00 11 11 11 11 00 11 11,\n11 11 11 00 11 11 11 11 00 11,\n11 11 11 11 00 11 11 11 11 00"}
{"drag": {"slot": 0, "cell": [2, 0]}}
{"advance": 3.5}
{"tap": {"object": "PopupNoButton"}}
{"advance": 15})";
const std::string kLostArcadeGame = R"({"remoteConfig": {"ads_free_first_games": 1000}}
{"open": "GameBlock", "data": {"gameMode": 2, "isContinue": false}}
{"advance": 1}
)" + kLostOnTheLastDrop;
const std::string kLostLevelGame = R"({"remoteConfig": {"ads_free_first_games": 1000}}
{"open": "GameBlock", "data": {"gameMode": 1, "isContinue": false}}
{"advance": 1}
{"tap": {"object": "ObjectiveCloseButton"}}
{"advance": 1}
)" + kLostOnTheLastDrop;

// One row for every registered screen.
const Opening kOpenings[] = {
    {"Main", nullptr, nullptr, 0.5f},
    {"Loading", "Home", nullptr, 0.5f},
    {"Home", nullptr, nullptr, 2},
    {"DailyChallenge", "Home", nullptr, 1},
    {"Setting", nullptr, R"({"previousScene": "Home"})", 1},
    {"SettingAds", "Setting", nullptr, 1, nullptr, nullptr, kEveryAdRule},
    {"Statistics", "Home", nullptr, 1},
    {"Statistics", "Setting", nullptr, 1},
    {"MoveProgress", "Setting", nullptr, 1},
    // A sound code in the field: its preview over the dialog.
    {"MoveProgress", "Setting", nullptr, 1, R"({"importProgress": "0400-R081-2G1G-85G6-3010-G086-XEF7-M6R"})",
     "MoveProgressPreviewPanel"},
    {"MoveProgress", "Setting", nullptr, 1, R"({"tap": {"object": "MoveProgressQrButton"}})", "MoveProgressQrPanel"},
    // A file that could not be opened: the line that says where to put it, at its longest.
    {"MoveProgress", "Setting", nullptr, 1, R"({"tap": {"object": "MoveProgressOpenFileButton"}})"},
    {"Popup", "Home", R"({"type": 1, "title": "Give up", "text": "Do you want to give up?"})", 1},
    // The longest message it shows: storage_notices.h.
    {"Popup", "Home",
     R"({"text": "Your progress cannot be saved right now; the storage may be full. The game keeps trying: free some space to keep your progress."})",
     1},
    {"RatePopup", "Home", nullptr, 1},
    {"Feedback", "Home", nullptr, 1},
    {"PrivacyPolicy", "Home", nullptr, 1},
    {"GameBlock", nullptr, R"({"gameMode": 2, "isContinue": false})", 1},
    {"GameBlock", nullptr, R"({"gameMode": 3, "isContinue": false})", 1},
    // Level: the objective panel open over the game, then the Level display without it.
    {"GameBlock", nullptr, R"({"gameMode": 1, "isContinue": false})", 1, nullptr, "ObjectiveDialog"},
    {"GameBlock", nullptr, R"({"gameMode": 1, "isContinue": false})", 1, R"({"tap": {"object": "ObjectiveCloseButton"}})"},
    {"Pause", "GameBlock", nullptr, 1},
    {"PopupSecondChance", "GameBlock", R"({"title": "Second Chance", "text": "Watch a video to keep going?"})", 2.5f},
    {"Lose", nullptr, nullptr, 2.5f},
    // A daily game's card: its title and the day's target in place of the best.
    {"Lose", nullptr, nullptr, 2.5f, nullptr, nullptr, R"({"open": "GameBlock", "data": {"gameMode": 3, "isContinue": false}})"},
    {"Lose", nullptr, nullptr, 2.5f, nullptr, nullptr, kLostArcadeGame.c_str()},  // with REVIEW
    // The loss review over the Lose screen of that game: its replay, then its answer and way out.
    {"Review", "Lose", nullptr, 1, nullptr, nullptr, kLostArcadeGame.c_str()},
    {"Review", "Lose", nullptr, 4, nullptr, nullptr, kLostArcadeGame.c_str()},
    {"WinDialog", "GameBlock", nullptr, 1},
    {"ResultLevel", nullptr, R"({"isWin": true})", 1},
    {"ResultLevel", nullptr, R"({"isWin": false})", 1, nullptr, nullptr, kLostLevelGame.c_str()},  // with REVIEW
    {"ItemAcquire", "Lose", R"({"itemId": 31, "amount": 15})", 1},                                 // 31: the diamond
    {"ItemAcquire", "Shop", R"({"shopId": "Bundle_Mega"})", 1},                                    // a bundle's row of items
    {"ItemAcquire", "Shop", R"({"shopId": "Upgrade_2", "amount": 3})", 1},
    {"BuyDialog", "GameBlock", R"({"shopId": "11"})", 1},
    {"BuyDialog", "Shop", R"({"shopId": "41"})", 1},  // 41: "No ads", bought once
    {"ItemAcquire", "Shop", R"({"shopId": "41"})", 1},
    {"Shop", nullptr, nullptr, 1},
    {"BuySkinDialog", "Shop", R"({"skinId": 101})", 1},
    {"Gallery", nullptr, nullptr, 1},
    {"DebugPiecePreview", nullptr, nullptr, 1},
    {"Empty", nullptr, nullptr, 0.1f},
    {"PlayedElsewhere", nullptr, nullptr, 1},
    // Last: the editor sets its own window size, whatever the shape.
    {"LevelEditor", nullptr, nullptr, 0.5f},
};

struct Shape {
    int width, height;
};
const Shape kShapes[] = {{450, 800}, {1080, 2340}, {768, 1024}, {1280, 720}};

// The designer's tools are desktop programs; the browser build leaves them out.
bool Built(const Opening& o) { return !test::kBrowserBuild || std::string(o.scene) != "LevelEditor"; }

bool Within(const GameObject* obj, const GameObject* root) {
    for (const GameObject* o = obj; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x + 1 < b.x + b.width && b.x + 1 < a.x + a.width && a.y + 1 < b.y + b.height && b.y + 1 < a.y + a.height;
}

// The elements of a screen to check: interactive ones and texts, as drawn now. What a scroll
// view holds may scroll off; the view itself is checked.
struct Element {
    const GameObject* obj;
    Rect rect;
    bool interactive;
};

void Collect(const GameObject& obj, std::vector<Element>& out) {
    if (!obj.ActiveSelf()) return;
    const bool scrolls = obj.GetComponent<ScrollView>() != nullptr;
    const auto* label = obj.GetComponent<Label>();
    const bool interactive = obj.GetComponent<Selectable>() != nullptr || scrolls;
    Rect r;
    if ((interactive || (label && !label->text.empty())) && ScreenRectOf(obj, r) && r.width > 0 && r.height > 0)
        out.push_back({&obj, r, interactive});
    if (scrolls) return;
    for (const auto& child : obj.Children()) Collect(*child, out);
}

// Every button and text of the screen under `root` lies on the screen; no two interactive elements
// overlap, and each can be tapped where it is drawn.
void ExpectFits(const GameObject& root) {
    const Vector2 size = Display::PixelSize();
    const Rect screen{-1, -1, size.x + 2, size.y + 2};
    std::vector<Element> elements;
    Collect(root, elements);
    for (const Element& e : elements) {
        const Rect& r = e.rect;
        EXPECT_TRUE(r.x >= screen.x && r.y >= screen.y && r.x + r.width <= screen.x + screen.width &&
                    r.y + r.height <= screen.y + screen.height)
            << "'" << e.obj->name << "' at " << r.x << ", " << r.y << " size " << r.width << " x " << r.height;
        if (!e.interactive) continue;
        EXPECT_EQ(TapObstacle(*e.obj, r.Center()), "");
        for (const Element& f : elements) {
            if (&f <= &e || !f.interactive || Within(f.obj, e.obj) || Within(e.obj, f.obj)) continue;
            EXPECT_FALSE(Overlap(e.rect, f.rect)) << "'" << e.obj->name << "' and '" << f.obj->name << "'";
        }
    }
}

// Every text under `root` fits the box it is drawn in.
void ExpectTextsFit(const GameObject& root) {
    std::vector<Label*> labels;
    root.GetComponentsInChildren(labels);
    for (Label* label : labels) {
        const RectTransform* rt = label->rectTransform();
        if (label->text.empty() || !rt) continue;
        const Rect box = rt->LocalRect();
        const Vector2 used = label->Layout().size;
        EXPECT_TRUE(used.x <= box.width + 1 && used.y <= box.height + 1)
            << "'" << label->gameObject->name << "' \"" << label->text << "\" needs " << used.x << " x " << used.y << " in "
            << box.width << " x " << box.height;
    }
}

class ScreenWalkTest : public test::FreshGameTest {
protected:
    void SetUp() override {
        FreshGameTest::SetUp();
        AnalyticsManager::ServiceReady = true;
    }
    void TearDown() override {
        AnalyticsManager::ServiceReady = false;
        Display::SetVirtualSize(450, 800);
        FreshGameTest::TearDown();
    }

    void Open(const Opening& o) {
        if (o.below) Open(*std::find_if(std::begin(kOpenings), std::end(kOpenings), [&](const Opening& x) { return std::string(x.scene) == o.below; }));
        if (o.before) {
            std::istringstream lines(o.before);
            for (std::string line; std::getline(lines, line);) Run(line);
        }
        const bool dialog = o.below != nullptr;
        if (std::string(o.scene) == "Loading") {
            Run(R"({"loading": true})");
        } else {
            std::string line = std::string(R"({")") + (dialog ? "add" : "open") + R"(": ")" + o.scene + R"(")";
            if (o.data) line += std::string(R"(, "data": )") + o.data;
            Run(line + "}");
        }
        Run(R"({"advance": )" + std::to_string(o.seconds) + "}");
        if (o.then) {
            Run(o.then);
            Run(R"({"advance": )" + std::to_string(o.seconds) + "}");
        }
    }

    const GameObject* TopRoot(const Opening& o) {
        if (std::string(o.scene) == "Loading") return ScreenManager::Instance().LoadingOverlay();
        const auto& stack = ScreenManager::Instance().Entries();
        return stack.empty() ? nullptr : stack.back().root.Get();
    }
};

TEST_F(ScreenWalkTest, EveryScreenFitsEveryShape) {
    // The table names every registered screen.
    for (const std::string& scene : ScreenManager::RegisteredScenes())
        EXPECT_TRUE(std::any_of(std::begin(kOpenings), std::end(kOpenings), [&](const Opening& o) { return scene == o.scene; }))
            << "no row for \"" << scene << "\"";

    for (const Shape& s : kShapes) {
        Display::SetVirtualSize(s.width, s.height);
        for (const Opening& o : kOpenings) {
            if (!Built(o)) continue;
            SCOPED_TRACE(std::string(o.scene) + " at " + std::to_string(s.width) + "x" + std::to_string(s.height));
            if (std::string(o.scene) == "Loading") Run(R"({"loading": false})");
            Open(o);
            // The screen as it is now (the level editor sets a window size of its own).
            ASSERT_EQ(ScreenManager::Instance().Entries().empty() ? "" : ScreenManager::Instance().Entries().back().sceneName,
                      std::string(o.scene) == "Loading" ? "Home" : o.scene);
            const GameObject* screenRoot = TopRoot(o);
            ASSERT_NE(screenRoot, nullptr);
            const GameObject* root = o.focus ? runtime.FindActiveObject(o.focus) : screenRoot;
            ASSERT_NE(root, nullptr) << o.focus;
            ExpectFits(*root);
            // Under a dialog (or a panel) nothing of the screen below can be tapped.
            const GameObject* under = o.focus ? screenRoot
                                      : o.below && ScreenManager::Instance().Entries().size() > 1
                                          ? ScreenManager::Instance().Entries().front().root.Get()
                                          : nullptr;
            if (under) {
                std::vector<Element> below;
                Collect(*under, below);
                for (const Element& e : below) {
                    if (e.interactive && !Within(e.obj, root)) {
                        EXPECT_NE(TapObstacle(*e.obj, e.rect.Center()), "") << e.obj->name;
                    }
                }
            }
            if (std::string(o.scene) == "Loading") Run(R"({"loading": false})");
        }
    }
}

// Keys and pads reach every control of every screen and dialog at every shape, in an order that
// stays put: Tab goes once round them all, and the arrows (the d-pad) lead from any control to
// every other. (The loading overlay has nothing to press; the level editor's panels are ImGui's,
// with ImGui's own keyboard navigation.)
TEST_F(ScreenWalkTest, KeysReachEveryControlInAStableOrder) {
    auto has = [](const std::vector<GameObject*>& v, const GameObject* o) { return std::find(v.begin(), v.end(), o) != v.end(); };
    for (const Shape& s : kShapes) {
        Display::SetVirtualSize(s.width, s.height);
        for (const Opening& o : kOpenings) {
            const std::string scene = o.scene;
            if (scene == "Loading" || scene == "LevelEditor") continue;
            SCOPED_TRACE(scene + " at " + std::to_string(s.width) + "x" + std::to_string(s.height));
            Open(o);
            FocusSystem& focus = FocusSystem::Current();
            const std::vector<GameObject*> order = focus.Order();
            // A panel over its screen keeps the focus in itself.
            const GameObject* root = o.focus ? runtime.FindActiveObject(o.focus) : TopRoot(o);
            ASSERT_NE(root, nullptr);
            std::vector<Element> elements;
            Collect(*root, elements);
            // A screen with nothing to press (the start screen's loading bar) has no stops.
            const bool pressable = std::any_of(elements.begin(), elements.end(), [](const Element& e) { return e.interactive; });
            EXPECT_EQ(order.empty(), !pressable);
            if (order.empty()) continue;
            for (const Element& e : elements) {
                if (const auto* w = e.obj->GetComponent<Selectable>(); w && w->IsInteractable()) {
                    EXPECT_TRUE(has(order, e.obj)) << "'" << e.obj->name << "' is no focus stop";
                }
                if (e.obj->GetComponent<ScrollView>()) {
                    const bool inside = std::any_of(order.begin(), order.end(), [&](GameObject* g) { return Within(g, e.obj); });
                    EXPECT_TRUE(inside) << "the list '" << e.obj->name << "' cannot be reached";
                }
            }
            focus.SetFocus(order.front());
            std::vector<GameObject*> round;
            for (std::size_t i = 0; i < order.size(); ++i, focus.Step(1)) round.push_back(focus.Focused());
            EXPECT_EQ(round, order);
            EXPECT_EQ(focus.Focused(), order.front());
            EXPECT_EQ(focus.Order(), order);
            // From the first control, the arrows alone lead everywhere.
            std::vector<GameObject*> reached{order.front()};
            for (std::size_t i = 0; i < reached.size(); ++i)
                for (Action a : {Action::Up, Action::Down, Action::Left, Action::Right}) {
                    focus.SetFocus(reached[i]);
                    focus.Move(a);
                    if (GameObject* next = focus.Focused(); next && !has(reached, next)) reached.push_back(next);
                }
            for (GameObject* stop : order) EXPECT_TRUE(has(reached, stop)) << "no arrow leads to '" << stop->name << "'";
        }
    }
}

// Every text the player reads, in each language, fits the box it is drawn in: a long translation
// shrinks (or wraps) inside it rather than running over a button's edge.
TEST_F(ScreenWalkTest, EveryTextFitsItsBoxInEveryLanguage) {
    const std::set<std::string> tools{"Gallery", "DebugPiecePreview", "Empty", "LevelEditor"};  // developer screens
    for (const char* language : SupportedLanguage::All) {
        Localizes::SetLanguage(language);
        for (const Opening& o : kOpenings) {
            if (tools.count(o.scene)) continue;
            SCOPED_TRACE(std::string(o.scene) + " in " + language);
            if (std::string(o.scene) == "Loading") Run(R"({"loading": false})");
            Open(o);
            Run(R"({"advance": 0.1})");  // a frame more: scrolled content takes its text's height
            const GameObject* root = TopRoot(o);
            ASSERT_NE(root, nullptr);
            ExpectTextsFit(*root);
            if (std::string(o.scene) == "Loading") Run(R"({"loading": false})");
        }
    }
}

// The first game's lesson, step by step as a player follows its hand, in both modes at every
// shape and in every language: its bubbles, callouts, hand and skip control fit like any screen,
// and the skip control keeps off the board and the header's own controls.
TEST_F(ScreenWalkTest, TheLessonFitsEveryShapeAtEveryStepInEveryLanguage) {
    // After each move, the time until the next one is shown in full.
    const double moves[] = {2.0, 3.5, 2.5, 3.0, 1.0, 1.5, 3.0, 4.5, 1.5, 3.0, 0.3};
    for (const Shape& s : kShapes) {
        Display::SetVirtualSize(s.width, s.height);
        for (const char* mode : {"1", "2"}) {
            for (const char* language : SupportedLanguage::All) {
                // Every language at the narrowest shape; the others in English.
                if (&s != &kShapes[0] && std::string(language) != SupportedLanguage::English) continue;
                SCOPED_TRACE(std::string(mode[0] == '1' ? "Level" : "Arcade") + " at " + std::to_string(s.width) + "x" +
                             std::to_string(s.height) + " in " + language);
                Localizes::SetLanguage(language);
                TutorialManager::ResetData();
                Run(std::string(R"({"open": "GameBlock", "data": {"gameMode": )") + mode + R"(, "isContinue": false}})");
                Run(R"({"advance": 2})");
                for (size_t m = 0; m <= std::size(moves); ++m) {
                    SCOPED_TRACE("after move " + std::to_string(m));
                    const GameObject* root = ScreenManager::Instance().Entries().back().root.Get();
                    ASSERT_NE(root, nullptr);
                    ExpectFits(*root);
                    ExpectTextsFit(*root);
                    if (GameObject* skip = Runtime::Current().FindActiveObject("TutorialSkipButton")) {
                        Rect r;
                        const auto frame =
                            Runtime::Current().FindActiveObject("BoardFrame")->GetComponent<SpriteRenderer>()->WorldBounds();
                        ASSERT_TRUE(ScreenRectOf(*skip, r) && frame);
                        const Vector3 a = Camera::main->WorldToScreenPoint({frame->x, frame->y, 0});
                        const Vector3 b =
                            Camera::main->WorldToScreenPoint({frame->x + frame->width, frame->y + frame->height, 0});
                        const Rect board{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
                        EXPECT_FALSE(Overlap(r, board)) << "the skip control on the board";
                    }
                    if (m == std::size(moves)) break;
                    Run(R"({"followHand": {}})");
                    Run(R"({"advance": )" + std::to_string(moves[m]) + "}");
                }
                EXPECT_EQ(ScriptRegistry::Dump()["tutorial"]["lessonRunning"], false);
            }
        }
    }
}

}  // namespace
}  // namespace bf
