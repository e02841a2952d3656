// The level editor's scene and its runner commands: everything the panels do, for headless
// runs and tests.
#include "editor/editor_setup.h"

#include "core/board_rules.h"
#include "editor/level_editor_controller.h"
#include "platform/runtime/script_registry.h"
#include "platform/screens/screen_manager.h"

namespace bf {

// Defined in editor/level_editor_controller.cpp, beside the builder it registers.
void RegisterLevelEditorScene();

namespace {

// A box's text from the runner: a string as it is, a number as its digits.
std::optional<std::string> BoxText(const Json& v) {
    // The form keeps its number boxes as text, so the number 12 becomes "12" and is parsed later
    // just like typed input. A fraction, a boolean or null gives nothing.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return std::nullopt;
}

// Returns an empty string for a known action, which says that it was called and not that it
// succeeded: a box that does not parse is reported through the editor's lastMessage, which the
// dump section shows. "copy" and "collect" differ only in whether the board text also goes to the
// clipboard.
std::string RunAction(LevelEditorController& editor, const std::string& action) {
    if (action == "test") editor.TestLevel();
    else if (action == "export") editor.SaveToString();
    else if (action == "check") editor.Check();
    else if (action == "copy") editor.SetInputToData(true);
    else if (action == "collect") editor.SetInputToData(false);
    else if (action == "reload") editor.Reload();
    else if (action == "waitCheck") editor.WaitForCheck();
    else return "editor: unknown action '" + action + "' (test, export, check, waitCheck, copy, collect, reload)";
    ScreenManager::Instance().Flush();
    return "";
}

// Applies one field and returns an empty string, or the reason it was refused. Each branch tests
// the key together with the kind of value, so a known key with the wrong kind falls through to the
// last branch, which quotes the value. Brush fields go through the controller's setters because
// those also redraw the palette; plain texts go straight into the form.
std::string SetField(LevelEditorController& editor, const std::string& key, const Json& v) {
    LevelEditorForm& form = editor.Form();
    // It stands after the key test in each condition, so it runs, and fills n, only for the key
    // that matched.
    auto whole = [&](int& out) {
        if (!v.is_number_integer()) return false;
        out = v.get<int>();
        return true;
    };
    int n = 0;
    if (key == "paint") {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) return "editor paint expects [x, y]";
        // This is the same toggle as a press on the cell: sending one pair twice fills an empty
        // cell and then empties it. A pair off the board changes nothing and still counts as
        // accepted.
        editor.PaintCell(v[0].get<int>(), v[1].get<int>());
    } else if (key == "color" && whole(n)) {
        editor.SetColorPlace(n);
    } else if (key == "type" && whole(n)) {
        editor.SetTypePlace(n);
    } else if (key == "ice" && v.is_boolean()) {
        editor.SetIce(v.get<bool>());
    } else if (key == "objectiveType" && whole(n)) {
        editor.SetObjectiveType(n);
    } else if (key == "loseCondition" && whole(n)) {
        editor.SetLoseCondition(n);
    } else if (key == "useText" && v.is_boolean()) {
        editor.ToggleUseInputBoardData(v.get<bool>());
    } else if (key == "boardText" && v.is_string()) {
        form.boardDataText = v.get<std::string>();
    } else if (key == "author" && v.is_string()) {
        form.authorName = v.get<std::string>();
    } else if ((key == "pattern" || key == "difficult") && BoxText(v)) {
        (key == "pattern" ? form.piecePatternBox : form.difficultBox) = *BoxText(v);
    } else if (key == "objectiveValues" && v.is_array() && v.size() <= form.objectiveBoxes.size()) {
        // Boxes beyond the given values keep their text. The boxes are written one by one, so
        // those before a refused entry have already changed.
        for (size_t i = 0; i < v.size(); ++i) {
            const auto text = BoxText(v[i]);
            if (!text) return "editor objectiveValues: each box is a text or a whole number";
            form.objectiveBoxes[i] = *text;
        }
    } else {
        return "editor: '" + key + "' does not take " + v.dump();
    }
    return "";
}

// "result" is left out until a check has finished. The result is kept in the form, so one from
// before the latest change can still be listed, with "current" false.
Json CheckJson(const LevelEditorController& editor) {
    const StageCheck& check = editor.CheckRun();
    Json out{{"running", check.Running()}, {"progress", check.Progress()}, {"current", editor.CheckIsCurrent()}};
    if (const auto& r = editor.Form().lastCheck) {
        out["result"] = Json{{"seeds", r->seeds}, {"wins", r->wins}, {"noMove", r->noMoveLosses}, {"timeBomb", r->timeBombLosses},
                             {"unfinished", r->unfinished}, {"medianTurnsToWin", r->medianTurnsToWin},
                             {"p90TurnsToWin", r->p90TurnsToWin}, {"commonLoss", r->CommonLoss()}, {"neverWon", r->NeverWon()},
                             {"histogram", r->winHistogram}, {"firstBinTurns", r->firstBinTurns}, {"binTurns", r->binTurns}, {"error", r->error}};
    }
    return out;
}

}  // namespace

void RegisterLevelEditor() {
    RegisterLevelEditorScene();
    ScriptRegistry::AddCommand("editor", [](const Json& arg) -> std::string {
        LevelEditorController* editor = LevelEditorController::instance;
        if (!editor) return "editor: the \"LevelEditor\" screen is not open";
        if (arg.is_string()) return RunAction(*editor, arg.get<std::string>());
        if (!arg.is_object()) return "editor expects an action name or an object of fields";
        // Fields are applied in the object's iteration order up to the first error; the ones
        // before it stay applied.
        for (auto it = arg.begin(); it != arg.end(); ++it)
            if (std::string error = SetField(*editor, it.key(), it.value()); !error.empty()) return error;
        return "";
    });
    ScriptRegistry::AddDumpSection("editor", []() -> Json {
        const LevelEditorController* editor = LevelEditorController::instance;
        // With no editor open the section is null rather than absent.
        if (!editor) return nullptr;
        const LevelEditorForm& form = editor->Form();
        // "board" is written from the painted cells and "boardDataText" is the text box, so the
        // two can differ until SetInputToData brings them together. The objective values, pattern
        // and difficulty are likewise those last collected, not what the boxes hold now.
        return Json{{"board", WriteBoardMap(form.cells)},
                    {"boardDataText", form.boardDataText},
                    {"useBoardDataFromInput", form.useBoardDataFromInput},
                    {"placeColor", static_cast<int>(form.placeColor)},
                    {"placeType", static_cast<int>(form.placeType)},
                    {"placeFrozen", form.placeFrozen},
                    {"objectiveType", static_cast<int>(form.objectiveType)},
                    {"objValueCount", form.objValueCount},
                    {"objectiveValues", form.objectiveValues},
                    {"objectiveValuesStr", form.objectiveValuesStr},
                    {"loseCondition", static_cast<int>(form.loseCondition)},
                    {"piecePatternID", form.piecePatternID},
                    {"difficult", form.difficult},
                    {"author", form.authorName},
                    {"lastMessage", editor->lastMessage},
                    {"export", Json{{"busy", editor->ExportBusy()}, {"last", editor->LastExport()}}},
                    {"check", CheckJson(*editor)}};
    });
}

}  // namespace bf
