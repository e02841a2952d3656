/*
 * Keeps the last 100 pulses in a history, dropping the oldest, and buzzes the device unless
 * recording.
 */
#include "platform/services/haptics.h"

#include <cstddef>

namespace bf {

void Haptics::Play(Kind kind) {
    if (!s_Enabled) return;
    constexpr size_t kKept = 100;
    if (s_History.size() >= kKept) s_History.erase(s_History.begin());
    s_History.push_back(kind);
    if (!s_Recording) PlayOnDevice(kind == Kind::Clear ? kClear : kPlacement);
}

}  // namespace bf
