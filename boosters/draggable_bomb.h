// The bomb and the cross thunder: their icon is dragged from the bar onto the board. While it
// is dragged the cells it would hit are marked; dropped on a cell, the bomb clears the 3 x 3
// square around it at once and the thunder the cell's row and column, spreading outward.
#pragma once

#include <functional>

#include "core/draggable_script.h"
#include "core/game_links.h"
#include "platform/render/sprite_renderer.h"
#include "platform/runtime/prefab.h"

namespace bf {

class BoardTile;
class BoosterControl;
class BoosterItem;
class BoosterWorldSpace;

class DraggableBomb : public Component {
public:
    Ref<DraggableScript> m_Draggable;
    Ref<BoosterWorldSpace> boosterWorldSpace;
    const BoosterItem* bombData = nullptr;
    const Prefab* explosionFx = nullptr;
    TutorialActionType m_ActionType = TutorialActionType::BoosterBomb;
    // A veto on the drop cell (the tutorial's); every cell is allowed without it.
    std::function<bool(int x, int y)> onBombDropValid;
    // A release after a real drag that used nothing (off the board, vetoed, or no move allowed).
    Const::NoParamDelegate onDropRefused;
    BoosterControl* control = nullptr;

    bool IsBomb() const;
    bool OnClickCheck();
    void CheckDropPos();
    bool OnBombDrop();
    bool OnCrossThunderDrop();
    void OnDragReachThreshold(bool success);
    // The drag permission follows the slot's availability.
    void Refresh();
    // The cell under the icon's centre, or null.
    BoardTile* TileUnderIcon() const;

protected:
    void Awake() override;

private:
    bool Drop(const std::function<void(BoardTile&)>& use);
    void ReturnToSlot();
    Ref<SpriteRenderer> m_Sprite;
};

}  // namespace bf
