// The lose conditions besides running out of moves: time bombs. At every turn end the bombs on
// the board count down (one reaching 0 explodes and ends the game) and, where bombs are due (a
// Level stage that asks for them, Arcade from 1000 points), the spawn count in the game record
// runs down to the next new bomb. One monitor per game-play screen, wired into its seam.
#pragma once

#include "core/game_links.h"
#include "platform/runtime/random.h"
#include "platform/runtime/routine.h"

namespace bf {

class GameBlockController;
class GameSave;
struct LevelStageData;

class LoseConditionMonitor : public LoseMonitor {
public:
    static inline LoseConditionMonitor* instance = nullptr;

    LoseConditionMonitor();
    ~LoseConditionMonitor() override;

    int KillbombCountdownTurns() const override { return GetKillbombCountdownTurns(); }
    void OnKillbombExplode() override;
    void OnNewGame() override;
    void OnTurnEnd() override;

    bool CanSpawnBomb() const;
    // Whether new bombs come in a game of these figures: a stage that asks for them, Arcade from
    // 1000 points.
    static bool CanSpawnBombFor(GameMode mode, const LevelStageData* stage, int score);
    // The spawn interval: B(d) + r, r being −1 or 0.
    int GetTurnsUntilNextKillbombSpawn() const;
    int GetKillbombCountdownTurns() const;
    int Difficult() const;
    // Interval base and bomb turns for a difficulty (1 and 2 are told apart, any other is easy).
    static int SpawnIntervalBase(int difficult);
    static int CountdownTurns(int difficult);
    // B(d) + r, and what a new game is armed with: (B(d) + r) ÷ 2.
    static int SpawnInterval(int difficult, RandomSource& random);
    static int FirstSpawnCount(int difficult, RandomSource& random) { return SpawnInterval(difficult, random) / 2; }

    // The game record's turn_until_next_killbomb; 0 without a record.
    int TurnsUntilNextKillbombSpawn() const;
    void SetTurnsUntilNextKillbombSpawn(int turns);

    static constexpr const char* kExplodedReason = "The Time Bomb has exploded!";
    // How long an explosion holds the game before the loss.
    static constexpr float kExplosionSeconds = 1.0f;

private:
    Routine Explode(GameBlockController& controller);
};

}  // namespace bf
