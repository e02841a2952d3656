/*
 * Fills the registries a run draws on, in one pass before a window or a script starts. The level,
 * booster and tutorial modules first add their parts to one GameSubsystems value, which the game
 * scene then takes over; the other screens, the prefabs and the script commands follow. RunApp
 * calls it once, after the user data folder is open.
 */
#include "app/game_setup.h"

#include "app/designer_tools.h"
#include "app/script_runner.h"
#include "boosters/booster_setup.h"
#include "core/reference_block.h"
#include "debug/debug_setup.h"
#include "level/level_setup.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/script_commands.h"
#include "play/end_screens.h"
#include "play/game_block_controller.h"
#include "play/game_subsystems.h"
#include "profile/profile_script_commands.h"
#include "screens/shell_screens.h"
#include "services/analytics/services_setup.h"
#include "services/audio/audio_commands.h"
#include "services/audio/audio_manager.h"
#include "services/localisation/localisation_setup.h"
#include "services/notifications/notification_commands.h"
#include "services/notifications/notify_on_app_focus.h"
#include "shop/shop_screens.h"
#include "tutorial/tutorial_setup.h"
#include "ui/gallery_screen.h"

namespace bf {
namespace {

// A screen with nothing on it, for scripts that exercise the runtime alone.
struct EmptyScreen : ScreenController {
    // The same name is given to RegisterScene below; change both together.
    std::string SceneName() const override { return "Empty"; }
};

// A lost game cancels the reminder to finish it.
struct NotificationReminders : GameReminders {
    void CancelGameReminder() override { NotifyOnAppFocus::CancelGameReminder(); }
};

}  // namespace

void RegisterGameModules() {
    ScreenManager::RegisterScene("Empty", [](GameObject& root) { return root.AddComponent<EmptyScreen>(); });
    // The subsystems of a game, one seam each; those not built yet keep their defaults.
    GameSubsystems subsystems;
    AddLevelSubsystems(subsystems);
    AddBoosterSubsystems(subsystems);
    AddTutorialSubsystem(subsystems);
    // A factory, so each call makes its own reminders object; the controller goes unused because
    // the cancelling is a static call.
    subsystems.reminders = [](GameBlockController&) { return std::make_unique<NotificationReminders>(); };
    // The value is moved away here: a subsystem added after this line would not reach the game
    // scene.
    RegisterGameBlockScene(std::move(subsystems));
    RegisterGameScreens();
    RegisterShopScreens();
    RegisterShellScreens();
    RegisterReferenceBlockPrefab();
    RegisterAudioPrefabs();
    RegisterGalleryScreen();
    RegisterDesignerTools();

    // The commands are registered for window runs too, since BfScriptCommand looks them up on a
    // browser page.
    ScriptRunner::RegisterBuiltins();
    RegisterPresentationScriptCommands();
    RegisterAudioScriptCommands();
    RegisterPuzzleScriptCommands();
    RegisterLevelScriptCommands();
    RegisterBoosterScriptCommands();
    RegisterTutorialScriptCommands();
    RegisterProfileScriptCommands();
    RegisterServicesScriptCommands();
    RegisterDebugScriptCommands();
    RegisterNotificationScriptCommands();
    RegisterLocalisation();
}

}  // namespace bf
