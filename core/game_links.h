// The subsystems that plug into a game (tutorial gate, booster bar, lose-condition monitor, Level
// stage, reminders), one seam each. Each interface's own defaults keep the game whole without
// its subsystem: every action allowed, no boosters, time bombs counting down from a fixed start,
// Arcade rules. The game-play screen wires them all when it is built (play/game_subsystems.h).
#pragma once

#include <string>
#include <vector>

#include "base/const.h"
#include "core/seam.h"
#include "platform/storage/json_mapper.h"

namespace bf {

class BlockPiece;

enum class TutorialActionType : int32_t { DragGamePiece = 1, BoosterBomb = 2, BoosterRotate = 3, BoosterThunder = 5 };

class TutorialGate {
public:
    virtual ~TutorialGate() = default;
    virtual bool ActionIsPossible(TutorialActionType) const { return true; }
    // The player has not been through the first-game lesson yet: a game that opens is a new
    // game handed to the lesson (no deal, no lose monitor, no booster bar, no pause).
    virtual bool FirstGameLessonDue() const { return false; }
    // Takes over the new game once the board is set up.
    virtual void StartFirstGameLesson() {}
};

// The booster bar, as the held pieces and the game-play controller see it.
class BoosterBar {
public:
    virtual ~BoosterBar() = default;
    // The rotate booster is choosing or turning a piece.
    virtual bool IsRotateMode() const { return false; }
    // A piece was turned in rotate mode (its first tap).
    virtual void DoneUseRotateBooster() {}
    virtual void HideRotateCancelButton() {}
    virtual void HandleOnPieceDrop(BlockPiece*) {}
    virtual void Setup() {}
    virtual void ShowBoosterGroup() {}
    virtual void ToggleBoosterGlow(bool) {}
    virtual void SendColorEnergy(BlockColor, Vector3) {}
};

// The lose conditions of a game: time bombs and the end-of-turn checks.
class LoseMonitor {
public:
    static constexpr int kDefaultKillbombCountdownTurns = 16;

    virtual ~LoseMonitor() = default;
    virtual int KillbombCountdownTurns() const { return kDefaultKillbombCountdownTurns; }
    virtual void OnKillbombExplode() {}
    virtual void OnNewGame() {}
    virtual void OnTurnEnd() {}
};

// The Level stage being played and its displays.
class LevelStage {
public:
    virtual ~LevelStage() = default;
    // Chooses the stage (GameBlockController::levelData) and sets its displays up.
    virtual void InitLevelGame() {}
    // After every score change: a Score stage's bar follows, and the target reached wins.
    virtual void CheckScoreWin() {}
    // After every cleared coloured block (already counted in the game record).
    virtual void CheckCollectTarget(BlockColor) {}
    virtual void ShowLoseCountdown(bool) {}
    virtual void ShowLoseTime(float /*fraction*/, int /*percent*/) {}
    virtual void ShowVictoryBanner(bool) {}
    virtual void ToggleObjectiveDialog(bool) {}
    virtual bool ObjectiveDialogOpen() const { return false; }
};

// The unfinished-game reminder.
class GameReminders {
public:
    virtual ~GameReminders() = default;
    virtual void CancelGameReminder() {}
};

struct GameLinks {
    Seam<TutorialGate> tutorial{"tutorialGate", "every action allowed; the first game is an ordinary one"};
    Seam<BoosterBar> booster{"boosterBar", "no boosters"};
    Seam<LoseMonitor> loseMonitor{"loseMonitor", "time bombs start at 16 turns; no lose countdown"};
    Seam<LevelStage> level{"levelStage", "Arcade rules; a Level game has no stage"};
    Seam<GameReminders> reminders{"reminders", "no reminder to cancel"};

    // Notifications raised by the subsystems, listened to by the board's objects: the booster
    // bar's rotate mode starts and ends (held pieces show their rotate icon), and a turn ends for
    // the lose monitor (every time bomb counts down; true when one exploded).
    Const::NoParamDelegate useRotateBoosterEventHandler;
    Const::NoParamDelegate doneUseRotateBoosterEventHandler;
    Const::ReturnBoolDelegate onTurnEndHandler;

    // The game-play screen whose subsystems are wired; null when every seam is on its default.
    const void* wiredFor = nullptr;

    static GameLinks& Get();
    // Every seam back on its default, the notifications emptied (a test).
    static void Reset();
    // The seams back on their defaults when `screen` wired them last (it goes).
    void UnwireFor(const void* screen);

    std::vector<SeamBase*> Seams();
    // Each seam: "wired", or "default: " and what the game does without it.
    static Json Describe(const std::vector<SeamBase*>& seams);
};

}  // namespace bf
