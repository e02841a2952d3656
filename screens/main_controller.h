// The start screen "Main": the loading bar while the opening interstitial loads, the launch
// counters, the opening interstitial when allowed, then Home and the daily reminders.
#pragma once

#include "platform/screens/screen_manager.h"
#include "platform/ui/widgets.h"
#include "screens/shell_os.h"

namespace bf {

class MainController : public ScreenController {
public:
    static inline const std::string REMIND_TEXT =
        "Hurry up, all of those diamonds are waiting for you. Tap Here to Play now!";

    Ref<ProgressBar> loadingSlider;
    bool doneLoading = false;
    bool adLoaded = false;

    std::string SceneName() const override { return "Main"; }
    void OnShown() override;
    void OnKeyBack() override {}
    Routine AnimateIn() override;

    // Today at hour:minute, or the same time tomorrow when that is less than 3 hours ahead.
    static SystemTime GetRemindTime(int hour, int minute);
    // Copies a fetched "show_splash_interstitial" into "SHOW_ON_OPEN" (a default is not copied).
    static void CopyRemoteShowOnOpen();
    // Logs "AppRetention" with the three counters (only on success).
    static void ReportRetention(bool success);
    static void ScheduleDailyReminders();
    // The morning one alone, again: its text names the daily challenge while the day it fires on
    // has not had its challenge done (called again when one is done).
    static void ScheduleMorningReminder();
    // That text, for a reminder firing at `fireTime`.
    static std::string MorningReminderText(SystemTime fireTime);
    // The focus watcher, once per process: it checks the notification the app was opened from
    // and keeps the unfinished-game reminder on every departure.
    static void StartNotifyOnAppFocus();

private:
    Routine CoStart();
    bool m_Started = false;
    Routine m_FadeIn, m_Start;
};

void RegisterMainScene();

}  // namespace bf
