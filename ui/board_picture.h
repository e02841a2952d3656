// A board and pieces drawn on a canvas, in the player's skin, from the turn function's records:
// cells, blocks, diamonds, ice and time bombs with their turns; over the board a piece's ghost
// where it would go, with the lines it would complete lit. The loss review shows its turns with
// them.
#pragma once

#include <vector>

#include "core/turn.h"
#include "platform/ui/graphic.h"

namespace bf {

class BoardPicture : public Graphic {
public:
    BoardState board;
    bool greyed = false;  // a lost board, as the game greys it

    void Show(const BoardState& shown, bool grey = false);
    // The piece translucent with its box's top-left corner on bit `corner`, and the lines it
    // completes there lit.
    void ShowGhost(const TurnPiece& piece, int corner, float alpha);
    void HideGhost();
    void SetGhostAlpha(float alpha) { m_GhostAlpha = alpha; }
    CellMask Ghost() const { return m_Ghost.cells.Cells(); }
    CellMask Lit() const { return m_Lit; }

    void DrawUi(const UiDrawContext& ctx) override;

private:
    void PlaceBombLabels();

    BoardState m_Ghost;  // the ghost's blocks, as a board of their own
    float m_GhostAlpha = 0;
    CellMask m_Lit = 0;
    std::vector<Ref<Label>> m_BombLabels;
};

// One piece, its blocks in its box centred in the rectangle at the cell size of a board of
// `cellsAcross` cells this wide.
class PiecePicture : public Graphic {
public:
    TurnPiece piece;  // none: nothing drawn
    PieceMask mask;   // piece.mask points here
    float cellsAcross = 5;

    void Show(const TurnPiece& shown);
    void DrawUi(const UiDrawContext& ctx) override;
};

}  // namespace bf
