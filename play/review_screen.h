// "Review" (`ReviewController`), the loss review: opened from "Lose" and from the Level result
// after a loss, over them. It replays the last turns the game record keeps, answers from each of
// their boards whether the game could still have gone on (core/survival_search.h; the search
// runs a slice of every frame), marks the last turn from which it could, and plays one way out
// from there as ghosts. No score, no save: it only looks.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/survival_search.h"
#include "platform/ui/widgets.h"
#include "ui/board_picture.h"
#include "ui/dialog.h"

namespace bf {

class ReviewController : public DialogController {
public:
    // Seconds of search a frame: the screen still animates at full rate meanwhile.
    static constexpr double kSearchSlice = 0.008;
    static constexpr int kSlots = 3;

    struct Chip {
        Ref<Button> button;
        Ref<Image> mark;  // a tick or a cross once the turn is answered
        Ref<Label> pending;
    };

    Ref<BoardPicture> boardPicture;
    std::array<Ref<PiecePicture>, kSlots> handPictures;
    std::array<Ref<GameObject>, kSlots> handRings;  // around the piece in question
    std::vector<Chip> chips;                        // one per turn, oldest first, then the end
    Ref<Label> caption, verdictTitle, verdictText;
    Ref<Button> wayOutButton;
    Ref<GameObject> chipRow;

    std::string SceneName() const override { return "Review"; }
    void OnActive(const std::any& data) override;
    void OnShown() override;

    // What the review read of the game record; null when there is nothing to review.
    const SurvivalSearch* Search() const { return m_Search.get(); }
    // The board of turn `turn` (the number of turns: the end) with what was held and the drop
    // made; stops a replay.
    void ShowTurn(std::size_t turn);
    // Plays the way out as ghosts from its turn.
    void PlayWayOut();

    // What the screen shows, for the runner: "replay", "turn", "end", "wayOut".
    const std::string& Showing() const { return m_Showing; }
    std::size_t ShownTurn() const { return m_ShownTurn; }

protected:
    void Update() override;

private:
    void BuildChips();
    void ShowHand(const std::vector<int>& hand, int dropped, uint32_t placed);
    void ShowAnswer();
    void Select(std::size_t turn);
    void Display(std::size_t turn);
    Routine CoReplay();
    Routine CoWayOut();

    std::unique_ptr<SurvivalSearch> m_Search;
    std::vector<int> m_SlotOf;  // per piece: the slot it was held in
    Routine m_Playing;
    std::string m_Showing = "end";
    std::size_t m_ShownTurn = 0;
    bool m_Answered = false;
};

// Registers "Review", its picture of the button and the runner's dump section `review`.
void RegisterReviewScreen();

// Whether the current game record holds a loss the review can read: the end screens show their
// `ReviewButton` then.
bool LossCanBeReviewed();
// The end screens' button: opens "Review" and sends `event` ("Lose_Review_Clicked").
void OpenReview(const std::string& event);

}  // namespace bf
