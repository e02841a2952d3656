/*
 * Wires the debug tools together at start: the error manager gets its dialog here, so it needs no
 * knowledge of the UI.
 */
#include "debug/debug_setup.h"

#include "debug/debug_info_script.h"
#include "debug/debug_manager.h"
#include "debug/piece_previewer.h"
#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "ui/debug_switch_active.h"

namespace bf {

void StartDebugTools(bool developerControls) {
    // Set before the overlay is built, because BuildDeveloperControls adds a DebugSwitchActive
    // component to it.
    DebugSwitchActive::developerControls = developerControls;
    if (developerControls) DebugManager::showErrorMessageInRelease = true;
    DebugManager* manager = DebugManager::Create();
    manager->debugDialog = [](const std::string& text) { ShowErrorDialog(text); };
    if (developerControls) BuildDeveloperControls();
}

void RegisterDebugScriptCommands() {
    RegisterDebugPiecePreview();
    // A wrong argument is answered with a message and writes no log line.
    ScriptRegistry::AddCommand("logError", [](const Json& arg) -> std::string {
        if (!arg.is_string()) return "logError expects the line's text";
        Log::Error(arg.get<std::string>());
        return "";
    });
}

}  // namespace bf
