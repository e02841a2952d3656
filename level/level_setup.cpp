/*
 * Hands the Level mode to the game and the script runner as callbacks. One function fills the
 * subsystem makers and Home's start check, the other adds the command that sets the profile's
 * level and the dump that reports the current state. Registering runs none of them; they work on
 * whatever profile, save and controller exist when they are called.
 */
#include "level/level_setup.h"

#include <nlohmann/json.hpp>

#include "core/block.h"
#include "level/level_mode.h"
#include "level/level_stages.h"
#include "level/lose_condition_monitor.h"
#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "play/game_block_controller.h"
#include "play/game_subsystems.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "screens/home_controller.h"

namespace bf {
namespace {

// The stage the profile plays next, drawn again past the series; empty when it can be played.
std::string NextLevelFault() {
    // The choice may be written to the profile. A stored id in range is kept, so InitLevelGame,
    // asking again later, gets the stage that was checked here.
    const int id = LevelStages::ChooseSourceId(User::data());
    std::string fault = LevelStages::Unplayable(id);
    if (!fault.empty()) Log::Error("Level {} cannot be played: {}", id, fault);
    return fault;
}

std::string LevelCommand(const Json& arg) {
    // The type is tested first because get throws on a value such as a string. The range is tested
    // as long long, so 3000000000 is refused here instead of being cut down to an int below.
    if (!arg.is_number_integer() || arg.get<long long>() < 1 || arg.get<long long>() > 1000000)
        return "level expects a level number from 1";
    User::data().SetGameLevelID(arg.get<int>());
    return "";
}

// Keys stay in the dump even when their source is absent: stage and the save's fields are then
// null, and killbombs is an empty list.
Json LevelDump() {
    const UserData& profile = User::data();
    Json out{{"game_level", profile.game_level}, {"game_level_source_id", profile.game_level_source_id}};
    GameBlockController* controller = GameBlockController::instance;
    const LevelStageData* stage = controller ? controller->levelData.get() : nullptr;
    out["stage"] = stage ? Json{{"id", stage->id},
                                {"objective_id", stage->objective_id},
                                {"objective_values", stage->objective_values},
                                {"lose_condition", stage->lose_condition},
                                {"difficult", stage->difficult}}
                         : Json();
    const GameSave* save = profile.FindCurrentSave();
    out["collect_blocks_objectives"] = save ? Json(save->collect_blocks_objectives) : Json();
    out["turn_until_next_killbomb"] = save ? Json(save->turn_until_next_killbomb) : Json();
    Json bombs = Json::array();
    if (controller && controller->boardGrid) {
        const BoardGrid& board = *controller->boardGrid;
        // Bombs are listed row by row, each with its cell and the time left on its tile.
        for (int y = 0; y < board.Height(); ++y)
            for (int x = 0; x < board.Width(); ++x)
                if (Block* block = board.Tile(x, y)->GetBlock(); block && block->IsKillBomb())
                    bombs.push_back(Json{{"x", x}, {"y", y}, {"turns", block->m_TileData->time}});
    }
    out["killbombs"] = bombs;
    const LevelMode* mode = LevelMode::instance;
    out["objective_panel_open"] = mode && mode->ObjectiveDialogOpen();
    return out;
}

}  // namespace

void AddLevelSubsystems(GameSubsystems& subsystems) {
    // Each call makes a new LevelMode, whose constructor also makes it LevelMode::instance.
    subsystems.levelStage = [](GameBlockController&) { return std::make_unique<LevelMode>(); };
    subsystems.loseMonitor = [](GameBlockController&) { return std::make_unique<LoseConditionMonitor>(); };
    HomeController::levelStartFault = NextLevelFault;
}

void RegisterLevelScriptCommands() {
    ScriptRegistry::AddCommand("level", LevelCommand);
    ScriptRegistry::AddDumpSection("level", LevelDump);
}

}  // namespace bf
