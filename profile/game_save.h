// One game in progress: the board cells, the held pieces and the rest of the batch, the score
// and counters, booster cooldowns, used rewards, collect progress and the shuffle's state. The
// profile owns one per mode; the board, generator and booster bar work on its objects in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/piece_data.h"
#include "base/tile_data.h"
#include "platform/storage/json_mapper.h"
#include "platform/storage/ordered_dict.h"
#include "profile/turn_history.h"

namespace bf {

// Which rewarded videos were taken, per booster item id (0 where no booster is concerned).
struct RewardAvailable {
    enum class Type : int32_t { NoDiamond = 1, Cooldown = 2, SecondChance = 3 };

    OrderedDict<std::string, int> rewarded_times;
};
BF_JSON_RECORD(RewardAvailable, rewarded_times)

class GameSave {
public:
    static constexpr int kHoldCapacity = 3;

    int board_width = 0;
    int board_height = 0;
    int score = 0;
    int gems_acquired = 0;
    bool is_completed = false;
    std::vector<PieceRef> pieces_holding;  // one per slot, null for an empty slot
    std::vector<PieceRef> batch_pieces;    // the rest of the batch, in dealing order
    OrderedDict<std::string, int> booster_cooldowns;
    OrderedDict<std::string, RewardAvailable> reward_available;
    float time_played = 0;
    int moves_number = 0;
    int turn_until_next_killbomb = 0;
    std::vector<int> collect_blocks_objectives;  // blocks still to collect, entry k for colour k + 1
    std::vector<int> collected_blocks;           // blocks cleared, entry k for colour value k
    int seed_piece = -1;
    int seed_piece_step = 0;
    std::vector<TileRef> board;  // cell (x, y) is entry y × board_height + x
    // Fresh pieces dealt so far: a daily game decorates piece k from its date's seed and k.
    int pieces_dealt = 0;
    // The local date a daily game was dealt for ("2024-05-01"); empty in the other modes.
    std::string daily_date;
    TurnHistory last_turns;  // the last few drops, for the loss review

    // As read from a document: empty lists and maps, no seed yet.
    GameSave() = default;
    // A new game: empty cells, three empty slots, five zeros in both colour lists.
    GameSave(int boardWidth, int boardHeight);

    GameSave(const GameSave&) = delete;
    GameSave& operator=(const GameSave&) = delete;
    GameSave(GameSave&&) = default;
    GameSave& operator=(GameSave&&) = default;

    // The board as [x][y] over the very cell objects of `board`; built on first use.
    TileGrid& GetBoard();

    int GetCooldown(int boosterId);
    int SetCooldown(int boosterId, int value);

    bool CanReward(RewardAvailable::Type type, int boosterId);
    void OnReward(RewardAvailable::Type type, int boosterId);

    // A stage's collect objective (blocks to clear per colour, Red first) becomes the targets.
    void SetupCollectTargets(const OrderedDict<BlockColor, int>& collectTargets);
    // Counts a cleared block; returns what is still to collect of that colour.
    int OnCollectBlock(BlockColor blockColor);

    // Whether a record read from a document can be played: a square board whose cell list
    // matches its size, and no missing cell or block record. `why` says what is wrong.
    bool Fits(std::string* why) const;

private:
    TileGrid savedBoard2D;
};
BF_JSON_RECORD(GameSave, board_width, board_height, score, gems_acquired, is_completed, pieces_holding, batch_pieces,
               booster_cooldowns, reward_available, time_played, moves_number, turn_until_next_killbomb,
               collect_blocks_objectives, collected_blocks, seed_piece, seed_piece_step, board, pieces_dealt, daily_date,
               last_turns)

}  // namespace bf
