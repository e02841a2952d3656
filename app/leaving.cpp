#include "app/leaving.h"

#include <csignal>

#include "platform/storage/preference_store.h"
#include "profile/user.h"
#include "screens/shell_os.h"

namespace bf {
namespace {

volatile std::sig_atomic_t g_QuitSignal = 0;

void NoteQuitSignal(int signal) {
    if (g_QuitSignal == 0) {
        g_QuitSignal = signal;
        return;
    }
    // Asked twice: the run is stuck or the user insists; go now.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void InstallQuitSignals() {
    std::signal(SIGTERM, NoteQuitSignal);
    std::signal(SIGINT, NoteQuitSignal);
}

int QuitSignal() { return g_QuitSignal; }

void LeaveApp(Runtime& runtime) {
    ShellOs::ApplicationFocus(false);
    // Frames of 1/20 s: a sweep or a thunder (about a second) ends within a few dozen, and no
    // board animation lasts the ten seconds of the bound.
    constexpr int kMaxFrames = 200;
    for (int i = 0; i < kMaxFrames && User::SaveWaiting(); ++i) runtime.Step(1 / 20.f);
    PlayerPrefs::Save();
    PlayerPrefs::Flush();
}

}  // namespace bf
