// One square of a piece or of the board, showing a cell record: colour picture, diamond
// overlay, ice shell, time-bomb overlay, highlight, transparency and grey-out.
#pragma once

#include <string>

#include "base/const.h"
#include "base/tile_data.h"
#include "platform/render/sprite_renderer.h"
#include "platform/runtime/prefab.h"

namespace bf {

class BlockPiece;

// The time-bomb overlay of a block: its turn count and its explosion.
class KillbombBlock : public Component {
public:
    Ref<SpriteRenderer> bombSprite;
    // Shows the turns left (drawn by the board's number label when one is attached).
    std::function<void(int)> showTime;
    Const::NoParamDelegate onExplode;
    TileRef m_TileData;

    int BombTurnsLeft() const { return m_TileData ? m_TileData->time : -1; }
    void SetBombTurnsLeft(int turns);

    void Init(TileRef tileData, bool isNewBomb);
    // One turn end: counts down, and at zero explodes (true).
    bool CountdownBombIsExplode();
    // The count of one turn end on a bomb's turns left: one less while above 0; true when it goes
    // off (also for a bomb already at 0).
    static bool CountDown(int& turns) {
        if (turns > 0) --turns;
        return turns <= 0;
    }
};

class Block : public Component {
public:
    Ref<SpriteRenderer> m_SpriteRender;
    // The overlays, null until the block first shows one.
    Ref<SpriteRenderer> m_GemObj;
    Ref<SpriteRenderer> m_IceShell;
    Ref<KillbombBlock> m_Killbomb;
    Ref<SpriteRenderer> glowSelection;
    int gemValue = 0;
    TileRef m_TileData = std::make_shared<TileData>();
    Ref<BlockPiece> m_Piece;
    int originalSortOrder = 0;

    SpriteRenderer* SpriteRender() const { return m_SpriteRender.Get(); }
    const Sprite& GetSprite() const;
    BlockPiece* Piece() const { return m_Piece.Get(); }
    void SetGroup(BlockPiece* piece) { m_Piece = piece; }

    BlockType Type() const { return m_TileData->type; }
    BlockColor Color_() const { return m_TileData->color; }
    BlockModifier Modifier() const { return m_TileData->mod; }

    void Setup(TileRef tileData);
    void SetColor(BlockColor color);
    void MakeGem(int value);
    void MakeIce();
    void ClearIce();
    void MakeKillbomb(bool isNewBomb);
    bool IsFrozen() const { return m_TileData->mod == BlockModifier::Frozen; }
    bool IsKillBomb() const { return m_TileData->type == BlockType::KillBomb; }

    void TogglePickedUp(bool isPickedUp);
    void ToggleGlow(bool show);
    void ToggleOpacity(bool show);
    void ToggleGrayscale(bool value);
    float GrayscaleAmount() const;

    void OnPlace();
    // Clears the block; false when only its ice went (it stays).
    bool OnClear(bool forceClear);
    // The two ends of a clear, each with the colour's burst: the ice breaks (the block stays), or
    // the block goes (a time bomb's countdown with it).
    void BreakIce();
    void Shatter();
    void OnExplode();

    // Drawing orders of the picture and its overlays for a picture order.
    void SetPictureOrder(int order);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The overlay in `slot`, made on first use `above` the picture's drawing order.
    SpriteRenderer* Overlay(Ref<SpriteRenderer>& slot, const char* name, const char* path, float size, int above);
    KillbombBlock* KillbombOverlay();
    void Burst() const;  // the colour's clear effect where the block is
    void SubscribeBomb();
    void UnsubscribeBomb();
    bool m_BombSubscribed = false;
};

// The block template: picture, overlays, highlight and time-bomb overlay.
const Prefab& BlockPrefab();

}  // namespace bf
