// A live piece: blocks laid out from a template's 5 × 5 shape, its saved record, rotation in
// quarter turns, the fit test, and the handlers it attaches to its drag component.
#pragma once

#include <vector>

#include "base/piece_data.h"
#include "core/bit_board.h"
#include "core/block.h"
#include "core/board_rules.h"
#include "core/draggable_script.h"
#include "core/reference_block.h"
#include "core/turn.h"
#include "platform/tween/tween.h"

namespace bf {

class BoardTile;

class BlockPiece : public Component {
public:
    enum class State : int32_t { Ready = 0, Dragging = 1, PickedUp = 2, Placed = 3 };

    std::vector<Ref<Block>> m_Blocks;
    Ref<Block> pivotBlock;
    ShapeMatrix blockMatrix{};
    Orientation blockMatrixOrientation = Orientation::Up;
    int pivotPosX = 2, pivotPosY = 2;
    // Each block's matrix cell, in block order, turned with the matrix; and the blocks as the
    // rules kernel reads them (offsets in block order), kept in step with each turn.
    std::vector<std::pair<int, int>> blockCells;
    PieceMask shapeMask;
    BlockColor blockColor = BlockColor::Unset;
    PieceDifficulty difficulty = PieceDifficulty::Easy;
    Ref<SpriteRenderer> rotateIcon;
    static constexpr float kRotateIconDrop = 2.2f;  // cells below the piece's middle
    Vector3 smallScale{0.45f, 0.45f, 0.45f};
    // The hold slot's room (world units). With `fillSlot` (larger held pieces) the piece rests as
    // large as its shape fits there, never larger than on the board; otherwise at `smallScale`.
    Vector2 holdSlot;
    bool fillSlot = false;
    Vector3 origPosition;
    State state = State::Ready;
    PieceRef pieceData;
    bool isRotating = false;
    Ref<DraggableScript> m_Draggable;
    Vector3 lastMousePos;
    float deltaDrag = 0;
    float minDeltaDrag = 5;

    const std::vector<Ref<Block>>& Blocks() const { return m_Blocks; }
    void InitBlockArray();

    void SetPos(Vector3 positionInHold);
    // The scale it rests at in its slot, for its shape as it is turned now.
    Vector3 RestingScale() const;
    // Larger held pieces on or off: a piece resting in its slot grows or shrinks to its new size.
    void SetFillSlot(bool fill);
    // Grows into its slot after `delay` seconds: one piece of a new set being dealt.
    void DealIn(float delay);
    void Setup(PieceRef data);
    bool IsRotatable() const;
    void Rotate();
    void Rotate(Orientation angle, bool instantly);
    int GetBlockMatrix(int px, int py) const { return blockMatrix[py][px]; }
    void RotateBlockMatrix();
    void DoneRotate();
    bool CheckPossibleMove();
    // The piece as a turn places it: its shape now and what its blocks carry.
    TurnPiece ForTurn() const;
    void ToggleOpacity(bool show);
    void ToggleRotateIcon(bool isOn);
    void AllowSelectToRotate();
    void DoneSelectToRotate();
    void Remove();
    Routine CoDestroyOnEndOfFrame();

    // The drop (placement rules of the game-play controller).
    bool CheckValidDrop();
    void CheckDropWhileDrag();
    void ToggleGlowSelection(bool show);
    // Comes down with its pivot block on the cell, scoring the placement's points.
    void OnDrop(BoardTile& boardTile, int points);

    // Drag handlers.
    bool OnChildMouseDown();
    void OnDragBegin(bool dragReachedThreshold);
    // Glides back to its slot at its resting scale (a refused drop, a tap).
    void ReturnToOriginalPos();
    // Still gliding or growing into its slot.
    bool Settling() const;
    // The world point where a pointer that picked the piece up by its middle lets go for the
    // pivot block to land on `cell` (a finger holds the piece above itself, a mouse does not).
    Vector3 PointerToDropOn(Vector3 cell, PointerDevice device) const;
    // Ends a drag under way as a refused drop does: back to the slot; the release that follows
    // is ignored.
    void CancelDrag();
    void OnTap();
    // The player turns the piece a quarter while the rotate booster allows (a tap, the rotate
    // key): the first turn is the booster's charge. `instantly` for a piece in hand, whose
    // ghost shows the new shape at once. False when it cannot turn now.
    bool TurnByPlayer(bool instantly);
    // Where the piece goes, at the scale it is carried at, for its pivot block to lie on `cell`
    // (a world point): what keys aim it by.
    Vector3 HoldPointFor(Vector3 cell) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Moves and scales from where the piece is to its slot and resting scale.
    void SettleInSlot(float delay, float duration, Ease ease);
    void StopSettling();
    // Its touch area and rotate mark for resting at `scale`.
    void FitToSlot(float scale);

    Ref<Tween> m_Settle;
};

// Makes a live piece from template `pieceId` (blocks, shape, rotate icon, drag component and
// collider), not yet set up with a record.
BlockPiece* MakePiece(int pieceId, GameObject* parent = nullptr);

}  // namespace bf
