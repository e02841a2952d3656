/*
 * Keeps the state of one game and decides whether a stored one can be continued. The flat cell
 * list is what gets saved, while GetBoard lays an [x][y] view over the same shared cells, so a
 * change through either is seen in both. A record read from a document should pass Fits before
 * play. Cooldowns and rewards are stored under ids written as text.
 */
#include "profile/game_save.h"

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/log.h"
#include "platform/runtime/math.h"
#include "services/analytics/analytics_manager.h"

namespace bf {
namespace {

constexpr int kColourSlots = 5;
// The only board the game makes (the game-play screen's); a saved game on any other cannot be
// continued: 0 x 0 or 1 x 1 would lose at once.
constexpr int kBoardSide = 10;

}  // namespace

// The held slots start as null pieces. A width or height of zero or less gives an empty cell list.
GameSave::GameSave(int boardWidth, int boardHeight)
    : board_width(boardWidth),
      board_height(boardHeight),
      pieces_holding(kHoldCapacity),
      collect_blocks_objectives(kColourSlots, 0),
      collected_blocks(kColourSlots, 0) {
    const int count = boardWidth > 0 && boardHeight > 0 ? boardWidth * boardHeight : 0;
    board.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) board.push_back(std::make_shared<TileData>());
}

TileGrid& GameSave::GetBoard() {
    // The view is built once and then reused, so a cell object swapped in the flat list afterwards
    // does not reach it; change the cells in place.
    if (!savedBoard2D.empty()) return savedBoard2D;
    const int width = std::max(board_width, 0);
    const int height = std::max(board_height, 0);
    // A record made in code may be short of cells; the view never reads past the list.
    const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (board.size() < needed) {
        Log::Error("Saved game: the board holds {} cells for {} x {}; empty cells added", board.size(), width, height);
        while (board.size() < needed) board.push_back(std::make_shared<TileData>());
    }
    savedBoard2D.assign(static_cast<std::size_t>(width), std::vector<TileRef>(static_cast<std::size_t>(height)));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // On a 10 x 10 board, cell (3, 2) is entry 2 × 10 + 3 = 23. A null entry is filled in
            // the flat list too, so both sides share the new cell.
            auto& cell = board[static_cast<std::size_t>(y * height + x)];
            if (!cell) cell = std::make_shared<TileData>();
            savedBoard2D[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = cell;
        }
    }
    return savedBoard2D;
}

// Asking for an id without an entry adds one to the saved map.
int GameSave::GetCooldown(int boosterId) { return booster_cooldowns[std::to_string(boosterId)]; }

int GameSave::SetCooldown(int boosterId, int value) { return booster_cooldowns[std::to_string(boosterId)] = value; }

// A reward can be taken while its count is 0. OnReward sets the count to 1, which blocks that type
// and booster pair for the rest of this game.
bool GameSave::CanReward(RewardAvailable::Type type, int boosterId) {
    auto& reward = reward_available[std::to_string(static_cast<int>(type))];
    return reward.rewarded_times[std::to_string(boosterId)] == 0;
}

void GameSave::OnReward(RewardAvailable::Type type, int boosterId) {
    CanReward(type, boosterId);
    reward_available[std::to_string(static_cast<int>(type))].rewarded_times[std::to_string(boosterId)] = 1;
}

// Targets fill the slots in the order the dictionary lists them, so that order must follow the
// colours. Slots beyond the given targets keep their old values.
void GameSave::SetupCollectTargets(const OrderedDict<BlockColor, int>& collectTargets) {
    std::size_t k = 0;
    for (const auto& [color, count] : collectTargets) {
        (void)color;
        if (collect_blocks_objectives.size() <= k) collect_blocks_objectives.resize(k + 1, 0);
        collect_blocks_objectives[k] = count;
        ++k;
    }
}

int GameSave::OnCollectBlock(BlockColor blockColor) {
    // The two lists are indexed differently: colour value 2 raises collected_blocks[2] but lowers
    // collect_blocks_objectives[1]. A value without an objective slot is reported and returns 0.
    const int value = static_cast<int>(blockColor);
    if (value >= 0 && value < static_cast<int>(collected_blocks.size())) {
        int& collected = collected_blocks[static_cast<std::size_t>(value)];
        collected = SaturatingAdd(collected, 1);
    }
    const int k = value - 1;
    if (k < 0 || k >= static_cast<int>(collect_blocks_objectives.size())) {
        AnalyticsManager::LogException(std::out_of_range("collected block index out of range"));
        return 0;
    }
    int& left = collect_blocks_objectives[static_cast<std::size_t>(k)];
    // A colour already finished stays at 0 when more of its blocks are cleared.
    if (left > 0) --left;
    return left;
}

bool GameSave::Fits(std::string* why) const {
    auto fail = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    // A finished game is never continued, and an old one may hold no board at all.
    if (!is_completed && (board_width != kBoardSide || board_height != kBoardSide))
        return fail("board " + std::to_string(board_width) + " x " + std::to_string(board_height) + " is not the game's " +
                    std::to_string(kBoardSide) + " x " + std::to_string(kBoardSide));
    if (board_width < 0 || board_height < 0 || board_width > kBoardSide || board_height > kBoardSide || board_width != board_height)
        return fail("board size " + std::to_string(board_width) + " x " + std::to_string(board_height) + " is out of range");
    // The side limits are checked before this line, so the product is at most 100 and cannot
    // overflow or go negative.
    if (board.size() != static_cast<std::size_t>(board_width * board_height))
        return fail("board holds " + std::to_string(board.size()) + " cells for " + std::to_string(board_width) + " x " +
                    std::to_string(board_height));
    for (std::size_t i = 0; i < board.size(); ++i)
        if (!board[i]) return fail("board[" + std::to_string(i) + "] is null");
    // A held slot may be null because the player has used that piece, but a null in the waiting
    // batch is a fault. The first fault found is returned as text, and an empty text means the
    // list fits.
    auto piecesFit = [&](const std::vector<PieceRef>& pieces, const char* name, bool nullAllowed) -> std::string {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto& piece = pieces[i];
            if (!piece) {
                if (nullAllowed) continue;
                return std::string(name) + "[" + std::to_string(i) + "] is null";
            }
            for (std::size_t b = 0; b < piece->blocksData.size(); ++b)
                if (!piece->blocksData[b])
                    return std::string(name) + "[" + std::to_string(i) + "].blocksData[" + std::to_string(b) + "] is null";
        }
        return {};
    };
    if (auto text = piecesFit(pieces_holding, "pieces_holding", true); !text.empty()) return fail(text);
    if (auto text = piecesFit(batch_pieces, "batch_pieces", false); !text.empty()) return fail(text);
    return true;
}

}  // namespace bf
