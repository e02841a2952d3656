// The level editor's panels in a window (Dear ImGui): the stage's boxes on the left, the board
// text and the bot check on the right, the painted board between them.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <fmt/format.h>

#include "core/board_rules.h"
#include "editor/level_editor_controller.h"
#include "platform/render/display.h"

namespace bf {
namespace {

// kPanelPixels counts the margin, so a panel is 440 wide. In a 1600-pixel window the left one
// spans 12 to 452 and the right one 1148 to 1588, leaving 696 pixels for the board.
constexpr float kPanelWidth = LevelEditorController::kPanelPixels - 12, kMargin = 12;
// The developer overlay's gear sits in the bottom-left corner, under the left panel.
constexpr float kGearRoom = 96;
constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse;

// Same order as the objective boxes and the row names in StagePanel, which index it by row.
const ImVec4 kColourText[] = {{0.96f, 0.36f, 0.36f, 1}, {0.45f, 0.86f, 0.42f, 1}, {0.42f, 0.65f, 1.0f, 1}, {1.0f, 0.84f, 0.3f, 1}};
const ImVec4 kWarning{1.0f, 0.45f, 0.4f, 1};
const ImVec4 kMuted{0.7f, 0.72f, 0.85f, 1};

void Heading(const char* text) {
    ImGui::Spacing();
    ImGui::TextColored({1.0f, 0.82f, 0.35f, 1}, "%s", text);
    ImGui::Separator();
}

bool WideButton(const char* label) { return ImGui::Button(label, {-1, 38}); }

// The label sits on the left and the box starts at x 190, so the rows line up. The id needs its
// "##" to stay hidden and must differ from the others in the window. The character filter still
// lets through text such as "1.5" or nothing at all, so the box keeps a string and parsing comes
// later.
void NumberBox(const char* label, const char* id, std::string& text, const char* hint) {
    ImGui::TextUnformatted(label);
    ImGui::SameLine(190);
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint(id, hint, &text, ImGuiInputTextFlags_CharsDecimal);
}

// The colour number indexes the names and is left out for a gem or outside 1 to 4. Types without a
// word of their own read as "block", so colour 1 with ice on gives "Red block, iced".
std::string BrushText(const LevelEditorForm& form) {
    static const char* colours[] = {"", "Red", "Green", "Blue", "Yellow"};
    const int c = static_cast<int>(form.placeColor);
    std::string text = form.placeType == BlockType::Gem ? "diamond" : form.placeType == BlockType::KillBomb ? "time bomb" : "block";
    if (form.placeType != BlockType::Gem && c >= 1 && c <= 4) text = std::string(colours[c]) + " " + text;
    return form.placeFrozen ? text + ", iced" : text;
}

// Text boxes write straight into the form, while choices and buttons go through the editor's
// operations, which may do more than store a value.
void StagePanel(LevelEditorController& editor) {
    LevelEditorForm& form = editor.Form();
    ImGui::SetNextWindowPos({kMargin, kMargin});
    // In a 900-pixel window this gives 900 - 24 - 96 = 780 pixels of height.
    ImGui::SetNextWindowSize({kPanelWidth, Display::PixelSize().y - 2 * kMargin - kGearRoom});
    ImGui::Begin("Stage", nullptr, kPanelFlags);

    Heading("Author");
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##author", "your name (needed to export)", &form.authorName);

    Heading("Objective");
    int objective = static_cast<int>(form.objectiveType);
    if (ImGui::RadioButton("Reach a score", objective == 0)) editor.SetObjectiveType(0);
    ImGui::SameLine();
    if (ImGui::RadioButton("Collect colours", objective == 1)) editor.SetObjectiveType(1);
    // Reads the form again instead of the copy above, so a type changed by a click this frame
    // picks the right boxes. Box 0 holds the target score here and the Red count in the other
    // branch.
    if (form.objectiveType == LevelStageData::ObjectiveTypes::Score) {
        NumberBox("Target score", "##value0", form.objectiveBoxes[0], "e.g. 500");
    } else {
        static const char* names[] = {"Red blocks", "Green blocks", "Blue blocks", "Yellow blocks"};
        for (int i = 0; i < 4; ++i) {
            ImGui::TextColored(kColourText[i], "%s", names[i]);
            ImGui::SameLine(190);
            ImGui::SetNextItemWidth(-1);
            ImGui::InputTextWithHint(fmt::format("##value{}", i).c_str(), "0 = not wanted", &form.objectiveBoxes[static_cast<size_t>(i)],
                                     ImGuiInputTextFlags_CharsDecimal);
        }
    }

    Heading("Rules");
    static const char* loseNames[] = {"None", "Timed (plays as time bombs)", "Time bombs"};
    const int lose = static_cast<int>(form.loseCondition);
    ImGui::TextUnformatted("Lose condition");
    ImGui::SameLine(190);
    ImGui::SetNextItemWidth(-1);
    // A value outside the three names shows "?" instead of reading past the array, and then no
    // entry is marked as selected.
    if (ImGui::BeginCombo("##lose", lose >= 0 && lose <= 2 ? loseNames[lose] : "?")) {
        for (int i = 0; i < 3; ++i)
            if (ImGui::Selectable(loseNames[i], i == lose)) editor.SetLoseCondition(i);
        // ImGui wants EndCombo only when BeginCombo returned true, unlike End below, which always
        // pairs with Begin.
        ImGui::EndCombo();
    }
    NumberBox("Spawn pattern id", "##pattern", form.piecePatternBox, "1 or more");
    NumberBox("Difficulty", "##difficult", form.difficultBox, "0, 1 or 2");

    Heading("Brush");
    ImGui::TextWrapped("Paint: %s. Pick colours, types and ice under the board; drag over the board to paint, "
                       "start on a block to erase.", BrushText(form).c_str());

    ImGui::Spacing();
    ImGui::Spacing();
    if (WideButton("Test play")) editor.TestLevel();
    // The button comes first in the condition, so it is drawn during a run too, but a click then
    // does nothing. The 50 in the label is plain text and has to follow kCheckSeeds by hand.
    if (WideButton(editor.CheckRun().Running() ? "Checking..." : "Check with the bot (50 seeds)") && !editor.CheckRun().Running())
        editor.Check();
    if (WideButton(editor.ExportBusy() ? "Exporting..." : "Export")) editor.SaveToString();
    if (!editor.LastExport().empty()) ImGui::TextColored(kMuted, "Last export: %s", editor.LastExport().c_str());
    ImGui::Spacing();
    if (ImGui::Button("Reload (new empty stage)", {-1, 30})) editor.Reload();
    ImGui::End();
}

// Shows one state at a time: a running check hides the previous result, and a refused stage stops
// before the counts, since no game was played.
void CheckResults(const LevelEditorController& editor) {
    const StageCheck& check = editor.CheckRun();
    if (check.Running()) {
        // Progress is a fraction, turned back into a seed count below. Adding 0.5 rounds it, since
        // a product just under 29 would otherwise be cut to 28.
        const float p = check.Progress();
        ImGui::ProgressBar(p, {-1, 26},
                           fmt::format("{} of {} seeds", static_cast<int>(p * LevelEditorController::kCheckSeeds + 0.5f),
                                       LevelEditorController::kCheckSeeds).c_str());
        return;
    }
    const auto& result = editor.Form().lastCheck;
    if (!result) {
        ImGui::TextColored(kMuted, "Not checked yet.");
        return;
    }
    if (!result->error.empty()) {
        ImGui::TextColored(kWarning, "The stage cannot be played:");
        ImGui::TextWrapped("%s", result->error.c_str());
        return;
    }
    // An outdated result stays readable but is marked, because the numbers belong to the stage as
    // it was when checked.
    if (!editor.CheckIsCurrent()) ImGui::TextColored(kMuted, "(the stage has changed since this check)");
    ImGui::Text("Won %d of %d seeds (%.0f%%)", result->wins, result->seeds, result->WinShare() * 100);
    // Without a win both figures are 0, which would read as a win in no turns.
    if (result->wins > 0)
        ImGui::Text("Turns to win: median %d, 90th percentile %d", result->medianTurnsToWin, result->p90TurnsToWin);
    const std::string loss = result->CommonLoss();
    if (!loss.empty())
        ImGui::Text("Lost mostly by %s (no move %d, time bomb %d)", loss.c_str(), result->noMoveLosses, result->timeBombLosses);
    // Games stopped at the turn limit count as neither wins nor losses, so they get their own
    // line.
    if (result->unfinished > 0) ImGui::Text("Unfinished after %d turns: %d", StageCheck::kMaxTurns, result->unfinished);
    if (result->NeverWon()) {
        ImGui::TextColored(kWarning, "The bot never won this stage.");
        ImGui::TextColored(kWarning, "Export asks before sending it.");
    }
    if (result->wins > 0) {
        // PlotHistogram reads floats, so the counts are copied into a float vector that lives
        // through the call.
        std::vector<float> bins(result->winHistogram.begin(), result->winHistogram.end());
        // Starts at 1 so that the scale never has zero height; the tallest bin then sets the top.
        float top = 1;
        for (float b : bins) top = std::max(top, b);
        ImGui::Spacing();
        ImGui::TextUnformatted("Won games by turns to win");
        ImGui::PlotHistogram("##wins", bins.data(), static_cast<int>(bins.size()), 0, nullptr, 0, top,
                             {ImGui::GetContentRegionAvail().x, 110});
        // The last turn count the final bin covers, which can lie beyond the longest win. With 10
        // bins of 4 turns starting at 12, it is 12 + 40 - 1 = 51.
        const int last = result->firstBinTurns + result->binTurns * StageCheckResult::kHistogramBins - 1;
        ImGui::TextColored(kMuted, "%d turns", result->firstBinTurns);
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 90);
        ImGui::TextColored(kMuted, "%d turns", last);
    }
}

void BoardPanel(LevelEditorController& editor) {
    LevelEditorForm& form = editor.Form();
    const Vector2 screen = Display::PixelSize();
    ImGui::SetNextWindowPos({screen.x - kPanelWidth - kMargin, kMargin});
    ImGui::SetNextWindowSize({kPanelWidth, screen.y - 2 * kMargin});
    ImGui::Begin("Board text and check", nullptr, kPanelFlags);

    Heading("Board text");
    // A local copy that the checkbox flips, so the rest of this frame already follows the new
    // mode.
    bool useText = form.useBoardDataFromInput;
    if (ImGui::Checkbox("Use text (type the board)", &useText)) editor.ToggleUseInputBoardData(useText);
    // With text mode off, the text is written anew from the cells each frame and so follows the
    // painting. With it on, the typed text is shown, whatever the cells hold.
    std::string shown = useText ? form.boardDataText : WriteBoardMap(form.cells);
    const ImGuiInputTextFlags flags = useText ? ImGuiInputTextFlags_None : ImGuiInputTextFlags_ReadOnly;
    // Only typed text is stored. It does not reach the cells here; SetInputToData checks it and
    // shows it on them.
    if (ImGui::InputTextMultiline("##board", &shown, {-1, 250}, flags) && useText) form.boardDataText = shown;
    if (ImGui::Button("Copy to clipboard", {-1, 30})) editor.SetInputToData(true);

    Heading("Bot check");
    CheckResults(editor);
    ImGui::End();
}

}  // namespace

// Draws both panels for one frame. Widgets call the editor while being drawn, so the board panel
// already sees what a click in the stage panel changed.
void DrawLevelEditorPanels(LevelEditorController& editor) {
    // A dialog over the editor (a message, the loading overlay) has the input to itself.
    const bool covered = ScreenManager::TopController() != &editor;
    // Called with false as well, so that EndDisabled has its partner in either case.
    ImGui::BeginDisabled(covered);
    StagePanel(editor);
    BoardPanel(editor);
    ImGui::EndDisabled();
}

}  // namespace bf
