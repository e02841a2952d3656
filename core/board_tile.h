// One cell of the board: its record, the block lying in it, and the ghost display that shows
// a dragged piece's block (or a bomb's range) before it lands.
#pragma once

#include "core/block.h"
#include "platform/input/pointer.h"
#include "platform/render/sprite_renderer.h"

namespace bf {

class BoardTile : public Component, public IPointerHandler {
public:
    using CallbackOnTileClick = CallbackList<void(BoardTile*)>;

    Ref<SpriteRenderer> ghostSprite;
    Sprite bombIndicatorSpr{"Sprites/Board/bomb_marker.svg"};
    Ref<Block> m_Block;
    TileRef tileData = std::make_shared<TileData>();
    CallbackOnTileClick callbackOnTileClick;
    int x = 0, y = 0;
    bool isShowingGhostBlock = false;

    Block* GetBlock() const { return m_Block.Get(); }
    void SetBlock(Block* block) { m_Block = block; }
    bool HasBlock() const;
    int X() const { return x; }
    int Y() const { return y; }

    void Setup(TileRef data) { tileData = std::move(data); }
    void SetXY(int px, int py) { x = px, y = py; }
    void PlaceBlock(Block* block);
    // Clears the cell (an iced block only loses its ice); answers the diamonds it paid.
    int OnClear(bool isUseBomb, bool forceClear);
    // A clear as a turn's answer has it: the block's ice breaks; or the block goes, paying (a
    // diamond block its diamonds, a plain one its colour) unless a booster struck. Destroy
    // answers the diamonds paid.
    void Thaw();
    int Destroy(bool pays);

    void ShowGhost(const Block& block);
    void ShowGhost(const Sprite& sprite);
    void HideGhost();
    void ToggleBombIndicator(bool show);
    void OnClick();
    void OnPointerDown(const PointerEventData&) override { OnClick(); }
};

// The tile template: background, ghost display and a collider on the board layer.
const Prefab& BoardTilePrefab();

}  // namespace bf
