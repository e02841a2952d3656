// How a run ends with nothing lost. SIGTERM and SIGINT (a logout, `kill`, Ctrl-C) ask the game
// to quit as the window's close button does: the handler only notes the signal, the window loop
// and the headless runner read it and stop, and then the game leaves through LeaveApp.
#pragma once

#include "platform/runtime/runtime.h"

namespace bf {

// From here on SIGTERM and SIGINT no longer end the process at once.
void InstallQuitSignals();
// The quit signal that arrived (SIGTERM, SIGINT), or 0.
int QuitSignal();

// The player leaves for good (the window closed, a quit signal, the page going away): the app
// loses the focus (the game saves, an unfinished game schedules its reminder), a board animation
// under way first runs to its end so that the save holds the whole move, and the store is
// written out.
void LeaveApp(Runtime& runtime);

}  // namespace bf
