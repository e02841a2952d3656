/*
 * Builds and drives the objective views of a Level game. The build functions lay out the elements
 * and store references to them in the components, which then change only what those references
 * still reach. The panel is built once and hidden; Setup fills it on the first call and shows it
 * with the game paused, and Hide plays the closing animation before CoHide resumes the game and
 * switches the panel off.
 */
#include "level/objective_displays.h"

#include <fmt/format.h>

#include "core/reference_block.h"
#include "platform/ui/focus.h"
#include "play/game_block_controller.h"
#include "play/level_stage_data.h"
#include "profile/user.h"
#include "ui/screen_builder.h"

namespace bf {

using namespace ui;

void CollectTargetDisplay::SetIcon(BlockColor blockColor) {
    if (Image* image = icon.Get()) image->sprite = ReferenceBlock::Instance().GetBlockSprite(blockColor);
}

// The change to the check mark goes one way: once the value has been 0 or less, a later positive
// value alters the hidden text but does not bring the number back.
void CollectTargetDisplay::SetValue(int value) {
    Label* label = valueText.Get();
    if (label) label->SetText(std::to_string(value));
    if (value > 0) return;
    if (label) label->gameObject->SetActive(false);
    if (GameObject* check = checkmark.Get()) check->SetActive(true);
}

// Everything is measured from the height. For a size of 160 by 96 the icon is 96 wide, the number
// starts at 102 and fills the remaining 58, and the check mark is centred 139.2 from the left
// edge.
CollectTargetDisplay* BuildCollectTargetDisplay(GameObject* parent, BlockColor color, int value, Vector2 size, Vector2 position) {
    RectTransform* rt = Centered(fmt::format("CollectTarget{}", static_cast<int>(color)), parent, size, position);
    auto* display = rt->gameObject->AddComponent<CollectTargetDisplay>();
    const float side = size.y;
    RectTransform* icon = Element("Icon", rt->gameObject, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {side, side}, {0, 0});
    Image* image = AddImage(icon, "");
    image->preserveAspect = true;
    display->icon = image;
    RectTransform* number = Element("Value", rt->gameObject, {0, 0}, {1, 1}, {0, 0.5f}, {-side - 6, 0}, {side + 6, 0});
    Label* label = AddLabel(number, "0", side * 0.62f, Color::White());
    label->alignment = TextAlign::Left;
    label->wordWrap = false;
    label->autoSize = true;
    Shadow(label, 0.45f);
    display->valueText = label;
    RectTransform* check = Element("Check", rt->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {side * 0.8f, side * 0.8f},
                                   {side + side * 0.45f, 0});
    AddImage(check, UiSprite("check"))->preserveAspect = true;
    check->gameObject->SetActive(false);
    display->checkmark = check->gameObject;
    // These two work through the references stored above, so they must come after them. A starting
    // value of 0 shows the check mark at once.
    display->SetIcon(color);
    display->SetValue(value);
    return display;
}

// ---- The objective panel --------------------------------------------------------------

bool ObjectiveDialog::IsOpen() const { return gameObject->ActiveSelf() && !isAnimating; }

// The contents are made on the first call only; later calls show the same panel again and do not
// read levelData. Without the flag each opening would add another row of colour targets over the
// last.
void ObjectiveDialog::Setup(const LevelStageData& levelData) {
    if (!isSetup) {
        isSetup = true;
        if (Label* l = levelText.Get()) Localize(l, "LEVEL {0}", User::data().game_level);
        const bool collect = levelData.ObjectiveType() == LevelStageData::ObjectiveTypes::CollectColor;
        if (Label* l = objectiveText.Get()) Localize(l, collect ? "Collect these:" : "Achieve this score:");
        if (Label* l = scoreText.Get()) {
            l->gameObject->SetActive(!collect);
            if (!collect && !levelData.objective_values.empty()) l->SetText(std::to_string(levelData.objective_values[0]));
        }
        if (RectTransform* group = collectTargetGroup.Get()) group->gameObject->SetActive(collect);
        if (RectTransform* group = collectTargetGroup.Get(); group && collect) {
            // Colours with nothing to collect are dropped before the layout, so the row is spaced
            // by the number of targets really shown.
            std::vector<std::pair<BlockColor, int>> wanted;
            for (const auto& [color, count] : levelData.CollectTargets())
                if (count > 0) wanted.emplace_back(color, count);
            const float step = 170;
            // Spreads the targets 170 apart around a shared middle. Three of them start at x =
            // −220 and, with the 30 added below, stand at −190, −20 and 150; a single one stands
            // at −20.
            float x = -step * (static_cast<float>(wanted.size()) - 1) / 2 - 50;
            for (const auto& [color, count] : wanted) {
                BuildCollectTargetDisplay(group->gameObject, color, count, {160, 96}, {x + 30, 0});
                x += step;
            }
        }
    }
    gameObject->SetActive(true);
    gameObject->transform.SetAsLastSibling();
    if (MgObject* mg = mgObject.Get()) mg->Show(false);
    if (GameBlockController* controller = GameBlockController::instance) controller->TogglePause(true);
}

void ObjectiveDialog::Hide() {
    if (isAnimating || !gameObject->ActiveSelf()) return;
    // Set before the routine starts, so a second tap on the button cannot start another hide.
    isAnimating = true;
    if (MgObject* mg = mgObject.Get()) mg->Hide(false);
    StartRoutine(CoHide());
}

Routine ObjectiveDialog::CoHide() {
    MgObject* mg = mgObject.Get();
    MgAnimBase* anim = mg ? mg->GetAnimBase() : nullptr;
    // Half a second stands in when there is no animation or its time is not positive.
    const float seconds = anim && anim->AnimTime() > 0 ? anim->AnimTime() : 0.5f;
    // Waits in real time because the game is still paused here, and a wait in game time could be
    // held up by that pause.
    co_await WaitForSecondsRealtime(seconds);
    isAnimating = false;
    if (GameBlockController* controller = GameBlockController::instance) controller->TogglePause(false);
    // Switched off last: the routine runs on this very object, so the flag and the pause are
    // settled first.
    gameObject->SetActive(false);
}

ObjectiveDialog* BuildObjectiveDialog(GameObject* canvas) {
    RectTransform* root = Fill("ObjectiveDialog", canvas);
    // A dim screen that keeps taps off the board and the buttons under it.
    Image* dim = AddImage(root, "");
    dim->color = Color(0.05f, 0.03f, 0.15f, 0.55f);
    dim->raycastTarget = true;
    auto* dialog = root->gameObject->AddComponent<ObjectiveDialog>();
    DialogPanel panel = AddDialogPanel(root->gameObject, "ObjectivePanel", {860, 720}, "Level", {0, 60});
    dialog->levelText = panel.title;
    dialog->mgObject = panel.anim;
    GameObject* p = panel.rect->gameObject;

    RectTransform* objective = Centered("ObjectiveText", p, {760, 90}, {0, 140});
    dialog->objectiveText = AddLabel(objective, "", 58, kPanelText);
    RectTransform* score = Centered("ObjectiveScoreText", p, {760, 160}, {0, -10});
    Label* scoreLabel = AddLabel(score, "", 130, kGold);
    scoreLabel->shadowColor = Color::Hex(0x7a4300);
    scoreLabel->shadowOffset = {0, -6};
    dialog->scoreText = scoreLabel;
    // Takes the same place as the score text; Setup shows one of the two, depending on the
    // objective type.
    RectTransform* group = Centered("ObjectiveTargets", p, {760, 120}, {0, -10});
    dialog->collectTargetGroup = group;
    // The targets' numbers are white: they sit on a dark band.
    AddImage(group, UiSprite("panel_dark"), 64, 1.2f)->color = Color(1, 1, 1, 0.9f);

    // The button's handler keeps a Ref and tests it at each press instead of holding the bare
    // pointer.
    Ref<ObjectiveDialog> self(dialog);
    ButtonParts play = AddButton(p, "ObjectiveCloseButton", "button_primary", {460, 150}, {0, -230}, "PLAY", 72, [self] {
        if (ObjectiveDialog* d = self.Get()) d->Hide();
    });
    // Over the game, it keeps the keys' focus until it goes.
    root->gameObject->AddComponent<FocusScope>();
    FocusFirst(*play.button->gameObject);
    root->gameObject->SetActive(false);
    return dialog;
}

}  // namespace bf
