// The player's progress as a short text code, to move it to another device without an account
// (docs/profile.md, "Moving the progress"). The code is Crockford base32 of a small binary frame
// that every version keeps: the format version, the payload's length, the payload, a CRC-32 of
// all before it. The payload is a list of tagged fields (tag, length, value) of what is the
// player's own; what belongs to this device (its switches, the ad clock, the game in progress,
// the analytics installation id, which is not in the profile at all) never goes into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profile/user_data.h"

namespace bf {

class PortableSave {
public:
    static constexpr int kFormatVersion = 1;
    static constexpr int kGroupLength = 4;  // signs between two dashes

    // Why a code was refused. Checked in this order, before anything of it is read.
    enum class Refusal { None, Empty, Alphabet, Length, Checksum, NewerVersion, Contents };
    // The analytics and log name of a refusal ("checksum").
    static const char* RefusalName(Refusal refusal);

    struct Reading {
        Refusal refusal = Refusal::None;
        std::string detail;  // for the log: what exactly did not fit
        int version = 0;     // the code's format version, once its frame is sound
        UserData moved;      // the progress it holds; this device's fields at their defaults
        bool ok() const { return refusal == Refusal::None; }
    };

    // The code of `profile`'s progress, in groups of kGroupLength joined by '-'.
    static std::string Export(const UserData& profile);
    // The code of a frame: `payload` under a format version, with its length and checksum.
    static std::string Frame(int version, const std::vector<std::uint8_t>& payload);
    // Reads a typed or pasted code: case, spaces, line breaks and dashes do not matter, and the
    // signs people mix up (O for 0, I and L for 1) are taken for what they stand for.
    static Reading Read(std::string_view code);

    // What is typed, as a field shows it: the separators a person puts in replaced by one space
    // between groups, letters in capitals; every other sign kept, so Read can name it.
    static std::string AsTyped(std::string_view typed);

    // What belongs to this device stays when a moved profile replaces it.
    static void KeepDeviceFields(const UserData& here, UserData& moved);

    // What the preview shows before anything is replaced.
    struct Summary {
        int diamonds = 0;
        int bestArcade = 0;
        int stage = 1;
        int boosters = 0;  // boosters owned, all kinds together
        int skins = 0;     // skins owned
    };
    static Summary Summarize(const UserData& profile);
};

}  // namespace bf
