/*
 * Keeps the player's saved state consistent: item counts, purchases, upgrades, skins, colour
 * counters, saved games and the daily challenge. Dictionaries are keyed by text (an item id, a
 * mode number or a date); GetItem and GetUpgradeSaveData add an entry when none is there, while
 * the const lookups leave the document alone. Paid purchases go through CheckPayment and the
 * price-and-amount BuyItem, and goods are granted only after that returns Success. For a daily
 * date, NewDailyGame counts the game, RecordDailyGame keeps the best score, and CompleteDailyDay
 * moves the streak and fixes the reward.
 */
#include "profile/user_data.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/log.h"
#include "platform/runtime/math.h"
#include "profile/daily_challenge.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"

namespace bf {

// The amounts are added to whatever is owned already, so a second call would grant everything
// again.
void UserData::Init() {
    AddItem(Const::DEFAULT_GEM_SKIN_ID, 1);
    AddItem(11, 3);
    AddItem(12, 5);
    AddItem(13, 3);
    AddItem(14, 5);
}

// The reference points at the stored entry, so callers change the saved amount directly. The
// search comes first because Set would replace an existing entry with an empty one.
ItemSaveData& UserData::GetItem(int id) {
    const std::string key = std::to_string(id);
    if (ItemSaveData* found = item_owned.Find(key)) return *found;
    return item_owned.Set(key, ItemSaveData(id));
}

// Listeners get the new total, not the amount added, and hear of every grant made here, whether
// bought or given.
void UserData::AddItem(int id, int amount) {
    ItemSaveData& item = GetItem(id);
    item.owned_amount = SaturatingAdd(item.owned_amount, amount);
    if (User::handleOnBuyItem) User::handleOnBuyItem.Invoke(id, item.owned_amount);
}

bool UserData::Owns(int id) const {
    const ItemSaveData* owned = item_owned.Find(std::to_string(id));
    return owned && owned->owned_amount > 0;
}

void UserData::CountFinishedGame() { games_finished = SaturatingAdd(games_finished, 1); }

// The stored day decides whether the count goes on: with 3 shown on "2024-05-01", the next one on
// "2024-05-02" clears the count and leaves it at 1.
void UserData::CountInterstitialShown(const std::string& today, std::int64_t at) {
    if (today != interstitials_day) {
        interstitials_day = today;
        interstitials_today = 0;
    }
    interstitials_today = SaturatingAdd(interstitials_today, 1);
    interstitial_last_shown = at;
}

void UserData::UseItem(const ItemMetaData& item) {
    ItemSaveData& owned = GetItem(item.id);
    // The count stops at 0, but the use is still added to the lifetime total and reported.
    if (owned.owned_amount > 0) owned.owned_amount -= 1;
    int& used = total_boosters_used[std::to_string(item.id)];
    used = SaturatingAdd(used, 1);
    AnalyticsManager::SetUserProperties("total_item_" + std::to_string(item.id) + "_used", std::to_string(used));
}

UserData::BuyResult UserData::CheckPayment(int price, int amount) const {
    // Nothing is sold for nothing: a zero or negative total (a missing price, a negative amount)
    // would hand the item out free or even pay the player.
    if (price <= 0 || amount <= 0) {
        Log::Error("Profile: a purchase of {0} x {1} diamonds refused; nothing bought", amount, price);
        return BuyResult::Cancel;
    }
    // The product is taken in 64 bits: 50000 x 50000 is 2500000000, which an int cannot hold, and
    // a wrapped total could look affordable.
    return gems_owned < static_cast<long long>(price) * amount ? BuyResult::NotEnoughMoney : BuyResult::Success;
}

UserData::BuyResult UserData::BuyItem(int price, int amount) {
    const BuyResult result = CheckPayment(price, amount);
    // Success means the total is at most gems_owned, so the negated product fits an int again. The
    // charge is a negative gain passed to User::AddGems; gems_owned is not written here.
    if (result == BuyResult::Success) User::AddGems(static_cast<int>(-static_cast<long long>(price) * amount));
    return result;
}

bool UserData::CanHold(const ShopBundleItemData& bundle, int amount) const {
    constexpr long long most = std::numeric_limits<int>::max();
    // Diamonds are judged after the price is taken off, so a bundle that both costs and grants
    // them needs room only for the difference.
    const long long paid = static_cast<long long>(bundle.price) * amount;
    // Had once or not at all ("No ads"): one unit, and only while it is not owned.
    if (bundle.buyOnceOnly) {
        const ItemMetaData* main = bundle.GetMainItem();
        // A bundle without a main item has no ownership to check, so only the single-unit rule
        // applies to it.
        if (amount != 1 || (main && Owns(main->id))) return false;
    }
    for (const Payout& payout : bundle.payouts) {
        if (payout.type == PayoutType::Diamond && gems_owned - paid + payout.Granted(amount) > most) return false;
        // Other payout kinds, and item payouts that name no item, have no count to overflow.
        if (payout.type != PayoutType::Item || !payout.item) continue;
        // Find is used instead of GetItem because a mere check must not add entries; an item with
        // no entry counts as 0.
        const ItemSaveData* owned = item_owned.Find(std::to_string(payout.item->id));
        if ((owned ? owned->owned_amount : 0) + payout.Granted(amount) > most) return false;
    }
    return true;
}

// The order of checks decides which answer the player gets: a bad price or amount first, then no
// room or already owned, then too few diamonds. OnPurchaseComplete runs last, once the payment has
// gone through.
UserData::BuyResult UserData::BuyItem(const ShopBundleItemData& item, int amount) {
    const BuyResult payment = CheckPayment(item.price, amount);
    if (payment == BuyResult::Cancel) return payment;
    // Refused before paying: a count that cannot take the grant would keep the diamonds and add
    // nothing. Said first, short of diamonds or not: "No ads" owned is owned.
    if (!CanHold(item, amount)) {
        Log::Warning("Profile: {0} x {1} would not fit the counts; nothing bought", amount, item.assetName);
        return BuyResult::MaxAmountReached;
    }
    if (payment != BuyResult::Success) return payment;
    const BuyResult result = BuyItem(item.price, amount);
    if (result == BuyResult::Success) item.OnPurchaseComplete(amount);
    return result;
}

// A missing entry starts at 1, not 0, because owned_amount holds a level here and the first level
// needs no purchase.
ItemSaveData& UserData::GetUpgradeSaveData(int id) {
    const std::string key = std::to_string(id);
    if (ItemSaveData* found = diamond_upgrade_unlocked.Find(key)) return *found;
    ItemSaveData entry(id);
    entry.owned_amount = 1;
    return diamond_upgrade_unlocked.Set(key, entry);
}

int UserData::GetCurrentBlockUpgradeLevel(int id) { return GetUpgradeSaveData(id).owned_amount; }

bool UserData::CheckUpgradeUnlock(const BlockUpgradeData& upgrade, int level) {
    // With level 1 owned, level 2 passes (1 >= 1) and level 3 does not (1 >= 2 is false).
    return GetUpgradeSaveData(upgrade.id).owned_amount >= level - 1;
}

UserData::BuyResult UserData::BuyUpgrade(const ShopUpgradeData& upgrade, int buyLevel) {
    if (!upgrade.blockUpgradeData) {
        Log::Error("Profile: shop upgrade {} names no block upgrade; nothing bought", upgrade.assetName);
        return BuyResult::Cancel;
    }
    ItemSaveData& entry = GetUpgradeSaveData(upgrade.blockUpgradeData->id);
    // Levels at or below the owned one are refused before any payment, so buying cannot lower a
    // level or charge for it twice.
    if (entry.owned_amount >= buyLevel) return BuyResult::MaxAmountReached;
    const BuyResult result = BuyItem(upgrade.GetPrice(buyLevel), 1);
    if (result == BuyResult::Success) {
        entry.owned_amount = buyLevel;
        Log::Info("bought level {}", buyLevel);
    }
    return result;
}

UserData::BuyResult UserData::BuySkin(const BlockSkinData& skin) {
    ItemSaveData& owned = GetItem(skin.id);
    // This test comes before the price is looked at, so an owned skin is neither paid for nor
    // given again.
    if (owned.owned_amount != 0) return BuyResult::MaxAmountReached;
    const ShopItemData* shop = skin.ShopItemData();
    if (!shop) {
        Log::Error("Profile: skin {} has no shop definition; nothing bought", skin.id);
        return BuyResult::Cancel;
    }
    // A skin priced 0 is a gift (the colour-blind one): it is given, no payment is made.
    const BuyResult result = shop->price == 0 ? BuyResult::Success : BuyItem(shop->price, 1);
    if (result == BuyResult::Success) {
        owned.owned_amount = 1;
        Log::Info("bought skin {0}", skin.id);
    }
    return result;
}

void UserData::UseSkin(const BlockSkinData& skin) {
    // A skin that is not owned is ignored and the one in use stays.
    if (GetItem(skin.id).owned_amount > 0) skin_block_using = skin.id;
}

void UserData::CollectColorBlock(BlockColor color, int amount) {
    const ItemBlockData* itemBlock = ReferenceManager::Instance().GetBlockItem(color);
    if (!itemBlock) {
        Log::Error("Profile: no colour counter for colour {}; {} blocks not counted", static_cast<int>(color), amount);
        return;
    }
    ItemSaveData& counter = GetItem(itemBlock->id);
    // Looking creates the booster's entry with amount 0, even when this call grants none.
    if (itemBlock->boosterReward) GetItem(itemBlock->boosterReward->id);
    counter.owned_amount = SaturatingAdd(counter.owned_amount, amount);
    bool isGivingBooster = false;
    // Only one requirement is taken off per call and the rest carries over: with 50 required, 45 +
    // 10 gives one booster and leaves 5, while 45 + 120 gives one and leaves 115 for the next
    // call. Without a booster reward the counter keeps its full amount.
    if (itemBlock->requireAmount > 0 && counter.owned_amount >= itemBlock->requireAmount) {
        if (itemBlock->boosterReward) {
            counter.owned_amount -= itemBlock->requireAmount;
            AddItem(itemBlock->boosterReward->id, 1);
            AnalyticsManager::LogEvent("Playgame_GetBonusBooster_" + std::to_string(itemBlock->boosterReward->id));
            isGivingBooster = true;
        } else {
            Log::Error("Profile: colour counter {} has no booster reward", itemBlock->id);
        }
    }
    // Listeners are told of every counted call, with the flag set only when a booster was granted
    // just now.
    if (User::onCollectBlock) User::onCollectBlock.Invoke(*itemBlock, isGivingBooster);
}

void UserData::NewGame(int boardWidth, int boardHeight, GameMode gameMode) {
    game_mode_current = gameMode;
    // The old save has to be read before Set below replaces it, or its playing time would be lost.
    if (const auto* replaced = save_games.Find(GetGameModeKey(gameMode)); replaced && *replaced && !(*replaced)->is_completed)
        total_time_played += (*replaced)->time_played;
    save_games.Set(GetGameModeKey(gameMode), std::make_shared<GameSave>(boardWidth, boardHeight));
}

// The enum's number is what the document stores, so renumbering GameMode would attach existing
// saves to other modes.
std::string UserData::GetGameModeKey(GameMode gameMode) { return std::to_string(static_cast<int>(gameMode)); }

GameSave* UserData::GetSave(GameMode gameMode) { return save_games[GetGameModeKey(gameMode)].get(); }

GameSave* UserData::GetCurrentSave() { return GetSave(game_mode_current); }

const GameSave* UserData::FindCurrentSave() const {
    const auto* found = save_games.Find(GetGameModeKey(game_mode_current));
    return found ? found->get() : nullptr;
}

bool UserData::HasSave() {
    const GameSave* save = GetCurrentSave();
    return save && !save->is_completed;
}

bool UserData::HasSave(GameMode gameMode) {
    // The legacy save takes the Arcade slot, replacing what is there, and is then cleared so that
    // the move happens once. A completed legacy save is left where it is.
    if (save_game && !save_game->is_completed) {
        save_games.Set(GetGameModeKey(GameMode::Arcade), save_game);
        save_game.reset();
    }
    const auto* found = save_games.Find(GetGameModeKey(gameMode));
    return found && *found && !(*found)->is_completed;
}

void UserData::SetGameLevelID(int id) {
    game_level = id;
    game_level_source_id = id;
}

// ---- The daily challenge ---------------------------------------------------------------

int DailyReward::For(int streak) const {
    // The first day earns no bonus and negative settings count as 0. With 20 diamonds, 5 per day
    // and a limit of 30, a streak of 4 pays 20 + 15 = 35, and a streak of 10 pays 20 + 30 = 50
    // because its 45 is capped. The 64-bit product is capped before the cast, so it fits an int.
    const std::int64_t bonus = static_cast<std::int64_t>(std::max(streak - 1, 0)) * std::max(streakBonusPerDay, 0);
    return SaturatingAdd(std::max(diamonds, 0), static_cast<int>(std::min<std::int64_t>(bonus, std::max(streakBonusMost, 0))));
}

const DailyDayRecord* UserData::FindDailyDay(const CivilDate& date) const { return daily_days.Find(date.Text()); }

bool UserData::DailyDone(const CivilDate& date) const {
    const DailyDayRecord* day = FindDailyDay(date);
    return day && day->done;
}

int UserData::DailyBest(const CivilDate& date) const {
    const DailyDayRecord* day = FindDailyDay(date);
    int best = day ? day->best : 0;
    const auto* found = save_games.Find(GetGameModeKey(GameMode::Daily));
    // The running game's score may not be in the date's record yet, so the higher of the two is
    // taken.
    if (found && *found && (*found)->daily_date == date.Text()) best = std::max(best, (*found)->score);
    return best;
}

int UserData::DailyStreakOn(const CivilDate& today) const {
    const auto last = CivilDate::Parse(daily_last_done);
    if (!last) return 0;
    // With "2024-05-01" done last, the streak still stands on 2 May and reads 0 from 3 May. The
    // stored number is not cleared here; the next completed day restarts it.
    return *last >= today.AddDays(-1) ? daily_streak : 0;
}

int UserData::DailyRewardOf(const CivilDate& date, const DailyReward& reward) const {
    // A finished day reports the amount stored with it, so later changes to the streak or the
    // reward settings do not alter it.
    if (const DailyDayRecord* day = FindDailyDay(date); day && day->done) return day->reward;
    const auto last = CivilDate::Parse(daily_last_done);
    // The streak it would make: one more after yesterday, the same run after a later day (a clock
    // set back), else a new one.
    const int streak = !last ? 1 : *last == date.AddDays(-1) ? daily_streak + 1 : *last > date ? daily_streak : 1;
    return reward.For(streak);
}

int UserData::BestFor(const GameSave* save) const {
    // The save's date tells the kinds of game apart: no save, or one without a valid date, is
    // measured against the Arcade best.
    const auto date = save ? CivilDate::Parse(save->daily_date) : std::nullopt;
    if (!date) return highscore_arcade;
    const DailyDayRecord* day = FindDailyDay(*date);
    return day ? day->best : 0;
}

GameSave* UserData::DailySaveOf(const CivilDate& date) {
    auto* found = save_games.Find(GetGameModeKey(GameMode::Daily));
    // A daily game left over from another date does not match. A completed game of this date does,
    // so callers test is_completed themselves.
    return found && *found && (*found)->daily_date == date.Text() ? found->get() : nullptr;
}

void UserData::NewDailyGame(int boardWidth, int boardHeight, const CivilDate& date) {
    // The replaced game's score goes to the date it was dealt for, which may not be the new date;
    // this must happen before Set drops that save.
    if (auto* old = save_games.Find(GetGameModeKey(GameMode::Daily)); old && *old) RecordDailyGame(**old);
    game_mode_current = GameMode::Daily;
    auto save = std::make_shared<GameSave>(boardWidth, boardHeight);
    save->daily_date = date.Text();
    save->seed_piece = DailyChallenge::Seed(date);
    const std::vector<TileData> cells = DailyChallenge::Board(date, boardWidth, boardHeight);
    // Tile contents are copied into the tiles the save already has, and the loop stops at the
    // shorter of the two lists.
    for (std::size_t i = 0; i < cells.size() && i < save->board.size(); ++i) *save->board[i] = cells[i];
    save_games.Set(GetGameModeKey(GameMode::Daily), std::move(save));
    DailyDayRecord& day = daily_days[date.Text()];
    day.games = SaturatingAdd(day.games, 1);
}

void UserData::RecordDailyGame(const GameSave& save) {
    if (!CivilDate::Parse(save.daily_date)) return;  // not a daily game
    DailyDayRecord& day = daily_days[save.daily_date];
    // The best only rises, so recording the same game twice changes nothing.
    day.best = std::max(day.best, save.score);
}

int UserData::CompleteDailyDay(const CivilDate& date, const DailyReward& reward) {
    DailyDayRecord& day = daily_days[date.Text()];
    // The done flag keeps a date from being paid twice: later calls return 0 and leave the streak
    // alone.
    if (day.done) return 0;
    day.done = true;
    const auto last = CivilDate::Parse(daily_last_done);
    // A date before the last one done (the clock set back) is done and paid, but neither breaks
    // nor lengthens the streak.
    if (!last || date > *last) {
        // With a streak of 3 ending on 1 May, finishing 2 May makes it 4, while finishing 5 May
        // starts again at 1.
        daily_streak = last && *last == date.AddDays(-1) ? SaturatingAdd(daily_streak, 1) : 1;
        daily_last_done = date.Text();
        daily_streak_best = std::max(daily_streak_best, daily_streak);
    }
    // This comes after the streak update so that today's completion counts towards its own bonus.
    // The amount is stored for DailyRewardOf to show later.
    day.reward = reward.For(DailyStreakOn(date));
    return day.reward;
}

}  // namespace bf
