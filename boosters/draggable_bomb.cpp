/*
 * Lets the player drag a bomb or a cross thunder from its slot onto the board. Awake ties the icon
 * to its draggable's events: a press is checked, each move updates the preview, a release tries
 * the drop, and a return glides the icon home. Both boosters go through Drop, which tests the
 * conditions, runs the booster's own clear and then has the control complete the use. The board is
 * looked up through the live controller each time and may be null.
 */
#include "boosters/draggable_bomb.h"

#include <cmath>

#include "boosters/booster_control.h"
#include "boosters/booster_effects.h"
#include "core/board_grid.h"
#include "platform/pool/object_pool.h"
#include "platform/tween/tween.h"
#include "play/game_block_controller.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/audio_manager.h"
#include "ui/camera_screen_resolution.h"

namespace bf {
namespace {

BoardGrid* LiveBoard() {
    GameBlockController* controller = GameBlockController::instance;
    return controller ? controller->boardGrid.Get() : nullptr;
}

void ShakeCamera() {
    // Without a main camera that carries the screen-fitting component there is simply no shake.
    if (Camera* camera = Camera::main)
        if (auto* fit = camera->GetComponent<CameraScreenResolution>()) fit->ShakeCam({0.12f, 0.16f, 0});
}

}  // namespace

void DraggableBomb::Awake() {
    m_Draggable = GetComponent<DraggableScript>();
    m_Sprite = GetComponent<SpriteRenderer>();
    DraggableScript* drag = m_Draggable.Get();
    if (!drag) return;
    // The booster's kind is read at release and not here, so bombData may be assigned after Awake.
    drag->onReleaseIsValid.Subscribe(this, [this] { return IsBomb() ? OnBombDrop() : OnCrossThunderDrop(); });
    drag->onMouseDownIsPossible.Subscribe(this, &DraggableBomb::OnClickCheck);
    drag->onDrag.Subscribe(this, &DraggableBomb::CheckDropPos);
    drag->onDragReachThreshold.Subscribe(this, &DraggableBomb::OnDragReachThreshold);
    drag->onReturnToOriginalPos.Subscribe(this, &DraggableBomb::ReturnToSlot);
}

// Missing data counts as not a bomb, which selects the thunder's path; Drop then refuses it
// because it requires bombData.
bool DraggableBomb::IsBomb() const { return bombData && bombData->boostType == BoosterType::Bomb; }

bool DraggableBomb::OnClickCheck() {
    if (!GameLinks::Get().tutorial->ActionIsPossible(m_ActionType)) return false;
    AnalyticsManager::LogEvent("Playgame_Bomb_Cliked");
    BoosterWorldSpace* slot = boosterWorldSpace.Get();
    // This check can open the buy dialog, so pressing an icon the player has run out of leads
    // there and the drag is refused.
    if (!slot || !control || !control->CheckBoosterAvailability(*slot)) return false;
    // Lifted over the board and the pieces while it is carried.
    if (SpriteRenderer* sprite = m_Sprite.Get()) sprite->SetSortingLayer("PieceDrag");
    return true;
}

// Goes by the icon's position, not the pointer's, so the tile that is previewed is also the one
// that is hit.
BoardTile* DraggableBomb::TileUnderIcon() const {
    const BoardGrid* board = LiveBoard();
    return board ? board->TileAt(transform().Position()) : nullptr;
}

void DraggableBomb::CheckDropPos() {
    BoardGrid* board = LiveBoard();
    if (!board) return;
    BoardTile* tile = TileUnderIcon();
    // The same call clears both kinds of preview. The bomb's radius of 1 matches the one
    // OnBombDrop uses, and the two must change together for the preview to stay true.
    if (!tile) board->HideBombRadius();
    else if (IsBomb()) board->ShowBombRadius(tile, 1);
    else board->ShowThunderRadius(tile);
}

// The result tells the draggable whether the release counted. A failed condition leaves the
// booster unused, and an unset onBombDropValid accepts any tile.
bool DraggableBomb::Drop(const std::function<void(BoardTile&)>& use) {
    BoardGrid* board = LiveBoard();
    BoardTile* tile = TileUnderIcon();
    BoosterWorldSpace* slot = boosterWorldSpace.Get();
    bool used = false;
    // As for a piece: a drop lands only while the game takes moves with no dialog over it (a loss
    // may have opened one while the icon was carried).
    const GameBlockController* controller = GameBlockController::instance;
    const bool accepts = controller && controller->AcceptsDrop();
    if (accepts && board && tile && slot && control && bombData && (!onBombDropValid || onBombDropValid(tile->X(), tile->Y()))) {
        use(*tile);
        // The use is completed only after the clear has been called for, so a refused drop never
        // gets this far.
        control->DoneUseBooster(*bombData, *slot);
        // The blast appears where the icon was let go, while the thunder's bolts are centred on
        // the tile.
        if (explosionFx) Pool::Spawn(*explosionFx, transform().Position(), 0, nullptr);
        if (!IsBomb()) AudioManager::Instance()->PlaySfx("toolset", 1);
        ShakeCamera();
        used = true;
    }
    // Runs after a hit and a miss alike, so no preview stays on the board.
    if (board) board->HideBombRadius();
    if (!used && !onDropRefused.Empty()) onDropRefused.Invoke();
    return used;
}

bool DraggableBomb::OnBombDrop() {
    return Drop([](BoardTile& tile) {
        if (BoardGrid* board = LiveBoard()) board->OnUseBomb(&tile, 1, false);
    });
}

bool DraggableBomb::OnCrossThunderDrop() {
    return Drop([](BoardTile& tile) {
        BoardGrid* board = LiveBoard();
        if (!board) return;
        board->OnUseCrossThunder(&tile);
        // The bolts along the row and the column, over the cells the clear runs through.
        const Prefab* strikeFx = Prefabs::Find(kThunderStrikeFxPrefab);
        const BoardTile* first = board->Tile(0, 0);
        const BoardTile* last = board->Tile(board->Width() - 1, board->Height() - 1);
        // The clear has already been made by now, so a missing prefab or corner tile costs only
        // the bolts.
        if (!strikeFx || !first || !last) return;
        const Vector3 a = first->transform().Position(), b = last->transform().Position();
        // The cell size is the spacing of tile centres: 8 columns with centres from 0.5 to 7.5
        // give 7 / 7 = 1. A single column has no spacing to measure and would divide by zero, so
        // the board's tile width is used.
        const float cell = board->Width() > 1 ? std::fabs(b.x - a.x) / static_cast<float>(board->Width() - 1) : board->tileWidth;
        // Tile positions are centres, so the area grows by half a cell on each side: centres from
        // 0.5 to 7.5 become 0 to 8. Taking the minimum makes it work whichever corner tile (0, 0)
        // lies in.
        const Rect area{std::min(a.x, b.x) - cell / 2, std::min(a.y, b.y) - cell / 2, std::fabs(b.x - a.x) + cell,
                        std::fabs(b.y - a.y) + cell};
        const Vector3 at = tile.transform().Position();
        if (auto* strike = Pool::Spawn(*strikeFx, at, 0, nullptr)->GetComponent<ThunderStrike>())
            strike->Strike({at.x, at.y}, area, cell);
    });
}

void DraggableBomb::OnDragReachThreshold(bool success) {
    // Only a drag that fell short needs cleaning up; otherwise CheckDropPos keeps the preview
    // current.
    if (success) return;
    if (BoardGrid* board = LiveBoard()) board->HideBombRadius();
}

void DraggableBomb::Refresh() {
    BoosterWorldSpace* slot = boosterWorldSpace.Get();
    // An icon without a slot cannot be dragged at all.
    if (DraggableScript* drag = m_Draggable.Get()) drag->canDrag = slot && slot->IsAvailable();
}

void DraggableBomb::ReturnToSlot() {
    if (SpriteRenderer* sprite = m_Sprite.Get()) sprite->SetSortingLayer("Piece");
    // Tweens still running on the icon would fight the glide home, so they are ended first.
    Tweens::KillOwner(gameObject);
    // The target is the local origin, the icon's resting place under its parent. It runs on real
    // time, so the icon still gets home while the game is paused.
    Tweens::LocalMove(transform(), Vector3(), 0.2f).SetEase(Ease::OutCubic).SetUpdate(true).SetOwner(gameObject);
    Tweens::Scale(transform(), Vector3::One(), 0.2f).SetEase(Ease::OutCubic).SetUpdate(true).SetOwner(gameObject);
}

}  // namespace bf
