/*
 * Shows how a lost game ended and whether it could have gone on. Opening the screen turns the
 * finished save into a LossReview and hands it to a SurvivalSearch, which Update advances a slice
 * per frame while a routine replays the last turns. When the search finishes, the answer marks the
 * turn chips and fills in the verdict, and the replay goes on to play the way out if there is one.
 * Replay and way out share the handle m_Playing, so anything that takes over the board stops that
 * routine first. Turn indexes run from the oldest turn to the newest, and the index equal to the
 * turn count means the end board.
 */
#include "play/review_screen.h"

#include <fmt/format.h>

#include "platform/render/motion.h"
#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "platform/tween/tween.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"
#include "ui/screen_builder.h"

namespace bf {

using namespace ui;

namespace {

constexpr Vector2 kPanelSize{1000, 1800};
// The frame is 700 × 1.094 = 765.8 units wide; BuildReview places the held pieces below the board
// from this value.
constexpr float kBoardSide = 700, kBoardFrame = kBoardSide * 1.094f;
constexpr float kGhostAlpha = 0.85f, kGhostFadeIn = 0.25f;

// Seconds of the replay (real time: it plays over a paused or ended game).
constexpr float kTurnShown = 0.5f, kDropShown = 0.7f, kEndShown = 0.8f, kGhostShown = 0.7f, kAfterDrop = 0.3f;

// Only a completed save counts as lost, so a game still in progress gives nothing. The review is
// worked out anew on each call.
std::optional<LossReview> CurrentLoss() {
    const GameSave* save = User::data().FindCurrentSave();
    if (!save || !save->is_completed) return std::nullopt;
    return LossReview::Of(*save);
}

const char* AnswerName(SurvivalSearch::Answer answer) {
    switch (answer) {
        case SurvivalSearch::Answer::Open: return "open";
        case SurvivalSearch::Answer::WayOut: return "way_out";
        case SurvivalSearch::Answer::NoWayOut: return "no_way_out";
        case SurvivalSearch::Answer::TooMany: return "too_many";
    }
    // Reached only by a value outside the four enumerators, which then reads as "open".
    return "open";
}

}  // namespace

// Builds the whole review just to see whether there is one, so it costs more than a flag test.
bool LossCanBeReviewed() { return CurrentLoss().has_value(); }

// The scene name must match the one registered in RegisterReviewScreen.
void OpenReview(const std::string& event) {
    AnalyticsManager::LogEvent(event);
    ScreenManager::Add("Review");
}

// ---- The screen ---------------------------------------------------------------------------------

void ReviewController::OnActive(const std::any& data) {
    DialogController::OnActive(data);
    // The slot table has to be filled before the review is moved into the search, because the
    // local review must not be read afterwards. A piece held over several turns is written once
    // per turn, and the end hand, written last, wins. Negative entries are empty slots.
    if (auto review = CurrentLoss()) {
        m_SlotOf.assign(review->pieces.size(), 0);
        auto slots = [&](const std::vector<int>& hand) {
            for (std::size_t s = 0; s < hand.size(); ++s)
                if (hand[s] >= 0) m_SlotOf[static_cast<std::size_t>(hand[s])] = static_cast<int>(s);
        };
        for (const ReviewTurn& turn : review->turns) slots(turn.hand);
        slots(review->endHand);
        m_Search = std::make_unique<SurvivalSearch>(std::move(*review));
    }
    // The chips are built after the search exists, since their number comes from its review;
    // without a search the row is hidden instead.
    BuildChips();
    if (!m_Search) {
        if (Label* l = verdictTitle.Get()) Localize(l, "There is no lost game to review.");
        if (BoardPicture* b = boardPicture.Get()) b->gameObject->SetActive(false);
        if (Label* l = caption.Get()) l->gameObject->SetActive(false);
        return;
    }
    // The end board stands here until OnShown starts the replay, so the screen is not blank while
    // it opens.
    Display(m_Search->Review().turns.size());
    if (Label* l = verdictTitle.Get()) Localize(l, "Looking for a way out...");
}

void ReviewController::OnShown() {
    DialogController::OnShown();
    if (m_Search) m_Playing = StartRoutine(CoReplay());
}

void ReviewController::Update() {
    // m_Answered is set by ShowAnswer, so the search is stepped no further and the answer, with
    // its analytics event, comes once.
    if (!m_Search || m_Answered) return;
    if (m_Search->Step(kSearchSlice)) ShowAnswer();
}

void ReviewController::BuildChips() {
    GameObject* row = chipRow.Get();
    if (!row) return;
    const std::size_t turns = m_Search ? m_Search->Review().turns.size() : 0;
    if (!m_Search) {
        row->SetActive(false);
        return;
    }
    constexpr float kChip = 170, kGap = 40;
    // The row is centred on x = 0. With 3 turns there are 4 chips, the span is 4 × 170 + 3 × 40 =
    // 800, and the centres fall at -315, -105, 105 and 315.
    const float span = static_cast<float>(turns + 1) * kChip + static_cast<float>(turns) * kGap;
    Ref<ReviewController> self(this);
    for (std::size_t t = 0; t <= turns; ++t) {
        const bool end = t == turns;
        const std::string name = end ? "ReviewTurnEnd" : fmt::format("ReviewTurn{}", turns - t);
        const std::string text = end ? "END" : fmt::format("-{}", turns - t);
        const float x = -span / 2 + kChip / 2 + static_cast<float>(t) * (kChip + kGap);
        // The button captures the turn's index, not its label: with 3 turns, "-3" opens turn 0 and
        // "END" opens index 3, which Display takes as the end board.
        ButtonParts button = AddButton(row, name, "button_blue", {kChip, 120}, {x, 0}, text, 54, [self, t] {
            if (self) self->ShowTurn(t);
        });
        Chip chip;
        chip.button = button.button;
        // The END chip gets neither mark nor dots, because the search gives answers for turns
        // only. On the others the dots show until ShowAnswer replaces them with a mark, a question
        // mark or nothing.
        if (!end) {
            RectTransform* badge =
                Element(name + "Mark", button.button->gameObject, {1, 1}, {1, 1}, {0.5f, 0.5f}, {62, 62}, {-12, -8});
            Image* mark = AddImage(badge, UiSprite("check"));
            mark->preserveAspect = true;
            badge->gameObject->SetActive(false);
            chip.mark = mark;
            RectTransform* dots =
                Element(name + "Pending", button.button->gameObject, {1, 1}, {1, 1}, {0.5f, 0.5f}, {70, 50}, {-14, -8});
            Label* pending = AddLabel(dots, "...", 40, kCream);
            Shadow(pending);
            chip.pending = pending;
        }
        // Chips are stored in turn order, so chips[t] belongs to turn t; Select and ShowAnswer
        // index them that way.
        chips.push_back(chip);
    }
}

void ReviewController::Select(std::size_t turn) {
    m_ShownTurn = turn;
    for (std::size_t t = 0; t < chips.size(); ++t)
        if (Button* b = chips[t].button.Get())
            if (Image* image = b->gameObject->GetComponent<Image>())
                image->sprite = Sprite(UiSprite(t == turn ? "button_secondary" : "button_blue"));
}

// Fills the hand slots from indexes into review.pieces, where -1 or a missing entry is an empty
// slot. In `placed`, bit p stands for piece p: with placed = 0b101, pieces 0 and 2 are drawn at a
// quarter of full alpha.
void ReviewController::ShowHand(const std::vector<int>& hand, int dropped, uint32_t placed) {
    const LossReview& review = m_Search->Review();
    for (std::size_t s = 0; s < kSlots; ++s) {
        const int piece = s < hand.size() ? hand[s] : -1;
        if (PiecePicture* picture = handPictures[s].Get()) {
            picture->Show(piece >= 0 ? review.pieces[static_cast<std::size_t>(piece)].Turn() : TurnPiece{});
            picture->color.a = piece >= 0 && (placed >> piece & 1) ? 0.25f : 1;
        }
        // The test for piece >= 0 matters when `dropped` is -1 for "no drop": without it, each
        // empty slot would equal -1 and light its ring.
        if (GameObject* ring = handRings[s].Get()) ring->SetActive(piece >= 0 && piece == dropped);
    }
}

void ReviewController::ShowTurn(std::size_t turn) {
    if (!m_Search) return;
    // A running replay would draw over the chosen turn at its next step. Stopping it also cancels
    // the way out that would have followed, which is then played only from its button.
    StopRoutine(m_Playing);
    Display(turn);
}

// Draws one turn or the end without touching the running routine, so CoReplay can call it too. It
// also sets m_Showing, so a caller wanting another value must set that afterwards.
void ReviewController::Display(std::size_t turn) {
    const LossReview& review = m_Search->Review();
    Select(turn);
    BoardPicture* board = boardPicture.Get();
    if (turn >= review.turns.size()) {
        m_Showing = "end";
        if (board) board->Show(review.end, true);
        ShowHand(review.endHand, -1, 0);
        if (Label* l = caption.Get()) Localize(l, "THE END");
        return;
    }
    m_Showing = "turn";
    const ReviewTurn& shown = review.turns[turn];
    if (board) {
        board->Show(shown.board);
        // The board is the one before the drop; the ghost shows where the piece then went.
        board->ShowGhost(review.pieces[static_cast<std::size_t>(shown.dropped)].Turn(), shown.corner, kGhostAlpha);
    }
    ShowHand(shown.hand, shown.dropped, 0);
    const int ago = review.TurnsAgo(turn);
    if (Label* l = caption.Get()) {
        if (ago == 1) Localize(l, "BEFORE THE LAST DROP");
        else Localize(l, "{0} TURNS BEFORE THE END", ago);
    }
}

void ReviewController::PlayWayOut() {
    // The way out is read from a finished search, and a negative turn means none was found, which
    // CoWayOut could not use as an index.
    if (!m_Search || m_Search->WayOutTurn() < 0) return;
    StopRoutine(m_Playing);
    m_Playing = StartRoutine(CoWayOut());
}

void ReviewController::ShowAnswer() {
    // Set first, as this ends the stepping in Update and releases a CoReplay that is waiting for
    // the answer.
    m_Answered = true;
    const LossReview& review = m_Search->Review();
    for (std::size_t t = 0; t < review.turns.size() && t < chips.size(); ++t) {
        const SurvivalSearch::Answer answer = m_Search->AnswerFor(t);
        if (Label* l = chips[t].pending.Get()) {
            l->text = answer == SurvivalSearch::Answer::TooMany ? "?" : "";
            l->gameObject->SetActive(answer == SurvivalSearch::Answer::TooMany);
        }
        if (Image* mark = chips[t].mark.Get()) {
            // Only a decided turn gets a mark: a check for a way out, a cross for none. A turn
            // with too many ways shows "?" and no mark, and an open one shows neither.
            const bool known = answer == SurvivalSearch::Answer::WayOut || answer == SurvivalSearch::Answer::NoWayOut;
            mark->sprite = Sprite(UiSprite(answer == SurvivalSearch::Answer::WayOut ? "check" : "close"));
            mark->gameObject->SetActive(known);
        }
    }
    // The last turn from which the game could have gone on stands out.
    const int wayOut = m_Search->WayOutTurn();
    if (wayOut >= 0)
        if (Button* b = chips[static_cast<std::size_t>(wayOut)].button.Get()) {
            Transform& t = b->gameObject->transform;
            // With reduced motion the chip keeps its normal size. Otherwise it swells to 1.12 and
            // back without end, tied to the button's object as its owner.
            if (!Motion::Reduced())
                Tweens::Scale(t, {1.12f, 1.12f, 1}, 0.5f)
                    .SetEase(Ease::InOutSine)
                    .SetLoops(-1, LoopType::Yoyo)
                    .SetUpdate(true)
                    .SetOwner(b->gameObject);
        }
    const bool bomb = review.cause == LossCause::TimeBomb;
    const int turns = static_cast<int>(review.turns.size());
    Label* title = verdictTitle.Get();
    Label* text = verdictText.Get();
    if (wayOut >= 0) {
        const int ago = review.TurnsAgo(static_cast<std::size_t>(wayOut));
        if (title) Localize(title, "There was a way out");
        if (text) {
            if (ago == 1)
                Localize(text, bomb ? "Before your last drop, the time bomb could still be cleared in time. Here is one way."
                                    : "Before your last drop, these pieces could still all be placed. Here is one way.");
            else
                Localize(text,
                         bomb ? "{0} turns before the end, the time bomb could still be cleared in time. Here is one way."
                              : "{0} turns before the end, these pieces could still all be placed. Here is one way.",
                         ago);
        }
    } else if (m_Search->AnswerFor(static_cast<std::size_t>(turns - 1)) == SurvivalSearch::Answer::TooMany) {
        if (title) Localize(title, "Too many ways to try");
        if (text) Localize(text, "The review could not decide in time.");
    } else {
        if (title)
            Localize(title, bomb ? "No drops could have cleared the time bomb in time" : "No placement could fit these pieces");
        if (text) {
            if (turns == 1) Localize(text, "Not even a perfect player could have gone on from the board before your last drop.");
            else Localize(text, "Not even a perfect player could have gone on from any of the last {0} boards.", turns);
        }
    }
    if (Button* b = wayOutButton.Get()) b->gameObject->SetActive(wayOut >= 0);
    // TurnsAgo is 0 when no way out was found; a real one counts from 1, the board before the last
    // drop.
    AnalyticsManager::LogEvent(
        "Review_Answer_Show",
        {AnalyticsParameter("TurnsAgo", wayOut >= 0 ? review.TurnsAgo(static_cast<std::size_t>(wayOut)) : 0),
         AnalyticsParameter("TurnsReviewed", turns)});
}

Routine ReviewController::CoReplay() {
    const std::size_t turns = m_Search->Review().turns.size();
    // Each turn is drawn twice: first the bare board for 0.5 s, then the same board with its drop
    // for 0.7 s. Three turns and the end board take 3 × 1.2 + 0.8 = 4.4 s.
    for (std::size_t t = 0; t < turns; ++t) {
        Display(t);
        // Display has just written "turn" or "end" here, so "replay" has to be set again after
        // each call.
        m_Showing = "replay";
        if (BoardPicture* b = boardPicture.Get()) b->HideGhost();
        co_await WaitForSecondsRealtime(kTurnShown);
        Display(t);  // now with the drop that was made
        m_Showing = "replay";
        co_await WaitForSecondsRealtime(kDropShown);
    }
    Display(turns);
    m_Showing = "replay";
    co_await WaitForSecondsRealtime(kEndShown);
    m_Showing = "end";
    while (!m_Answered) co_await NextFrame();
    // The search may outlast the replay, so the way out is looked up only after the wait above.
    if (m_Search->WayOutTurn() >= 0) co_await CoWayOut();
}

// Plays the found drops one by one, about a second each. Both callers check that WayOutTurn is not
// negative before starting it.
Routine ReviewController::CoWayOut() {
    const LossReview& review = m_Search->Review();
    const auto from = static_cast<std::size_t>(m_Search->WayOutTurn());
    Select(from);
    m_Showing = "wayOut";
    if (Label* l = caption.Get()) Localize(l, "A WAY OUT");
    // A copy, so the drops played below leave the recorded turn as it was and the way out can be
    // shown again.
    BoardState board = review.turns[from].board;
    const uint32_t pieces = review.PiecesFrom(from);
    uint32_t placed = 0;
    // The pieces held at a moment: those of the set being played that are still to come.
    auto hand = [&](int set) {
        std::vector<int> slots(kSlots, -1);
        // Visits the set bits from the lowest up, since bits & (bits - 1) clears the lowest one:
        // 0b10110 gives pieces 1, 2 and 4. Pieces already placed stay in the list, and ShowHand
        // dims them through `placed`.
        for (uint32_t bits = pieces; bits; bits &= bits - 1) {
            const int p = __builtin_ctz(bits);
            // The slot comes from the table built in OnActive; the remainder keeps the index
            // within the hand.
            if (review.setOf[static_cast<std::size_t>(p)] == set)
                slots[static_cast<std::size_t>(m_SlotOf[static_cast<std::size_t>(p)] % kSlots)] = p;
        }
        return slots;
    };
    for (const ReviewDrop& drop : m_Search->WayOut()) {
        const ReviewPiece& piece = review.pieces[static_cast<std::size_t>(drop.piece)];
        ShowHand(hand(review.setOf[static_cast<std::size_t>(drop.piece)]), drop.piece, placed);
        if (BoardPicture* b = boardPicture.Get()) {
            b->Show(board);
            // The ghost starts invisible when it is to fade in, and at its final alpha when motion
            // is reduced, because no tween follows in that case.
            b->ShowGhost(piece.Turn(), drop.corner, Motion::Reduced() ? kGhostAlpha : 0);
            if (!Motion::Reduced()) {
                Ref<BoardPicture> picture(b);
                // The fade takes 0.25 s of the 0.7 s the ghost is shown, so it is complete before
                // the drop. The callback holds a Ref and tests it, as the picture may go while the
                // tween runs.
                Tweens::Float(0, kGhostAlpha, kGhostFadeIn,
                              [picture](float a) {
                                  if (picture) picture->SetGhostAlpha(a);
                              })
                    .SetUpdate(true)
                    .SetOwner(b->gameObject);
            }
        }
        co_await WaitForSecondsRealtime(kGhostShown);
        // The drop is played on the local board, which the next round starts from, so the drops
        // must keep the search's order.
        PlayReviewDrop(board, piece.Turn(), drop.corner);
        placed |= 1u << drop.piece;
        ShowHand(hand(review.setOf[static_cast<std::size_t>(drop.piece)]), -1, placed);
        if (BoardPicture* b = boardPicture.Get()) b->Show(board);
        co_await WaitForSecondsRealtime(kAfterDrop);
    }
}

// ---- Layout -------------------------------------------------------------------------------------

namespace {

// Creates the controller first, then fills its references as the parts are made. The texts stay
// empty here, because OnActive and ShowAnswer write them.
ScreenController* BuildReview(GameObject& root) {
    AddScreenCanvas(root);
    auto* c = root.AddComponent<ReviewController>();
    GameObject* p = c->BuildPanel(root, "ReviewPanel", kPanelSize, "Review").rect->gameObject;
    Ref<ReviewController> self(c);
    AddRoundButton(p, "ReviewCloseButton", "close", 120, {1, 1}, {-36, -36}, [self] {
        if (self) self->OnKeyBack();
    });
    // Places an element by its centre, measured down from the panel's top edge: fromTop 140
    // becomes y = -140.
    auto onPanel = [p](const std::string& name, Vector2 size, float fromTop, float x = 0) {
        return Element(name, p, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, size, {x, -fromTop});
    };
    // Top to bottom (centres from the panel's top): the question, the turns, the board's caption,
    // the board, the pieces held, the answer, its button.
    Label* question = AddLabel(onPanel("ReviewQuestion", {860, 60}, 140), "", 48, kPanelText);
    Localize(question, "Was it the pieces or me?");
    c->chipRow = onPanel("ReviewTurns", {940, 120}, 245)->gameObject;
    c->caption = AddLabel(onPanel("ReviewCaption", {860, 56}, 340), "", 42, kInk);

    // The board in its frame, as on the game screen.
    constexpr float boardTop = 380;
    // The frame's centre lies half its height below boardTop, at 380 + 382.9 = 762.9, so its lower
    // edge is at 1145.8. The hand slots, centred 110 below that, reach from 1165.8 to 1345.8, just
    // clear of the verdict title.
    RectTransform* frame = onPanel("ReviewBoardFrame", {kBoardFrame, kBoardFrame}, boardTop + kBoardFrame / 2);
    AddImage(frame, "Sprites/Board/board_frame.svg");
    RectTransform* boardRect = Centered("ReviewBoard", frame->gameObject, {kBoardSide, kBoardSide}, {0, 0});
    auto* board = boardRect->gameObject->AddComponent<BoardPicture>();
    board->raycastTarget = false;
    c->boardPicture = board;

    // The pieces held, in their slots.
    for (int s = 0; s < ReviewController::kSlots; ++s) {
        // Slot 1 sits in the middle, with slots 0 and 2 at -290 and 290; the 260-wide slots leave
        // gaps of 30.
        RectTransform* slot =
            onPanel(fmt::format("ReviewHand{}", s), {260, 180}, boardTop + kBoardFrame + 110, static_cast<float>(s - 1) * 290);
        AddImage(slot, UiSprite("panel_dark"), 64, 1.2f)->raycastTarget = false;
        RectTransform* pieceRect = Centered(fmt::format("ReviewHandPiece{}", s), slot->gameObject, {230, 156}, {0, 0});
        auto* piece = pieceRect->gameObject->AddComponent<PiecePicture>();
        piece->raycastTarget = false;
        piece->cellsAcross = 4;
        c->handPictures[static_cast<std::size_t>(s)] = piece;
        RectTransform* ring =
            Element(fmt::format("ReviewHandRing{}", s), slot->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {20, 20}, {0, 0});
        AddImage(ring, UiSprite("slot_ring"), 40, 1)->raycastTarget = false;
        ring->gameObject->SetActive(false);
        c->handRings[static_cast<std::size_t>(s)] = ring->gameObject;
    }

    c->verdictTitle = AddLabel(onPanel("ReviewVerdictTitle", {900, 70}, 1395), "", 50, kInk);
    Label* text = AddLabel(onPanel("ReviewVerdictText", {880, 110}, 1490), "", 38, kPanelText);
    text->fontStyle = FontStyle::Regular;
    c->verdictText = text;
    // Unlike the parts above, the button is measured from the panel's centre: -900 + 100 = -800,
    // which is 100 above the bottom edge.
    ButtonParts wayOut = AddButton(p, "ReviewWayOutButton", "button_primary", {620, 140}, {0, -kPanelSize.y / 2 + 100},
                                   "SHOW A WAY OUT", 58, [self] {
                                       if (self) self->PlayWayOut();
                                   });
    // Hidden until ShowAnswer knows that there is a way out to play.
    wayOut.button->gameObject->SetActive(false);
    c->wayOutButton = wayOut.button;
    return c;
}

// Gives a null value when the screen is not open, and a short record with 0 turns when it is open
// without a loss to review.
Json ReviewDump() {
    ReviewController* review = ScreenManager::Instance().FindController<ReviewController>();
    if (!review) return nullptr;
    auto text = [](const Ref<Label>& l) { return l ? l->text : std::string(); };
    Json out{{"verdictTitle", text(review->verdictTitle)},
             {"verdict", text(review->verdictText)},
             {"caption", text(review->caption)},
             {"showing", review->Showing()},
             {"wayOutShown", review->wayOutButton && review->wayOutButton->gameObject->ActiveInHierarchy()}};
    const SurvivalSearch* search = review->Search();
    if (!search) {
        out["turns"] = 0;
        return out;
    }
    const LossReview& loss = search->Review();
    out["cause"] = loss.cause == LossCause::TimeBomb ? "time_bomb" : "no_move";
    out["turns"] = loss.turns.size();
    out["searching"] = !search->Done();
    out["placements"] = search->Nodes();
    // Answers are keyed by turns before the end, like the chip labels, and not by turn index.
    Json answers = Json::object();
    for (std::size_t t = 0; t < loss.turns.size(); ++t)
        answers[std::to_string(loss.TurnsAgo(t))] = AnswerName(search->AnswerFor(t));
    out["answers"] = answers;
    // The end board reads as 0: with 3 turns, index 1 gives 2 and index 3 gives 0. The minimum
    // keeps a larger index from going below zero.
    out["shownTurnsAgo"] = static_cast<int>(loss.turns.size() - std::min(review->ShownTurn(), loss.turns.size()));
    out["wayOutTurnsAgo"] = search->WayOutTurn() >= 0 ? loss.TurnsAgo(static_cast<std::size_t>(search->WayOutTurn())) : 0;
    Json line = Json::array();
    for (const ReviewDrop& drop : search->WayOut())
        line.push_back({{"pieceId", loss.pieces[static_cast<std::size_t>(drop.piece)].pieceId},
                        {"x", drop.corner % BitBoard::kStride},
                        {"y", drop.corner / BitBoard::kStride}});
    out["wayOut"] = line;
    return out;
}

}  // namespace

void RegisterReviewScreen() {
    ScreenManager::RegisterScene("Review", BuildReview);
    ScriptRegistry::AddDumpSection("review", ReviewDump);
}

}  // namespace bf
