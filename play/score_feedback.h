// The visible reward of a clear: the floating score with its compliment picture and diamonds,
// the diamonds that fly from a cleared diamond block to the in-game counter, and the plain
// diamond balance of the menu screens.
#pragma once

#include <array>
#include <string>

#include "base/const.h"
#include "platform/runtime/prefab.h"
#include "platform/runtime/singleton.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text_effects.h"
#include "ui/mg_anim.h"

namespace bf {

// A number that pops up, rises and fades, then goes back to its pool through Destroy().
class DamageFloatText : public Component {
public:
    Ref<NumberLabel> numberDisplay;
    float riseDistance = 150;  // canvas units
    float lifetime = 1.1f;     // seconds of real time

    // Back to the pool (or destroyed when it did not come from one).
    void Destroy();

protected:
    void OnEnable() override;
};

class PuzzleScoreText : public DamageFloatText {
public:
    struct ScoreData {
        int number = 0;  // the points of the clear
        int gem = 0;     // the diamonds won in it
    };

    Ref<Image> complimentSpriteRender;
    std::array<Sprite, 3> complimentSprites;  // one line, two lines, three or more
    std::array<Sprite, 3> vietnameseComplimentSprites;  // their letterings shown in Vietnamese
    Ref<Label> gemText;
    Const::CallbackParamInt onSetupScore;

    void SetupScore(const ScoreData& data);
    // Which compliment a clear of `number` points earns.
    static int ComplimentIndex(int number);
    static std::string GemText(int gem);
};

// One flying diamond on the interface layer.
class GemFlyToBoard : public Component {
public:
    static constexpr float kSpreadRadius = 1.0f;  // world units
    static constexpr float kSpreadTime = 0.5f;
    static constexpr float kFlyTime = 0.6f;

    Ref<RectTransform> rectTransform;

    void FromWorldToUI(Vector3 worldPos, Vector3 destinationUIPos, Canvas* canvas);

private:
    Routine CoFly(Vector3 destination, float pixelsPerWorldUnit);
};

// The diamond counter of the game-play screen.
class GemBoardIngame : public Singleton<GemBoardIngame, false> {
public:
    const Prefab* flyingGemPrefab = nullptr;
    Ref<NumberLabel> gemAcquiredText;
    Ref<RectTransform> flyTarget;  // where the diamonds land (the counter's icon)
    Ref<RectTransform> flyLayer;   // the interface layer the diamonds fly on
    Ref<MgObject> mgObject;
    int displayValue = 0;
    float showDuration = 3;
    float timerShow = 0;

    void OnGemAcquire(int gemValue, Vector3 worldPos);
    void OnGemFlyArrived();
    void SetValue();
    bool ShownOnlyWhenGetDiamond() const { return m_ShownOnlyWhenGetDiamond; }
    void SetShownOnlyWhenGetDiamond(bool value);
    bool IsShown() const { return m_Shown; }

protected:
    void Awake() override;
    void Update() override;

private:
    Routine CoReleaseGems(int gemValue, Vector3 worldPos);
    void SetShown(bool shown, bool immediately);

    bool m_ShownOnlyWhenGetDiamond = true;
    bool m_Shown = true;
};

// The diamond balance of the menu screens; follows every diamond added outside the game.
class GemBoard : public Singleton<GemBoard, false> {
public:
    Ref<NumberLabel> gemText;

    void SetGemText(int gem);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Prefab names: the floating score ("PuzzleScoreText") and a flying diamond ("GemFlyToBoard").
inline const std::string kPuzzleScoreTextPrefab = "PuzzleScoreText";
inline const std::string kGemFlyPrefab = "GemFlyToBoard";
void RegisterScoreFeedbackPrefabs();

// A diamond balance pill (diamond picture and number) with a GemBoard, for the menu screens.
GemBoard* BuildGemBoard(GameObject* parent, Vector2 anchor, Vector2 position);

}  // namespace bf
