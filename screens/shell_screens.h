// The shell's screens and dialogs: "Main", "Loading", "Home", "Setting", "Popup", "RatePopup",
// "Feedback" and "PrivacyPolicy". Also sends the ad mediation's error messages to "Popup" and
// adds the runner's "shell" dump section (the OS requests and scheduled reminders) and commands
// {"loading": bool} (the loading overlay) and {"focus": bool} (the app loses or regains focus).
#pragma once

namespace bf {

void RegisterShellScreens();

}  // namespace bf
