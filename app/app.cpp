#include "app/app.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/content_check.h"
#include "app/game_setup.h"
#include "app/leaving.h"
#include "app/options.h"
#include "app/platform_hooks.h"
#include "app/script_runner.h"
#include "app/window_loop.h"
#include "debug/debug_manager.h"
#include "debug/debug_setup.h"
#include "debug/fatal_report.h"
#include "platform/audio/audio_backend.h"
#include "platform/render/display.h"
#include "platform/runtime/app_info.h"
#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "platform/screens/screen_manager.h"
#include "platform/services/analytics_viewer.h"
#include "platform/services/haptics.h"
#include "platform/services/local_notifications.h"
#include "platform/services/os.h"
#include "platform/services/remote_values.h"
#include "platform/services/speech.h"
#include "platform/storage/files.h"
#include "platform/storage/folder_lock.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "profile/user.h"
#include "screens/shell_os.h"
#include "services/ads/ad_promise.h"
#include "services/localisation/localizes.h"
#include "services/notifications/notification_commands.h"

namespace bf {
namespace {

// A second start on the folder asks the game running there to come forward by leaving this file
// beside its store; the running one looks for it twice a second of real time.
constexpr const char* kRaiseRequestFile = "raise_window";
constexpr double kRaiseRequestPoll = 0.5;
const std::string kAlreadyRunningText =
    "Brightfold is already running, and its window is brought to the front.\nClose that game first to start this one.";

void WatchRaiseRequests(Runtime& runtime) {
    auto next = std::make_shared<double>(0.0);
    const std::filesystem::path request = PlayerPrefs::Store().FilePath().parent_path() / kRaiseRequestFile;
    runtime.AddPhaseHook(FramePhase::Input, &kRaiseRequestFile, [&runtime, next, request] {
        if (runtime.time.realtimeSinceStartup < *next) return;
        *next = runtime.time.realtimeSinceStartup + kRaiseRequestPoll;
        std::error_code ec;
        if (!std::filesystem::remove(request, ec)) return;
        Log::Info("Another start on this folder: the window comes forward");
        Display::Raise();
    });
}

// A desktop user started from a menu sees no terminal: the running game comes forward, and a
// message box says why this one does not start.
void RefuseSecondStart() {
    const std::filesystem::path request = PlayerPrefs::Store().FilePath().parent_path() / kRaiseRequestFile;
    if (const std::string why = AppendToFile(request, ""); !why.empty())
        Log::Warning("The running game cannot be asked to come forward: {} {}", request.string(), why);
    // The box comes after the running window has come forward, or it would be hidden under it.
    std::error_code ec;
    for (int wait = 0; wait < 30 && std::filesystem::exists(request, ec); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!Display::ShowMessage("Brightfold", Localizes::GetString(kAlreadyRunningText)))
        Log::Info("No desktop to show the message box on; the message is on the standard error");
}

// The checks of --check-content: what they refuse is logged and left out of the game. Content
// checked when it was packaged (a browser's site, scripts/web) is not checked again at each start.
void CheckContentAtStart(const AppOptions& options) {
    if (options.contentChecked) return;
    const auto faults = CheckContent();
    if (!faults.empty())
        Log::Error("Content: {} problems in {}; the entries named above are left out", faults.size(), Resources::Root().string());
}

int RunHeadless(const AppOptions& options) {
    Runtime runtime;
    // The virtual clock decides when a fetch answers, so the same script runs the same way.
    runtime.Service<RemoteValues>().SetFixedAnswerDelay(0.0);
    // The notifications' clock runs on the virtual one too, from the whole second the run began.
    const SystemTime start = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto virtualClock = [start, &runtime] {
        return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                           std::chrono::duration<double>(runtime.time.realtimeSinceStartup));
    };
    LocalNotifications::Get().clock = virtualClock;
    // And the ad promise's, so the time between two interstitials is the script's.
    AdPromise::clock = virtualClock;
    CheckContentAtStart(options);
    // An offscreen display, so drawing and screenshots work exactly as in the window.
    DisplayOptions display;
    display.headless = true;
    if (!Display::Open(display)) Log::Warning("No offscreen display; screenshots are not available");
    AudioBackend::Start(true);
    Speech::Start(true);  // recorded, never said aloud
    Haptics::Start(true);
    StartDebugTools(options.dev);
    ScriptRunner runner(runtime);
    runner.stopWhen = [] { return QuitSignal() != 0; };
    std::string error;
    int code = runner.RunFile(options.script, error);
    if (const int signal = QuitSignal()) {
        // Asked to quit, as a window is closed: what the script had played is kept.
        LeaveApp(runtime);
        if (code != 0) {
            std::cerr << "Script stopped by " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << ": " << error
                      << "; the game is left as a closed window leaves it\n";
            code = 128 + signal;
        }
    } else if (code != 0) {
        std::cerr << "Script failed: " << error << "\n";
    }
    if (!options.crashTest.empty()) {
        DebugManager::PrepareFatalReport();
        FatalReport::Crash(options.crashTest);
    }
    AudioBackend::Shutdown();
    Display::Close();
    LocalNotifications::Get().clock = {};
    AdPromise::clock = {};
    return code;
}

// The window's operating system: links, sharing, the background and focus.
void ConnectShellOs() {
    ShellOs& os = ShellOs::Get();
    os.openUrl = [](const std::string& url) { return Os::OpenUrl(url); };
    os.share = [](const ShareRequest& r) { Os::ShareFile(r.filePath, r.subject + " " + r.text); };
    os.moveTaskToBack = [] { Display::Minimise(); };
    os.temporaryCachePath = [] { return Os::CachePath(); };
    Display::OnFocus().Subscribe(&os, [](bool focus) {
        ShellOs::ApplicationFocus(focus);
        // What the game saved as it lost focus is on disk before the window is left: a
        // backgrounded process may end without a word, and the writer would wait out its gap.
        if (!focus) PlayerPrefs::Flush();
    });
}

int RunWindow(const AppOptions& options) {
    // On the heap: in a browser the page's loop goes on after this function has returned.
    auto owned = std::make_unique<Runtime>();
    Runtime& runtime = *owned;
    CheckContentAtStart(options);
    DisplayOptions display;
    if (options.windowSize) std::tie(display.width, display.height) = *options.windowSize;
    if (!Display::Open(display)) {
        std::cerr << "brightfold: cannot open the window (try --headless --script FILE)\n";
        return 1;
    }
    AudioBackend::Start(false);
    Speech::Start(false);
    Haptics::Start(false);
    WatchRaiseRequests(runtime);
    ConnectShellOs();
    ConnectPlatform(runtime);
    StartDebugTools(options.dev);
    ScreenManager::Load(PlayerPrefs::Store().InUseElsewhere() ? "PlayedElsewhere" : "Main");
    const int code = RunWindowLoop(runtime);
    // The window closed (or a quit signal came): the game is left for good.
    LeaveApp(runtime);
    DisconnectPlatform(runtime);
    AudioBackend::Shutdown();
    Display::Close();
    return code;
}

}  // namespace

int RunApp(int argc, char** argv) {
    std::string error;
    const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "brightfold: " << error << "\n\n" << UsageText();
        return 2;
    }
    if (options->showHelp) {
        std::cout << UsageText();
        return 0;
    }
    if (options->showVersion) {
        std::cout << "brightfold " << AppInfo::Version() << "\n";
        return 0;
    }

    const auto viewedDir = [&] { return options->userData.empty() ? UserDataDir() : std::filesystem::path(options->userData); };
    if (options->analytics) return RunAnalyticsViewer(viewedDir());
    if (options->notifications) return RunNotificationsViewer(viewedDir(), std::cout, std::cerr);
    if (!options->remoteConfig.empty()) {
        if (!RemoteValues::SetUrl(options->remoteConfig, &error)) {
            std::cerr << "brightfold: " << error << "\n";
            return 2;
        }
    }

    // The check lists its faults itself; the progress lines of loading would only bury them.
    if (options->checkContent) Log::SetConsoleLevel(LogLevel::Exception);
    Resources::SetFallbackRoot(BF_SOURCE_CONTENT);
    if (!options->content.empty()) Resources::SetRoot(options->content);
    if (Resources::Root().empty()) {
        std::cerr << "brightfold: no content folder found (use --content DIR)\n";
        return 2;
    }
    if (options->checkContent) return RunContentCheck();
    if (!options->userData.empty()) SetUserDataDir(options->userData);
    if (!PlayerPrefs::Open(UserDataDir())) {
        std::cerr << "brightfold: cannot use the user data folder " << UserDataDir() << "\n";
        return 2;
    }
    // Two games on one folder would each save over the other's progress. A browser tab stays,
    // saving nothing, and offers to take the game over ("PlayedElsewhere").
    if (PlayerPrefs::Store().InUseElsewhere() && !FolderLock::CanTakeOver()) {
        std::cerr << "brightfold: the user data folder " << UserDataDir().string()
                  << " is in use by another running Brightfold; close that one first, or start with --user-data DIR\n";
        if (!options->headless) RefuseSecondStart();
        return 1;
    }
    // From here on a fatal crash leaves its report beside the profile, and a quit signal saves
    // the game before the process goes.
    FatalReport::Install(UserDataDir());
    InstallQuitSignals();
    if (options->seed) Random::InitState(*options->seed);
    if (options->fromNotification) LocalNotifications::Get().SetOpenedFrom(*options->fromNotification);
    RegisterGameModules();

    int code = 0;
    if (options->headless) {
        code = RunHeadless(*options);
    } else {
        code = RunWindow(*options);
    }
    PlayerPrefs::Flush();
    return code;
}

}  // namespace bf
