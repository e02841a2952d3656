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
#include "profile/user_data.h"
#include "tutorial/tutorial_manager.h"

namespace bf {

class BlockPiece;
class BoardTile;
class BoosterControl;
struct BoosterItem;
class Label;
class RectTransform;
class SpriteRenderer;
class TutorialItem;

// The lesson's authored content ("Tutorials/PlacePiece.json").
struct PlacePieceContent {
    std::vector<std::string> boards;  // one board text map per step
    std::vector<std::vector<float>> handGuideTargets;  // per step [x, y]: the target tile (block 0 of the piece goes there)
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
    // The lesson of the game-play screen that is open, or null.
    static inline PlacePieceTutorial* instance = nullptr;

    // A point the hand goes to, asked each frame: the hold slots and the booster slots move with
    // the screen's shape.
    using HandPoint = std::function<Vector3()>;

    PlacePieceContent content;
    std::vector<PieceRef> customBatch;
    Ref<RectTransform> layer;  // the overlay's full-screen element
    Ref<RectTransform> handGuide, handGuideCircleTarget, hintAnchor, skipButton;
    // The callout at the target after a refused drop, and the lesson's closing line.
    Ref<RectTransform> dropHereTag, readyBanner;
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

    // The boosters the lesson teaches, one lesson each: one is given where none is owned, and its
    // lesson spends it.
    static std::vector<const BoosterItem*> TaughtBoosters();
    // A new player's profile as the lesson leaves it: the starting grant, each taught booster
    // given where none was owned and spent once (the balance simulator's player).
    static UserData FinishedProfile();
    void OnSkipBtn();
    bool LoadBoard(int id);

    bool CheckDropPiecePosition(BlockPiece* draggingPiece, BoardTile* tile);
    void HandleClearAnimationEnd();
    bool CheckBombDropPosition(int x, int y);
    bool CheckThunderDropPos(int x, int y);
    void OnBeginUsingRotate();
    void OnUsingBooster(const BoosterItem& booster);

    void ShowDragePieceGuide(int step, bool circleEnd);
    // What the hand shows itself carrying (asked each frame: a piece may still be on its way).
    using Carried = std::function<GameObject*()>;
    // `carried`: a faint copy of it rides with the hand, at the scale a drag carries it.
    void ShowDragGuide(HandPoint begin, HandPoint end, bool circleEnd, Carried carried = {});
    void ShowTapGuide(HandPoint position);
    void HideDragGuide();
    void StopCoDragGuide();

    int StepCount() const { return static_cast<int>(content.boards.size()); }
    // The target tile of the current step.
    bool Target(int& x, int& y) const;
    // Where the hand is on screen (pixels, y down), and whether it shows.
    bool HandScreenPoint(Vector2& out) const;
    // The hand's path on screen: from where the pointer takes the piece or icon to where it lets
    // go (a tap guide: both the control to tap).
    bool HandPath(Vector2& from, Vector2& to, bool& tap) const;
    // The text of the bubble on screen (the step's hint or a lesson tutorial's), or null.
    const std::string* BubbleText() const;
    bool ShowsWhereToDrop() const { return m_WhereToDropShown; }
    // Seconds the closing "ready" line stays before the game is the player's.
    static constexpr float kReadyBeat = 1.6f;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Routine CoDragGuide(HandPoint begin, HandPoint end, bool circleEnd);
    void BuildCarriedGhost(GameObject* carried);
    void PlaceCarriedGhost();
    // One booster's lesson: its slot shows, then its anchor and the hand.
    Routine CoBoosterLesson(BoosterType type);
    HandPoint SlotPoint(BoosterType type) const;
    HandPoint HoldSlotPoint() const;
    HandPoint TilePoint(int x, int y) const;
    // Where the held piece lands: the middle of the step's goal cells (the target without them).
    HandPoint GoalPoint() const;
    // The booster lessons' overlays go (the lesson jumps past them).
    void DropBoosterOverlays();
    Vector2 ScreenOf(const HandPoint& point) const;
    void Place(RectTransform* rt, Vector2 screen) const;
    // Where the pointer lets go for the carried piece or icon to land on a point: a finger
    // carries it above itself, so under a finger that is below the point.
    Vector3 ReleasePoint(Vector3 landing) const;
    const std::string& StepHint(int step) const;
    // One bubble at a time beside the piece: a new one takes the place of the one on screen at
    // once (it pops only where none was), so no empty bubble shows between two texts.
    void ShowHint(const std::string& text);
    void ShowLessonTutorial(TutorialItem* anchor);
    bool BubbleShown() const;
    // A refused drop: the cells it must go to light up under a "Drop it here!" callout, and
    // the hand starts over.
    void ShowWhereToDrop(bool booster);
    void HideWhereToDrop();
    Routine CoWhereToDrop();
    // The piece the step teaches is to be placed now (not a booster's turn).
    bool PieceStep() const;
    // The held piece fits with its first block on the target; otherwise the lesson cannot go
    // on and ends early.
    bool HeldPieceFitsTarget();
    void EndEarly(const std::string& why);
    // Straight to the diamond step (the skip control, or no booster bar to teach).
    void JumpToLastStep();
    void Finish();
    Routine CoReadyBeat();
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
    Ref<GameObject> m_Hint;  // the step's own hint, not a registry tutorial
    TutorialData m_HintData;
    std::set<std::pair<int, int>> m_GoalCells;  // where the held piece must land this step
    // The faint copy: one sprite per visible sprite of the carried thing.
    struct GhostPart {
        Ref<SpriteRenderer> source, copy;
    };
    Carried m_Carrier;
    Ref<GameObject> m_Carried, m_Ghost;  // the copy is made of m_Carried
    std::vector<GhostPart> m_GhostParts;
    bool m_WhereToDropShown = false;
    Routine m_WhereToDrop;
    bool m_WhereToDropStarted = false;
};

}  // namespace bf
