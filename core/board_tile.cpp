/*
 * Builds the prefab of a board cell and carries out what happens in it: a block lands, thaws or is
 * destroyed, and a second sprite shows a piece's ghost or a bomb's marker. From PlaceBlock on, the
 * cell and its block share one record, which Destroy empties in place. Ghost and marker use the
 * same renderer, so showing one replaces the other.
 */
#include "core/board_tile.h"

#include "core/block_piece.h"
#include "core/turn_host.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/layers.h"

namespace bf {
namespace {
// A piece's ghost lies in the empty cell under the board's blocks; a bomb's marker must show over
// the blocks it would hit.
constexpr float kGhostAlpha = 0.45f, kMarkerAlpha = 0.9f;
constexpr int kGhostOrder = 2, kMarkerOrder = 20;
}  // namespace

const Prefab& BoardTilePrefab() {
    static const Prefab prefab{"BoardTile", [](GameObject& root) {
                                   constexpr float size = 0.72f;
                                   root.layer = Layers::Board;
                                   auto* tile = root.AddComponent<BoardTile>();
                                   auto* background = root.AddComponent<SpriteRenderer>();
                                   background->sprite = Sprite("Sprites/Board/tile.svg");
                                   background->size = Vector2{size, size};
                                   background->SetSortingLayer("Background");
                                   background->sortingOrder = 1;
                                   GameObject* ghost = CreateGameObject("Ghost", &root);
                                   auto* ghostSprite = ghost->AddComponent<SpriteRenderer>();
                                   ghostSprite->size = Vector2{size, size};
                                   ghostSprite->color = Color(1, 1, 1, kGhostAlpha);
                                   ghostSprite->SetSortingLayer("Background");
                                   ghostSprite->sortingOrder = kGhostOrder;
                                   tile->ghostSprite = ghostSprite;
                                   root.AddComponent<BoxCollider2D>()->size = {size, size};
                               }};
    return prefab;
}

bool BoardTile::HasBlock() const {
    // A block that is being destroyed or is inactive counts as gone, even while m_Block still
    // refers to it.
    Block* b = m_Block.Get();
    return b && !b->gameObject->IsDestroying() && b->gameObject->ActiveSelf();
}

void BoardTile::PlaceBlock(Block* block) {
    m_Block = block;
    // The values are copied before the block takes over the cell's record, since afterwards its
    // own record is out of reach from here. The gem value comes from the block's field, not from
    // its record.
    tileData->gem = block->gemValue;
    tileData->type = block->m_TileData->type;
    tileData->color = block->m_TileData->color;
    tileData->mod = block->m_TileData->mod;
    block->m_TileData = tileData;
}

int BoardTile::OnClear(bool isUseBomb, bool forceClear) {
    const Block* block = HasBlock() ? m_Block.Get() : nullptr;
    if (!block) return 0;
    if (block->IsFrozen() && !forceClear) {
        Thaw();
        return 0;
    }
    return Destroy(!isUseBomb);
}

void BoardTile::Thaw() {
    if (Block* block = HasBlock() ? m_Block.Get() : nullptr) block->BreakIce();
}

// The position is read before Shatter and the record before Clear. Types other than Gem and Normal
// pay nothing, and with no current TurnHost a Gem block still goes but the answer is 0.
int BoardTile::Destroy(bool pays) {
    Block* block = HasBlock() ? m_Block.Get() : nullptr;
    if (!block) return 0;
    const Vector3 position = transform().Position();
    block->Shatter();
    int paid = 0;
    if (pays) {
        if (TurnHost* host = TurnHost::Current()) {
            if (tileData->type == BlockType::Gem) {
                paid = tileData->gem;
                host->OnGemAcquire(paid, position);
            } else if (tileData->type == BlockType::Normal) {
                host->OnColorBlockBreak(tileData->color, position);
            }
        }
    }
    // With the reference dropped, a second visit to the cell, as where a full row and column
    // cross, finds no block and pays nothing.
    m_Block.Reset();
    tileData->Clear();
    return paid;
}

void BoardTile::ShowGhost(const Block& block) {
    isShowingGhostBlock = true;
    ShowGhost(block.GetSprite());
}

// Leaves isShowingGhostBlock alone, so a bomb's marker does not count as a piece's ghost.
void BoardTile::ShowGhost(const Sprite& sprite) {
    SpriteRenderer* ghost = ghostSprite.Get();
    if (!ghost) return;
    if (!(ghost->sprite == sprite)) ghost->sprite = sprite;
    ghost->visible = true;
}

void BoardTile::HideGhost() {
    isShowingGhostBlock = false;
    if (SpriteRenderer* ghost = ghostSprite.Get()) {
        ghost->sprite = Sprite();
        ghost->visible = false;
        // ToggleBombIndicator changes the layer, order and alpha, so they are put back here;
        // otherwise the next piece's ghost would keep the marker's look.
        ghost->SetSortingLayer("Background");
        ghost->sortingOrder = kGhostOrder;
        ghost->color.a = kGhostAlpha;
    }
}

void BoardTile::ToggleBombIndicator(bool show) {
    if (!show) {
        HideGhost();
        return;
    }
    ShowGhost(bombIndicatorSpr);
    if (SpriteRenderer* ghost = ghostSprite.Get()) {
        ghost->SetSortingLayer("Piece");
        ghost->sortingOrder = kMarkerOrder;
        ghost->color.a = kMarkerAlpha;
    }
}

void BoardTile::OnClick() {
    if (!callbackOnTileClick.Empty()) callbackOnTileClick.Invoke(this);
}

}  // namespace bf
