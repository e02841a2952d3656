// What a Level game shows of its objective: a colour target (the block of a colour and what is
// left, a check mark once met), and the objective panel that opens over the board when a level
// starts and on the objective button, pausing the game while it is open.
#pragma once

#include "base/const.h"
#include "platform/runtime/routine.h"
#include "platform/ui/graphic.h"
#include "ui/mg_anim.h"

namespace bf {

struct LevelStageData;

class CollectTargetDisplay : public Component {
public:
    Ref<Image> icon;
    Ref<Label> valueText;
    Ref<GameObject> checkmark;

    // The colour's block picture in the skin in use.
    void SetIcon(BlockColor blockColor);
    // At 0 or less the check mark replaces the number.
    void SetValue(int value);
};

// A colour target of `size` (its icon a square of the height, the number beside it) under
// `parent`, named CollectTarget{colour id}.
CollectTargetDisplay* BuildCollectTargetDisplay(GameObject* parent, BlockColor color, int value, Vector2 size, Vector2 position);

class ObjectiveDialog : public Component {
public:
    Ref<Label> levelText, objectiveText, scoreText;
    Ref<RectTransform> collectTargetGroup;
    Ref<MgObject> mgObject;
    bool isSetup = false;
    bool isAnimating = false;

    // Fills the panel the first time, then shows it and pauses the game.
    void Setup(const LevelStageData& levelData);
    // Hides it; the game resumes once the hide has ended. Ignored while a hide runs.
    void Hide();
    bool IsOpen() const;

private:
    Routine CoHide();
};

// The panel over the whole of `canvas` (a dimmed screen under it), built inactive.
ObjectiveDialog* BuildObjectiveDialog(GameObject* canvas);

}  // namespace bf
