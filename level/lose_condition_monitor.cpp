/*
 * Paces new time bombs and ends the game when one explodes. The spawn count lives in the game
 * record, not here: OnNewGame arms it, and OnTurnEnd lowers it, asks the board for a bomb at 0 and
 * arms it again. An explosion runs as a routine that holds the game briefly before reporting the
 * loss.
 */
#include "level/lose_condition_monitor.h"

#include "platform/render/camera.h"
#include "platform/runtime/random.h"
#include "play/game_block_controller.h"
#include "play/level_stage_data.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "services/audio/audio_manager.h"
#include "ui/camera_screen_resolution.h"

namespace bf {

LoseConditionMonitor::LoseConditionMonitor() { instance = this; }

LoseConditionMonitor::~LoseConditionMonitor() {
    // Cleared only while it still points here, so a monitor that has since taken the slot stays
    // registered.
    if (instance == this) instance = nullptr;
}

int LoseConditionMonitor::SpawnIntervalBase(int difficult) { return difficult == 2 ? 11 : difficult == 1 ? 13 : 16; }
int LoseConditionMonitor::CountdownTurns(int difficult) { return difficult == 2 ? 12 : difficult == 1 ? 14 : 16; }

int LoseConditionMonitor::Difficult() const {
    const GameBlockController* game = GameBlockController::instance;
    return game ? game->Difficult() : 0;
}

// The upper bound of the draw is exclusive, so it adds −1 or 0: difficulty 1 gives 12 or 13 turns.
int LoseConditionMonitor::SpawnInterval(int difficult, RandomSource& random) {
    return SpawnIntervalBase(difficult) + random.Range(-1, 1);
}

int LoseConditionMonitor::GetTurnsUntilNextKillbombSpawn() const { return SpawnInterval(Difficult(), Random::Shared()); }

int LoseConditionMonitor::GetKillbombCountdownTurns() const { return CountdownTurns(Difficult()); }

int LoseConditionMonitor::TurnsUntilNextKillbombSpawn() const {
    const GameSave* save = User::data().FindCurrentSave();
    return save ? save->turn_until_next_killbomb : 0;
}

void LoseConditionMonitor::SetTurnsUntilNextKillbombSpawn(int turns) {
    if (GameSave* save = User::data().GetCurrentSave()) save->turn_until_next_killbomb = turns;
}

bool LoseConditionMonitor::CanSpawnBomb() const {
    const GameBlockController* game = GameBlockController::instance;
    return game && CanSpawnBombFor(game->GetGameMode(), game->levelData.get(), game->Score());
}

bool LoseConditionMonitor::CanSpawnBombFor(GameMode mode, const LevelStageData* stage, int score) {
    // The daily board is the same puzzle for every player: no time bomb drawn on the side.
    if (mode == GameMode::Daily) return false;
    if (mode != GameMode::Level) return score >= Const::SCORE_TO_SPAWN_KILLBOMB;
    return stage && (stage->lose_condition & static_cast<int>(LevelStageData::LoseConditions::Killbomb)) != 0;
}

// The first wait is half an interval, rounded down: 7 or 8 turns at difficulty 0, 6 at 1 and 5 at
// 2. The mode is not asked here.
void LoseConditionMonitor::OnNewGame() { SetTurnsUntilNextKillbombSpawn(FirstSpawnCount(Difficult(), Random::Shared())); }

void LoseConditionMonitor::OnTurnEnd() {
    GameLinks& links = GameLinks::Get();
    if (!links.onTurnEndHandler.Empty()) links.onTurnEndHandler.Invoke();
    // While bombs are not due the count stands still, so an Arcade game below the threshold score
    // keeps its first count.
    if (!CanSpawnBomb()) return;
    SetTurnsUntilNextKillbombSpawn(TurnsUntilNextKillbombSpawn() - 1);
    // A count of 1 drops to 0 and brings the bomb on this same turn; the next wait is a full
    // interval, not a half.
    if (TurnsUntilNextKillbombSpawn() > 0) return;
    if (GameBlockController* game = GameBlockController::instance) game->boardGrid->MakeRandomKillBomb();
    SetTurnsUntilNextKillbombSpawn(GetTurnsUntilNextKillbombSpawn());
}

void LoseConditionMonitor::OnKillbombExplode() {
    AudioManager::Instance()->PlaySfx("Boom");
    if (Camera* camera = Camera::main)
        if (auto* fit = camera->GetComponent<CameraScreenResolution>()) fit->ShakeCam({0.25f, 0.2f, 0});
    if (GameBlockController* game = GameBlockController::instance) game->StartRoutine(Explode(*game));
}

Routine LoseConditionMonitor::Explode(GameBlockController& controller) {
    // The routine belongs to the screen: it ends with it, so the controller outlives every step.
    controller.QueueWaitAnim();
    co_await WaitForSeconds(kExplosionSeconds);
    controller.DequeueWaitAnim();
    controller.OnLose(false, kExplodedReason);
}

}  // namespace bf
