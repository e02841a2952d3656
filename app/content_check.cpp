/*
 * Runs the game's loaders and checks over the content folder and collects what they log as errors.
 * CheckContent listens to the log while the steps run, so a step needs no return value to have its
 * faults counted: a line at Error or Exception level becomes an entry of the list. RunContentCheck
 * wraps this for the command line and turns the list into printed lines and an exit code.
 */
#include "app/content_check.h"

#include <filesystem>
#include <iostream>

#include "core/reference_block.h"
#include "level/level_stages.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/services/remote_values.h"
#include "platform/storage/resources.h"
#include "play/piece_spawn_pattern.h"
#include "profile/daily_challenge.h"
#include "profile/item_catalogue.h"
#include "services/ads/custom_mediation.h"
#include "services/localisation/localizes.h"
#include "tutorial/tutorial_setup.h"

namespace bf {
namespace {

// Every data file is JSON the game can parse, listed or not.
void ParseEveryJsonFile() {
    namespace fs = std::filesystem;
    const fs::path root = Resources::Root();
    std::error_code ec;
    // A root that cannot be opened ends the walk instead of throwing. The increment sets ec afresh
    // before the condition reads it, so a failed query inside the body does not stop the walk.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name.front() == '.') {
            // Skipping the entry is not enough for a dot folder: the next increment would still
            // descend into it.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->path().extension() == ".json" && it->is_regular_file(ec))
            Resources::LoadJson(fs::relative(it->path(), root, ec).generic_string());
    }
}

// The names and descriptions the shop and the dialogs show come from the item files: each needs
// its entry in the four languages, or that language's player reads it in English.
void CheckItemTexts() {
    const ReferenceManager& items = ReferenceManager::Instance();
    auto need = [](const std::string& text, const std::string& where) {
        if (!text.empty() && !Localizes::Translated(text))
            Resources::ReportFault(Localizes::kTablePath, where, fmt::format("has no entry in the four languages for \"{0}\"", Excerpt(text)));
    };
    for (const ItemMetaData* item : items.itemMetaData()) need(item->itemName, fmt::format("item {0} itemName", item->id));
    for (const ShopItemData* shop : items.shopEntries()) {
        need(shop->itemName, shop->assetName + " itemName");
        need(shop->description, shop->assetName + " description");
    }
}

}  // namespace

std::vector<std::string> CheckContent() {
    std::vector<std::string> faults;
    // Only the address matters, as the key that UnsubscribeAll finds the subscription by.
    const char listener = 0;
    Log::OnLine().Subscribe(&listener, [&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error || level == LogLevel::Exception) faults.push_back(line);
    });
    ParseEveryJsonFile();
    ReferenceBlock::Instance();
    PieceSpawnPattern::CheckFiles();
    LevelStages::Init();
    ReferenceManager::Instance().CheckContent();  // reports each fault itself
    AdNetworkSetting::Reload();
    AdNetworkSetting::Instance();
    DailyChallenge::Reload();
    Localizes::CheckTable();
    CheckItemTexts();
    CheckTutorialContent();
    if (auto text = Resources::LoadText(RemoteValues::kBundledFile)) {
        std::string error;
        if (!RemoteValues::ParseDocument(*text, &error)) Resources::ReportFault(RemoteValues::kBundledFile, "", error);
    }
    // The callback holds a reference to the local list, so it has to be gone before this function
    // returns; a check added below this line would not be counted.
    Log::OnLine().UnsubscribeAll(&listener);
    return faults;
}

int RunContentCheck() {
    Runtime runtime;
    const auto faults = CheckContent();
    for (const auto& line : faults) std::cout << line << "\n";
    std::cout << Resources::Root().string() << ": " << faults.size() << (faults.size() == 1 ? " problem" : " problems") << "\n";
    return faults.empty() ? 0 : 1;
}

}  // namespace bf
