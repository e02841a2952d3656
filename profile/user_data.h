// The player's whole persistent state, saved as one JSON document under "USER_DATA": diamonds,
// owned items, skin in use, upgrade levels, lifetime counters, Level progress, the Arcade high
// score and one saved game per mode. Field order is the document's key order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/civil_date.h"
#include "base/const.h"
#include "platform/storage/json_mapper.h"
#include "platform/storage/ordered_dict.h"
#include "profile/daily_record.h"
#include "profile/game_save.h"
#include "profile/player_preferences.h"
#include "profile/player_statistics.h"

namespace bf {

class ItemMetaData;
class ShopBundleItemData;
class ShopUpgradeData;
class BlockUpgradeData;
class BlockSkinData;

// One owned-thing counter: an item's amount, or an upgrade's level (from 1).
struct ItemSaveData {
    int id = 0;
    int owned_amount = 0;

    ItemSaveData() = default;
    explicit ItemSaveData(int itemId) : id(itemId) {}
};
BF_JSON_RECORD(ItemSaveData, id, owned_amount)

class UserData {
public:
    using BuyResult = Const::BuyResult;

    std::optional<std::string> version;  // "5", stamped by every save; nothing reads it
    int gems_owned = 0;
    int skin_block_using = Const::DEFAULT_GEM_SKIN_ID;
    OrderedDict<std::string, ItemSaveData> item_owned;
    OrderedDict<std::string, int> diamond_upgrade_using;  // reserved: always empty
    OrderedDict<std::string, ItemSaveData> diamond_upgrade_unlocked;
    int total_gem_acquired = 0;  // every gain and spend, so purchases lower it
    float total_time_played = 0;
    OrderedDict<std::string, int> total_boosters_used;
    int game_level = 1;
    int game_level_source_id = 1;
    GameMode game_mode_current = static_cast<GameMode>(0);  // no game started yet
    int highscore_arcade = 0;
    std::shared_ptr<GameSave> save_game;  // legacy single save, migrated by HasSave(mode)
    OrderedDict<std::string, std::shared_ptr<GameSave>> save_games;
    PlayerPreferences preferences;  // the player's switches of Settings' "ACCESSIBILITY"
    // What the ad promise counts (docs/fair_play.md).
    int games_finished = 0;                    // games lost, given up or won
    int interstitials_today = 0;               // full-screen ads shown on `interstitials_day`
    std::string interstitials_day;             // the local date of those, "2024-05-01"
    std::int64_t interstitial_last_shown = 0;  // seconds since 1970; 0: never
    // The daily challenge (docs/fair_play.md): a record per local date played, "2024-05-01".
    OrderedDict<std::string, DailyDayRecord> daily_days;
    int daily_streak = 0;         // days done in a row, the last of them `daily_last_done`
    int daily_streak_best = 0;    // the longest such run
    std::string daily_last_done;  // the latest date done; empty: none yet
    PlayerStatistics statistics;  // what only the Statistics screen reads

    // The starting grant: the default skin and the four boosters.
    void Init();

    // The entry of an item; looking adds it (amount 0), so it appears in the next document.
    ItemSaveData& GetItem(int id);
    void AddItem(int id, int amount);
    void UseItem(const ItemMetaData& item);

    // Pays price × amount; a price or amount of 0 or less is refused (Cancel, logged).
    BuyResult BuyItem(int price, int amount);
    // Also refuses, before paying, a grant the counts cannot take (MaxAmountReached).
    BuyResult BuyItem(const ShopBundleItemData& item, int amount);
    // Whether every count (items, diamonds after paying) can take what `amount` units grant; a
    // once-only bundle takes one unit, while its item is not owned.
    bool CanHold(const ShopBundleItemData& bundle, int amount) const;

    // An upgrade's level entry; level 1 is owned from the start.
    ItemSaveData& GetUpgradeSaveData(int id);
    int GetCurrentBlockUpgradeLevel(int id);
    // A level may be bought when the one below it is owned.
    bool CheckUpgradeUnlock(const BlockUpgradeData& upgrade, int level);
    BuyResult BuyUpgrade(const ShopUpgradeData& upgrade, int buyLevel);

    // Pays the skin's shop price once; a skin priced 0 is given without a payment.
    BuyResult BuySkin(const BlockSkinData& skin);
    void UseSkin(const BlockSkinData& skin);

    // Counts cleared blocks of a colour towards its booster; at most one booster per call.
    void CollectColorBlock(BlockColor color, int amount);

    // Replaces the mode's saved game with a new one and makes the mode current; the time of an
    // unfinished game it replaces joins the lifetime total.
    void NewGame(int boardWidth, int boardHeight, GameMode gameMode);
    static std::string GetGameModeKey(GameMode gameMode);
    // The mode's saved game or null; looking adds the key (with null).
    GameSave* GetSave(GameMode gameMode);
    GameSave* GetCurrentSave();
    // The same without adding anything: for readers that must leave the document as it is.
    const GameSave* FindCurrentSave() const;
    bool HasSave();
    // Migrates the legacy save first.
    bool HasSave(GameMode gameMode);

    void SetGameLevelID(int id);

    // The item is owned (its amount above 0); looking adds nothing.
    bool Owns(int id) const;
    void CountFinishedGame();
    // One full-screen ad shown on the local date `today` at `at` (seconds since 1970): a new
    // day starts its count again.
    void CountInterstitialShown(const std::string& today, std::int64_t at);
    int InterstitialsShownOn(const std::string& day) const { return day == interstitials_day ? interstitials_today : 0; }

    // The daily challenge. A date's record; null when it was never played.
    const DailyDayRecord* FindDailyDay(const CivilDate& date) const;
    bool DailyDone(const CivilDate& date) const;
    // The date's best score, counting the daily game of that date still in progress.
    int DailyBest(const CivilDate& date) const;
    // The streak as it stands on `today`: alive while its last day is today or yesterday (or
    // later than today: a clock set back breaks nothing); 0 once a day was missed.
    int DailyStreakOn(const CivilDate& today) const;
    // The best an end screen sets a game against: its date's daily best for a daily game, the
    // Arcade best otherwise.
    int BestFor(const GameSave* save) const;
    // The diamonds `date` pays: what it paid when done, else what finishing it now would pay.
    int DailyRewardOf(const CivilDate& date, const DailyReward& reward) const;
    // The daily game in progress when it was dealt for `date`; null otherwise.
    GameSave* DailySaveOf(const CivilDate& date);
    // A new daily game of `date`, its board and deal from the date's seed, made current: the one
    // it replaces leaves its score with its own date, and the date counts one more game.
    void NewDailyGame(int boardWidth, int boardHeight, const CivilDate& date);
    // A daily game that ends leaves its score with its date.
    void RecordDailyGame(const GameSave& save);
    // The target of `date` was reached: the day is done, the streak grows when it follows the
    // last day done, and the day's diamonds are counted (the caller pays them). The diamonds;
    // 0 when it was done before.
    int CompleteDailyDay(const CivilDate& date, const DailyReward& reward);

private:
    // Success when price × amount may be paid now; Cancel (logged) or NotEnoughMoney when not.
    BuyResult CheckPayment(int price, int amount) const;
};
BF_JSON_RECORD(UserData, version, gems_owned, skin_block_using, item_owned, diamond_upgrade_using, diamond_upgrade_unlocked,
               total_gem_acquired, total_time_played, total_boosters_used, game_level, game_level_source_id, game_mode_current,
               highscore_arcade, save_game, save_games, preferences, games_finished, interstitials_today, interstitials_day,
               interstitial_last_shown, daily_days, daily_streak, daily_streak_best, daily_last_done, statistics)

}  // namespace bf
