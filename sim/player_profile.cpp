#include "sim/player_profile.h"

#include "platform/storage/files.h"
#include "platform/storage/json_mapper.h"
#include "profile/user.h"
#include "tutorial/place_piece_tutorial.h"

namespace bf {
namespace {

// A profile is a few kilobytes; a preference file with one is at most the store's own bound.
constexpr std::size_t kMaxProfileBytes = std::size_t{64} << 20;

}  // namespace

std::optional<UserData> ReadPlayerProfile(const std::filesystem::path& file, std::string& error) {
    const FileRead read = ReadRegularFile(file, kMaxProfileBytes);
    if (!read.Ok()) {
        error = file.string() + " " + (read.Missing() ? "does not exist" : read.why);
        return std::nullopt;
    }
    std::string text = read.bytes;
    // The game's preference file holds the document as the string value of "USER_DATA".
    if (const auto json = ParseJson(text); json && json->is_object())
        if (const auto it = json->find(User::kPrefKey); it != json->end() && it->is_string()) text = it->get<std::string>();
    UserData profile;
    std::string problem;
    if (!User::ReadDocument(text, profile, problem)) {
        error = file.string() + " is not a profile: " + problem;
        return std::nullopt;
    }
    return profile;
}

std::optional<BoosterStock> StartingStock(const std::string& file, const HeadlessRules& rules, std::string& error) {
    if (file.empty()) return BoosterStock::Of(PlacePieceTutorial::FinishedProfile(), rules);
    const std::optional<UserData> profile = ReadPlayerProfile(file, error);
    if (!profile) return std::nullopt;
    return BoosterStock::Of(*profile, rules);
}

}  // namespace bf
