// The Level mode of a game-play screen: chooses the stage, sets the game record's objective up,
// builds the Level display in the header (level number, score bar with its target, or one colour
// target per wanted colour, the objective and skip buttons) and the objective panel, and wins the
// game when the objective is met. Wired into the game's `level` seam.
#pragma once

#include <array>
#include <memory>

#include "core/game_links.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

namespace bf {

class CollectTargetDisplay;
class GameBlockController;
class ObjectiveDialog;

class LevelMode : public LevelStage {
public:
    static constexpr float kScoreBarGlide = 0.5f;  // seconds

    // The Level mode of the live game-play screen, or null.
    static inline LevelMode* instance = nullptr;

    LevelMode();
    ~LevelMode() override;

    void InitLevelGame() override;
    void CheckScoreWin() override;
    void CheckCollectTarget(BlockColor color) override;
    void ShowVictoryBanner(bool show) override;
    void ToggleObjectiveDialog(bool show) override;

    // Shows what is left of a colour's target; returns the game record's entry.
    int RefreshTargetDisplay(BlockColor color);
    bool ObjectiveDialogOpen() const override;

    // The parts of the display, for the runner and tests.
    // The target is written twice: on the track and, clipped to it, on the fill.
    Ref<Label> levelNumberText, scoreObjectiveText, scoreObjectiveTextOnFill;
    Ref<ProgressBar> scoreBar;
    Ref<RectTransform> collectTargetGroup;
    std::array<Ref<CollectTargetDisplay>, 4> collectTargetDisplays;
    Ref<ObjectiveDialog> objectiveDialog;
    Ref<GameObject> victoryBanner;

private:
    void BuildDisplay(GameBlockController& game);
    float m_BarShown = 0;
};

}  // namespace bf
