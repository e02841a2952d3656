// What the puzzle core and the game-play controller ask of the subsystems built on top of
// them (tutorial gate, booster bar, lose-condition monitor, Level stage, reminders, Home).
// Each link is a small set of callbacks with a default that keeps the game whole without the
// subsystem: every action allowed, no boosters, time bombs counting down from a fixed start,
// Arcade rules. The booster, level, tutorial and notification work fill these in.
#pragma once

#include <functional>
#include <string>

#include "base/const.h"

namespace bf {

class BlockPiece;
class BoardTile;

enum class TutorialActionType : int32_t { DragGamePiece = 1, BoosterBomb = 2, BoosterRotate = 3, BoosterThunder = 5 };

struct TutorialGateLink {
    std::function<bool(TutorialActionType)> actionIsPossible;
    bool ActionIsPossible(TutorialActionType a) const { return actionIsPossible ? actionIsPossible(a) : true; }
};

// The booster bar: its rotate mode with the two notifications the held pieces listen to, and
// the calls of the game-play controller.
struct BoosterLink {
    Const::NoParamDelegate useRotateBoosterEventHandler;
    Const::NoParamDelegate doneUseRotateBoosterEventHandler;
    std::function<bool()> isRotateMode;            // SelectPieceToRotate or RotatePiece
    std::function<void()> doneUseRotateBooster;    // first tap on a piece in rotate mode
    std::function<void()> hideRotateCancelButton;  // BoosterRotateButton.ToggleCanceBtn(false)
    std::function<void(BlockPiece*)> handleOnPieceDrop;
    std::function<void()> setup;
    std::function<void()> showBoosterGroup;
    std::function<void(bool)> toggleBoosterGlow;
    std::function<void(BlockColor, Vector3)> sendColorEnergy;
    bool IsRotateMode() const { return isRotateMode && isRotateMode(); }
};

// The lose-condition monitor of the game-play screen.
struct LoseMonitorLink {
    Const::ReturnBoolDelegate onTurnEndHandler;
    std::function<int()> killbombCountdownTurns;
    std::function<void()> onKillbombExplode;
    std::function<void()> onNewGame;
    std::function<void()> onTurnEnd;
    int GetKillbombCountdownTurns() const { return killbombCountdownTurns ? killbombCountdownTurns() : 16; }
    void OnKillbombExplode() const {
        if (onKillbombExplode) onKillbombExplode();
    }
};

// The Level stage being played and its displays.
struct LevelLink {
    int levelId = 0;
    int difficult = 0;
    std::string board;  // the stage's board text map, empty for none
    std::function<void()> initLevelGame;
    std::function<void()> checkScoreWin;
    std::function<void()> checkCollectTarget;
    std::function<void(bool)> showLoseCountdown;
    std::function<void(float fraction, int percent)> showLoseTime;
    std::function<void(bool)> showVictoryBanner;
    std::function<void(bool)> toggleObjectiveDialog;
};

struct GameLinks {
    TutorialGateLink tutorial;
    BoosterLink booster;
    LoseMonitorLink loseMonitor;
    LevelLink level;
    std::function<void()> cancelGameReminder;
    std::function<void(GameMode)> startGame;  // Home's StartGame

    static GameLinks& Get();
    // Back to the defaults (a new game-play screen, a test).
    static void Reset();
};

}  // namespace bf
