/*
 * Draws one cell record and keeps the picture and the record in step. Setup takes the shared
 * record, sets the colour and adds the diamond, bomb or ice it calls for; the gem and bomb methods
 * write the type back into that record. A clear goes through OnClear, which either breaks the ice
 * and keeps the block or shatters it. A time bomb listens to the turn-end handler, and when its
 * count runs out onExplode leads to a forced clear. That subscription must end with the block, so
 * both Shatter and OnDestroy drop it.
 */
#include "core/block.h"

#include "core/block_piece.h"
#include "core/board_grid.h"
#include "core/game_links.h"
#include "core/reference_block.h"
#include "core/turn_host.h"
#include "platform/pool/object_pool.h"
#include "platform/runtime/random.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace bf {
namespace {

constexpr float kBlockWorldSize = 0.72f;  // the tile template's size at scale 1

SpriteRenderer* AddSpriteChild(GameObject& parent, const char* name, const char* path, int order, float size) {
    GameObject* child = CreateGameObject(name, &parent);
    auto* sr = child->AddComponent<SpriteRenderer>();
    if (path) sr->sprite = Sprite(path);
    sr->size = Vector2{size, size};
    sr->sortingOrder = order;
    sr->SetSortingLayer("Piece");
    return sr;
}

}  // namespace

// ---- KillbombBlock ----------------------------------------------------------------------

void KillbombBlock::SetBombTurnsLeft(int turns) {
    // The count lives in the shared record and the label just shows it, so the two are changed
    // together here.
    if (m_TileData) m_TileData->time = turns;
    if (showTime) showTime(turns);
}

void KillbombBlock::Init(TileRef tileData, bool isNewBomb) {
    m_TileData = std::move(tileData);
    // A negative time means that no count has been set, so the bomb starts from the lose monitor's
    // figure. Zero or more is a count under way and is kept.
    if (isNewBomb || m_TileData->time < 0) SetBombTurnsLeft(GameLinks::Get().loseMonitor->KillbombCountdownTurns());
    else SetBombTurnsLeft(m_TileData->time);
}

bool KillbombBlock::CountdownBombIsExplode() {
    if (!m_TileData) return false;
    int turns = m_TileData->time;
    // Counts on a copy, so that the record and label are touched just when the number changes.
    // From 2 it goes to 1 and the bomb stays; from 1 it goes to 0 and explodes; at 0 it explodes
    // again without a rewrite.
    const bool explodes = CountDown(turns);
    if (turns != m_TileData->time) SetBombTurnsLeft(turns);
    if (!explodes) return false;
    // The block is cleared before the lose monitor hears of the explosion. This overlay is still
    // usable after the call, as the block is freed at the end of the frame.
    if (!onExplode.Empty()) onExplode.Invoke();
    GameLinks::Get().loseMonitor->OnKillbombExplode();
    return true;
}

// ---- Block ------------------------------------------------------------------------------

// The overlays (diamond, ice, time bomb) are made the first time a block shows one: most blocks
// never do, and a turn makes and clears dozens of blocks.
const Prefab& BlockPrefab() {
    static const Prefab prefab{"Block", [](GameObject& root) {
                                   auto* block = root.AddComponent<Block>();
                                   // The glow is 0.72 * 1.25 = 0.9 wide and drawn one order behind
                                   // the picture, so it shows as a rim around it.
                                   block->glowSelection = AddSpriteChild(root, "Glow", "Sprites/Board/glow.svg", -1, kBlockWorldSize * 1.25f);
                                   block->glowSelection->visible = false;
                                   block->m_SpriteRender = AddSpriteChild(root, "Picture", nullptr, 0, kBlockWorldSize);
                               }};
    return prefab;
}

SpriteRenderer* Block::Overlay(Ref<SpriteRenderer>& slot, const char* name, const char* path, float size, int above) {
    if (slot) return slot.Get();
    const SpriteRenderer* picture = m_SpriteRender.Get();
    SpriteRenderer* overlay = AddSpriteChild(*gameObject, name, path, (picture ? picture->sortingOrder : 0) + above, size);
    // An overlay made late has missed earlier layer changes and grey-outs, so it copies the
    // picture's present state.
    if (picture) {
        overlay->sortingLayer = picture->sortingLayer;
        overlay->grayscale = picture->grayscale;
    }
    slot = overlay;
    return overlay;
}

KillbombBlock* Block::KillbombOverlay() {
    if (m_Killbomb) return m_Killbomb.Get();
    GameObject* bomb = CreateGameObject("Killbomb", gameObject);
    bomb->SetActive(false);
    auto* killbomb = bomb->AddComponent<KillbombBlock>();
    SpriteRenderer* bombSprite = bomb->AddComponent<SpriteRenderer>();
    killbomb->bombSprite = bombSprite;
    bombSprite->sprite = Sprite("Sprites/Board/timebomb.svg");
    bombSprite->size = Vector2{kBlockWorldSize, kBlockWorldSize};
    const SpriteRenderer* picture = m_SpriteRender.Get();
    bombSprite->sortingLayer = picture ? picture->sortingLayer : SortingLayers::NameToID("Piece");
    // Two above the picture, which puts the bomb over a diamond or ice shell at one above.
    bombSprite->sortingOrder = (picture ? picture->sortingOrder : 0) + 2;
    if (picture) bombSprite->grayscale = picture->grayscale;
    // The turns left, on the bomb's dark disc.
    GameObject* label = CreateGameObject("TimeText", bomb);
    label->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    label->AddComponent<RectTransform>()->sizeDelta = {0.5f, 0.4f};
    label->transform.localPosition = {0, -0.01f, 0};
    auto* text = label->AddComponent<Label>();
    text->fontSize = 0.3f;
    text->color = Color::White();
    text->shadowColor = Color(0, 0, 0, 0.8f);
    text->shadowOffset = {0.015f, -0.015f};
    // The callback holds a Ref, so a count shown after the label is gone does nothing.
    killbomb->showTime = [text = Ref<Label>(text)](int turns) {
        if (text) text->SetText(std::to_string(turns));
    };
    m_Killbomb = killbomb;
    return killbomb;
}

void Block::Awake() {
    // TogglePickedUp offsets from this stored order, so repeated pick-ups do not add up.
    if (auto* sr = m_SpriteRender.Get()) originalSortOrder = sr->sortingOrder;
}

// Covers a block destroyed without Shatter; after Shatter the cleared flag makes this a no-op.
void Block::OnDestroy() { UnsubscribeBomb(); }

const Sprite& Block::GetSprite() const {
    // The method returns a reference, so the empty sprite has to outlive the call.
    static const Sprite kNone;
    return m_SpriteRender ? m_SpriteRender->sprite : kNone;
}

void Block::Setup(TileRef tileData) {
    m_TileData = std::move(tileData);
    // The record must not be null. The colour is set before the type is looked at, because MakeGem
    // replaces it with the diamond colour.
    SetColor(m_TileData->color);
    if (m_TileData->type == BlockType::Gem) MakeGem(m_TileData->gem);
    else if (m_TileData->type == BlockType::KillBomb) MakeKillbomb(false);
    if (m_TileData->mod == BlockModifier::Frozen) MakeIce();
}

void Block::SetColor(BlockColor color) {
    // The drawn colour is stored in the record, so an unset block gets its random colour once and
    // then keeps it.
    if (color == BlockColor::Unset) color = static_cast<BlockColor>(Random::Range(1, 5));
    m_TileData->color = color;
    if (auto* sr = m_SpriteRender.Get()) sr->sprite = ReferenceBlock::Instance().GetBlockSprite(color);
}

void Block::MakeGem(int value) {
    Overlay(m_GemObj, "Gem", "Sprites/Board/gem_overlay.svg", kBlockWorldSize * 0.6f, 1)->gameObject->SetActive(true);
    SetColor(BlockColor::Diamond);
    gemValue = value;
    m_TileData->type = BlockType::Gem;
}

// Draws the shell and leaves the record alone: OnClear goes by the record's modifier, so that must
// be Frozen for the ice to absorb a clear.
void Block::MakeIce() {
    Overlay(m_IceShell, "Ice", "Sprites/Board/ice.svg", kBlockWorldSize, 1)->gameObject->SetActive(true);
}

void Block::ClearIce() {
    // The shell is hidden and stays in its slot, so a later MakeIce shows the same one again.
    if (auto* ice = m_IceShell.Get()) ice->gameObject->SetActive(false);
    m_TileData->mod = BlockModifier::None;
}

void Block::MakeKillbomb(bool isNewBomb) {
    m_TileData->type = BlockType::KillBomb;
    KillbombBlock* bomb = KillbombOverlay();
    bomb->gameObject->SetActive(true);
    // Scale-in of the overlay.
    bomb->transform().localScale = {0, 0, 1};
    Tweens::Scale(bomb->transform(), Vector3::One(), 0.3f).SetEase(Ease::OutBack);
    // The count is set before SubscribeBomb, so the first turn end finds a valid number.
    bomb->Init(m_TileData, isNewBomb);
    // The bomb's sprite stands in for the colour picture. The hidden picture still supplies the
    // order, layer and grey amount for overlays.
    if (auto* sr = m_SpriteRender.Get()) sr->visible = false;
    bomb->onExplode.Subscribe(this, &Block::OnExplode);
    SubscribeBomb();
}

void Block::SubscribeBomb() {
    // The flag keeps one subscription per block; a second one would count the bomb down twice in a
    // turn.
    if (m_BombSubscribed || !m_Killbomb) return;
    KillbombBlock* bomb = m_Killbomb.Get();
    GameLinks::Get().onTurnEndHandler.Subscribe(bomb, &KillbombBlock::CountdownBombIsExplode);
    m_BombSubscribed = true;
}

void Block::UnsubscribeBomb() {
    if (!m_BombSubscribed) return;
    if (KillbombBlock* bomb = m_Killbomb.Get())
        GameLinks::Get().onTurnEndHandler.Unsubscribe(bomb, &KillbombBlock::CountdownBombIsExplode);
    m_BombSubscribed = false;
}

// For a picture order of 5 the glow gets 4, the diamond and ice 6 and the bomb 7. Overlays not
// made yet are skipped and take their order from the picture later.
void Block::SetPictureOrder(int order) {
    if (auto* sr = m_SpriteRender.Get()) sr->sortingOrder = order;
    if (auto* glow = glowSelection.Get()) glow->sortingOrder = order - 1;  // just behind the picture
    if (auto* gem = m_GemObj.Get()) gem->sortingOrder = order + 1;
    if (auto* ice = m_IceShell.Get()) ice->sortingOrder = order + 1;
    if (auto* bomb = m_Killbomb.Get())
        if (auto* bs = bomb->bombSprite.Get()) bs->sortingOrder = order + 2;
}

void Block::TogglePickedUp(bool isPickedUp) {
    // With an original order of 0, a held block draws at 20 and a released one at -10.
    SetPictureOrder(isPickedUp ? originalSortOrder + 20 : originalSortOrder - 10);
    const char* layer = isPickedUp ? "PieceDrag" : "Piece";
    for (auto* sr : {m_SpriteRender.Get(), m_GemObj.Get(), m_IceShell.Get(), glowSelection.Get()})
        if (sr) sr->SetSortingLayer(layer);
    if (auto* bomb = m_Killbomb.Get())
        if (auto* bs = bomb->bombSprite.Get()) bs->SetSortingLayer(layer);
}

void Block::ToggleGlow(bool show) {
    SpriteRenderer* glow = glowSelection.Get();
    if (glow) glow->visible = show;
}

void Block::ToggleOpacity(bool show) {
    // Fades the picture alone; overlays and glow keep their own colour.
    if (auto* sr = m_SpriteRender.Get()) sr->color = show ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0.5f);
}

float Block::GrayscaleAmount() const { return m_SpriteRender ? m_SpriteRender->grayscale : 0.f; }

void Block::ToggleGrayscale(bool value) {
    if (!value) return;  // a grey block never turns back
    std::vector<SpriteRenderer*> renderers;
    gameObject->GetComponentsInChildren(renderers, true);
    const float from = GrayscaleAmount();
    // The fade lasts a second, and a renderer may be destroyed meanwhile, so the tween checks a
    // Ref to each one instead of keeping raw pointers.
    std::vector<Ref<SpriteRenderer>> refs(renderers.begin(), renderers.end());
    Tweens::Float(from, 1, 1.0f, [refs](float v) {
        for (auto& r : refs)
            if (r) r->grayscale = v;
    }).SetOwner(gameObject).SetEase(Ease::Linear);
}

void Block::OnPlace() {
    const std::string& board = Const::SORT_LAYER_BOARD;
    for (auto* sr : {m_SpriteRender.Get(), m_GemObj.Get(), m_IceShell.Get(), glowSelection.Get()})
        if (sr) sr->SetSortingLayer(board);
    if (auto* bomb = m_Killbomb.Get())
        if (auto* bs = bomb->bombSprite.Get()) bs->SetSortingLayer(board);
    if (auto* glow = glowSelection.Get()) glow->color = Color::White();
    // Leaves the piece before the scale is set: localScale is relative to the parent, so the tile
    // scale would otherwise be multiplied by the piece's own.
    transform().SetParent(nullptr, true);
    m_Piece.Reset();
    // Without a current turn host there is no board to ask, and the block takes scale 1.
    const float scale = TurnHost::Current() ? TurnHost::Current()->Board().TileScale() : 1.f;
    transform().localScale = {scale, scale, scale};
}

bool Block::OnClear(bool forceClear) {
    // A frozen block needs two ordinary clears: the first removes the ice and returns false, the
    // second shatters it. A forced clear does it in one.
    if (IsFrozen() && !forceClear) {
        BreakIce();
        return false;
    }
    Shatter();
    return true;
}

void Block::Burst() const {
    // The burst follows the record's colour, so a diamond uses the diamond colour's effect; a
    // colour without an effect shows none.
    if (const Prefab* effect = ReferenceBlock::Instance().GetDestroyBlockEffect(m_TileData->color))
        Pool::Spawn(*effect, transform().Position(), 0);
}

void Block::BreakIce() {
    Burst();
    ClearIce();
}

void Block::Shatter() {
    Burst();
    // Dropped now instead of waiting for OnDestroy, so a turn end before the object is freed
    // cannot count down a bomb that has already been cleared.
    if (IsKillBomb()) UnsubscribeBomb();
    Destroy(gameObject);
    gameObject->SetActive(false);  // gone from the board at once; freed at the end of the frame
}

void Block::OnExplode() {
    if (KillbombBlock* bomb = m_Killbomb.Get()) bomb->onExplode.Unsubscribe(this, &Block::OnExplode);
    // Forced, so that ice on the bomb cannot keep the block on the board after it has exploded.
    OnClear(true);
}

}  // namespace bf
