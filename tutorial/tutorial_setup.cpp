/*
 * Builds the first game's lesson and connects the tutorials to the game, the shop and the script
 * commands. The subsystem setup registers the overlay prefabs and gives the game a gate that
 * answers from the registry. When the gate starts the lesson, it creates the lesson object under
 * the game controller, fills in its canvas, callouts, anchors and hand, adds a layout component,
 * and calls the lesson's Init last. The layout component then keeps the hint, the skip button and
 * the closing line in place on each late update. A content check, the buying hint and script
 * commands that follow or dump a lesson complete it.
 */
#include "tutorial/tutorial_setup.h"

#include <fmt/format.h>

#include "core/board_rules.h"
#include "core/reference_block.h"
#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "platform/storage/resources.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/widgets.h"
#include "play/game_block_controller.h"
#include "play/game_layout.h"
#include "play/game_subsystems.h"
#include "profile/player_preferences.h"
#include "shop/buy_dialog.h"
#include "tutorial/place_piece_tutorial.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_overlay.h"
#include "ui/screen_builder.h"

namespace bf {
namespace {

constexpr const char* kLessonPath = "Tutorials/PlacePiece";
// Above the game's display, below every dialog (dialogs are screens of their own, drawn above).
constexpr int kOverlaySortingOrder = 50;

// The lesson's hint sits in the hold tray beside the single held piece; the skip control in the
// header beside the pause button, the one place of the header that is free in both modes and
// clear of the board at every shape; the closing line over the board's middle. All follow the
// screen's shape.
class LessonLayout : public Component {
public:
    Ref<PlacePieceTutorial> lesson;
    Ref<RectTransform> holdTray, pauseButton;
    Ref<BoardGrid> board;

protected:
    // Positions are worked out again on each late update, so a new screen shape or a switch of the
    // handedness setting takes effect without a notification. A part whose Ref is empty is skipped
    // and the others are still placed.
    void LateUpdate() override {
        PlacePieceTutorial* l = lesson.Get();
        if (!l) return;
        Rect tray, pause;
        if (RectTransform* t = holdTray.Get(); t && t->ScreenRect(tray)) {
            // Places the bubble's tail 37% along the tray and at 96% of its height: a tray at x
            // 100 and 400 wide gives x 248.
            Put(l->hintAnchor.Get(), {tray.x + tray.width * 0.37f, tray.y + tray.height * 0.96f});
            // Left-handed, the piece is at the tray's right end: the bubble goes to its left,
            // the mirror image of where it goes to its right.
            if (RectTransform* hint = l->hintAnchor.Get(); hint && Preferences::Get().left_handed) {
                // Mirrors the bubble's whole extent about the tray's centre, not just its tail.
                // With the centre at 0 and the hint at -100, the bubble spans -138.4 to 501.6. The
                // result is 100 - 0.88 * 640 = -463.2, which spans -501.6 to 138.4. It relies on
                // Put having just written the right-handed position; mirroring last frame's result
                // would make the bubble jump from side to side.
                Vector2 centre;
                if (RectTransform* layer = l->layer.Get(); layer && layer->ScreenToLocal(tray.Center(), centre))
                    hint->anchoredPosition.x = 2 * centre.x - hint->anchoredPosition.x - (1 - 2 * kBubbleTail) * kBubbleSize.x;
            }
        }
        // The skip button's pivot is at its left edge, so the gap is 12% of the pause button's
        // width: a button at x 20 and 100 wide ends at 120, and skip begins at 132.
        if (RectTransform* p = pauseButton.Get(); p && p->ScreenRect(pause))
            Put(l->skipButton.Get(), {pause.x + pause.width * 1.12f, pause.y + pause.height / 2});
        // The width test keeps Tile from being asked for cells of a board that has none yet. The
        // midpoint of two opposite corner tiles is the board's middle for even and odd sizes
        // alike.
        if (BoardGrid* b = board.Get(); b && Camera::main && b->Width() > 0) {
            const Vector3 middle =
                (b->Tile(0, 0)->transform().Position() + b->Tile(b->Width() - 1, b->Height() - 1)->transform().Position()) * 0.5f;
            const Vector3 s = Camera::main->WorldToScreenPoint(middle);
            Put(l->readyBanner.Get(), {s.x, s.y});
        }
    }

private:
    // Converts a screen point into the lesson layer's coordinates. The element keeps its last
    // position when it or the layer is gone, or when the conversion fails.
    void Put(RectTransform* rt, Vector2 screen) {
        PlacePieceTutorial* l = lesson.Get();
        RectTransform* layer = l ? l->layer.Get() : nullptr;
        Vector2 local;
        if (!rt || !layer || !layer->ScreenToLocal(screen, local)) return;
        rt->anchoredPosition = local;
    }
};

// Holds no state of its own: both questions go to the registry on each call, so progress that is
// reset or marked as seen counts from the next question on.
class FirstGameLesson : public TutorialGate {
public:

    bool ActionIsPossible(TutorialActionType action) const override { return TutorialManager::ActionIsPossible(action); }
    bool FirstGameLessonDue() const override {
        return !TutorialManager::HasSeenTutorial(TutorialManager::Reference().tutPlacePiece);
    }
    void StartFirstGameLesson() override;
};

// A zero-sized element at its parent's centre. Callers that draw something on it set sizeDelta
// afterwards; anchors leave it a point.
RectTransform* Point(const std::string& name, GameObject* parent) {
    return ui::Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

void FirstGameLesson::StartFirstGameLesson() {
    GameBlockController* controller = GameBlockController::instance;
    if (!controller) return;
    GameObject& root = *controller->gameObject;
    GameObject* obj = CreateGameObject("PlacePieceTutorial", &root);
    auto* lesson = obj->AddComponent<PlacePieceTutorial>();
    // A failed read is logged and the building goes on with whatever content the lesson holds.
    if (!Resources::LoadRecord(kLessonPath, lesson->content)) Log::Error("PlacePieceTutorial: {} could not be read", kLessonPath);

    GameObject* canvasObj = CreateGameObject("TutorialCanvas", &root);
    ui::AddScreenCanvas(*canvasObj, kOverlaySortingOrder);
    RectTransform* layer = ui::Fill("TutorialLayer", canvasObj);
    lesson->layer = layer;

    RectTransform* circle = Point("TutorialCircle", layer->gameObject);
    circle->sizeDelta = {200, 200};
    ui::AddImage(circle, "Sprites/Board/glow.svg");
    circle->gameObject->SetActive(false);
    lesson->handGuideCircleTarget = circle;

    lesson->hintAnchor =
        ui::Element("TutorialHintAnchor", layer->gameObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The click handler keeps a Ref and tests it, so a click after the lesson is gone does
    // nothing.
    Ref<PlacePieceTutorial> self(lesson);
    ui::ButtonParts skip =
        ui::AddButton(layer->gameObject, "TutorialSkipButton", "button_secondary", {200, 84}, {0, 0}, "Skip", 38, [self] {
            if (self) self->OnSkipBtn();
        });
    // The layout places this button by the middle of its left edge, so its own width does not
    // matter there.
    skip.button->gameObject->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    lesson->skipButton = skip.button->gameObject->GetComponent<RectTransform>();

    // After a refused drop: a golden callout whose tail points down at the cells to drop on.
    RectTransform* tag = Point("TutorialDropHere", layer->gameObject);
    tag->sizeDelta = {380, 238};
    // The pivot is 2.5% up from the bottom, about 6 of the 238 units, so the tail and not the
    // callout's middle lands on the position it is given.
    tag->pivot = {0.5f, 4.f / 160};
    // The callout lies over the very cells the piece must be dropped on, so it must let the
    // pointer through.
    tag->gameObject->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    ui::AddImage(tag, ui::UiSprite("callout"));
    RectTransform* tagText =
        ui::Element("TutorialDropHereText", tag->gameObject, {0, 1 - 126.f / 160}, {1, 1}, {0.5f, 0.5f}, {-56, -26}, {0, 0});
    Label* tagLabel = ui::AddLabel(tagText, "", 42, ui::kInk);
    tagLabel->autoSize = true;  // one line, smaller where a language needs it
    tagLabel->wordWrap = false;
    tagLabel->minFontSize = 24;
    ui::Localize(tagLabel, "Drop it here!");
    ui::AddPop(tag, 0.25f);
    tag->gameObject->SetActive(false);
    lesson->dropHereTag = tag;

    // The lesson's last moment: one golden line over the emptied board.
    RectTransform* ready = Point("TutorialReady", layer->gameObject);
    ready->sizeDelta = {860, 200};
    ready->gameObject->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    ui::AddImage(ready, ui::UiSprite("panel_dark"), 64, 1.2f)->color = Color(1, 1, 1, 0.94f);
    RectTransform* readyText = ui::Fill("TutorialReadyText", ready->gameObject);
    readyText->sizeDelta = {-80, -40};
    Label* readyLabel = ui::AddLabel(readyText, "", 100, ui::kGold);
    readyLabel->autoSize = true;
    readyLabel->minFontSize = 48;
    readyLabel->wordWrap = false;
    readyLabel->shadowColor = Color::Hex(0x7a4300);
    readyLabel->shadowOffset = {0, -6};
    ui::Localize(readyLabel, "You're ready!");
    ui::AddPop(ready, 0.35f);
    ready->gameObject->SetActive(false);
    lesson->readyBanner = ready;

    // The anchors of the lesson's tutorials: their bubbles show beside the piece like the hints,
    // while the hand points at the control.
    const TutorialReference& ref = TutorialManager::Reference();
    // The anchors are children of the hint anchor, and a bubble becomes its anchor's sibling, so
    // the bubbles move with the hint as the layout places it. checkOnStart is off so that a bubble
    // waits for an explicit Init instead of showing as soon as its anchor starts. A tutorial the
    // content lacks gives a null m_Data, for which Init does nothing.
    auto anchor = [&](const char* name, const TutorialData* data) {
        auto* item = Point(name, lesson->hintAnchor->gameObject)->gameObject->AddComponent<TutorialItem>();
        item->m_Data = data;
        item->checkOnStart = false;
        return item;
    };
    lesson->bombTutItem = anchor("TutorialDragBomb", ref.tutDragBomb);
    lesson->tutUseRotate = anchor("TutorialUseRotate", ref.tutRotate);
    lesson->tutRotatePiece = anchor("TutorialRotatePiece", ref.tutRotatePiece);
    lesson->thunderTutItem = anchor("TutorialThunder", ref.tutThunder);
    lesson->tutUseRefresh = anchor("TutorialUseRefresh", ref.tutRefresh);
    lesson->tutCollectDiamond = anchor("TutorialCollectDiamond", ref.tutExplainDiamond);

    // Drawn last, above the bubbles.
    RectTransform* hand = ui::Element("TutorialHand", layer->gameObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {50.f / 128, 1 - 6.f / 128},
                                      {190, 190}, {0, 0});
    // The hand's pivot is 50/128 across and 6/128 below the top, about 74 and 9 of its 190 units,
    // so that spot of the picture lies on the point the hand is placed at.
    ui::AddImage(hand, ui::UiSprite("hand"));
    hand->gameObject->SetActive(false);
    lesson->handGuide = hand;

    auto* layout = obj->AddComponent<LessonLayout>();
    layout->lesson = lesson;
    layout->board = controller->boardGrid;
    // Tray, header and pause button are each optional; the layout leaves alone what depends on a
    // missing one.
    if (GameScreenLayout* screen = root.GetComponent<GameScreenLayout>()) layout->holdTray = screen->holdTray;
    if (RectTransform* header = controller->header.Get())
        if (GameObject* pause = header->gameObject->FindDeep("PauseButton", false))
            layout->pauseButton = pause->GetComponent<RectTransform>();

    // Must stay last, after the content, the anchors, the hand and the layout have been set.
    lesson->Init();
}

// A returned text is an error message; FollowHandCommand likewise stops at the first pointer
// command that returns one.
std::string TutorialCommand(const Json& arg) {
    if (arg == "seen") TutorialManager::MarkAllSeen();
    else if (arg == "new") TutorialManager::ResetData();
    else return "tutorial expects \"seen\" (every tutorial counted as seen) or \"new\" (none seen)";
    return "";
}

Json TutorialDump() {
    Json registry = Json::object();
    for (const TutorialData& t : TutorialManager::Reference().all) registry[t.Id()] = TutorialManager::CompletionCount(t.Id());
    // Adds stored completions whose id is not in the content, so progress kept under other ids
    // shows up in the dump too.
    for (const auto& [id, count] : TutorialManager::data().finishedTutorials)
        if (!registry.contains(id)) registry[id] = count;
    Json gate = Json::object();
    for (auto [name, action] : {std::pair{"DragGamePiece", TutorialActionType::DragGamePiece},
                                {"BoosterBomb", TutorialActionType::BoosterBomb},
                                {"BoosterRotate", TutorialActionType::BoosterRotate},
                                {"BoosterThunder", TutorialActionType::BoosterThunder}})
        gate[name] = TutorialManager::ActionIsPossible(action);
    const PlacePieceTutorial* lesson = PlacePieceTutorial::instance;
    int x = 0, y = 0;
    // x and y mean something only when this is true; otherwise the dump gives null for the target.
    const bool target = lesson && lesson->running && lesson->Target(x, y);
    Vector2 from, to;
    bool tap = false;
    Json hand;
    if (lesson && lesson->HandPath(from, to, tap)) hand = Json{{"from", {from.x, from.y}}, {"to", {to.x, to.y}}, {"tap", tap}};
    const std::string* bubble = lesson ? lesson->BubbleText() : nullptr;
    // The banner is reported as ready only while it is active and its x scale is above 0.5, so the
    // early part of its pop does not count.
    const RectTransform* ready = lesson ? lesson->readyBanner.Get() : nullptr;
    return Json{{"registry", registry},
                {"showing", TutorialManager::IsShowing()},
                {"lessonRunning", lesson && lesson->running},
                {"currentStep", lesson ? Json(lesson->currentStep) : Json()},
                {"currentMoveStep", lesson ? Json(lesson->currentMoveStep) : Json()},
                {"target", target ? Json{x, y} : Json()},
                {"handShown", lesson && lesson->showingHandGuide},
                {"hand", hand},
                {"bubble", bubble ? Json(*bubble) : Json()},
                {"dropHere", lesson && lesson->ShowsWhereToDrop()},
                {"ready", ready && ready->gameObject->ActiveInHierarchy() && ready->transform().localScale.x > 0.5f},
                {"holdCapacity", GameBlockController::HoldCapacity},
                {"gate", gate}};
}

// The player's own hand on the lesson's: presses where the hand starts, moves along its path and
// lets go where it stops (a tap guide: taps the control it points at). A mouse's unless "touch".
std::string FollowHandCommand(const Json& arg) {
    const char* usage = R"(followHand expects {} or {"touch": true})";
    if (!arg.is_object() || (arg.contains("touch") && !arg["touch"].is_boolean())) return usage;
    const bool touch = arg.value("touch", false);
    PlacePieceTutorial* lesson = PlacePieceTutorial::instance;
    if (!lesson || !lesson->running) return "followHand: no lesson is running";
    Runtime& rt = Runtime::Current();
    const float dt = 1.0f / 60.0f;
    // Each Step below runs the game and may end the lesson, so from here on it is reached through
    // the Ref and tested again.
    Ref<PlacePieceTutorial> ref(lesson);
    // A piece still coming into its slot is waited for, as a player would.
    for (int i = 0;
         i < 60 && ref && GameBlockController::instance && !GameBlockController::instance->pieceGenerator->holdingPieces.empty();
         ++i) {
        // Waits for at most 60 steps of 1/60 s, one second of game time, and stops early once the
        // first held piece has settled or is gone.
        BlockPiece* piece = GameBlockController::instance->pieceGenerator->holdingPieces[0].Get();
        if (!piece || !piece->Settling()) break;
        rt.Step(dt);
    }
    Vector2 from, to;
    bool tap = false;
    if (!ref || !ref->HandPath(from, to, tap)) return "followHand: the hand is not shown";
    // All three commands are looked up before the first is used, so a missing one is reported
    // before anything is pressed.
    const ScriptCommand* press = ScriptRegistry::FindCommand("press");
    const ScriptCommand* move = ScriptRegistry::FindCommand("move");
    const ScriptCommand* release = ScriptRegistry::FindCommand("release");
    if (!press || !move || !release) return "followHand: pointer commands are not available";
    auto at = [touch](Vector2 screen) { return Json{{"screen", {screen.x, screen.y}}, {"touch", touch}}; };
    if (auto e = (*press)(at(from)); !e.empty()) return e;
    // A step after each pointer command lets the game handle it before the next one arrives.
    rt.Step(dt);
    if (!tap) {
        constexpr int steps = 10;
        // Counts from 1 to 10 so that the last move lands exactly on the end point: from (100,
        // 200) to (300, 600), the first move goes to (120, 240) and the tenth to (300, 600), where
        // the release follows.
        for (int i = 1; i <= steps; ++i) {
            if (auto e = (*move)(at(from + (to - from) * (static_cast<float>(i) / steps))); !e.empty()) return e;
            rt.Step(dt);
        }
    }
    if (auto e = (*release)(at(to)); !e.empty()) return e;
    rt.Step(dt);
    return "";
}

}  // namespace

void CheckTutorialContent() {
    RegisterTutorialOverlays();
    TutorialManager::Reference();  // reports its own faults
    PlacePieceContent c;
    if (!Resources::LoadRecord(kLessonPath, c)) return;
    auto fault = [](const std::string& where, const std::string& what) { Resources::ReportFault(kLessonPath, where, what); };
    const int steps = static_cast<int>(c.boards.size());
    if (steps == 0) fault("boards", "no board: the lesson ends at once");
    for (int i = 0; i < steps; ++i) {
        std::string error;
        if (!ParseBoardMap(c.boards[static_cast<size_t>(i)], 10, 10, error)) fault(fmt::format("boards[{}]", i), error);
    }
    // Targets and boards are matched by index, so the two lists must be equally long.
    if (static_cast<int>(c.handGuideTargets.size()) != steps)
        fault("handGuideTargets", fmt::format("{} targets for {} boards", c.handGuideTargets.size(), steps));
    for (size_t i = 0; i < c.handGuideTargets.size(); ++i) {
        const auto& t = c.handGuideTargets[i];
        // The size is tested first, since t[0] and t[1] may be read only when both exist. Valid
        // coordinates run from 0 to 9, matching the 10 by 10 boards parsed above.
        if (t.size() != 2 || t[0] < 0 || t[0] >= 10 || t[1] < 0 || t[1] >= 10)
            fault(fmt::format("handGuideTargets[{}]", i), "not [x, y] of a board cell");
    }
    // One piece per placement, plus the one the refresh throws away.
    if (c.pieces.size() < 7)
        fault("pieces", fmt::format("{} pieces; the lesson places six and throws one away", c.pieces.size()));
    for (size_t i = 0; i < c.pieces.size(); ++i)
        if (!ReferenceBlock::Instance().IsDealable(c.pieces[i]))
            fault(fmt::format("pieces[{}]", i), fmt::format("piece {} cannot be dealt", c.pieces[i]));
    // The bomb step and the four after it must all have a board: with 9 boards, step 4 is the last
    // allowed, since 4 + 4 = 8 is the last index. A bad diamond step is reported under the same
    // field name.
    if (c.stepToShowBombTut < 0 || c.stepToShowBombTut + 4 >= steps || c.stepToCollectDiamond < 0 ||
        c.stepToCollectDiamond >= steps)
        fault("stepToShowBombTut", "the booster lessons and the diamond step must fall on boards of the list");
}

// The buying hint under the confirm button of an item offer, once.
void ShowBuyTutorial(GameObject& confirmButton) {
    const TutorialData* buy = TutorialManager::Reference().tutBuyItem;
    // Asked before anything is created, so a refused hint leaves no empty point on the button.
    if (!buy || !TutorialManager::CanShowTutorial(*buy)) return;
    RectTransform* point =
        ui::Element("TutorialBuyItem", &confirmButton, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-190, -70});
    // checkOnStart keeps its default of true, so the item's Start calls Init. The point carries no
    // button itself; a button bubble shown here finds the confirm button one level up, as the
    // point's parent.
    point->gameObject->AddComponent<TutorialItem>()->m_Data = buy;  // shows itself once active
}

void AddTutorialSubsystem(GameSubsystems& subsystems) {
    RegisterTutorialOverlays();
    BuyDialogController::showBuyTutorial = ShowBuyTutorial;
    // A new gate is made per call; since it keeps no state, nothing carries over from one to the
    // next.
    subsystems.tutorialGate = [](GameBlockController&) { return std::make_unique<FirstGameLesson>(); };
}

// followHand looks up the pointer commands when it runs, so they may be registered before or after
// these.
void RegisterTutorialScriptCommands() {
    ScriptRegistry::AddCommand("tutorial", TutorialCommand);
    ScriptRegistry::AddCommand("followHand", FollowHandCommand);
    ScriptRegistry::AddDumpSection("tutorial", TutorialDump);
}

}  // namespace bf
