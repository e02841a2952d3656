#include "app/app.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script_runner.h"
#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "platform/screens/screen_manager.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"

namespace bf {
namespace {

// A screen with nothing on it, for scripts that exercise the runtime alone.
struct EmptyScreen : ScreenController {
    std::string SceneName() const override { return "Empty"; }
};

void RegisterScenes() {
    ScreenManager::RegisterScene("Empty", [](GameObject& root) { return root.AddComponent<EmptyScreen>(); });
}

void RegisterScriptCommands() { ScriptRunner::RegisterBuiltins(); }

int RunHeadless(const AppOptions& options) {
    Runtime runtime;
    RegisterScriptCommands();
    ScriptRunner runner(runtime);
    std::string error;
    const int code = runner.RunFile(options.script, error);
    if (code != 0) std::cerr << "Script failed: " << error << "\n";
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

    Resources::SetFallbackRoot(BF_SOURCE_CONTENT);
    if (!options->content.empty()) Resources::SetRoot(options->content);
    if (Resources::Root().empty()) {
        std::cerr << "brightfold: no content folder found (use --content DIR)\n";
        return 2;
    }
    if (!options->userData.empty()) SetUserDataDir(options->userData);
    if (!PlayerPrefs::Open(UserDataDir())) {
        std::cerr << "brightfold: cannot use the user data folder " << UserDataDir() << "\n";
        return 2;
    }
    if (options->seed) Random::InitState(*options->seed);
    RegisterScenes();

    int code = 0;
    if (options->headless) {
        code = RunHeadless(*options);
    } else {
        std::cerr << "brightfold: the window is not available in this build; use --headless --script FILE\n";
        code = 1;
    }
    PlayerPrefs::Flush();
    return code;
}

}  // namespace bf
