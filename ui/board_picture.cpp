/*
 * Draws boards and single pieces on a canvas from bit masks in which one bit stands for one cell.
 * Show stores a board and places the numbers of its bombs; ShowGhost then plays a piece against
 * that stored board, so it has to come after Show, which also drops the previous ghost. The draw
 * pass reads what these calls left behind and turns set bits into looks and rectangles. A piece
 * shown alone is first played onto an empty board, so it goes through the same drawing as blocks
 * in place.
 */
#include "ui/board_picture.h"

#include <algorithm>
#include <string>

#include "core/reference_block.h"
#include "platform/ui/ui_builder.h"

namespace bf {
namespace {

// The board's own pictures, loaded once.
struct BoardSprites {
    Sprite tile{"Sprites/Board/tile.svg"}, glow{"Sprites/Board/glow.svg"}, ice{"Sprites/Board/ice.svg"},
        gem{"Sprites/Board/gem_overlay.svg"}, bomb{"Sprites/Board/timebomb.svg"};
};
// Built on the first call, so the sprites are made when something is first drawn and not at
// program start.
const BoardSprites& Sprites() {
    static const BoardSprites sprites;
    return sprites;
}

// What a block shows: its picture and what lies over it.
struct Look {
    Sprite body;
    bool gem = false, ice = false;
};

// Plane 0 maps to colour value 1, plane 3 to value 4; the first plane that holds the bit wins.
BlockColor ColourIn(const CellMask (&plain)[4], CellMask bit) {
    for (int c = 0; c < 4; ++c)
        if (plain[c] & bit) return static_cast<BlockColor>(c + 1);
    return BlockColor::Red;  // a block without a colour of its own (none is dealt)
}

// A gem takes precedence over a bomb, and a bomb over a plain colour; ice is independent of them
// and can lie over any body.
Look LookOf(const BoardState& board, CellMask bit) {
    const ReferenceBlock& reference = ReferenceBlock::Instance();
    Look look;
    look.ice = (board.ice & bit) != 0;
    if (board.gems & bit) look.body = reference.GetBlockSprite(BlockColor::Diamond), look.gem = true;
    else if (board.bombs & bit) look.body = Sprites().bomb;
    else look.body = reference.GetBlockSprite(ColourIn(board.plain, bit));
    return look;
}

void DrawBlock(const Look& look, const Affine2D& toScreen, Rect cell, const DrawStyle& style) {
    Draw2D::Sprite(look.body, toScreen, cell, style);
    if (look.gem) Draw2D::Sprite(Sprites().gem, toScreen, cell, style);
    if (look.ice) Draw2D::Sprite(Sprites().ice, toScreen, cell, style);
}

// Scales about the centre: a cell 40 wide at scale 1.25 becomes 50 wide and starts 5 further left.
Rect Grown(Rect r, float scale) {
    const float w = r.width * scale, h = r.height * scale;
    return {r.x - (w - r.width) / 2, r.y - (h - r.height) / 2, w, h};
}

// The cells of a square board within the rectangle, row 0 at the top.
struct Cells {
    Rect area;
    float size = 0;
    int width = 0, height = 0;
    // Takes the smaller of the two possible cell sizes and centres the grid in what is left. A 400
    // × 480 rectangle with 8 × 8 cells gives size 50 and a margin of 40 below and above. The max
    // with 1 keeps an empty board from dividing by zero.
    Cells(Rect r, int w, int h) : width(w), height(h) {
        size = std::min(r.width / static_cast<float>(std::max(w, 1)), r.height / static_cast<float>(std::max(h, 1)));
        area = {r.x + (r.width - size * static_cast<float>(w)) / 2, r.y + (r.height - size * static_cast<float>(h)) / 2,
                size * static_cast<float>(w), size * static_cast<float>(h)};
    }
    // The rectangle's y grows upward while rows count downward, hence y + 1 from the top edge:
    // with 8 rows of 50, row 0 starts 350 above the area's bottom and row 7 at 0.
    Rect At(int x, int y) const {
        return {area.x + size * static_cast<float>(x), area.y + area.height - size * static_cast<float>(y + 1), size, size};
    }
};

}  // namespace

// ---- The board ----------------------------------------------------------------------------------

void BoardPicture::Show(const BoardState& shown, bool grey) {
    board = shown;
    greyed = grey;
    // Follows the assignment because the emptied ghost board takes its size from the new board.
    HideGhost();
    PlaceBombLabels();
}

void BoardPicture::ShowGhost(const TurnPiece& piece, int corner, float alpha) {
    const TurnOutcome turn = PlayTurn(board, piece, corner);
    if (!turn.fits) {
        HideGhost();
        return;
    }
    // The piece is played again on an empty board of the same size, so m_Ghost holds its blocks
    // apart from the real ones and `board` stays as shown.
    m_Ghost = BoardState(board.cells.Width(), board.cells.Height());
    Apply(m_Ghost, piece, PlayTurn(m_Ghost, piece, corner));
    m_GhostAlpha = alpha;
    // The cleared rows and columns come from the turn on the real board; the ghost board knows
    // nothing of the blocks already there.
    m_Lit = turn.before & board.cells.LineCells(turn.clear.rows, turn.clear.columns);
}

void BoardPicture::HideGhost() {
    m_Ghost = BoardState(board.cells.Width(), board.cells.Height());
    m_Lit = 0;
}

// Labels are pooled: bomb number n in bit order uses label n, new ones are made when the pool runs
// out, and the surplus is hidden for a later Show.
void BoardPicture::PlaceBombLabels() {
    const int width = board.cells.Width(), height = board.cells.Height();
    const RectTransform* rt = rectTransform();
    const float cell = rt && width > 0 ? std::min(rt->LocalRect().width / static_cast<float>(width),
                                                  rt->LocalRect().height / static_cast<float>(height))
                                       : 60;
    std::size_t used = 0;
    ForEachBit(board.bombs, [&](int bit) {
        if (used == m_BombLabels.size()) {
            RectTransform* box = ui::Element("BombTurns", gameObject, {0, 0}, {0, 0}, {0.5f, 0.5f}, {cell, cell}, {0, 0});
            Label* label = ui::AddLabel(box, "", cell * 0.42f, Color::White());
            ui::Shadow(label, 0.8f);
            m_BombLabels.emplace_back(label);
        }
        Label* label = m_BombLabels[used++].Get();
        if (!label) return;
        // Bits are laid out by the fixed stride, not the board's width. On an 8 × 8 board, column
        // 0 of row 0 gets the anchor (0.0625, 0.93375).
        const int x = bit % BitBoard::kStride, y = bit / BitBoard::kStride;
        RectTransform* box = label->rectTransform();
        // On the bomb's dark disc, a little below the cell's middle.
        box->anchorMin = box->anchorMax = {(static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                                           1 - (static_cast<float>(y) + 0.5f + 0.03f) / static_cast<float>(height)};
        box->sizeDelta = {cell, cell};
        label->fontSize = cell * 0.42f;
        // A count below zero is shown as 0.
        label->text = std::to_string(std::max<int>(0, board.bombTurns[static_cast<std::size_t>(bit)]));
        label->gameObject->SetActive(true);
    });
    for (std::size_t i = used; i < m_BombLabels.size(); ++i)
        if (Label* label = m_BombLabels[i].Get()) label->gameObject->SetActive(false);
}

void BoardPicture::DrawUi(const UiDrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Color c = FinalColor(ctx);
    if (c.a <= 0.002f) return;
    const Cells cells(rt->LocalRect(), board.cells.Width(), board.cells.Height());
    // A greyed board is forced to full greyscale even when the canvas asks for less.
    const DrawStyle plain{c, BlendMode::Alpha, std::max(ctx.grayscale, greyed ? 1.f : 0.f)};
    for (int y = 0; y < cells.height; ++y)
        for (int x = 0; x < cells.width; ++x) Draw2D::Sprite(Sprites().tile, ctx.toScreen, cells.At(x, y), DrawStyle{c});
    // Lit: the lines a placement completes, and the ghost's own cells, fading with it.
    const DrawStyle ghost{{c.r, c.g, c.b, c.a * m_GhostAlpha}};
    auto glow = [&](CellMask lit, const DrawStyle& style) {
        ForEachBit(lit, [&](int bit) {
            Draw2D::Sprite(Sprites().glow, ctx.toScreen, Grown(cells.At(bit % BitBoard::kStride, bit / BitBoard::kStride), 1.25f),
                           style);
        });
    };
    // The glow goes down before the blocks, so they cover its middle and the 1.25 scale leaves a
    // rim showing. Taking out the ghost's cells keeps them from also glowing at full strength.
    glow(m_Lit & ~m_Ghost.cells.Cells(), DrawStyle{c});
    glow(m_Ghost.cells.Cells(), ghost);
    ForEachBit(board.cells.Cells(), [&](int bit) {
        const CellMask one = CellMask{1} << bit;
        DrawBlock(LookOf(board, one), ctx.toScreen, cells.At(bit % BitBoard::kStride, bit / BitBoard::kStride), plain);
    });
    ForEachBit(m_Ghost.cells.Cells(), [&](int bit) {
        const CellMask one = CellMask{1} << bit;
        DrawBlock(LookOf(m_Ghost, one), ctx.toScreen, cells.At(bit % BitBoard::kStride, bit / BitBoard::kStride), ghost);
    });
}

// ---- One piece ----------------------------------------------------------------------------------

void PiecePicture::Show(const TurnPiece& shown) {
    piece = shown;
    // Keeps its own copy of the mask and points the piece at it, so drawing doesn't depend on how
    // long the caller's mask lives. An empty piece has no mask to read.
    if (shown) mask = *shown.mask, piece.mask = &mask;
}

void PiecePicture::DrawUi(const UiDrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt || !piece) return;
    const Color c = FinalColor(ctx);
    if (c.a <= 0.002f) return;
    const Rect r = rt->LocalRect();
    // With 5 cells across, a 200 × 200 rectangle gives cells of 40; a mask 8 wide shrinks them to
    // 25 so that it still fits.
    const float size = std::min(r.width, r.height) / std::max(cellsAcross, static_cast<float>(std::max(mask.width, mask.height)));
    const float left = r.x + (r.width - size * static_cast<float>(mask.width)) / 2;
    // The upper edge of the centred box, from which rows are counted down: two rows of 40 in a
    // height of 200 start at 140 and end at 60.
    const float top = r.y + (r.height + size * static_cast<float>(mask.height)) / 2;
    BoardState blocks(BitBoard::kMaxSide, BitBoard::kMaxSide);
    Apply(blocks, piece, PlayTurn(blocks, piece, 0));
    const DrawStyle style{c, BlendMode::Alpha, ctx.grayscale};
    ForEachBit(blocks.cells.Cells(), [&](int bit) {
        const int x = bit % BitBoard::kStride, y = bit / BitBoard::kStride;
        const Rect cell{left + size * static_cast<float>(x), top - size * static_cast<float>(y + 1), size, size};
        DrawBlock(LookOf(blocks, CellMask{1} << bit), ctx.toScreen, cell, style);
    });
}

}  // namespace bf
