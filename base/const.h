// The game's shared vocabulary: enumerations (their integer values are the save format), the
// game-state flags and the static table of rule constants with the callback-list shapes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/callback_list.h"
#include "platform/runtime/math.h"

namespace bf {

enum class BlockColor : int32_t { Unset = 0, Red = 1, Green = 2, Blue = 3, Yellow = 4, Diamond = 5 };
enum class BlockType : int32_t { None = 0, Normal = 1, Gem = 2, KillBomb = 3 };
enum class BlockModifier : int32_t { None = 0, Frozen = 1 };
enum class BoosterType : int32_t { None = 0, Bomb = 1, Rotate = 2, Refresh = 3, CrossThunder = 4 };
enum class PieceDifficulty : int32_t { Easy = 0, Normal = 1, Hard = 2 };
enum class GameMode : int32_t { Level = 1, Arcade = 2, Daily = 3 };
enum class Orientation : int32_t { Up = 0, Right = 1, Down = 2, Left = 3 };

// Bit flags held by the game-play controller. Tests are bit tests, except where the whole value
// is compared with Lost or Win.
enum class GameState : int32_t {
    Unset = 0,
    Pause = 1,  // declared; pausing clears Playing instead
    Playing = 2,
    Lost = 4,
    WaitForAnim = 8,
    DontAddScore = 16,
    Win = 32,
    PlayingFirstTutorial = 18,  // Playing + DontAddScore
    Playing_CantMove = 10,      // Playing + WaitForAnim
};

constexpr GameState operator|(GameState a, GameState b) { return GameState(int32_t(a) | int32_t(b)); }
constexpr GameState operator&(GameState a, GameState b) { return GameState(int32_t(a) & int32_t(b)); }
constexpr GameState operator~(GameState a) { return GameState(~int32_t(a)); }
constexpr bool HasFlag(GameState state, GameState flag) { return (int32_t(state) & int32_t(flag)) == int32_t(flag); }

struct Const {
    enum class BuyResult : int32_t { Cancel = 0, Success = 1, MaxAmountReached = 2, NotEnoughMoney = 3 };

    using CallbackParamInt = CallbackList<void(int)>;
    using NoParamDelegate = CallbackList<void()>;
    using ParamBoolDelegate = CallbackList<void(bool)>;
    using ReturnBoolDelegate = CallbackList<bool()>;

    static constexpr int VERSION_CODE = 4;
    static constexpr int SAVE_VERSION_CODE = 5;
    static constexpr int PIECE_MAX_WIDTH = 5;
    static constexpr int PIECE_MAX_HEIGHT = 5;
    static inline const std::string SORT_LAYER_BOARD = "Board";
    static constexpr int SCORE_PLACE_BLOCK = 1;
    static constexpr int DEFAULT_GEM_VALUE = 10;
    static inline const float DEFAULT_GEM_CHANCE = 0.025f;
    static constexpr int WATCH_AD_BONUS_GEM = 15;
    static constexpr int ITEM_GEM_ID = 31;
    static constexpr int DEFAULT_BOOSTER_COOLDOWN = 5;
    static constexpr int STEP_ANGLE = 90;
    static constexpr int SCORE_TO_SPAWN_KILLBOMB = 1000;
    static constexpr int LEVEL_BEGIN_RANDOM_ROTATE_PIECE = 20;
    static constexpr int MAX_LEVEL = 50;
    static constexpr int SCORE_BEGIN_RANDOM_ROTATE_PIECE = 1000;
    static constexpr int DEFAULT_GEM_SKIN_ID = 100;
    static constexpr float DRAG_THRESHOLD = 15.0f;
    static inline const Vector3 DRAG_OFFSET_VERTICAL{0, 1.5f, 0};
    static constexpr int DRAG_GUIDE_TWEEN_ID = 69;

    // Per-build values: settings with these defaults (see docs/settings.md).
    static std::string GAMEID();
    static std::string FEEDBACK_MAIL();
    static std::string PLAY_STORE_URL();
    static std::string PLAY_STORE_APP_URL();

    static inline const std::string SFX_BREAK_GLASS = "BrokeGems";
    static inline const std::string SFX_CLEAR_1 = "Star_win_01";
    static inline const std::string SFX_CLEAR_2 = "Star_win_02";
    static inline const std::string SFX_CLEAR_3 = "Star_win_03";
    static inline const std::string SFX_DEAL_PIECES = "deal_pieces";
    static inline const std::string BGM_MAIN = "Mainbackground2";
    static inline const std::string BGM_GAME = "gameplay_01";
    static inline const std::string DIAMOND_EMOJI = "<sprite=\"diamond\" index=0>";
    static inline const std::string ADS_REWARD_EMOJI = "<sprite=\"ads\" index=0>";
    static inline const std::string RMCF_PIECE_SPAWN_PATT = "piece_spawn_pattern";
    static inline const std::string RMCF_SHOW_SPLASH_INTER = "show_splash_interstitial";
    static inline const std::string RMCF_ADS_PRIORITY = "ads_priority";
    // The ad promise (docs/fair_play.md): each off at 0, its default.
    static inline const std::string RMCF_ADS_FREE_FIRST_GAMES = "ads_free_first_games";
    static inline const std::string RMCF_ADS_MIN_INTERVAL = "ads_min_interval_seconds";
    static inline const std::string RMCF_ADS_END_SCREEN_GRACE = "ads_end_screen_grace_seconds";
    static inline const std::string PATH_SHOP_DATA = "ShopData";
    static inline const std::string PREF_SHOW_ON_OPEN = "SHOW_ON_OPEN";
    static inline const std::string PREF_OPEN_COUNT = "OPEN_COUNT";
    static inline const std::string PREF_UNIQUE_DAYS_USED = "UNIQUE_DAYS_USED";
    static inline const std::string PREF_DAYS_USED = "DAYS_USED";
    static inline const std::string PREF_LAST_OPEN_TIME = "LAST_OPEN";
    static inline const std::string PREF_LEVEL_AUTHOR = "LEVEL_AUTHOR_NAME";
    // Plain text: a notification is drawn by the system, which knows no rich-text tags.
    static inline const std::string NOTI_TITLE = "Brightfold \U0001F48E\U0001F48E\U0001F48E";
    static constexpr int NOTI_REPEAT_ID_MORNING = 10000;
    static constexpr int NOTI_REPEAT_ID_NIGHT = 10001;
    static constexpr int NOTI_UNFINISH_GAME_REMINDER = 10003;
    static inline const std::string BLOCK_SKIN_RES_PATH = "BlockSkins";

    // Defined and used by no rule.
    static constexpr int BONUS_GEM_2_ROWS = 2;
    static constexpr int BONUS_GEM_3_MORE_ROWS = 5;
    static inline const std::string WATCH_ADS_CONFIRM_TEXT = "Watch " + ADS_REWARD_EMOJI;

    // Adds `value` clockwise quarter turns to `current` (truncating remainder, as the save
    // format always had it), stores and returns the result.
    static Orientation Rotate(Orientation& current, int value) {
        current = static_cast<Orientation>((static_cast<int>(current) + value) % 4);
        return current;
    }
};

}  // namespace bf
