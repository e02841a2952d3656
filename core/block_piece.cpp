/*
 * Builds a piece from its template and carries it from its slot, through turns and drags, to its
 * drop on the board. MakePiece assembles the object tree, Awake hooks the drag component's events
 * to the handlers here, and Setup then applies a saved record. A press takes the state from Ready
 * to Dragging, enough pointer movement makes it PickedUp, and it ends in a return to Ready or in
 * Placed. Index k must mean the same block in m_Blocks, blockCells and shapeMask. Gliding and
 * growing into the slot share one tween, m_Settle, which is stopped before anything else moves the
 * piece.
 */
#include "core/block_piece.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/board_grid.h"
#include "core/board_tile.h"
#include "core/game_links.h"
#include "core/turn_host.h"
#include "platform/input/pointer.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/layers.h"
#include "platform/tween/tween.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/audio_manager.h"

namespace bf {

// The callback holds the template by reference, which is enough here because the prefab is
// instantiated before this function returns. Blocks are made in the order of the template's cells,
// the same order in which shapeMask lists its offsets.
BlockPiece* MakePiece(int pieceId, GameObject* parent) {
    const PieceTemplate& t = ReferenceBlock::Instance().GetPiece(pieceId);
    const float pitch = ReferenceBlock::Instance().data.tileSizeDefault;
    Prefab prefab{"Piece " + t.name, [&t, pitch](GameObject& root) {
                      root.layer = Layers::Piece;
                      auto* piece = root.AddComponent<BlockPiece>();
                      piece->blockMatrix = t.Shape();
                      piece->pivotPosX = t.PivotX();
                      piece->pivotPosY = t.PivotY();
                      piece->blockCells = t.BlockCells();
                      piece->shapeMask = PieceMask::Of(piece->blockCells, piece->pivotPosX, piece->pivotPosY);
                      piece->blockColor = t.color;
                      piece->difficulty = t.difficulty;
                      // Blocks sit one cell apart around the centre of the shape's bounds, so a
                      // piece sits centred in its slot and turns about its middle; a quarter turn
                      // keeps the blocks one cell apart, which is all the drop needs.
                      const auto cells = t.BlockCells();
                      // Matrix coordinates run from 0 to 4, so the bounds start inside out and the
                      // first cell sets them. Columns 1 and 2 give cx = 1.5, which puts the blocks
                      // half a pitch left and right of the middle.
                      float minX = 4, maxX = 0, minY = 4, maxY = 0;
                      for (auto [mx, my] : cells) {
                          minX = std::min(minX, float(mx)), maxX = std::max(maxX, float(mx));
                          minY = std::min(minY, float(my)), maxY = std::max(maxY, float(my));
                      }
                      const float cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
                      for (auto [mx, my] : cells) {
                          GameObject* b = Instantiate(BlockPrefab(), &root);
                          // The y term is the other way round because matrix rows count downwards
                          // while world y points up.
                          b->transform.localPosition = {(mx - cx) * pitch, (cy - my) * pitch, 0};
                      }
                      GameObject* icon = CreateGameObject("RotateIcon", &root);
                      icon->transform.localPosition = {0, -BlockPiece::kRotateIconDrop * pitch, 0};
                      auto* iconSprite = icon->AddComponent<SpriteRenderer>();
                      iconSprite->sprite = Sprite("Sprites/Board/rotate_icon.svg");
                      iconSprite->size = Vector2{pitch * 1.4f, pitch * 1.4f};
                      iconSprite->SetSortingLayer("Piece");
                      iconSprite->sortingOrder = 30;
                      // Hidden until the rotate booster's event reaches AllowSelectToRotate.
                      icon->SetActive(false);
                      piece->rotateIcon = iconSprite;
                      piece->m_Draggable = root.AddComponent<DraggableScript>();
                      // The whole 5 × 5 area takes the finger, so a small piece is easy to pick.
                      root.AddComponent<BoxCollider2D>()->size = {5 * pitch, 5 * pitch};
                  }};
    return Instantiate(prefab, parent)->GetComponent<BlockPiece>();
}

// Does nothing once the list is filled. The rotate icon is a child too, but it has no Block
// component and so stays out of the list.
void BlockPiece::InitBlockArray() {
    if (!m_Blocks.empty()) return;
    for (auto& child : gameObject->Children())
        if (auto* b = child->GetComponent<Block>()) m_Blocks.emplace_back(b);
}

// The blocks must be collected first, since both the group link and the pivot come from that list.
// The first block serves as the pivot, the one that drops and aiming line up with a cell.
void BlockPiece::Awake() {
    InitBlockArray();
    for (auto& b : m_Blocks) b->SetGroup(this);
    if (!m_Blocks.empty()) pivotBlock = m_Blocks[0];
    if (DraggableScript* drag = m_Draggable.Get()) {
        drag->onReleaseIsValid.Subscribe(this, &BlockPiece::CheckValidDrop);
        drag->onMouseDownIsPossible.Subscribe(this, &BlockPiece::OnChildMouseDown);
        drag->onDrag.Subscribe(this, &BlockPiece::CheckDropWhileDrag);
        drag->onReturnToOriginalPos.Subscribe(this, &BlockPiece::ReturnToOriginalPos);
        drag->onDragReachThreshold.Subscribe(this, &BlockPiece::OnDragBegin);
        drag->onTap.Subscribe(this, &BlockPiece::OnTap);
    }
}

// Subscribed here and dropped in OnDisable, so a disabled piece does not react to the rotate
// booster.
void BlockPiece::OnEnable() {
    auto& links = GameLinks::Get();
    links.useRotateBoosterEventHandler.Subscribe(this, &BlockPiece::AllowSelectToRotate);
    links.doneUseRotateBoosterEventHandler.Subscribe(this, &BlockPiece::DoneSelectToRotate);
}

void BlockPiece::OnDisable() {
    auto& links = GameLinks::Get();
    links.useRotateBoosterEventHandler.Unsubscribe(this, &BlockPiece::AllowSelectToRotate);
    links.doneUseRotateBoosterEventHandler.Unsubscribe(this, &BlockPiece::DoneSelectToRotate);
}

// Picks the largest scale at which the turned shape fits the slot, capped by the board scale, with
// smallScale as the floor. With pitch 1, a 3 by 3 slot and a shape 4 wide and 1 high, the ratios
// are 0.75 and 3, so a board scale of 1 gives 0.75. A slot 2 wide and a shape 5 wide would give
// 0.4, and the floor raises that to 0.45.
Vector3 BlockPiece::RestingScale() const {
    if (!fillSlot || holdSlot.x <= 0 || holdSlot.y <= 0 || blockCells.empty()) return smallScale;
    int minX = 4, maxX = 0, minY = 4, maxY = 0;
    for (auto [x, y] : blockCells)
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    const float pitch = ReferenceBlock::Instance().data.tileSizeDefault;
    // Both end cells count, hence the + 1: columns 1 to 3 are three cells wide.
    const float width = static_cast<float>(maxX - minX + 1) * pitch, height = static_cast<float>(maxY - minY + 1) * pitch;
    const DraggableScript* drag = m_Draggable.Get();
    // Until Setup has given the drag component a board scale, 1 stands in for it.
    const float board = drag && drag->pickUpScale.x > 0 ? drag->pickUpScale.x : 1.f;
    const float s = std::max(smallScale.x, std::min({holdSlot.x / width, holdSlot.y / height, board}));
    return {s, s, s};
}

// Collider and icon live in the piece's local space, so sizes meant in world units are divided by
// the scale. A slot 2 wide at scale 0.5 allows a local width of 4. A scale of zero or less is
// refused because of those divisions.
void BlockPiece::FitToSlot(float scale) {
    if (scale <= 0) return;
    const float pitch = ReferenceBlock::Instance().data.tileSizeDefault;
    // The whole 5 x 5 area takes the finger, but never more than its slot: a slot-sized piece
    // must not reach over its neighbour's.
    if (auto* box = GetComponent<BoxCollider2D>()) {
        const float area = 5 * pitch;
        box->size = holdSlot.x > 0 && holdSlot.y > 0
                        ? Vector2{std::min(area, holdSlot.x / scale), std::min(area, holdSlot.y / scale)}
                        : Vector2{area, area};
    }
    // The rotate mark keeps the size and place it has at the small scale, whatever the piece's.
    if (SpriteRenderer* icon = rotateIcon.Get()) {
        // Cancels the parent's scale: at 0.9 with a small scale of 0.45, k is 0.5, and 0.9 × 0.5
        // is 0.45 again.
        const float k = smallScale.x / scale;
        icon->transform().localScale = {k, k, 1};
        icon->transform().localPosition = {0, -kRotateIconDrop * pitch * k, 0};
    }
}

// Only a piece in state Ready is resized at once. One in the hand takes the new size when
// ReturnToOriginalPos settles it, as the resting scale is worked out afresh there.
void BlockPiece::SetFillSlot(bool fill) {
    if (fillSlot == fill) return;
    fillSlot = fill;
    if (state == State::Ready) SettleInSlot(0, 0.2f, Ease::OutCubic);
}

// Puts the piece in its slot without a glide and records the slot as origPosition, which DealIn
// and each later return aim for. A running tween has to stop first, or its next step would
// overwrite the position and scale set here.
void BlockPiece::SetPos(Vector3 positionInHold) {
    StopSettling();
    transform().localScale = RestingScale();
    FitToSlot(transform().localScale.x);
    transform().SetPosition(positionInHold);
    origPosition = positionInHold;
    state = State::Ready;
}

// Needs SetPos beforehand for origPosition. The scale is zeroed before SettleInSlot reads it as
// the starting scale, so the piece grows from nothing.
void BlockPiece::DealIn(float delay) {
    transform().SetPosition(origPosition);
    transform().localScale = Vector3();
    SettleInSlot(delay, 0.28f, Ease::OutBack);
}

// Replaces any glide under way and starts from wherever the piece is now. The end points are
// copied, so a later change to origPosition or the resting scale needs a new call to take effect.
void BlockPiece::SettleInSlot(float delay, float duration, Ease ease) {
    StopSettling();
    // The tween's callback keeps this raw pointer, so the tween must not outlive the piece.
    Transform* t = &transform();
    const Vector3 fromPosition = t->Position(), fromScale = t->localScale;
    const Vector3 toPosition = origPosition, toScale = RestingScale();
    // Uses the final scale rather than the current one, which is zero when the piece is being
    // dealt.
    FitToSlot(toScale.x);
    // Real time: the slot is where the piece belongs even while the game clock stands still.
    m_Settle = &Tweens::Float(0, 1, duration,
                              [t, fromPosition, fromScale, toPosition, toScale](float k) {
                                  t->SetPosition(Vector3::Lerp(fromPosition, toPosition, k));
                                  t->localScale = Vector3::Lerp(fromScale, toScale, k);
                              })
                    .SetOwner(gameObject)
                    .SetEase(ease)
                    .SetDelay(delay)
                    .SetUpdate(true);
}

void BlockPiece::StopSettling() {
    if (Tween* settle = m_Settle.Get(); settle && settle->IsActive()) settle->Kill();
    m_Settle.Reset();
}

bool BlockPiece::Settling() const {
    const Tween* settle = m_Settle.Get();
    return settle && settle->IsActive();
}

// Solves pointer + lift + pivot offset = cell for the pointer. If the pivot lies 1 left of the
// middle and the cell is at x = 4, the result is x = 5 before the lift is taken off. The offset is
// read from world positions, so it holds for the scale and turn the piece has at the moment of the
// call.
Vector3 BlockPiece::PointerToDropOn(Vector3 cell, PointerDevice device) const {
    Vector3 offset;
    if (const Block* pivot = pivotBlock.Get()) offset = pivot->transform().Position() - transform().Position();
    return cell - offset - DraggableScript::Lift(device);
}

// Pairs record i with block i, so the record must list its blocks in block order. The template's
// colour overwrites the one in each record before the block reads it.
void BlockPiece::Setup(PieceRef data) {
    pieceData = std::move(data);
    const auto& records = pieceData->blocksData;
    for (size_t i = 0; i < records.size(); ++i) {
        records[i]->color = blockColor;
        if (i < m_Blocks.size()) {
            m_Blocks[i]->Setup(records[i]);
        } else {
            // A record with more blocks than the piece is reported and the surplus skipped; the
            // loop goes on.
            AnalyticsManager::LogCrashMessage(fmt::format("PieceData Id:{0}, blocksData's count:{1}, m_Blocks' Length:{2}",
                                                          pieceData->piece_id, records.size(), m_Blocks.size()));
            AnalyticsManager::LogException(std::runtime_error("PieceData's blocksData's length is bigger than BlockPiece size"));
        }
    }
    // Must come before the resting scale below, which depends on the turned shape. The matrix
    // starts at Up, so that orientation needs no turning.
    if (pieceData->rotation != Orientation::Up) Rotate(pieceData->rotation, true);
    if (DraggableScript* drag = m_Draggable.Get()) {
        // This scale is also the upper limit in RestingScale, so it is set before the piece is
        // sized.
        const float scale = TurnHost::Current() ? TurnHost::Current()->Board().TileScale() : 1.f;
        drag->pickUpScale = {scale, scale, scale};
    }
    // Turned as its record says: a piece resting in its slot takes the size of its shape now.
    if (state == State::Ready && !Settling()) {
        // Skipped while a glide runs, because the tween sets the scale itself. With fillSlot on,
        // the instant turn above may have started one through DoneRotate.
        transform().localScale = RestingScale();
        FitToSlot(transform().localScale.x);
    }
}

bool BlockPiece::IsRotatable() const { return GameLinks::Get().booster->IsRotateMode(); }

// The saved record is advanced first and the live piece then follows it, so the two agree on the
// orientation.
void BlockPiece::Rotate() {
    if (isRotating || !pieceData) return;
    Const::Rotate(pieceData->rotation, 1);
    Rotate(pieceData->rotation, false);
}

// Turns the shape data at once and the picture either at once or over half a second. Fit tests and
// drops therefore see the new shape while the animation is still running. The target is negative
// because the turns are clockwise.
void BlockPiece::Rotate(Orientation angle, bool instantly) {
    const float target = static_cast<float>(angle) * -static_cast<float>(Const::STEP_ANGLE);
    Transform* t = &transform();
    // Each pass is one quarter turn, so going from Up to the third turn takes three. The limit
    // ends the loop if the requested orientation is never reached.
    for (int i = 0; i < 5 && blockMatrixOrientation != angle; ++i) RotateBlockMatrix();
    if (instantly) {
        // Turned now: the next key (a second turn, a drop) already sees the new shape.
        t->localRotation = target;
        DoneRotate();
        CheckPossibleMove();
        return;
    }
    // Holds off further player turns until DoneRotate clears it.
    isRotating = true;
    const float from = t->localRotation;
    // Turn the short way to the absolute angle.
    float delta = std::fmod(target - from, 360.f);
    // From -270 to a target of 0 the raw delta is 270; it becomes -90, so the piece goes on
    // clockwise instead of swinging back three quarters.
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    Tweens::Float(from, from + delta, 0.5f, [t](float v) { t->localRotation = v; })
        .SetOwner(gameObject)
        .SetEase(Ease::OutBack)
        .OnComplete([self = Ref<BlockPiece>(this), target] {
            // The piece may have been destroyed during the tween.
            if (!self) return;
            // Brings the angle back to its plain value: in the case above the tween ends at -360,
            // and this sets 0.
            self->transform().localRotation = target;
            self->DoneRotate();
        });
    CheckPossibleMove();
}

// Matrix, cells, mask and orientation have to change together: RestingScale reads the cells, while
// the fit test and ForTurn read the mask.
void BlockPiece::RotateBlockMatrix() {
    blockMatrix = RotateClockwise(blockMatrix);
    RotateCellsClockwise(blockCells);
    shapeMask = PieceMask::Of(blockCells, pivotPosX, pivotPosY);
    Const::Rotate(blockMatrixOrientation, 1);
}

// The root's turn carries the blocks to their new places but tilts them as well, so each is set
// upright again.
void BlockPiece::DoneRotate() {
    isRotating = false;
    for (auto& b : m_Blocks)
        if (b) b->transform().SetRotation(0);
    // A slot-sized piece turned a quarter has another shape to fit.
    if (fillSlot && state == State::Ready && !Settling()) SettleInSlot(0, 0.2f, Ease::OutCubic);
}

// Sets the blocks' opacity by whether the shape fits anywhere on the board. Without a turn host
// the answer is false.
bool BlockPiece::CheckPossibleMove() {
    bool fits = false;
    if (TurnHost* host = TurnHost::Current()) {
        int x, y;
        fits = host->Board().CheckPossibleMove(*this, x, y);
    }
    ToggleOpacity(fits);
    return fits;
}

// Describes the piece as bit masks relative to its corner, for the turn rules. The result points
// at this piece's own shapeMask, so it must not outlive the piece or be kept across a turn. The
// blocks need their records from Setup first. An empty shape returns a default TurnPiece with no
// mask assigned.
TurnPiece BlockPiece::ForTurn() const {
    TurnPiece turn;
    if (shapeMask.blocks == 0) return turn;
    turn.mask = &shapeMask;
    for (int k = 0; k < shapeMask.blocks && k < static_cast<int>(m_Blocks.size()); ++k) {
        const Block* block = m_Blocks[static_cast<std::size_t>(k)].Get();
        if (!block) continue;
        // Offset 3 becomes the mask value 8, which marks the block's cell in whichever groups
        // apply.
        const CellMask bit = CellMask{1} << shapeMask.offsets[k];
        const TileData& record = *block->m_TileData;
        // A gem is not counted as a plain colour as well. There is one gemValue for the piece, so
        // with several gems the last one's value stays.
        if (record.type == BlockType::Gem) turn.gem |= bit, turn.gemValue = block->gemValue;
        else if (record.color >= BlockColor::Red && record.color <= BlockColor::Yellow)
            turn.AddPlain(static_cast<int>(record.color) - 1, bit);
        // Separate from the test above, so a frozen gem or a frozen coloured block is marked in
        // both places.
        if (record.mod == BlockModifier::Frozen) turn.ice |= bit;
    }
    return turn;
}

void BlockPiece::ToggleOpacity(bool show) {
    for (auto& b : m_Blocks)
        if (b) b->ToggleOpacity(show);
}

// While the icon shows, a press may be a tap to turn, so the drag component is told to check for a
// drag before it picks the piece up.
void BlockPiece::ToggleRotateIcon(bool isOn) {
    if (auto* icon = rotateIcon.Get()) icon->gameObject->SetActive(isOn);
    if (auto* drag = m_Draggable.Get()) drag->checkDragBeforePickUp = isOn;
}

void BlockPiece::AllowSelectToRotate() { ToggleRotateIcon(true); }

// The icon stays if rotate mode is still on when the event arrives.
void BlockPiece::DoneSelectToRotate() {
    if (!IsRotatable()) ToggleRotateIcon(false);
}

// Clears the blocks along with the piece, unlike OnDrop, which leaves them to the board.
void BlockPiece::Remove() {
    for (auto& b : m_Blocks)
        if (b) b->OnClear(true);
    Destroy(gameObject);
}

// Waiting for the end of the frame lets the rest of the drop still read the piece, for instance
// its position for the score.
Routine BlockPiece::CoDestroyOnEndOfFrame() {
    co_await WaitForEndOfFrame();
    Destroy(gameObject);
}

bool BlockPiece::CheckValidDrop() {
    TurnHost* host = TurnHost::Current();
    return host && host->CheckValidDrop(false, true);
}

// Runs on each drag event; the host is asked for a preview here and for the actual drop in
// CheckValidDrop.
void BlockPiece::CheckDropWhileDrag() {
    if (TurnHost* host = TurnHost::Current()) host->CheckValidDrop(true, false);
    if (state == State::PickedUp) ToggleGlowSelection(true);
}

void BlockPiece::ToggleGlowSelection(bool show) {
    for (auto& b : m_Blocks)
        if (b) b->ToggleGlow(show);
}

// Moves the whole piece so that its pivot lands on the tile: with the tile at x = 5, the piece at
// 2 and the pivot at 1.5, the piece goes to 5.5. The blocks are then told they are placed, and the
// emptied piece is destroyed at the end of the frame.
void BlockPiece::OnDrop(BoardTile& boardTile, int points) {
    Block* pivot = pivotBlock.Get();
    if (pivot) {
        const Vector3 snap = boardTile.transform().Position() + transform().Position() - pivot->transform().Position();
        transform().SetPosition({snap.x, snap.y, 0});
    }
    state = State::Placed;
    for (auto& b : m_Blocks)
        if (b) b->OnPlace();
    if (TurnHost* host = TurnHost::Current()) host->AddScore(points);
    ToggleGlowSelection(false);
    ToggleOpacity(true);
    AudioManager::Instance()->PlaySfx("Putting gems");
    // Comes after the last loop over the blocks; from here on, calls that walk the list find
    // nothing to change.
    m_Blocks.clear();
    StartRoutine(CoDestroyOnEndOfFrame());
}

// Returning false refuses the pick-up. A piece can be taken only from Ready, with the tutorial
// allowing it and a host that accepts moves, and nothing is changed before all these tests pass.
bool BlockPiece::OnChildMouseDown() {
    if (!GameLinks::Get().tutorial->ActionIsPossible(TutorialActionType::DragGamePiece)) return false;
    if (state != State::Ready) return false;
    TurnHost* host = TurnHost::Current();
    if (!host || !host->CanMakeMove()) return false;
    StopSettling();  // the hand takes the piece from wherever its glide has got to
    host->OnBlockPickUp(pivotBlock.Get());
    lastMousePos = Input::mousePosition;
    state = State::Dragging;
    return true;
}

// Movement is measured from one frame to the next, not from the press: with the limit at 5, a jump
// of 6 picks the piece up, but two steps of 3 do not.
void BlockPiece::Update() {
    if (state != State::Dragging) return;
    const Vector3 mouse = Input::mousePosition;
    deltaDrag = Vector3::Distance(mouse, lastMousePos);
    // Carried by keys, it is lifted at once: the pointer does not move it.
    const DraggableScript* drag = m_Draggable.Get();
    if (deltaDrag > minDeltaDrag || (drag && drag->CarriedByKeys())) {
        state = State::PickedUp;
        for (auto& b : m_Blocks)
            if (b) b->TogglePickedUp(true);
        ToggleRotateIcon(false);
    }
    lastMousePos = mouse;
}

void BlockPiece::OnDragBegin(bool) {
    for (auto& b : m_Blocks)
        if (b) b->TogglePickedUp(true);
    ToggleRotateIcon(false);
}

// Makes the piece ready to be taken again even before its glide ends; a new press stops the glide.
// The rotate icon, hidden on pick-up, returns only if the booster is still in rotate mode.
void BlockPiece::ReturnToOriginalPos() {
    SettleInSlot(0, 0.2f, Ease::OutCubic);
    deltaDrag = 0;
    state = State::Ready;
    for (auto& b : m_Blocks)
        if (b) b->TogglePickedUp(false);
    if (IsRotatable()) ToggleRotateIcon(true);
    ToggleGlowSelection(false);
}

void BlockPiece::CancelDrag() {
    if (DraggableScript* drag = m_Draggable.Get()) drag->OnInvalidDrop();  // raises ReturnToOriginalPos
    else ReturnToOriginalPos();
}

// A piece already moved far enough to be PickedUp is being dragged, so the tap does not turn it.
void BlockPiece::OnTap() {
    if (state != State::PickedUp) TurnByPlayer(false);
}

// A refused turn leaves both the record and the booster untouched. On success the piece is turned
// before the booster is told it was used.
bool BlockPiece::TurnByPlayer(bool instantly) {
    if (!IsRotatable() || isRotating || !pieceData) return false;
    Const::Rotate(pieceData->rotation, 1);
    Rotate(pieceData->rotation, instantly);
    BoosterBar& booster = GameLinks::Get().booster.Get();
    booster.HideRotateCancelButton();
    booster.DoneUseRotateBooster();
    return true;
}

// Rotates and scales the pivot's local position by hand, since the piece may still be resting at
// another scale. A pivot at local (1, 0), scale 1 and turned -90 degrees is offset by (0, -1), so
// for a cell at (3, 3) the piece is held at (3, 4). Without a pivot the cell itself is returned.
Vector3 BlockPiece::HoldPointFor(Vector3 cell) const {
    const Block* pivot = pivotBlock.Get();
    const DraggableScript* drag = m_Draggable.Get();
    if (!pivot) return cell;
    // The pivot's place in the piece, turned and grown as the piece is when carried.
    const Vector3 local = pivot->transform().localPosition;
    const float scale = drag ? drag->pickUpScale.x : transform().localScale.x;
    const float r = transform().localRotation * kDegToRad, c = std::cos(r), s = std::sin(r);
    const Vector3 offset{(c * local.x - s * local.y) * scale, (s * local.x + c * local.y) * scale, 0};
    return cell - offset;
}

}  // namespace bf
