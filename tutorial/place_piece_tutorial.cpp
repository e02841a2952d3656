#include "tutorial/place_piece_tutorial.h"

#include <fmt/format.h>

#include <cmath>
#include <tuple>

#include "boosters/booster_control.h"
#include "boosters/draggable_bomb.h"
#include "core/draggable_script.h"
#include "core/game_links.h"
#include "core/reference_block.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/runtime/log.h"
#include "platform/runtime/prefab.h"
#include "platform/services/analytics_platform.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "play/game_block_controller.h"
#include "play/new_piece_generator.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/audio_manager.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_overlay.h"
#include "ui/mg_anim.h"

namespace bf {
namespace {

void LogLessonEvent(const std::string& name) {
    AnalyticsManager::LogEvent(name);
    Attribution::SendEvent(name);
}

// How long the cells of a refused drop stay lit under their callout.
constexpr float kWhereToDropSeconds = 2.5f;

// A bubble that takes the place of another at once: no pop, no empty shape in between.
void ShowAtOnce(GameObject& bubble) {
    Tweens::KillOwner(&bubble);
    bubble.transform.localScale = Vector3::One();
}

}  // namespace

// ---- Start and steps -----------------------------------------------------------------------

void PlacePieceTutorial::Init() {
    GameBlockController* game = GameBlockController::instance;
    if (!game) return;
    running = true;
    const TutorialReference& ref = TutorialManager::Reference();
    // A lesson taught again from its start teaches its parts again.
    for (const TutorialData* part : {ref.tutDragBomb, ref.tutRotate, ref.tutRotatePiece, ref.tutRefresh, ref.tutThunder})
        TutorialManager::Forget(part);

    if (StepCount() == 0 || !LoadBoard(0)) {
        EndEarly("its first board cannot be loaded");
        return;
    }
    ShowDragePieceGuide(0, false);

    game->additionPieceDropHandler.Subscribe(
        this, [this](BlockPiece* piece, BoardTile* tile) { return CheckDropPiecePosition(piece, tile); });
    game->clearAnimationEndHandler.Subscribe(this, [this] { HandleClearAnimationEnd(); });
    game->boardGrid->thunderClearEndHandler.Subscribe(this, [this] { HandleClearAnimationEnd(); });
    game->pieceDropRefusedHandler.Subscribe(this, [this] {
        if (PieceStep()) ShowWhereToDrop(false);
    });

    BoosterControl* bar = BoosterControl::instance;
    if (bar) {
        if (DraggableBomb* bomb = bar->boosterBomb.Get()) {
            bomb->onBombDropValid = [this](int x, int y) { return CheckBombDropPosition(x, y); };
            bomb->onDropRefused.Subscribe(this, [this] {
                if (running && currentStep == content.stepToShowBombTut) ShowWhereToDrop(true);
            });
        }
        if (DraggableBomb* thunder = bar->boosterThunder.Get()) {
            thunder->onBombDropValid = [this](int x, int y) { return CheckThunderDropPos(x, y); };
            thunder->onDropRefused.Subscribe(this, [this] {
                if (running && currentStep == content.stepToShowBombTut + 3) ShowWhereToDrop(true);
            });
        }
    }

    if (isFreeModeForRecord) {
        movesPerStep = 3;
    } else {
        GameBlockController::HoldCapacity = 1;
        // The slots show one at a time, as their lessons come.
        if (bar) {
            bar->ToggleBoosterGroup(false, true);
            if (BoosterRotateButton* rotate = bar->boosterRotateButton.Get())
                rotate->onBeginUsingRotate.Subscribe(this, [this] { OnBeginUsingRotate(); });
            bar->useBoosterHandler.Subscribe(this, [this](const BoosterItem& booster) { OnUsingBooster(booster); });
            // A rotate selection given up before a piece turned: the hand goes back to the slot.
            GameLinks::Get().doneUseRotateBoosterEventHandler.Subscribe(this, [this] {
                if (running && currentStep == content.stepToShowBombTut + 2 && !m_RotateUsed)
                    ShowTapGuide(SlotPoint(BoosterType::Rotate));
            });
        }
    }

    customBatch.clear();
    for (int id : content.pieces) customBatch.push_back(std::make_shared<PieceData>(id));
    game->pieceGenerator->MakeCustomBatch(customBatch);
    game->pieceGenerator->MakeNewPieces();

    UserData& profile = User::data();
    for (const BoosterItem* booster : TaughtBoosters())
        if (profile.GetItem(booster->id).owned_amount == 0) profile.AddItem(booster->id, 1);

    game->AddGameState(GameState::DontAddScore);
    ShowHint(StepHint(0));
    LogLessonEvent("Playgame_Tutorial_Begin");
    if (!HeldPieceFitsTarget()) EndEarly("the first piece cannot be placed on its target");
}

std::vector<const BoosterItem*> PlacePieceTutorial::TaughtBoosters() {
    const ReferenceManager& items = ReferenceManager::Instance();
    std::vector<const BoosterItem*> taught;
    for (const BoosterItem* booster : {items.boosterBomb, items.boosterRotate, items.boosterRefresh, items.boosterThunder})
        if (booster) taught.push_back(booster);
    return taught;
}

UserData PlacePieceTutorial::FinishedProfile() {
    UserData profile;
    profile.Init();
    for (const BoosterItem* booster : TaughtBoosters()) {
        if (profile.GetItem(booster->id).owned_amount == 0) profile.GetItem(booster->id).owned_amount = 1;
        profile.GetItem(booster->id).owned_amount -= 1;
    }
    return profile;
}

void PlacePieceTutorial::GoToStep(int step) {
    if (!running) return;
    currentStep = step;
    currentMoveStep = 0;
    const int bomb = content.stepToShowBombTut;
    if (step >= StepCount()) {
        Finish();
        return;
    }
    const bool boosterLesson = step == bomb || step == bomb + 2 || step == bomb + 3 || step == bomb + 4;
    BoosterControl* bar = BoosterControl::instance;
    if (boosterLesson && (!bar || !bar->Slot(BoosterType::Bomb) || !bar->Slot(BoosterType::Rotate) ||
                          !bar->Slot(BoosterType::Refresh) || !bar->Slot(BoosterType::CrossThunder))) {
        // Without the booster bar its lessons cannot be given: on to the diamonds.
        Log::Info("PlacePieceTutorial: no booster bar; the booster lessons are left out");
        JumpToLastStep();
        return;
    }
    if (step != bomb + 1 && !LoadBoard(step)) {
        EndEarly(fmt::format("the board of step {} cannot be loaded", step));
        return;
    }
    HideWhereToDrop();
    // A booster lesson's own bubble takes over from the hint on screen when its slot is in.
    if (step == bomb) {
        Log::Info("begin bomb tut");
        m_BoosterLessonStarted = true;
        m_BoosterLesson = StartRoutine(CoBoosterLesson(BoosterType::Bomb));
    } else if (step == bomb + 2) {
        m_RotateUsed = false;
        m_BoosterLesson = StartRoutine(CoBoosterLesson(BoosterType::Rotate));
    } else if (step == bomb + 3) {
        m_BoosterLesson = StartRoutine(CoBoosterLesson(BoosterType::CrossThunder));
    } else if (step == bomb + 4) {
        m_RefreshUsed = false;
        m_BoosterLesson = StartRoutine(CoBoosterLesson(BoosterType::Refresh));
    } else if (step == content.stepToCollectDiamond) {
        // The explanation shows on the board of diamond blocks (also after the skip control), and
        // there is nothing left to skip.
        ShowDragePieceGuide(step, false);
        ShowLessonTutorial(tutCollectDiamond.Get());
        if (RectTransform* skip = skipButton.Get()) skip->gameObject->SetActive(false);
    } else {
        ShowDragePieceGuide(step, false);
        ShowHint(StepHint(step));
    }
    LogLessonEvent(fmt::format("Playgame_TutorialPlacePiece_Step{0}", currentStep));
    if (!HeldPieceFitsTarget()) EndEarly(fmt::format("the piece of step {} cannot be placed on its target", step));
}

void PlacePieceTutorial::OnSkipBtn() {
    // From the diamond step on, a skip would only restart that step or lead backwards, so it is
    // ignored.
    if (!running || currentStep >= content.stepToCollectDiamond) return;
    JumpToLastStep();
}

void PlacePieceTutorial::JumpToLastStep() {
    GameBlockController* game = GameBlockController::instance;
    if (!game) return;
    // A piece in hand goes back first; a booster lesson under way goes.
    game->ReturnHeldPiece();
    DropBoosterOverlays();
    // The last step's own piece replaces the one held, which was meant for a step left out.
    if (!content.pieces.empty()) {
        game->pieceGenerator->MakeCustomBatch({std::make_shared<PieceData>(content.pieces.back())});
        game->pieceGenerator->RemoveAllPiece();
    }
    GoToStep(content.stepToCollectDiamond);
}

bool PlacePieceTutorial::LoadBoard(int id) {
    GameBlockController* game = GameBlockController::instance;
    if (!game || id < 0 || id >= StepCount()) return false;
    currentStep = id;
    if (!game->boardGrid->LoadFromString(content.boards[static_cast<size_t>(id)])) return false;
    game->boardGrid->OnBoardChange();
    return true;
}

// ---- Hooks ---------------------------------------------------------------------------------

bool PlacePieceTutorial::CheckDropPiecePosition(BlockPiece* piece, BoardTile* tile) {
    if (isFreeModeForRecord) return true;
    int x = 0, y = 0;
    if (!tile || !Target(x, y)) return false;
    if (m_GoalCells.empty()) {
        if (tile->X() != x || tile->Y() != y) return false;
    } else {
        // Every block on the step's goal cells: a bar turned either way up fills the same gap.
        GameBlockController* game = GameBlockController::instance;
        const size_t blocks = piece ? piece->Blocks().size() : 0;
        if (!game || blocks != m_GoalCells.size()) return false;
        for (size_t i = 0; i < blocks && i < game->currentDropTiles.size(); ++i) {
            const BoardTile* t = game->currentDropTiles[i].Get();
            if (!t || !m_GoalCells.contains({t->X(), t->Y()})) return false;
        }
    }
    if (currentStep + 1 == StepCount()) {
        GameBlockController::HoldCapacity = GameBlockController::DefaultHoldCapacity;
        HideDragGuide();
    }
    return true;
}

void PlacePieceTutorial::HandleClearAnimationEnd() {
    if (!running) return;
    // The count goes up before the comparison, so with movesPerStep at 3 the third clear moves on.
    // Waiting for the animation's end keeps the board from being replaced in the middle of it.
    if (++currentMoveStep >= movesPerStep) GoToStep(currentStep + 1);
}

// More than a test: a correct drop closes the explanation and may already enter the next step
// before the bomb gets its answer. That next step loads no board, so the one the bomb was dropped
// on is still there.
bool PlacePieceTutorial::CheckBombDropPosition(int x, int y) {
    int tx = 0, ty = 0;
    if (!running || !Target(tx, ty) || x != tx || y != ty) return false;
    if (TutorialItem* anchor = bombTutItem.Get()) anchor->DoneTutorial();
    if (++currentMoveStep >= movesPerStep) GoToStep(currentStep + 1);
    return true;
}

// A correct drop does not advance the step here; the end of the thunder's clear does, through
// HandleClearAnimationEnd.
bool PlacePieceTutorial::CheckThunderDropPos(int x, int y) {
    int tx = 0, ty = 0;
    if (!running || !Target(tx, ty) || x != tx || y != ty) return false;
    if (TutorialItem* anchor = thunderTutItem.Get()) anchor->DoneTutorial();
    HideDragGuide();
    return true;
}

void PlacePieceTutorial::OnBeginUsingRotate() {
    if (!running || currentStep != content.stepToShowBombTut + 2) return;
    // Its bubble stays until the next one is in place.
    const bool bubbleUp = BubbleShown();
    if (TutorialItem* anchor = tutUseRotate.Get()) anchor->DoneTutorial();
    GameBlockController* game = GameBlockController::instance;
    if (game) ShowTapGuide(HoldSlotPoint());
    if (TutorialItem* anchor = tutRotatePiece.Get()) {
        anchor->Init();
        if (TutorialBaseScript* overlay = anchor->TutObject(); overlay && bubbleUp) ShowAtOnce(*overlay->gameObject);
    }
}

void PlacePieceTutorial::OnUsingBooster(const BoosterItem& booster) {
    if (!running) return;
    if (booster.boostType == BoosterType::Rotate && currentStep == content.stepToShowBombTut + 2) {
        m_RotateUsed = true;
        // The step's hint takes over from the turning one: the piece is still to be placed.
        ShowHint(StepHint(currentStep));
        if (TutorialItem* anchor = tutRotatePiece.Get()) anchor->DoneTutorial();
        ShowDragePieceGuide(currentStep, false);
    } else if (booster.boostType == BoosterType::Refresh && currentStep == content.stepToShowBombTut + 4) {
        ShowHint(StepHint(currentStep));
        if (TutorialItem* anchor = tutUseRefresh.Get()) anchor->DoneTutorial();
        m_RefreshUsed = true;
        ShowDragePieceGuide(currentStep, false);
        if (!HeldPieceFitsTarget()) EndEarly("the piece dealt by the refresh cannot be placed on its target");
    }
}

// Gives a function, not a point, so the hand follows the slot while it moves or the layout
// changes. Without a bar or a rectangle the point is the origin.
PlacePieceTutorial::HandPoint PlacePieceTutorial::SlotPoint(BoosterType type) const {
    return [type] {
        BoosterControl* bar = BoosterControl::instance;
        const std::optional<Rect> rect = bar ? bar->SlotWorldRect(type) : std::nullopt;
        return rect ? Vector3(rect->Center().x, rect->Center().y, 0) : Vector3();
    };
}

PlacePieceTutorial::HandPoint PlacePieceTutorial::HoldSlotPoint() const {
    return [] {
        const GameBlockController* game = GameBlockController::instance;
        NewPieceGenerator* generator = game ? game->pieceGenerator.Get() : nullptr;
        return generator && !generator->holdPiecesPos.empty() ? generator->holdPiecesPos[0] : Vector3();
    };
}

Routine PlacePieceTutorial::CoBoosterLesson(BoosterType type) {
    BoosterControl* bar = BoosterControl::instance;
    if (!bar) co_return;
    // The hand leaves the piece, which this lesson does not move (yet).
    HideDragGuide();
    bar->ToggleSlot(type, true, false);
    float wait = MgAnimBase::ANIM_TIME;
    if (BoosterWorldSpace* slot = bar->Slot(type))
        if (MgObject* anim = slot->gameObject->GetComponentInChildren<MgObject>(true); anim && anim->GetAnimBase())
            wait = anim->GetAnimBase()->AnimTime();
    co_await WaitForSeconds(wait);
    switch (type) {
        case BoosterType::Bomb:
        case BoosterType::CrossThunder: {
            ShowLessonTutorial((type == BoosterType::Bomb ? bombTutItem : thunderTutItem).Get());
            int x = 0, y = 0;
            GameBlockController* game = GameBlockController::instance;
            BoardTile* tile = game && Target(x, y) ? game->boardGrid->Tile(x, y) : nullptr;
            Ref<DraggableBomb> icon(type == BoosterType::Bomb ? bar->boosterBomb.Get() : bar->boosterThunder.Get());
            if (tile) ShowDragGuide(SlotPoint(type), TilePoint(x, y), true, [icon] { return icon ? icon->gameObject : nullptr; });
            break;
        }
        case BoosterType::Rotate:
            ShowLessonTutorial(tutUseRotate.Get());
            ShowTapGuide(SlotPoint(type));
            break;
        case BoosterType::Refresh:
            ShowLessonTutorial(tutUseRefresh.Get());
            ShowTapGuide(SlotPoint(type));
            break;
        default: break;
    }
}

void PlacePieceTutorial::DropBoosterOverlays() {
    // Stopped before the overlays go, or the routine could open a new one after its wait.
    if (m_BoosterLessonStarted) StopRoutine(m_BoosterLesson);
    bool dropped = false;
    for (const Ref<TutorialItem>& item : {bombTutItem, thunderTutItem, tutUseRotate, tutRotatePiece, tutUseRefresh}) {
        TutorialItem* anchor = item.Get();
        TutorialBaseScript* overlay = anchor ? anchor->TutObject() : nullptr;
        if (!overlay) continue;
        // At once: the gate must close for the bomb and the thunder now, not at the frame's end.
        Runtime::Current().DestroyImmediate(overlay->gameObject);
        dropped = true;
    }
    // The manager is told only when an overlay was really removed, so calling this with none open
    // has no effect there.
    if (dropped) TutorialManager::OnTutorialEndUnexpected();
}

// False when the step has no entry or the entry has fewer than two numbers; x and y are then left
// as they were.
bool PlacePieceTutorial::Target(int& x, int& y) const {
    if (currentStep < 0 || currentStep >= static_cast<int>(content.handGuideTargets.size())) return false;
    const auto& t = content.handGuideTargets[static_cast<size_t>(currentStep)];
    if (t.size() < 2) return false;
    // The whole part is the tile: 3.25 means column 3, and ShowDragePieceGuide uses the remaining
    // 0.25 to shift the hand.
    x = static_cast<int>(t[0]);
    y = static_cast<int>(t[1]);
    return true;
}

bool PlacePieceTutorial::HeldPieceFitsTarget() {
    m_GoalCells.clear();
    GameBlockController* game = GameBlockController::instance;
    if (!running || !game || isFreeModeForRecord) return true;
    const int bomb = content.stepToShowBombTut;
    // The bomb and the thunder steps aim a booster, not the piece; the refresh step's piece is
    // dealt by the refresh.
    if (currentStep == bomb || currentStep == bomb + 3 || (currentStep == bomb + 4 && !m_RefreshUsed)) return true;
    BlockPiece* piece = game->pieceGenerator->holdingPieces.empty() ? nullptr : game->pieceGenerator->holdingPieces[0].Get();
    int x = 0, y = 0;
    if (!piece || !piece->pieceData || !Target(x, y)) return false;
    // Block 0's cell in the piece's matrix as it is turned now, then the pivot cell that puts it
    // on the target. A rotate step's piece must fit once turned: any of its four turns will do.
    const auto cells = ReferenceBlock::Instance().GetPiece(piece->pieceData->piece_id).BlockCells();
    if (cells.empty()) return false;
    const BitBoard board = game->boardGrid->Occupancy();
    ShapeMatrix matrix = piece->blockMatrix;
    auto [bx, by] = cells[0];
    for (int r = 0; r < static_cast<int>(piece->blockMatrixOrientation); ++r) std::tie(bx, by) = std::pair{4 - by, bx};
    for (int turn = 0; turn < 4; ++turn) {
        const PieceMask mask = PieceMask::Of(matrix, piece->pivotPosX, piece->pivotPosY);
        const int px = x - (bx - piece->pivotPosX), py = y - (by - piece->pivotPosY);
        if (board.FitsAt(mask, px, py)) {
            for (int my = 0; my < 5; ++my)
                for (int mx = 0; mx < 5; ++mx)
                    if (matrix[my][mx]) m_GoalCells.insert({px + mx - piece->pivotPosX, py + my - piece->pivotPosY});
            return true;
        }
        if (currentStep != bomb + 2) return false;
        matrix = RotateClockwise(matrix);
        std::tie(bx, by) = std::pair{4 - by, bx};
    }
    return false;
}

// ---- End -----------------------------------------------------------------------------------

void PlacePieceTutorial::EndEarly(const std::string& why) {
    // A lesson that has already ended is neither logged nor finished again.
    if (!running) return;
    Log::Error("PlacePieceTutorial: the lesson ends early: {}", why);
    // One past the last step, which makes GoToStep call Finish at once.
    GoToStep(StepCount());
}

void PlacePieceTutorial::Finish() {
    GameBlockController* game = GameBlockController::instance;
    running = false;
    DropBoosterOverlays();
    if (TutorialItem* diamond = tutCollectDiamond.Get()) diamond->DoneTutorial();
    // The gate opens for good with the explanation; a lesson cut short completes it too.
    TutorialManager::DoneTutorial(TutorialManager::Reference().tutExplainDiamond);
    RemoveHooks();
    TutorialManager::DoneTutorial(TutorialManager::Reference().tutPlacePiece);
    HideDragGuide();
    HideWhereToDrop();
    ShowHint("");
    if (RectTransform* skip = skipButton.Get()) skip->gameObject->SetActive(false);
    GameBlockController::HoldCapacity = GameBlockController::DefaultHoldCapacity;
    if (game) {
        // The lesson's last board goes as a line clear would take it (its diamonds are paid),
        // and the game goes on from the empty board of the saved game.
        BoardGrid& board = *game->boardGrid;
        for (int y = 0; y < board.Height(); ++y)
            for (int x = 0; x < board.Width(); ++x) board.Tile(x, y)->OnClear(false, true);
        game->SetBoardReferenceToUserData();
        board.OnBoardChange();
        if (HasFlag(game->gameState, GameState::DontAddScore)) game->SubtractGameState(GameState::DontAddScore);
        // A lesson ended before its last drop deals the ordinary hold.
        if (game->pieceGenerator->holdingPiecesCount < GameBlockController::HoldCapacity) {
            game->pieceGenerator->MakeNextBatch();
            game->pieceGenerator->MakeNewPieces();
        }
        // The game after the lesson is a new one: the lesson's boosters do not cool down in it.
        if (GameSave* save = game->CurrentSave()) save->booster_cooldowns.Clear();
        if (BoosterControl* bar = BoosterControl::instance) {
            bar->Refresh();
            bar->ToggleBoosterGroup(true, false);
        }
        StartRoutine(CoReadyBeat());
        game->SaveData();
    }
    LogLessonEvent("Playgame_TutorialPlacePiece_Finish");
    LogLessonEvent(fmt::format("Playgame_TutorialPlacePiece_Step{0}", currentStep));
}

Routine PlacePieceTutorial::CoReadyBeat() {
    // The lesson's own moment: one line, then the game (in Level mode its objective panel).
    if (RectTransform* banner = readyBanner.Get()) {
        banner->gameObject->SetActive(true);
        if (MgObject* pop = banner->gameObject->GetComponent<MgObject>()) pop->Show(false);
    }
    AudioManager::Instance()->PlaySfx("thuthapthanhcong");
    co_await WaitForSeconds(kReadyBeat);
    if (RectTransform* banner = readyBanner.Get()) {
        if (MgObject* pop = banner->gameObject->GetComponent<MgObject>()) pop->Hide(false);
    }
    if (GameBlockController* game = GameBlockController::instance) game->ToggleObjectiveDialog(true);
}

void PlacePieceTutorial::RemoveHooks() {
    if (GameBlockController* game = GameBlockController::instance) {
        game->additionPieceDropHandler.UnsubscribeAll(this);
        game->clearAnimationEndHandler.UnsubscribeAll(this);
        game->pieceDropRefusedHandler.UnsubscribeAll(this);
        if (BoardGrid* board = game->boardGrid.Get()) board->thunderClearEndHandler.UnsubscribeAll(this);
    }
    if (BoosterControl* bar = BoosterControl::instance) {
        for (DraggableBomb* icon : {bar->boosterBomb.Get(), bar->boosterThunder.Get()}) {
            if (!icon) continue;
            icon->onBombDropValid = nullptr;
            icon->onDropRefused.UnsubscribeAll(this);
        }
        if (BoosterRotateButton* rotate = bar->boosterRotateButton.Get()) rotate->onBeginUsingRotate.UnsubscribeAll(this);
        bar->useBoosterHandler.UnsubscribeAll(this);
    }
    GameLinks::Get().doneUseRotateBoosterEventHandler.UnsubscribeAll(this);
}

void PlacePieceTutorial::Awake() { instance = this; }

void PlacePieceTutorial::OnDestroy() {
    if (instance == this) instance = nullptr;
    // A lesson left unfinished starts again in the next game; the hold must not stay at one.
    if (running) GameBlockController::HoldCapacity = GameBlockController::DefaultHoldCapacity;
    running = false;
    RemoveHooks();
}

// ---- Hand and hints ------------------------------------------------------------------------

void PlacePieceTutorial::ShowDragePieceGuide(int, bool circleEnd) {
    GameBlockController* game = GameBlockController::instance;
    int x = 0, y = 0;
    if (!game || !Target(x, y)) return;
    if (!game->boardGrid->Tile(x, y)) return;
    ShowDragGuide(HoldSlotPoint(), GoalPoint(), circleEnd, []() -> GameObject* {
        const GameBlockController* game = GameBlockController::instance;
        NewPieceGenerator* generator = game ? game->pieceGenerator.Get() : nullptr;
        BlockPiece* piece = generator && !generator->holdingPieces.empty() ? generator->holdingPieces[0].Get() : nullptr;
        return piece ? piece->gameObject : nullptr;
    });
}

PlacePieceTutorial::HandPoint PlacePieceTutorial::GoalPoint() const {
    // A piece is carried by the middle of its shape's bounds, so that is the middle of the cells
    // it fills once dropped.
    return [this] {
        GameBlockController* game = GameBlockController::instance;
        BoardGrid* board = game ? game->boardGrid.Get() : nullptr;
        int x = 0, y = 0;
        if (!board || !Target(x, y)) return Vector3();
        Vector3 low(1e9f, 1e9f, 0), high(-1e9f, -1e9f, 0);
        for (auto [cx, cy] : m_GoalCells)
            if (const BoardTile* t = board->Tile(cx, cy)) {
                const Vector3 p = t->transform().Position();
                low = {std::min(low.x, p.x), std::min(low.y, p.y), 0};
                high = {std::max(high.x, p.x), std::max(high.y, p.y), 0};
            }
        if (low.x > high.x) return board->Tile(x, y) ? board->Tile(x, y)->transform().Position() : Vector3();
        return (low + high) * 0.5f;
    };
}

void PlacePieceTutorial::ShowDragGuide(HandPoint begin, HandPoint end, bool circleEnd, Carried carried) {
    if (isFreeModeForRecord) return;
    showingHandGuide = true;
    if (RectTransform* hand = handGuide.Get()) hand->gameObject->SetActive(true);
    StopCoDragGuide();
    m_Carrier = std::move(carried);
    BuildCarriedGhost(nullptr);
    m_Tapping = false;
    m_DragGuideStarted = true;
    m_DragGuide = StartRoutine(CoDragGuide(std::move(begin), std::move(end), circleEnd));
}

// Repeats until stopped: half a second at the start, the move, then half a second at the end. A
// move time of 1 makes a round of 2 seconds.
Routine PlacePieceTutorial::CoDragGuide(HandPoint begin, HandPoint end, bool circleEnd) {
    if (RectTransform* circle = handGuideCircleTarget.Get()) circle->gameObject->SetActive(circleEnd);
    m_HandBegin = begin;
    m_HandEnd = end;
    for (;;) {
        m_HandT = 0;
        co_await WaitForSeconds(0.5f);
        // The tween changes only the fraction; LateUpdate works out the position. The shared id
        // lets StopCoDragGuide end it partway.
        Tweens::Float(0, 1, content.handGuideMoveTime, [this](float t) { m_HandT = t; })
            .SetEase(Ease::InOutQuad)
            .SetId(Const::DRAG_GUIDE_TWEEN_ID)
            .SetOwner(gameObject);
        co_await WaitForSeconds(content.handGuideMoveTime + 0.5f);
    }
}

void PlacePieceTutorial::ShowTapGuide(HandPoint position) {
    showingHandGuide = true;
    if (RectTransform* hand = handGuide.Get()) hand->gameObject->SetActive(true);
    StopCoDragGuide();
    m_Carrier = nullptr;
    BuildCarriedGhost(nullptr);
    m_HandBegin = m_HandEnd = std::move(position);
    m_HandT = 0;
    m_Tapping = true;
    // The "Tap" clip: the hand presses and lifts, over and over.
    Tweens::Float(0, 1, 0.6f, [this](float t) { m_HandT = t; })
        .SetLoops(-1, LoopType::Yoyo)
        .SetId(Const::DRAG_GUIDE_TWEEN_ID)
        .SetOwner(gameObject);
}

void PlacePieceTutorial::StopCoDragGuide() {
    // The tween and the routine both have to stop: the routine alone would start another tween,
    // and the tween alone would finish its move.
    Tweens::Kill(Const::DRAG_GUIDE_TWEEN_ID);
    if (!m_DragGuideStarted) return;
    StopRoutine(m_DragGuide);
}

void PlacePieceTutorial::HideDragGuide() {
    StopCoDragGuide();
    m_Carrier = nullptr;
    BuildCarriedGhost(nullptr);
    showingHandGuide = false;
    if (RectTransform* hand = handGuide.Get()) hand->gameObject->SetActive(false);
    if (RectTransform* circle = handGuideCircleTarget.Get()) circle->gameObject->SetActive(false);
}

PlacePieceTutorial::HandPoint PlacePieceTutorial::TilePoint(int x, int y) const {
    return [x, y] {
        const GameBlockController* game = GameBlockController::instance;
        BoardTile* tile = game && game->boardGrid ? game->boardGrid->Tile(x, y) : nullptr;
        return tile ? tile->transform().Position() : Vector3();
    };
}

Vector3 PlacePieceTutorial::ReleasePoint(Vector3 landing) const {
    // The player's own pointer: the device of the last press (a phone's finger, or the mouse).
    return landing - DraggableScript::Lift(InputSystem::Current().Device());
}

Vector2 PlacePieceTutorial::ScreenOf(const HandPoint& point) const {
    const Camera* camera = Camera::main;
    // The function is empty until a guide has been shown, and calling it then would throw.
    if (!camera || !point) return {};
    const Vector3 s = camera->WorldToScreenPoint(point());
    return {s.x, s.y};
}

void PlacePieceTutorial::Place(RectTransform* rt, Vector2 screen) const {
    RectTransform* parent = layer.Get();
    Vector2 local;
    if (!rt || !parent || !parent->ScreenToLocal(screen, local)) return;
    // Centred anchors make the position independent of how the prefab was anchored.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = local;
}

bool PlacePieceTutorial::HandPath(Vector2& from, Vector2& to, bool& tap) const {
    const RectTransform* hand = handGuide.Get();
    if (!hand || !hand->gameObject->ActiveInHierarchy() || !m_HandBegin || !m_HandEnd) return false;
    tap = m_Tapping;
    from = ScreenOf(m_HandBegin);
    // The end of a drag is where the pointer lets go, so that what it carries lands there.
    to = tap ? from : ScreenOf([this] { return ReleasePoint(m_HandEnd()); });
    return true;
}

bool PlacePieceTutorial::HandScreenPoint(Vector2& out) const {
    Vector2 a, b;
    bool tap = false;
    if (!HandPath(a, b, tap)) return false;
    // A tap lifts the finger off the control and presses again (the hand points down at it).
    out = tap ? a - Vector2(0, 22 * m_HandT) : a + (b - a) * m_HandT;
    return true;
}

void PlacePieceTutorial::LateUpdate() {
    Vector2 hand;
    if (HandScreenPoint(hand)) {
        Place(handGuide.Get(), hand);
        // Tapping, the hand comes from above, clear of the hint beneath the controls.
        handGuide->transform().localRotation = m_Tapping ? 180.f : 0.f;
    }
    PlaceCarriedGhost();
    // The circle marks where the icon lands, above the finger that carries it.
    if (RectTransform* circle = handGuideCircleTarget.Get(); circle && circle->gameObject->ActiveSelf())
        Place(circle, ScreenOf(m_HandEnd));
    // The next try takes the cue away: the drag shows its own preview.
    if (m_WhereToDropShown && InputSystem::Current().down) HideWhereToDrop();
}

void PlacePieceTutorial::BuildCarriedGhost(GameObject* carried) {
    if (GameObject* old = m_Ghost.Get()) {
        old->SetActive(false);
        Runtime::Current().Destroy(old);
    }
    m_Ghost = nullptr;
    m_GhostParts.clear();
    m_Carried = carried;
    if (!carried) return;
    GameObject* ghost = CreateGameObject("TutorialCarriedGhost", gameObject);
    // A piece is its blocks' pictures (not their marks and glows, nor the rotate mark); an icon
    // is its picture.
    std::vector<SpriteRenderer*> sources;
    if (const BlockPiece* piece = carried->GetComponent<BlockPiece>()) {
        for (const auto& block : piece->Blocks())
            if (SpriteRenderer* sprite = block ? block->SpriteRender() : nullptr) sources.push_back(sprite);
    } else if (SpriteRenderer* sprite = carried->GetComponent<SpriteRenderer>()) {
        sources.push_back(sprite);
    }
    for (SpriteRenderer* source : sources) {
        if (!source->visible || !source->gameObject->ActiveInHierarchy()) continue;
        GameObject* part = CreateGameObject("GhostPart", ghost);
        SpriteRenderer* copy = AddSpriteRenderer(part, source->sprite, "Piece", -10);
        copy->color = Color(source->color.r, source->color.g, source->color.b, source->color.a * 0.55f);
        m_GhostParts.push_back({source, copy});
    }
    ghost->SetActive(false);
    m_Ghost = ghost;
}

void PlacePieceTutorial::PlaceCarriedGhost() {
    // A new piece (dealt, or turned into another by a refresh) makes a new copy.
    if (GameObject* now = m_Carrier ? m_Carrier() : nullptr; now != m_Carried.Get()) BuildCarriedGhost(now);
    GameObject* ghost = m_Ghost.Get();
    GameObject* carried = m_Carried.Get();
    const DraggableScript* drag = carried ? carried->GetComponent<DraggableScript>() : nullptr;
    Vector2 hand;
    const Camera* camera = Camera::main;
    // Shown while the hand moves and waits at its end; not while the player drags for real.
    const bool show =
        ghost && drag && camera && !m_Tapping && m_HandT > 0.001f && !InputSystem::Current().down && HandScreenPoint(hand);
    if (ghost) ghost->SetActive(show);
    if (!show) return;
    Vector3 at = camera->ScreenToWorldPoint({hand.x, hand.y, 0});
    at.z = 0;
    // Where a drag holds it: above a finger, under a mouse pointer that took it by its middle.
    const Vector3 centre = at + DraggableScript::Lift(InputSystem::Current().Device());
    const Vector3 origin = carried->transform.Position();
    // A drag sets the carried scale in place of its scale at rest.
    const float rest = carried->transform.localScale.x;
    const float grow = std::fabs(rest) > 1e-4f ? drag->pickUpScale.x / rest : 1;
    for (GhostPart& part : m_GhostParts) {
        SpriteRenderer* source = part.source.Get();
        SpriteRenderer* copy = part.copy.Get();
        if (!source || !copy) continue;
        const Vector3 scale = source->transform().LossyScale();
        const Rect r = source->LocalRect();
        copy->size = Vector2{r.width * std::fabs(scale.x) * grow, r.height * std::fabs(scale.y) * grow};
        copy->transform().SetPosition(centre + (source->transform().Position() - origin) * grow);
    }
}

// ---- Bubbles -------------------------------------------------------------------------------

const std::string& PlacePieceTutorial::StepHint(int step) const {
    static const std::string none;
    return step >= 0 && step < static_cast<int>(content.hints.size()) ? content.hints[static_cast<size_t>(step)] : none;
}

bool PlacePieceTutorial::BubbleShown() const {
    if (const GameObject* hint = m_Hint.Get(); hint && hint->ActiveInHierarchy()) return true;
    for (const Ref<TutorialItem>& item :
         {bombTutItem, thunderTutItem, tutUseRotate, tutRotatePiece, tutUseRefresh, tutCollectDiamond}) {
        const TutorialItem* anchor = item.Get();
        const TutorialBaseScript* overlay = anchor ? anchor->TutObject() : nullptr;
        if (overlay && overlay->gameObject->ActiveInHierarchy()) return true;
    }
    return false;
}

const std::string* PlacePieceTutorial::BubbleText() const {
    const TutorialBaseScript* shown = nullptr;
    if (const GameObject* hint = m_Hint.Get(); hint && hint->ActiveInHierarchy())
        shown = hint->GetComponent<TutorialBaseScript>();
    for (const Ref<TutorialItem>& item :
         {bombTutItem, thunderTutItem, tutUseRotate, tutRotatePiece, tutUseRefresh, tutCollectDiamond}) {
        const TutorialItem* anchor = item.Get();
        const TutorialBaseScript* overlay = anchor ? anchor->TutObject() : nullptr;
        // The newest one: an overlay done this frame is still there until the frame's end.
        if (overlay && overlay->gameObject->ActiveInHierarchy() && !anchor->isDone) shown = overlay;
    }
    return shown && shown->m_Data ? &shown->m_Data->textDialog : nullptr;
}

void PlacePieceTutorial::ShowHint(const std::string& text) {
    GameObject* bubble = m_Hint.Get();
    if (text.empty()) {
        if (bubble) bubble->SetActive(false);
        return;
    }
    const bool bubbleUp = BubbleShown();
    RectTransform* anchor = hintAnchor.Get();
    if (!bubble) {
        const Prefab* prefab = Prefabs::Find("TutorialBubble");
        if (!anchor || !prefab) return;
        bubble = Instantiate(*prefab, anchor->gameObject);
        // Not a registry tutorial: the step's own hint, which the lesson keeps and changes.
        bubble->GetComponent<TutorialBaseScript>()->isUnexpectedDestroy = false;
        m_Hint = bubble;
    } else if (!bubble->ActiveSelf()) {
        bubble->transform.localScale = Vector3();  // back after a pause in the talk: it pops in
    }
    bubble->SetActive(true);
    m_HintData.textDialog = text;
    bubble->GetComponent<TutorialBaseScript>()->Setup(m_HintData, anchor ? anchor->gameObject : nullptr);
    if (bubbleUp) ShowAtOnce(*bubble);
}

void PlacePieceTutorial::ShowLessonTutorial(TutorialItem* anchor) {
    if (!anchor) return;
    const bool bubbleUp = BubbleShown();
    anchor->Init();
    TutorialBaseScript* overlay = anchor->TutObject();
    if (!overlay || anchor->isDone) return;  // not shown: the hint stays
    ShowHint("");
    if (bubbleUp) ShowAtOnce(*overlay->gameObject);
}

// ---- A refused drop ------------------------------------------------------------------------

bool PlacePieceTutorial::PieceStep() const {
    if (!running || isFreeModeForRecord) return false;
    const int bomb = content.stepToShowBombTut;
    if (currentStep == bomb || currentStep == bomb + 3) return false;
    if (currentStep == bomb + 2) return m_RotateUsed;
    if (currentStep == bomb + 4) return m_RefreshUsed;
    return true;
}

void PlacePieceTutorial::ShowWhereToDrop(bool booster) {
    GameBlockController* game = GameBlockController::instance;
    int x = 0, y = 0;
    if (!game || !Target(x, y)) return;
    BoardGrid& board = *game->boardGrid;
    BoardTile* target = board.Tile(x, y);
    if (!target) return;
    HideWhereToDrop();
    // The cells light as the drop would fill them: the piece's ghost, the booster's reach.
    std::vector<BoardTile*> cells;
    BlockPiece* piece = game->pieceGenerator->holdingPieces.empty() ? nullptr : game->pieceGenerator->holdingPieces[0].Get();
    if (booster) {
        if (currentStep == content.stepToShowBombTut) board.ShowBombRadius(target, 1);
        else board.ShowThunderRadius(target);
        cells.push_back(target);
    } else if (piece && !piece->Blocks().empty() && piece->Blocks()[0]) {
        for (auto [cx, cy] : m_GoalCells)
            if (BoardTile* t = board.Tile(cx, cy)) {
                t->ShowGhost(*piece->Blocks()[0]);
                cells.push_back(t);
            }
    }
    if (cells.empty()) cells.push_back(target);
    // The callout points down at the middle of the cells' top edge.
    float left = 1e9f, right = -1e9f, top = -1e9f;
    for (const BoardTile* t : cells) {
        const Vector3 p = t->transform().Position();
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::max(top, p.y);
    }
    if (RectTransform* tag = dropHereTag.Get(); tag && Camera::main) {
        const Vector3 at((left + right) / 2, top + board.tileHeight * 0.5f, 0);
        const Vector3 screen = Camera::main->WorldToScreenPoint(at);
        tag->gameObject->SetActive(true);
        Place(tag, {screen.x, screen.y});
        tag->transform().localScale = Vector3();
        if (MgObject* pop = tag->gameObject->GetComponent<MgObject>()) pop->Show(false);
    }
    m_WhereToDropShown = true;
    m_WhereToDropStarted = true;
    m_WhereToDrop = StartRoutine(CoWhereToDrop());
    // The hand shows the way again from its start.
    if (!m_Tapping && m_DragGuideStarted && m_HandBegin && m_HandEnd)
        ShowDragGuide(m_HandBegin, m_HandEnd, handGuideCircleTarget.Get() && handGuideCircleTarget->gameObject->ActiveSelf(),
                      m_Carrier);
}

Routine PlacePieceTutorial::CoWhereToDrop() {
    co_await WaitForSeconds(kWhereToDropSeconds);
    m_WhereToDropStarted = false;  // ends by itself
    HideWhereToDrop();
}

void PlacePieceTutorial::HideWhereToDrop() {
    if (m_WhereToDropStarted) {
        m_WhereToDropStarted = false;
        StopRoutine(m_WhereToDrop);
    }
    if (RectTransform* tag = dropHereTag.Get()) tag->gameObject->SetActive(false);
    if (!m_WhereToDropShown) return;
    m_WhereToDropShown = false;
    if (GameBlockController* game = GameBlockController::instance; game && game->boardGrid) game->boardGrid->HideBombRadius();
}

}  // namespace bf
