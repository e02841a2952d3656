/*
 * Turns the part of a profile that travels between devices into a typed code and back. Export
 * gathers tagged fields into a payload, and Frame adds version, length and checksum and spells the
 * bytes as grouped base32 signs. Read goes the other way, checking each layer before it relies on
 * the next, and gives either a rebuilt profile or a refusal with its detail. Fields at their
 * default are not written, so writer and reader have to agree on the defaults. What belongs to the
 * device is not in the code; KeepDeviceFields copies it over.
 */
#include "profile/portable_save.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "base/civil_date.h"
#include "platform/runtime/log.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"

namespace bf {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The frame: version (1 byte), payload length (2 bytes, big-endian), payload, CRC-32 (4 bytes).
constexpr std::size_t kHeaderBytes = 3;
constexpr std::size_t kChecksumBytes = 4;
// The most that the frame's two length bytes can state.
constexpr std::size_t kMaxPayload = 0xFFFF;

// The payload's fields. A tag keeps its meaning for good; a game skips a tag it does not know
// (a field a later game of the same format version added).
enum Tag : std::uint32_t {
    GemsOwned = 1,
    SkinInUse = 2,
    ItemsOwned = 3,        // (id, amount) pairs
    UpgradesUnlocked = 4,  // (colour, level) pairs
    GemsAcquired = 5,
    SecondsPlayed = 6,  // whole seconds
    BoostersUsed = 7,   // (booster id, uses) pairs
    GameLevel = 8,
    GameLevelSource = 9,
    BestArcade = 10,
    GamesFinished = 11,
    DailyStreak = 12,
    DailyStreakBest = 13,
    DailyLastDone = 14,    // its day number (days since 1970)
    DailyDoneBefore = 15,  // bit k: the day k days before the last one done was done too
    GamesByMode = 16,      // (mode, games finished) pairs
    ArcadeScoreTotal = 17,
    LinesClearedAtOnce = 18,  // the counts, from one line at once
    GemsEarned = 19,
    GemsSpent = 20,
};

// How far back from the last day done the calendar's ticks travel: a month's page.
constexpr int kDailyDaysCarried = 31;

// The table is built once, on the first call: entry n is what byte n leaves after eight single-bit
// steps, so the loop below needs one lookup per byte.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count too. This start and the final
    // inversion are part of the format: with either one changed, Read would refuse codes already
    // handed out.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Crockford's base32: no I, L, O or U, so a code read aloud or typed has no look-alikes.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// Bits enter eight at a time and leave five at a time, highest first. Signs already written stay
// in the upper part of the buffer, where the mask with 31 hides them until they are shifted out.
// The single byte 0xFF gives "Z" for its first five bits and "W" for the three left over.
std::string ToBase32(const Bytes& bytes) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::uint8_t b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 5) {
            out += kAlphabet[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    // The last bits are moved up and filled with zeros below; Read insists on those zeros.
    if (bits > 0) out += kAlphabet[(buffer << (5 - bits)) & 31];
    return out;
}

// The value of one sign, or -1 for a sign that is not in the code.
int Base32Value(char c) {
    // Upper case comes first, so that the look-alike rules below catch small letters too: 'l'
    // becomes 'L' and then '1'. A 'U' has no such rule and ends as -1.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    const auto at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// ---- The payload's values: zigzag varints ------------------------------------------------

void PutVarint(Bytes& out, std::uint64_t value) {
    // Seven bits a byte, lowest group first; a set top bit says that more follows. 300 becomes
    // 0xAC 0x02: its low seven bits (0x2C) with the top bit set, then 300 >> 7 = 2.
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

// Zigzag puts the sign in the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3 and small negative
// numbers stay short; a plain -1 would take ten bytes. The shift by 63 yields all ones for a
// negative value, which flips the other bits.
void PutInt(Bytes& out, std::int64_t value) {
    PutVarint(out, (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
}

// A cursor over bytes it does not own: the buffer has to outlive the reader and every part taken
// from it. A read that fails gives nullopt and may already have moved the cursor, so the callers
// give up the whole code rather than try again. A copy has a position of its own.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}
    bool AtEnd() const { return m_At == m_Size; }
    std::optional<std::uint64_t> Varint() {
        std::uint64_t value = 0;
        // Shifts 0 to 63 allow ten bytes, enough for 64 bits. If the tenth still says that more
        // follows, the value is refused rather than shifted out of range.
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_At >= m_Size) return std::nullopt;
            const std::uint8_t b = m_Data[m_At++];
            value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return value;
        }
        return std::nullopt;
    }
    std::optional<std::int64_t> Int64() {
        const auto raw = Varint();
        if (!raw) return std::nullopt;
        // Undoes PutInt: raw 3 is 1 with the sign bit set, and 1 ^ -1 is -2.
        return static_cast<std::int64_t>(*raw >> 1) ^ -static_cast<std::int64_t>(*raw & 1);
    }
    std::optional<int> Int() {
        const auto value = Int64();
        if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(*value);
    }
    // The next `size` bytes as a reader of their own.
    std::optional<Reader> Take(std::uint64_t size) {
        // Compared with what is left rather than added to the position, because a huge size read
        // from the code could wrap the sum around. The position never passes the end, so the
        // subtraction cannot wrap.
        if (size > m_Size - m_At) return std::nullopt;
        Reader part(m_Data + m_At, static_cast<std::size_t>(size));
        m_At += static_cast<std::size_t>(size);
        return part;
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_At = 0;
};

// The size in front of the value is what lets Read step over a field whose tag it does not know.
void PutField(Bytes& out, Tag tag, const Bytes& value) {
    PutVarint(out, tag);
    PutVarint(out, value.size());
    out.insert(out.end(), value.begin(), value.end());
}

// A value at its default (what a profile without the field reads as) is left out.
void PutIntField(Bytes& out, Tag tag, std::int64_t value, std::int64_t fallback = 0) {
    // The fallback has to equal what the field holds in Read's new profile when the tag is absent;
    // otherwise a value left out here would come back as a different one.
    if (value == fallback) return;
    Bytes field;
    PutInt(field, value);
    PutField(out, tag, field);
}

// Pairs of a dictionary keyed by a number ("11"); a key that is no number is left out.
template <typename Dict, typename ValueOf>
void PutPairsField(Bytes& out, Tag tag, const Dict& dict, ValueOf valueOf) {
    if (dict.Empty()) return;
    Bytes field;
    for (const auto& [key, value] : dict) {
        // The whole key must be used up: "11" gives 11, while "11a" stops at the 'a'. An empty key
        // would pass that test, so it is checked separately.
        char* end = nullptr;
        const long id = std::strtol(key.c_str(), &end, 10);
        if (key.empty() || *end != '\0' || id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) {
            Log::Warning("Move progress: the profile's key \"{}\" is not a number; it is left out of the code", key);
            continue;
        }
        PutInt(field, id);
        PutInt(field, valueOf(value));
    }
    // If every key was left out, the field still goes out with size 0, which reads back as no
    // pairs.
    PutField(out, tag, field);
}

Bytes Payload(const UserData& p) {
    Bytes out;
    PutIntField(out, GemsOwned, p.gems_owned);
    // A new profile supplies the defaults of the fields that do not simply fall back to 0.
    const UserData fresh;
    PutIntField(out, SkinInUse, p.skin_block_using, fresh.skin_block_using);
    PutPairsField(out, ItemsOwned, p.item_owned, [](const ItemSaveData& item) { return item.owned_amount; });
    PutPairsField(out, UpgradesUnlocked, p.diamond_upgrade_unlocked, [](const ItemSaveData& item) { return item.owned_amount; });
    PutIntField(out, GemsAcquired, p.total_gem_acquired);
    // Whole seconds inside the range of int, because ReadField reads this tag as an int: 125.9
    // becomes 125, and a time that is not finite becomes 0.
    const double seconds = std::isfinite(p.total_time_played) ? std::floor(p.total_time_played) : 0.0;
    PutIntField(out, SecondsPlayed, static_cast<std::int64_t>(std::clamp(seconds, 0.0, double(std::numeric_limits<int>::max()))));
    PutPairsField(out, BoostersUsed, p.total_boosters_used, [](int uses) { return uses; });
    PutIntField(out, GameLevel, p.game_level, fresh.game_level);
    PutIntField(out, GameLevelSource, p.game_level_source_id, fresh.game_level_source_id);
    PutIntField(out, BestArcade, p.highscore_arcade);
    PutIntField(out, GamesFinished, p.games_finished);
    PutIntField(out, DailyStreak, p.daily_streak);
    PutIntField(out, DailyStreakBest, p.daily_streak_best);
    // The ticks are counted back from the last day done, so without a readable date neither field
    // is written.
    if (const auto last = CivilDate::Parse(p.daily_last_done)) {
        PutIntField(out, DailyLastDone, last->DayNumber());
        std::uint64_t before = 0;
        for (const auto& [key, day] : p.daily_days) {
            const auto date = CivilDate::Parse(key);
            // A key that is no date gets -1 and falls out of the range test below, as does a day
            // after the last one. With the 10th as the last day and the 9th and 7th done as well,
            // bits 0, 1 and 3 are set, which is 11.
            const std::int64_t back = date ? last->DayNumber() - date->DayNumber() : -1;
            if (day.done && back >= 0 && back < kDailyDaysCarried) before |= std::uint64_t(1) << back;
        }
        // A mask of just bit 0 can be left out because Read marks the last day in any case.
        if (before != 1) {  // more than the last day itself
            Bytes field;
            // A set of bits and not a signed number, so it skips the zigzag; ReadField reads it
            // with Varint to match.
            PutVarint(field, before);
            PutField(out, DailyDoneBefore, field);
        }
    }
    const PlayerStatistics& stats = p.statistics;
    PutPairsField(out, GamesByMode, stats.games_by_mode, [](int games) { return games; });
    PutIntField(out, ArcadeScoreTotal, stats.arcade_score_total);
    if (!stats.lines_cleared_at_once.empty()) {
        Bytes lines;
        // The position tells how many lines a count is for, so zeros in the middle are written
        // too: 5, 0, 2 means five single clears and two triple ones.
        for (int count : stats.lines_cleared_at_once) PutInt(lines, count);
        PutField(out, LinesClearedAtOnce, lines);
    }
    PutIntField(out, GemsEarned, stats.gems_earned);
    PutIntField(out, GemsSpent, stats.gems_spent);
    return out;
}

// The day done `back` days before the last one: a record that says so (its games and score
// stay on the other device).
void MarkDailyDone(UserData& p, const CivilDate& last, int back) {
    DailyDayRecord& day = p.daily_days[last.AddDays(-back).Text()];
    // Raises the count to one without lowering a larger one, so a day marked done has at least one
    // game.
    day.games = std::max(day.games, 1);
    day.done = true;
}

// One field's value into the moved profile; false when it does not read as its tag says. The
// done days before the last one (tag 15) wait in `doneBefore` until the last one is known.
bool ReadField(Tag tag, Reader value, UserData& p, std::uint64_t& doneBefore) {
    // One number and nothing after it: leftover bytes make the field unreadable instead of being
    // ignored.
    auto single = [&](int& into) {
        const auto v = value.Int();
        if (!v || !value.AtEnd()) return false;
        into = *v;
        return true;
    };
    // Numbers come in twos, so an id without its amount fails. Pairs before it have been stored by
    // then, which does no harm because Read drops the whole profile on false.
    auto pairs = [&](auto put) {
        while (!value.AtEnd()) {
            const auto id = value.Int();
            const auto amount = value.Int();
            if (!id || !amount) return false;
            put(*id, *amount);
        }
        return true;
    };
    switch (tag) {
        case GemsOwned: return single(p.gems_owned);
        case SkinInUse: return single(p.skin_block_using);
        case ItemsOwned: return pairs([&](int id, int amount) { p.GetItem(id).owned_amount = amount; });
        case UpgradesUnlocked:
            return pairs([&](int id, int level) {
                // The number is stored twice, as the text of the key and inside the entry, and the
                // two have to agree.
                ItemSaveData& entry = p.diamond_upgrade_unlocked[std::to_string(id)];
                entry.id = id;
                entry.owned_amount = level;
            });
        case GemsAcquired: return single(p.total_gem_acquired);
        case SecondsPlayed: {
            int seconds = 0;
            if (!single(seconds)) return false;
            p.total_time_played = static_cast<float>(seconds);
            return true;
        }
        case BoostersUsed: return pairs([&](int id, int uses) { p.total_boosters_used[std::to_string(id)] = uses; });
        case GameLevel: return single(p.game_level);
        case GameLevelSource: return single(p.game_level_source_id);
        case BestArcade: return single(p.highscore_arcade);
        case GamesFinished: return single(p.games_finished);
        case DailyStreak: return single(p.daily_streak);
        case DailyStreakBest: return single(p.daily_streak_best);
        case DailyLastDone: {
            const auto day = value.Int64();
            // Years 1 to 9999, as the profile's dates are.
            if (!day || !value.AtEnd() || *day < -719162 || *day > 2932896) return false;
            p.daily_last_done = CivilDate::FromDayNumber(*day).Text();
            return true;
        }
        case DailyDoneBefore: {
            const auto bits = value.Varint();
            if (!bits || !value.AtEnd()) return false;
            doneBefore = *bits;
            return true;
        }
        case GamesByMode: return pairs([&](int mode, int games) { p.statistics.games_by_mode[std::to_string(mode)] = games; });
        case ArcadeScoreTotal: {
            const auto total = value.Int64();
            if (!total || !value.AtEnd()) return false;
            p.statistics.arcade_score_total = *total;
            return true;
        }
        case LinesClearedAtOnce:
            // The limit is tested before each push, so the list cannot grow past the entries that
            // CountClear itself would fill.
            while (!value.AtEnd()) {
                const auto count = value.Int();
                if (!count ||
                    p.statistics.lines_cleared_at_once.size() >= static_cast<std::size_t>(PlayerStatistics::kMostLinesCounted))
                    return false;
                p.statistics.lines_cleared_at_once.push_back(*count);
            }
            return true;
        case GemsEarned: return single(p.statistics.gems_earned);
        case GemsSpent: return single(p.statistics.gems_spent);
    }
    return true;  // a later field: skipped
}

PortableSave::Reading Refused(PortableSave::Refusal refusal, std::string detail) {
    PortableSave::Reading reading;
    reading.refusal = refusal;
    reading.detail = std::move(detail);
    return reading;
}

}  // namespace

const char* PortableSave::RefusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::None: return "none";
        case Refusal::Empty: return "empty";
        case Refusal::Alphabet: return "alphabet";
        case Refusal::Length: return "length";
        case Refusal::Checksum: return "checksum";
        case Refusal::NewerVersion: return "newer_version";
        case Refusal::Contents: return "contents";
    }
    return "unknown";
}

std::string PortableSave::Export(const UserData& profile) { return Frame(kFormatVersion, Payload(profile)); }

// The version is a parameter and the body is taken as it stands, so the framing does not depend on
// what the fields mean.
std::string PortableSave::Frame(int version, const std::vector<std::uint8_t>& body) {
    Bytes payload = body;
    if (payload.size() > kMaxPayload) {
        // Thousands of items would be needed; the code keeps what fits rather than nothing.
        Log::Error("Move progress: the profile's code would be {} bytes; only {} fit", payload.size(), kMaxPayload);
        payload.resize(kMaxPayload);
    }
    Bytes frame;
    frame.push_back(static_cast<std::uint8_t>(version));
    // High byte first: a payload of 300 bytes is written as 1 and 44.
    frame.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
    frame.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
    frame.insert(frame.end(), payload.begin(), payload.end());
    // Covers version and length as well as the payload, so a slip in those bytes is noticed too.
    const std::uint32_t crc = Crc32(frame.data(), frame.size());
    for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<std::uint8_t>(crc >> shift));

    const std::string signs = ToBase32(frame);
    std::string code;
    for (std::size_t i = 0; i < signs.size(); ++i) {
        // The dash goes in front of a new group, so a code neither starts nor ends with one.
        if (i > 0 && i % kGroupLength == 0) code += '-';
        code += signs[i];
    }
    return code;
}

PortableSave::Reading PortableSave::Read(std::string_view code) {
    // The signs into bytes; what a person puts between them does not count.
    Bytes bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    std::size_t signs = 0;
    for (char c : code) {
        if (c == '-' || c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        const int value = Base32Value(c);
        if (value < 0) {
            // Other bytes are not quoted in the message: a single byte of a multi-byte character
            // would make the text unreadable.
            const bool printable = static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
            return Refused(Refusal::Alphabet,
                           printable ? std::string("the sign '") + c + "' is not in a code" : "a sign that is not in a code");
        }
        ++signs;
        buffer = (buffer << 5) | static_cast<std::uint32_t>(value);
        bits += 5;
        if (bits >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(buffer >> (bits - 8)));
            bits -= 8;
        }
        buffer &= (1u << bits) - 1;  // only the bits still to come
    }
    if (signs == 0) return Refused(Refusal::Empty, "no code was given");
    // Whole bytes leave fewer than five bits over, all zero; anything else is a sign too many or too few.
    const bool wholeBytes = bits < 5 && (buffer & ((1u << bits) - 1)) == 0;
    // The shortest frame is 7 bytes, or 56 bits, and takes 12 signs, which leave 4 bits over; 11
    // signs would leave 7 and are refused. The minimum size also makes it possible to read the
    // length bytes and subtract the checksum below.
    if (!wholeBytes || bytes.size() < kHeaderBytes + kChecksumBytes)
        return Refused(Refusal::Length, std::to_string(signs) + " signs cannot be a whole code");
    // Compared with the real size before the checksum is looked at, so a lost or doubled group is
    // reported as a wrong length.
    const std::size_t payloadSize = (std::size_t(bytes[1]) << 8) | bytes[2];
    if (bytes.size() != kHeaderBytes + payloadSize + kChecksumBytes)
        return Refused(Refusal::Length, "the code says " + std::to_string(kHeaderBytes + payloadSize + kChecksumBytes) +
                                            " bytes and holds " + std::to_string(bytes.size()));
    const std::size_t body = bytes.size() - kChecksumBytes;
    std::uint32_t stored = 0;
    for (std::size_t i = body; i < bytes.size(); ++i) stored = (stored << 8) | bytes[i];
    // Comes before the version is used, so a mistyped sign there shows up as a bad checksum and
    // not as a newer game's code. For the same reason a later format has to keep this frame, or
    // its codes would never get as far as the version test.
    if (stored != Crc32(bytes.data(), body)) return Refused(Refusal::Checksum, "the checksum does not match");

    Reading reading;
    reading.version = bytes[0];
    if (reading.version > kFormatVersion) {
        Reading newer = Refused(Refusal::NewerVersion, "format " + std::to_string(reading.version) + ", this game reads up to " +
                                                           std::to_string(kFormatVersion));
        // Refused starts a new Reading, so the version is set again for the caller.
        newer.version = reading.version;
        return newer;
    }
    if (reading.version < 1) return Refused(Refusal::Contents, "format 0 was never written");

    // The level is missing from a code when it was at its default, so the moved profile starts at
    // 1 and the field, if present, replaces it.
    reading.moved.game_level = 1;
    Reader fields(bytes.data() + kHeaderBytes, payloadSize);
    std::set<std::uint64_t> seen;
    std::uint64_t doneBefore = 0;
    while (!fields.AtEnd()) {
        // Each step runs only if the one before it succeeded, so a cut at the tag, the size or the
        // value ends in the one test below. Take has moved past the value by then, whether or not
        // its tag is known.
        const auto tag = fields.Varint();
        const auto size = tag ? fields.Varint() : std::nullopt;
        auto value = size ? fields.Take(*size) : std::nullopt;
        if (!value) return Refused(Refusal::Contents, "a field runs past the end");
        // Unknown tags count here too. A repeated field would overwrite the first one or, for the
        // line counts, add to its list.
        if (!seen.insert(*tag).second) return Refused(Refusal::Contents, "field " + std::to_string(*tag) + " twice");
        // Skipped before the cast, which would drop the upper bits: tag 4294967297 would turn into
        // 1 and be read as the gems.
        if (*tag > std::numeric_limits<std::uint32_t>::max()) continue;
        if (!ReadField(static_cast<Tag>(*tag), *value, reading.moved, doneBefore))
            return Refused(Refusal::Contents, "field " + std::to_string(*tag) + " does not read");
    }
    // Waits until every field is read, because the mask and its last day may come in either order.
    // A mask of 11 marks the last day and the days 1 and 3 before it; bits from 31 up are ignored.
    if (const auto last = CivilDate::Parse(reading.moved.daily_last_done)) {
        for (int back = 0; back < kDailyDaysCarried; ++back)
            if (back == 0 || (doneBefore >> back) & 1) MarkDailyDone(reading.moved, *last, back);
    } else if (doneBefore != 0) {
        return Refused(Refusal::Contents, "done days without the last one");
    }
    // The profile's own floors: a code never needs the load's repair.
    if (const auto below = User::RaiseCountersToFloor(reading.moved); !below.empty())
        return Refused(Refusal::Contents, below.front() + " is below what the game allows");
    return reading;
}

// Lays out text for display while it is being typed and judges nothing: a sign that is not in the
// alphabet stays visible, and Read is what names it.
std::string PortableSave::AsTyped(std::string_view typed) {
    std::string out;
    int inGroup = 0;
    for (char c : typed) {
        if (c == '-' || c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        // The space is added only when another sign follows, so a full group at the end has none
        // behind it. Read passes over these spaces.
        if (inGroup == kGroupLength) {
            out += ' ';
            inGroup = 0;
        }
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        ++inGroup;
    }
    return out;
}

// Payload writes none of these fields, so without this step the moved profile would hold their
// defaults instead of this device's values.
void PortableSave::KeepDeviceFields(const UserData& here, UserData& moved) {
    moved.preferences = here.preferences;
    moved.interstitials_today = here.interstitials_today;
    moved.interstitials_day = here.interstitials_day;
    moved.interstitial_last_shown = here.interstitial_last_shown;
}

PortableSave::Summary PortableSave::Summarize(const UserData& profile) {
    Summary summary;
    summary.diamonds = profile.gems_owned;
    summary.bestArcade = profile.highscore_arcade;
    summary.stage = profile.game_level;
    // Goes through the catalogue and not the profile's dictionary, so an owned id that the
    // catalogue does not list is not counted.
    for (const ItemMetaData* item : ReferenceManager::Instance().itemMetaData()) {
        const ItemSaveData* owned = profile.item_owned.Find(std::to_string(item->id));
        if (!owned || owned->owned_amount <= 0) continue;
        // Boosters add up their amounts while a skin counts once: 3 of one booster and 2 of
        // another make 5.
        if (dynamic_cast<const BoosterItem*>(item)) summary.boosters += owned->owned_amount;
        if (dynamic_cast<const BlockSkinData*>(item)) ++summary.skins;
    }
    return summary;
}

}  // namespace bf
