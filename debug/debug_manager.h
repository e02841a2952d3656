// Error capture: every error and exception line of the diagnostic log becomes a crash report
// that carries the whole profile (the crash log of the analytics platform), and, where error
// dialogs are allowed, is shown on screen. One per process, surviving screen changes; it also
// keeps the fatal-crash report (FatalReport) prepared with the current profile and game detail,
// and hands a report left by a crashed run to the crash log once analytics is ready.
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/log.h"
#include "platform/runtime/singleton.h"

namespace bf {

class DebugManager : public Singleton<DebugManager> {
public:
    // The level number and the piece shuffle's seed of the game being dealt.
    static inline std::string CurrentStageName;
    static inline int currentSeed = 0;
    static inline bool showErrorMessageInRelease = false;
    // How often the fatal report's copy of the profile is renewed (real seconds).
    static constexpr float kPrepareInterval = 1.0f;

    // Shows an error on screen: the error dialog, filled by whoever provides it. Empty: shown
    // nowhere (the line is in the log and the crash report all the same).
    std::function<void(const std::string& text)> debugDialog;

    // Makes the persistent object that carries the manager (the existing one when there is one).
    static DebugManager* Create();

    void HandleLog(const std::string& logString, const std::string& stackTrace, LogLevel type);
    // "{level}-{seed}", also written to the diagnostic log.
    static std::string LogCurrentGameDetail();
    // True in a debug build, or in a release one with showErrorMessageInRelease.
    static bool ErrorDialogsAllowed();
    void ShowErrorMessage(const std::string& message, LogLevel type);
    void ShowErrorMessage(const std::string& message, const std::string& value, LogLevel type);
    // The dialog's text: game detail, "-", level name, ":", message, joined without spaces.
    static std::string ErrorMessageText(const std::string& message, LogLevel type);
    // How the profile document is written (User::DataToString; a test makes it fail).
    static inline std::function<std::string()> serialiseProfile;
    // The profile document, or a sentence saying why it cannot be written.
    static std::string ProfileText();
    // Renews what a fatal crash would report.
    static void PrepareFatalReport();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnLogLine(LogLevel level, const std::string& line);
    void SendPendingFatalReport();
    float m_SincePrepared = 0;
};

}  // namespace bf
