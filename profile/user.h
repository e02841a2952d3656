// The process-wide owner of the profile: loads it from the preference store on first use,
// saves it on request as one compact JSON document under "USER_DATA", and adds diamonds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/const.h"
#include "platform/runtime/callback_list.h"
#include "profile/user_data.h"

namespace bf {

class BlockSkinData;
class BoosterItem;
class ItemBlockData;
class ShopItemData;

class User {
public:
    static inline const std::string kPrefKey = "USER_DATA";

    using BuyItemDelegate = CallbackList<void(int itemId, int newAmount)>;
    using CollectBlockDelegate = CallbackList<void(const ItemBlockData& itemBlock, bool isGivingBooster)>;

    // The profile in memory; the first use loads it.
    static UserData& data();

    static inline BuyItemDelegate handleOnBuyItem;
    static inline CollectBlockDelegate onCollectBlock;
    static inline Const::CallbackParamInt callbackOnAddGem;        // new gems_owned
    static inline Const::CallbackParamInt callbackOnAddGemIngame;  // diamonds of the current game

    // Reads "USER_DATA". None: a fresh profile, saved at once. A document that cannot be parsed
    // or does not fit is kept aside (a file beside the preference store), logged, and a fresh
    // profile starts; the stored text is never overwritten before it is kept.
    static void Load();
    // Reads a profile document as Load does (strictly; counters below their floor raised), into
    // `out`; false with the reason when it cannot be read. The stored profile is not touched.
    static bool ReadDocument(const std::string& text, UserData& out, std::string& problem);
    // Stamps the version, stores the document and hands the store to its writer thread; waits
    // while saves are held (below).
    static void Save();
    static std::string DataToString();

    static void AddGems(int gem);
    // Diamonds picked up on the board: the wallet, the current game and the lifetime counter.
    static void AddGemsIngame(int gem);

    // What the player pays for or earns: each is one operation that ends in exactly one save.
    // Pays for `amount` units of a shop entry (for an upgrade, the level) and grants them;
    // saved when it succeeds.
    static Const::BuyResult Purchase(const ShopItemData& item, int amount);
    // Pays for a skin and wears it.
    static Const::BuyResult PurchaseSkin(const BlockSkinData& skin);
    // Wears a skin the player owns; false, and nothing saved, when it is not owned.
    static bool ChooseSkin(const BlockSkinData& skin);
    // One use of a booster: one fewer owned, one more used, and its cooldown in the current game.
    static void UseBooster(const BoosterItem& booster);
    // Diamonds a watched video pays.
    static void CollectReward(int gems);
    // One cleared block's energy reached its booster: counted towards the colour's booster,
    // which it may grant (UserData::CollectColorBlock).
    static void CollectEnergy(BlockColor color);
    // The current game ends, lost or won: it can no longer be continued, its time joins the
    // lifetime total, it counts as finished, and a won level moves the profile to the next one.
    static void EndGame(bool won);
    // The daily game of `date` reached its target: the day is done, its streak counted and its
    // diamonds paid, once (UserData::CompleteDailyDay). The diamonds paid; 0 when done before.
    // Reached at a turn's end, it is saved by that turn's own save, like the game's diamonds.
    static int CompleteDailyDay(const CivilDate& date);
    // A full-screen ad shown on the local date `today` at `at` (seconds since 1970), for the ad
    // promise: saved at once, so the time between two holds across a restart right after one.
    static void CountInterstitialShown(const std::string& today, std::int64_t at);

    // The load's repair for a profile from elsewhere: counters below their floor (a negative
    // diamond count) raised to it, each change named.
    static std::vector<std::string> RaiseCountersToFloor(UserData& profile);
    // Replaces the profile with progress moved from another device (PortableSave): the current
    // document is kept aside first, the way an unreadable one is, this device's own fields stay,
    // and the result is saved. Returns where the old document is kept.
    static std::string AdoptMoved(UserData moved);

    // While the game's records are half changed (a board animation runs) a save waits; letting
    // go writes a save that waited. The game-play screen holds them exactly while it animates.
    static void HoldSaves(bool hold);
    static bool SaveWaiting();

    struct LoadReport {
        bool fresh = false;        // a new profile was made
        bool setAside = false;     // the stored text was unreadable and kept elsewhere
        std::string setAsideWhere; // the file, or "preference key NAME" (also when repaired)
        std::string problem;       // why it could not be read
        std::vector<std::string> repaired;  // values raised to their floor ("gems_owned -5 -> 0")
    };
    static const LoadReport& LastLoad();

private:
    static void LoadDocument();
};

}  // namespace bf
