// The player every simulated game starts as: the boosters they own and their colour counters.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "level/headless_game.h"
#include "profile/user_data.h"

namespace bf {

// A profile document (the text the game stores under "USER_DATA"), or the game's whole preference
// file holding one; nothing, with a message naming the file, when it cannot be read.
std::optional<UserData> ReadPlayerProfile(const std::filesystem::path& file, std::string& error);

// The bar's counts the profile `file` gives; with no file, those of a player who has just
// finished the first-game lesson.
std::optional<BoosterStock> StartingStock(const std::string& file, const HeadlessRules& rules, std::string& error);

}  // namespace bf
