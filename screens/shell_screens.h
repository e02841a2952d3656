// The shell's screens and dialogs: "Main", "Loading", "Home", "Setting", "Popup", "RatePopup",
// "Feedback" and "PrivacyPolicy". Also links Home's StartGame into the game's links and adds
// the runner's "shell" dump section (the OS requests and scheduled reminders).
#pragma once

namespace bf {

void RegisterShellScreens();

}  // namespace bf
