/*
 * Puts each non-empty text into a history of at most 50, then hands it to the device unless
 * recording.
 */
#include "platform/services/speech.h"

#include "platform/runtime/log.h"

namespace bf {

void Speech::Start(bool recording) { s_Recording = recording; }

void Speech::Say(const std::string& text, const std::string& language) {
    if (text.empty()) return;
    constexpr size_t kKept = 50;
    if (s_History.size() >= kKept) s_History.erase(s_History.begin());
    s_History.push_back({text, language});
    if (s_Recording) return;
    SayOnDevice(text, language);
}

// Recording needs no voice, so nothing counts as missing then.
std::string Speech::Missing() { return s_Recording ? std::string() : DeviceMissing(); }

}  // namespace bf
