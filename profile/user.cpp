/*
 * Holds the one profile of the process in memory and carries it between the preference store and
 * the game. Loading checks the stored text before it replaces the profile, and text that is
 * refused or repaired is first copied elsewhere. The operations of the game reach the profile
 * through data(), which loads it on first use, and the larger ones end in Save(). That writes the
 * whole document or, while saves are held, just notes that one is due.
 */
#include "profile/user.h"

#include <ctime>
#include <filesystem>

#include "platform/runtime/log.h"
#include "platform/runtime/math.h"
#include "platform/storage/files.h"
#include "platform/storage/preference_store.h"
#include "profile/daily_challenge.h"
#include "profile/item_catalogue.h"
#include "profile/player_preferences.h"
#include "profile/portable_save.h"

namespace bf {
namespace fs = std::filesystem;
using BuyResult = Const::BuyResult;

namespace {

bool g_Loaded = false;
bool g_SavesHeld = false;
// Set by a Save() that came during a hold, and cleared by the next one that goes through.
bool g_SaveWaiting = false;
User::LoadReport g_LastLoad;

// Gives the profile without the load check, as the loader needs while it fills it in. Being a
// function-local static, it is built at the first call, whatever the order of static
// initialisation.
UserData& Profile() {
    static UserData profile;
    return profile;
}

// Keeps the unreadable text where a person finds it: a new file beside the preference store named
// after the key and the moment, on the disk before the fresh profile is saved over the old one;
// or, when no file can be made, another preference key (written by that same save).
std::string SetAside(const std::string& text) {
    const std::string stamp = SetAsideStamp();
    fs::path folder = PlayerPrefs::Store().FilePath().parent_path();
    // A store path with no directory part has an empty parent.
    if (folder.empty()) folder = UserDataDir();
    const std::string stem = User::kPrefKey + ".set-aside-" + stamp;
    std::string why;
    // Only a taken name is worth another try: the second copy under one stamp gets "-2" at its
    // end, the third "-3", and the earlier ones stay as they are.
    for (int n = 1; n <= 1000; ++n) {
        const fs::path file = folder / (stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".json");
        const FileError made = CreateNewFile(file, text, &why);
        if (made == FileError::None) return file.string();
        if (made != FileError::Exists) break;  // the name is free, the folder is not writable
    }
    const std::string key = User::kPrefKey + "_SET_ASIDE_" + stamp;
    Log::Warning("Profile: no file could be made for the set-aside copy in {} ({}); it goes under the preference key {}",
                 folder.string(), why, key);
    PlayerPrefs::SetString(key, text);
    return "preference key " + key;
}

// Fields the game never reads: a value of the wrong type there is logged and dropped rather
// than a reason to set the whole profile aside. Every other field is read strictly.
constexpr const char* kUnreadFields[] = {"version", "diamond_upgrade_using"};

// The player's switches: a record that does not fit is logged and they start over at their
// defaults; it is no reason to set the whole profile aside.
void DropMistypedPreferences(Json& document) {
    auto it = document.find("preferences");
    if (it == document.end()) return;
    // The probe is read just to learn whether the record fits; the values that count are read
    // later with the whole document.
    PlayerPreferences probe;
    std::string why;
    if (FromJsonValue(*it, probe, &why)) return;
    Log::Warning("Profile: the stored preferences {} do not fit ({}); the switches start at their defaults", it->dump(), why);
    document.erase(it);
}

void DropMistypedUnreadFields(Json& document) {
    for (const char* key : kUnreadFields) {
        auto it = document.find(key);
        if (it == document.end()) continue;
        // The field is tried in an object of its own, so that a misfit elsewhere in the document
        // is not blamed on it.
        Json alone = Json::object();
        alone[key] = *it;
        UserData probe;
        std::string why;
        if (FromJsonValue(alone, probe, &why)) continue;
        Log::Warning("Profile: the stored {} is ignored, as nothing reads it ({})", key, why);
        document.erase(it);
    }
}

// The integer field of a record holding null: it would read as its default (gems_owned: null as
// 0 diamonds) without a word. Float fields may hold null: the writer's form of a non-finite float.
std::string NullForAnInteger(const Json& doc, const Json& defaults, const std::string& path) {
    // A value that is no object is not judged here; the strict read that follows deals with it.
    if (!doc.is_object()) return {};
    // The default record, written as JSON, tells which fields are integers, so a new integer field
    // is covered without a change here. Only the record's direct fields are compared: one nested
    // inside it needs its own call.
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        auto found = doc.find(it.key());
        if (found != doc.end() && found->is_null() && it->is_number_integer()) return path + it.key();
    }
    return {};
}

// Gives the path of the first null integer, or an empty string when there is none. A null score in
// the record stored under "a" comes back as save_games["a"].score, which ends up in the reported
// problem.
std::string NullCounter(const Json& doc) {
    if (auto at = NullForAnInteger(doc, ToJsonValue(UserData()), ""); !at.empty()) return at;
    const Json saveDefaults = ToJsonValue(GameSave());
    if (auto stats = doc.find("statistics"); stats != doc.end())
        if (auto at = NullForAnInteger(*stats, ToJsonValue(PlayerStatistics()), "statistics."); !at.empty()) return at;
    if (auto save = doc.find("save_game"); save != doc.end())
        if (auto at = NullForAnInteger(*save, saveDefaults, "save_game."); !at.empty()) return at;
    if (auto saves = doc.find("save_games"); saves != doc.end() && saves->is_object())
        for (auto it = saves->begin(); it != saves->end(); ++it)
            if (auto at = NullForAnInteger(*it, saveDefaults, "save_games[\"" + it.key() + "\"]."); !at.empty()) return at;
    return {};
}

// Counters below their floor (a negative diamond count or score) are damage, never play: each is
// raised to the floor and named in `changes`.
void RepairCounters(UserData& profile, std::vector<std::string>& changes) {
    auto atLeast = [&](int& value, int floor, const std::string& name) {
        if (value >= floor) return;
        changes.push_back(name + " " + std::to_string(value) + " -> " + std::to_string(floor));
        value = floor;
    };
    atLeast(profile.gems_owned, 0, "gems_owned");
    atLeast(profile.highscore_arcade, 0, "highscore_arcade");
    // A stored level of 0 is raised too, and named as "game_level 0 -> 1".
    atLeast(profile.game_level, 1, "game_level");
    atLeast(profile.games_finished, 0, "games_finished");
    atLeast(profile.interstitials_today, 0, "interstitials_today");
    profile.statistics.Repair(changes, "statistics.");
    for (auto& [key, item] : profile.item_owned) atLeast(item.owned_amount, 0, "item_owned[\"" + key + "\"].owned_amount");
    for (auto& [key, used] : profile.total_boosters_used) atLeast(used, 0, "total_boosters_used[\"" + key + "\"]");
    auto repairSave = [&](GameSave* save, const std::string& path) {
        // An absent record is not damage, so it is passed over without an entry in the list.
        if (!save) return;
        atLeast(save->score, 0, path + "score");
        atLeast(save->gems_acquired, 0, path + "gems_acquired");
        atLeast(save->moves_number, 0, path + "moves_number");
        atLeast(save->turn_until_next_killbomb, 0, path + "turn_until_next_killbomb");
        for (std::size_t k = 0; k < save->collected_blocks.size(); ++k)
            atLeast(save->collected_blocks[k], 0, path + "collected_blocks[" + std::to_string(k) + "]");
        for (std::size_t k = 0; k < save->collect_blocks_objectives.size(); ++k)
            atLeast(save->collect_blocks_objectives[k], 0, path + "collect_blocks_objectives[" + std::to_string(k) + "]");
        for (auto& [key, turns] : save->booster_cooldowns) atLeast(turns, 0, path + "booster_cooldowns[\"" + key + "\"]");
    };
    repairSave(profile.save_game.get(), "save_game.");
    for (auto& [mode, save] : profile.save_games) repairSave(save.get(), "save_games[\"" + mode + "\"].");
}

// The stored document read into a profile, or why it cannot be. What was raised to its floor is
// named in `changes`.
bool ReadProfile(const std::string& text, UserData& out, std::string& problem, std::vector<std::string>& changes) {
    auto json = ParseJson(text, &problem);
    if (!json) return false;
    if (!json->is_object()) {
        problem = std::string("the document is a JSON ") + json->type_name() + ", not an object";
        return false;
    }
    // Both drops must come before the strict read, which would refuse the whole document for these
    // values.
    DropMistypedUnreadFields(*json);
    DropMistypedPreferences(*json);
    // Looked for in the JSON itself: once read into a profile, a null integer can no longer be
    // told from a real default.
    if (auto at = NullCounter(*json); !at.empty()) {
        problem = "does not fit: at " + at + ": expected an integer, found null";
        return false;
    }
    // Read into a local, so a refused document leaves both `out` and `changes` as they were.
    UserData loaded;
    if (!FromJsonValue(*json, loaded, &problem)) return false;
    std::string why;
    if (loaded.save_game && !loaded.save_game->Fits(&why)) {
        problem = "does not fit: save_game: " + why;
        return false;
    }
    for (const auto& [mode, save] : loaded.save_games) {
        if (save && !save->Fits(&why)) {
            problem = "does not fit: save_games[\"" + mode + "\"]: " + why;
            return false;
        }
    }
    RepairCounters(loaded, changes);
    out = std::move(loaded);
    return true;
}

// Ends in a save over the stored document, so text worth keeping must be set aside before this is
// called.
void StartFresh() {
    Profile() = UserData();
    Profile().Init();
    g_LastLoad.fresh = true;
    User::Save();
}

}  // namespace

// The reference stays good through a reload or a move from another device, as both assign to the
// same object. Pointers to records inside it, such as the current game's, may not survive that and
// should be fetched again.
UserData& User::data() {
    if (!g_Loaded) Load();
    return Profile();
}

// The switches are applied here, outside LoadDocument, so that each of its early returns still
// leads to it.
void User::Load() {
    LoadDocument();
    Preferences::Apply();
}

void User::LoadDocument() {
    // Set before the work, not after it: a fresh or repaired profile is saved during the load,
    // Save() calls data(), and data() would otherwise start loading again without end.
    g_Loaded = true;
    g_LastLoad = LoadReport();
    // A value of another type reads as the default: tell it from an absent key so that it is
    // kept aside like any other unreadable document.
    static const std::string kNotText = "\x01";
    std::string text = PlayerPrefs::GetString(kPrefKey);
    // The second read passes a marker as the default. Getting the marker back means the key holds
    // something other than text, while a stored empty text gives itself and goes on to a fresh
    // profile.
    if (text.empty() && PlayerPrefs::HasKey(kPrefKey) && PlayerPrefs::GetString(kPrefKey, kNotText) == kNotText) {
        text = PlayerPrefs::Store().ValueText(kPrefKey);  // as the file holds it
        g_LastLoad.problem = "the stored value is a number, not a document";
    } else if (text.empty()) {
        StartFresh();
        return;
    }
    UserData loaded;
    std::vector<std::string> changes;
    // A problem noted above skips the reading, so a value that is not text goes straight to being
    // set aside.
    if (g_LastLoad.problem.empty() && ReadProfile(text, loaded, g_LastLoad.problem, changes)) {
        Profile() = std::move(loaded);
        if (!changes.empty()) {
            std::string list;
            for (const auto& c : changes) list += (list.empty() ? "" : ", ") + c;
            // `text` is still the document as it was stored, before any counter was raised. The
            // copy has to be made before the Save() below replaces it.
            g_LastLoad.setAsideWhere = SetAside(text);
            g_LastLoad.repaired = changes;
            Log::Error("Profile: the stored {} held values the game cannot use, now changed: {}; the document as it was is kept in {}",
                       kPrefKey, list, g_LastLoad.setAsideWhere);
            User::Save();
        }
        return;
    }
    // StartFresh adds its own flag to this report without clearing it, so after an unreadable
    // document both `setAside` and `fresh` are true and the reason is still there.
    g_LastLoad.setAside = true;
    g_LastLoad.setAsideWhere = SetAside(text);
    Log::Error("Profile: the stored {} cannot be read ({}); it is kept in {} and a fresh profile starts", kPrefKey,
               g_LastLoad.problem, g_LastLoad.setAsideWhere);
    StartFresh();
}

const User::LoadReport& User::LastLoad() { return g_LastLoad; }

std::string User::DataToString() { return ToJson(data()); }

void User::Save() {
    // Five saves during one hold become a single write, of the profile as it stands when the hold
    // ends.
    if (g_SavesHeld) {
        g_SaveWaiting = true;
        return;
    }
    g_SaveWaiting = false;
    // Going through data() means that a save before any other use loads the stored profile first,
    // instead of writing an empty one over it.
    UserData& profile = data();
    profile.version = std::to_string(Const::SAVE_VERSION_CODE);
    static std::size_t lastSize = 0;  // a profile grows little from one save to the next
    // The expected length is the last one and an eighth more: after 8000 characters it is 9000,
    // and for the first save of a run it is 0.
    std::string text = ToJson(profile, lastSize + lastSize / 8);
    lastSize = text.size();
    PlayerPrefs::SetString(kPrefKey, std::move(text));
    PlayerPrefs::Save();
}

// Nothing is saved here: CollectReward saves after the call, and CompleteDailyDay leaves it to the
// turn's save. A handler of the callback sees the new wallet, but a lifetime total that does not
// yet include these diamonds.
void User::AddGems(int gem) {
    UserData& profile = data();
    profile.gems_owned = SaturatingAdd(profile.gems_owned, gem);
    if (callbackOnAddGem) callbackOnAddGem.Invoke(profile.gems_owned);
    profile.total_gem_acquired = SaturatingAdd(profile.total_gem_acquired, gem);
    profile.statistics.CountDiamonds(gem);
}

void User::AddGemsIngame(int gem) {
    UserData& profile = data();
    profile.gems_owned = SaturatingAdd(profile.gems_owned, gem);
    // With no current record the diamonds still reach the wallet and the lifetime counts; the
    // game's own tally is left out, and so is the callback that reports it.
    GameSave* save = profile.GetCurrentSave();
    if (save) save->gems_acquired = SaturatingAdd(save->gems_acquired, gem);
    else Log::Error("Profile: {} diamonds picked up with no current game record", gem);
    profile.total_gem_acquired = SaturatingAdd(profile.total_gem_acquired, gem);
    profile.statistics.CountDiamonds(gem);
    // Called last, so a handler finds the wallet, the game and the lifetime counts all up to date.
    if (save && callbackOnAddGemIngame) callbackOnAddGemIngame.Invoke(save->gems_acquired);
}

// ---- What the player pays for or earns ----------------------------------------------------

namespace {

// The item type picks the kind of purchase and the cast checks that the object really is of that
// class. A mismatch is logged and ends as Cancel before the profile is touched.
BuyResult Pay(UserData& profile, const ShopItemData& item, int amount) {
    switch (item.itemType) {
        case ShopItemData::ItemType::Multipliable:
        case ShopItemData::ItemType::Booster:
            if (const auto* bundle = dynamic_cast<const ShopBundleItemData*>(&item)) return profile.BuyItem(*bundle, amount);
            Log::Error("Shop: {0} is sold as a bundle but is not one; nothing bought", item.assetName);
            return BuyResult::Cancel;
        case ShopItemData::ItemType::BlockUpgrade:
            if (const auto* upgrade = dynamic_cast<const ShopUpgradeData*>(&item)) return profile.BuyUpgrade(*upgrade, amount);
            Log::Error("Shop: {0} is sold as an upgrade but is not one; nothing bought", item.assetName);
            return BuyResult::Cancel;
        case ShopItemData::ItemType::Unset: break;
    }
    return BuyResult::NotEnoughMoney;
}

}  // namespace

BuyResult User::Purchase(const ShopItemData& item, int amount) {
    Log::Info("buying");
    const BuyResult result = Pay(data(), item, amount);
    if (result == BuyResult::Success) Save();
    return result;
}

BuyResult User::PurchaseSkin(const BlockSkinData& skin) {
    Log::Info("buying");
    UserData& profile = data();
    const BuyResult result = profile.BuySkin(skin);
    if (result != BuyResult::Success) return result;
    // Worn before the save, so that the purchase and the choice are stored by the same write.
    profile.UseSkin(skin);
    Save();
    return result;
}

bool User::ChooseSkin(const BlockSkinData& skin) {
    UserData& profile = data();
    if (profile.GetItem(skin.id).owned_amount <= 0) return false;
    profile.UseSkin(skin);
    Save();
    return true;
}

// A negative cooldownTurns leaves the game's cooldowns alone, while 0 is still passed on to
// SetCooldown.
void User::UseBooster(const BoosterItem& booster) {
    UserData& profile = data();
    profile.UseItem(booster);
    // The cooldown is the game's: a booster used outside a game (none is) cools down nowhere.
    if (GameSave* save = profile.GetCurrentSave(); save && booster.cooldownTurns >= 0)
        save->SetCooldown(booster.id, booster.cooldownTurns);
    Save();
}

void User::CollectReward(int gems) {
    AddGems(gems);
    Save();
}

void User::CollectEnergy(BlockColor color) {
    // Counts a single block: the energy of three blocks takes three calls, each asking for a save.
    data().CollectColorBlock(color, 1);
    Save();
}

// With no current record the time, the daily result and the score statistics are skipped, but the
// game still counts as finished and a win still moves the level, from 7 to 8 for example.
void User::EndGame(bool won) {
    UserData& profile = data();
    if (GameSave* save = profile.GetCurrentSave()) {
        // Marked first, so RecordDailyGame is given a record that is already completed.
        save->is_completed = true;
        profile.total_time_played += save->time_played;
        profile.RecordDailyGame(*save);
        profile.statistics.CountFinishedGame(profile.game_mode_current, save->score);
    }
    profile.CountFinishedGame();
    if (won) profile.SetGameLevelID(profile.game_level + 1);
    Save();
}

// On return the finished day and its diamonds are both in memory only. They belong in the same
// later save, so no other save should be put between the two steps.
int User::CompleteDailyDay(const CivilDate& date) {
    const int paid = data().CompleteDailyDay(date, DailyChallenge::Data().reward);
    if (paid > 0) AddGems(paid);
    return paid;
}

void User::CountInterstitialShown(const std::string& today, std::int64_t at) {
    data().CountInterstitialShown(today, at);
    Save();
}

// The hold is a flag, not a count: the first release ends it, however many calls asked for it. It
// has to change before Save() is called, which would otherwise see the hold and wait again.
void User::HoldSaves(bool hold) {
    g_SavesHeld = hold;
    if (!hold && g_SaveWaiting) Save();
}

bool User::SaveWaiting() { return g_SaveWaiting; }

std::string User::AdoptMoved(UserData moved) {
    // `here` is the very object that the move below assigns to. Its document must be kept and its
    // device fields copied into `moved` before that line, for afterwards the old values are gone.
    UserData& here = data();
    // Written from memory, not taken from the store, so changes that have not been saved yet are
    // in the copy too.
    const std::string keptIn = SetAside(ToJson(here));
    PortableSave::KeepDeviceFields(here, moved);
    Profile() = std::move(moved);
    Log::Info("Profile: progress moved in from another device; the one it replaced is kept in {}", keptIn);
    Save();
    return keptIn;
}

bool User::ReadDocument(const std::string& text, UserData& out, std::string& problem) {
    // The list of raised counters ends here: the caller gets the repaired profile, or the reason
    // for a refusal, but not what was changed.
    std::vector<std::string> changes;
    return ReadProfile(text, out, problem, changes);
}

// The profile is changed in place, and an empty list means that nothing had to be raised.
std::vector<std::string> User::RaiseCountersToFloor(UserData& profile) {
    std::vector<std::string> changes;
    RepairCounters(profile, changes);
    return changes;
}

}  // namespace bf
