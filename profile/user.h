// The process-wide owner of the profile: loads it from the preference store on first use,
// saves it on request as one compact JSON document under "USER_DATA", and adds diamonds.
#pragma once

#include <string>
#include <vector>

#include "base/const.h"
#include "platform/runtime/callback_list.h"
#include "profile/user_data.h"

namespace bf {

class ItemBlockData;

// The mapper's float conversions (a 64-bit shortest text with a fraction or an exponent, read
// back narrowed) are built into the platform's JSON mapper; this is the one place that
// vouches for them before the profile and the spawn patterns are read. Once per process.
class JsonMapperSetup {
public:
    static void Initialize();
    static bool IsInitialized();
};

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
    // Stamps the version, stores the document and hands the store to its writer thread.
    static void Save();
    static std::string DataToString();

    static void AddGems(int gem);
    // Diamonds picked up on the board: the wallet, the current game and the lifetime counter.
    static void AddGemsIngame(int gem);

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
