// The debug tools of a run: the error capture always; the developer controls with --dev.
#pragma once

namespace bf {

// On the current runtime: the DebugManager, showing captured errors in the error dialog; with
// `developerControls` also the overlay (frame rate, fast-forward, debug menu), and error dialogs
// in a release build too.
void StartDebugTools(bool developerControls);

// The screen "DebugPiecePreview", and the runner's {"logError": TEXT} writes an error line (and so a crash report and the dialog).
void RegisterDebugScriptCommands();

}  // namespace bf
