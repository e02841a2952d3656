/*
 * Passes the shell's requests to the operating system through functions that can be replaced at
 * run time. Where none is set, OpenURL, Share and MoveTaskToBack log the request and append it to
 * `requests`, and TemporaryCachePath uses a folder of its own.
 */
#include "screens/shell_os.h"

#include <algorithm>
#include <filesystem>

#include "platform/runtime/log.h"
#include "platform/storage/preference_store.h"
#include "screens/launch_counters.h"

namespace bf {

// Created on the first call and shared from then on, so replaced functions stay in force until
// Reset.
ShellOs& ShellOs::Get() {
    static ShellOs os;
    return os;
}

void ShellOs::Reset() {
    ShellOs& os = Get();
    os.openUrl = {};
    os.share = {};
    os.moveTaskToBack = {};
    os.temporaryCachePath = {};
    os.onApplicationFocus = {};
    os.hasFocus = true;
    os.requests.clear();
}

bool ShellOs::OpenURL(const std::string& url) {
    ShellOs& os = Get();
    if (os.openUrl) return os.openUrl(url);
    Log::Info("Open URL {0}", url);
    os.requests.push_back({"openUrl", url});
    return true;
}

void ShellOs::Share(const ShareRequest& request) {
    ShellOs& os = Get();
    if (os.share) return os.share(request);
    Log::Info("Share \"{0}\" / \"{1}\": {2} {3}", request.subject, request.title, request.text, request.filePath);
    os.requests.push_back({"share", request.subject + "|" + request.title + "|" + request.text + "|" + request.filePath});
}

void ShellOs::MoveTaskToBack() {
    ShellOs& os = Get();
    if (os.moveTaskToBack) return os.moveTaskToBack();
    Log::Info("Move the app to the background");
    os.requests.push_back({"moveToBackground", ""});
}

std::string ShellOs::TemporaryCachePath() {
    ShellOs& os = Get();
    if (os.temporaryCachePath) return os.temporaryCachePath();
    std::error_code ec;
    const auto dir = UserDataDir() / "cache";
    // The error code form does not throw on failure, so the path is returned whether or not the
    // folder could be made.
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

}  // namespace bf
