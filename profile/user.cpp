#include "profile/user.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/runtime/log.h"
#include "platform/storage/preference_store.h"

namespace bf {
namespace fs = std::filesystem;

namespace {

bool g_MapperReady = false;
bool g_Loaded = false;
User::LoadReport g_LastLoad;

UserData& Profile() {
    static UserData profile;
    return profile;
}

// Keeps the unreadable text where a person finds it: a file beside the preference store named
// after the key and the moment, or, when no file can be written, another preference key.
std::string SetAside(const std::string& text) {
    const std::string stamp = SetAsideStamp();
    fs::path folder = PlayerPrefs::Store().FilePath().parent_path();
    if (folder.empty()) folder = UserDataDir();
    const std::string stem = User::kPrefKey + ".set-aside-" + stamp;
    std::error_code ec;
    fs::path file = folder / (stem + ".json");
    for (int n = 2; fs::exists(file, ec) && n < 1000; ++n) file = folder / (stem + "-" + std::to_string(n) + ".json");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (out) return file.string();
    }
    fs::remove(file, ec);
    const std::string key = User::kPrefKey + "_SET_ASIDE_" + stamp;
    PlayerPrefs::SetString(key, text);
    return "preference key " + key;
}

// Fields the game never reads: a value of the wrong type there is logged and dropped rather
// than a reason to set the whole profile aside. Every other field is read strictly.
constexpr const char* kUnreadFields[] = {"version", "diamond_upgrade_using"};

void DropMistypedUnreadFields(Json& document) {
    for (const char* key : kUnreadFields) {
        auto it = document.find(key);
        if (it == document.end()) continue;
        Json alone = Json::object();
        alone[key] = *it;
        UserData probe;
        std::string why;
        if (FromJsonValue(alone, probe, &why)) continue;
        Log::Warning("Profile: the stored {} is ignored, as nothing reads it ({})", key, why);
        document.erase(it);
    }
}

// The stored document read into a profile, or why it cannot be.
bool ReadProfile(const std::string& text, UserData& out, std::string& problem) {
    auto json = ParseJson(text, &problem);
    if (!json) return false;
    if (!json->is_object()) {
        problem = std::string("the document is a JSON ") + json->type_name() + ", not an object";
        return false;
    }
    DropMistypedUnreadFields(*json);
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
    out = std::move(loaded);
    return true;
}

void StartFresh() {
    Profile() = UserData();
    Profile().Init();
    g_LastLoad.fresh = true;
    User::Save();
}

}  // namespace

void JsonMapperSetup::Initialize() {
    if (g_MapperReady) return;
    g_MapperReady = true;
}

bool JsonMapperSetup::IsInitialized() { return g_MapperReady; }

UserData& User::data() {
    if (!g_Loaded) {
        JsonMapperSetup::Initialize();
        Load();
    }
    return Profile();
}

void User::Load() {
    JsonMapperSetup::Initialize();
    g_Loaded = true;
    g_LastLoad = LoadReport();
    // A value of another type reads as the default: tell it from an absent key so that it is
    // kept aside like any other unreadable document.
    static const std::string kNotText = "\x01";
    std::string text = PlayerPrefs::GetString(kPrefKey);
    if (text.empty() && PlayerPrefs::HasKey(kPrefKey) && PlayerPrefs::GetString(kPrefKey, kNotText) == kNotText) {
        text = std::to_string(PlayerPrefs::GetFloat(kPrefKey));
        g_LastLoad.problem = "the stored value is a number, not a document";
    } else if (text.empty()) {
        StartFresh();
        return;
    }
    UserData loaded;
    if (g_LastLoad.problem.empty() && ReadProfile(text, loaded, g_LastLoad.problem)) {
        Profile() = std::move(loaded);
        return;
    }
    g_LastLoad.setAside = true;
    g_LastLoad.setAsideWhere = SetAside(text);
    Log::Error("Profile: the stored {} cannot be read ({}); it is kept in {} and a fresh profile starts", kPrefKey,
               g_LastLoad.problem, g_LastLoad.setAsideWhere);
    StartFresh();
}

const User::LoadReport& User::LastLoad() { return g_LastLoad; }

std::string User::DataToString() { return ToJson(data()); }

void User::Save() {
    UserData& profile = data();
    profile.version = std::to_string(Const::SAVE_VERSION_CODE);
    PlayerPrefs::SetString(kPrefKey, ToJson(profile));
    PlayerPrefs::Save();
}

void User::AddGems(int gem) {
    UserData& profile = data();
    profile.gems_owned += gem;
    if (callbackOnAddGem) callbackOnAddGem.Invoke(profile.gems_owned);
    profile.total_gem_acquired += gem;
}

void User::AddGemsIngame(int gem) {
    UserData& profile = data();
    profile.gems_owned += gem;
    GameSave* save = profile.GetCurrentSave();
    if (save) save->gems_acquired += gem;
    else Log::Error("Profile: {} diamonds picked up with no current game record", gem);
    profile.total_gem_acquired += gem;
    if (save && callbackOnAddGemIngame) callbackOnAddGemIngame.Invoke(save->gems_acquired);
}

}  // namespace bf
