// The first game as a guided lesson: fixed boards loaded one after another, fixed pieces dealt
// one at a time into a single hold slot, and a pointing hand that drags from the piece to the
// tile where it must go (or taps the control to use). Drops anywhere else are refused; the
// score does not move. Then the booster lessons and the diamond-block explanation; at the end
// the lesson is seen, the board empties and the game goes on as an ordinary one.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/const.h"
#include "base/piece_data.h"
#include "platform/runtime/runtime.h"
#include "platform/storage/json_mapper.h"
#include "tutorial/tutorial_manager.h"

namespace bf {

class BlockPiece;
class BoardTile;
class BoosterControl;
struct BoosterItem;
class GameBlockController;
class Label;
class RectTransform;
class TutorialItem;

// The lesson's authored content ("Tutorials/PlacePiece.json").
struct PlacePieceContent {
    std::vector<std::string> boards;  // one board text map per step
    std::vector<std::vector<float>>
        handGuideTargets;            // per step [x, y]: the target tile, plus the hand's offset in the fractions
    std::vector<int> pieces;         // piece ids dealt in this order
    std::vector<std::string> hints;  // per step, the hint over the hold tray ("" for none)
    int stepToShowBombTut = 2;
    int stepToCollectDiamond = 7;
    float handGuideMoveTime = 1.5f;
};
BF_JSON_RECORD(PlacePieceContent, boards, handGuideTargets, pieces, hints, stepToShowBombTut, stepToCollectDiamond,
               handGuideMoveTime)

class PlacePieceTutorial : public Component {
public:
    // A point the hand goes to, asked each frame: the hold slots and the booster slots move with
    // the screen's shape.
    using HandPoint = std::function<Vector3()>;

    PlacePieceContent content;
    std::vector<PieceRef> customBatch;
    Ref<GameBlockController> controller;
    Ref<RectTransform> layer;  // the overlay's full-screen element
    Ref<RectTransform> handGuide, handGuideCircleTarget, hintAnchor, skipButton;
    Ref<TutorialItem> tutUseRotate, tutRotatePiece, tutCollectDiamond, tutUseRefresh;
    // The anchors of the bomb and thunder icons (their overlay on screen opens the gate for them).
    Ref<TutorialItem> bombTutItem, thunderTutItem;
    bool isFreeModeForRecord = false;
    bool showingHandGuide = false;
    int currentStep = 0;
    int movesPerStep = 1;
    int currentMoveStep = 0;
    bool running = false;

    void Init();
    void GoToStep(int step);
    void OnSkipBtn();
    bool LoadBoard(int id);

    bool CheckDropPiecePosition(BlockPiece* draggingPiece, BoardTile* tile);
    void HandleClearAnimationEnd();
    bool CheckBombDropPosition(int x, int y);
    bool CheckThunderDropPos(int x, int y);
    void OnBeginUsingRotate();
    void OnUsingBooster(const BoosterItem& booster);

    void ShowDragePieceGuide(int step, bool circleEnd);
    void ShowDragGuide(HandPoint begin, HandPoint end, bool circleEnd);
    void ShowTapGuide(HandPoint position);
    void HideDragGuide();
    void StopCoDragGuide();

    int StepCount() const { return static_cast<int>(content.boards.size()); }
    // The target tile of the current step.
    bool Target(int& x, int& y) const;
    // Where the hand is on screen (pixels, y down), and whether it shows.
    bool HandScreenPoint(Vector2& out) const;

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Routine CoDragGuide(HandPoint begin, HandPoint end, bool circleEnd);
    // One booster's lesson: its slot shows, then its anchor and the hand.
    Routine CoBoosterLesson(BoosterType type);
    HandPoint SlotPoint(BoosterType type) const;
    HandPoint HoldSlotPoint() const;
    HandPoint TilePoint(int x, int y, Vector3 offset) const;
    // The booster lessons' overlays go (the lesson jumps past them).
    void DropBoosterOverlays();
    Vector2 ScreenOf(const HandPoint& point) const;
    void Place(RectTransform* rt, Vector2 screen) const;
    void ShowHint(const std::string& text);
    // The held piece fits with its first block on the target; otherwise the lesson cannot go
    // on and ends early.
    bool HeldPieceFitsTarget();
    void EndEarly(const std::string& why);
    // Straight to the diamond step (the skip control, or no booster bar to teach).
    void JumpToLastStep();
    void Finish();
    void RemoveHooks();

    HandPoint m_HandBegin, m_HandEnd;
    float m_HandT = 0;
    bool m_Tapping = false;
    bool m_DragGuideStarted = false;
    Routine m_DragGuide;
    Routine m_BoosterLesson;
    bool m_BoosterLessonStarted = false;
    bool m_RefreshUsed = false;
    bool m_RotateUsed = false;
    Ref<GameObject> m_Hint;
    TutorialData m_HintData;
    std::set<std::pair<int, int>>
        m_GoalCells;  // where the held piece must land this step  // the step's own hint, not a registry tutorial
};

}  // namespace bf
