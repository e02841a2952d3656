/*
 * Builds the booster slots as a tree of world-space sprites, with a small canvas in each for text
 * and the energy bar. BuildBoosterBar walks the colour counters in order, has BuildSlot make a
 * slot for each one that gives a booster, and then wires the slot by type: bomb and thunder get a
 * draggable icon, rotate and refresh a button component. The control receives items and slots in
 * two parallel lists, which must grow together. BoosterRowPlacement moves the finished group to
 * the place the layout gives and spaces the slots, again whenever that place or the hand changes.
 */
#include "boosters/booster_bar.h"

#include "boosters/booster_control.h"
#include "boosters/booster_effects.h"
#include "boosters/booster_keys.h"
#include "boosters/draggable_bomb.h"
#include "boosters/energy_fly.h"
#include "core/reference_block.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/layers.h"
#include "platform/runtime/log.h"
#include "play/game_block_controller.h"
#include "play/game_layout.h"
#include "ui/mg_anim.h"
#include "ui/presentation_helpers.h"
#include "ui/screen_builder.h"

namespace bf {

using namespace ui;

namespace {

// World sizes of a slot (the bezel's centre is the slot's origin).
constexpr float kBezel = 0.82f;
constexpr float kIcon = kBezel * 0.75f;
constexpr float kCellWidth = 1.56f;
// A slot's origin is its bezel's centre, so the slot has to sit left of its cell's centre for the
// whole cell to be centred: -(0.78 - 0.41 - 0.01) = -0.36. That puts the bezel's left edge at
// -0.77, 0.01 inside the cell's edge at -0.78.
constexpr float kBezelFromCellCentre = -(kCellWidth / 2 - kBezel / 2 - 0.01f);
// The slot's labels and bar are drawn on a world canvas of 100 units per world unit.
constexpr float kHudScale = 0.01f;

SpriteRenderer* AddSprite(GameObject* obj, const std::string& path, Vector2 size, const char* layer, int order) {
    return AddSpriteRenderer(obj, Sprite(path), layer, order, size);
}

SpriteRenderer* AddSpriteChild(GameObject* parent, const std::string& name, const std::string& path, Vector2 size, Vector3 at,
                               const char* layer, int order) {
    GameObject* obj = CreateGameObject(name, parent);
    obj->transform.localPosition = at;
    return AddSprite(obj, path, size, layer, order);
}

// Size and position are in canvas units, 100 to a world unit, so an offset of 28 moves the label
// 0.28 in the world. The text starts empty and never wraps, so a long count stays on one line.
Label* AddHudLabel(GameObject* parent, const std::string& name, Vector2 size, Vector2 at, float fontSize) {
    RectTransform* rt = Centered(name, parent, size, at);
    Label* label = AddLabel(rt, "", fontSize, Color::White());
    label->wordWrap = false;
    label->shadowColor = Color(kInk.r, kInk.g, kInk.b, 0.9f);
    label->shadowOffset = {0, -3};
    return label;
}

// The colour of the blocks that feed a booster (the Classic skin's).
Color FeedColour(BlockColor color) {
    switch (color) {
        case BlockColor::Red: return Color::Hex(0xee3e4a);
        case BlockColor::Green: return Color::Hex(0x3fc152);
        case BlockColor::Blue: return Color::Hex(0x2f86f0);
        case BlockColor::Yellow: return Color::Hex(0xffc82e);
        default: return Color::White();
    }
}

// Names the slot's object. None, or a value outside the enum, falls through to the plain name
// instead of returning nothing.
const char* SlotName(BoosterType type) {
    switch (type) {
        case BoosterType::Bomb: return "BoosterBomb";
        case BoosterType::CrossThunder: return "BoosterThunder";
        case BoosterType::Rotate: return "BoosterRotate";
        case BoosterType::Refresh: return "BoosterRefresh";
        case BoosterType::None: break;
    }
    return "Booster";
}

// The root carries the bezel, the tap collider and the slot component, while the icon is a child
// of its own so that it can be dragged away without moving the rest. The slot is handed each part
// it has to change later: the glow, icon, texts, bar and cooldown group.
BoosterWorldSpace* BuildSlot(GameObject* group, BoosterControl& control, const BoosterItem& item) {
    GameObject* root = CreateGameObject(SlotName(item.boostType), group);
    root->layer = Layers::Booster;
    // Drawn as a bar piece: the panel behind, the bezel with the icon, the glow under them.
    AddSprite(root, "Sprites/Boosters/slot.svg", {kBezel, kBezel}, "Default", 2);
    root->AddComponent<CircleCollider2D>()->radius = kBezel / 2;
    auto* slot = root->AddComponent<BoosterWorldSpace>();
    slot->control = &control;
    Sprite panel("Sprites/UI/panel_dark.svg", 300);
    panel.border = {64, 64, 64, 64};
    // The helper makes a sprite from a path alone, so the panel is created with an empty path and
    // given its bordered sprite just after. Sliced drawing needs that border: it keeps the corners
    // in shape while the middle stretches to 1.54 by 0.56.
    SpriteRenderer* back = AddSpriteChild(root, "Panel", "", {kCellWidth - 0.02f, 0.56f},
                                          {kCellWidth / 2 - kBezel / 2 - 0.02f, -0.02f, 0}, "Default", 0);
    back->sprite = panel;
    back->drawMode = SpriteDrawMode::Sliced;
    back->color = Color(1, 1, 1, 0.92f);
    // At 0.82 * 1.3 = 1.066 across the glow shows as a rim around the bezel. Order 1 keeps it over
    // the panel (0) and under the bezel (2).
    SpriteRenderer* glow =
        AddSpriteChild(root, "Glow", "Sprites/Boosters/slot_glow.svg", {kBezel * 1.3f, kBezel * 1.3f}, {}, "Default", 1);
    glow->gameObject->AddComponent<AutoRotate>()->rotateSpeed = -40;  // the halo's sparkles circle the slot
    glow->gameObject->SetActive(false);
    slot->glowSprite = glow;

    GameObject* iconObj = CreateGameObject("Icon", root);
    iconObj->layer = Layers::Booster;
    slot->m_Icon = AddSprite(iconObj, item.icon.path, {kIcon, kIcon}, "Piece", 5);

    // Labels, badges and the energy bar.
    GameObject* hud = CreateGameObject("Hud", root);
    hud->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    hud->AddComponent<RectTransform>()->sizeDelta = {300, 100};
    hud->transform.localScale = {kHudScale, kHudScale, 1};
    GameObject* hudRoot = hud;

    // The text is a child of the cooldown disc, so switching this one group shows or hides both.
    // It starts hidden.
    RectTransform* cooldown = Centered("Cooldown", hudRoot, {kBezel * 100 - 8, kBezel * 100 - 8}, {0, 0});
    AddImage(cooldown, "Sprites/Boosters/cooldown.svg");
    slot->cooldownText = AddHudLabel(cooldown->gameObject, "CooldownText", {70, 60}, {0, 2}, 50);
    cooldown->gameObject->SetActive(false);
    slot->cooldownGroup = cooldown->gameObject;

    RectTransform* badge = Centered("Amount", hudRoot, {36, 36}, {28, -28});
    AddImage(badge, "Sprites/Boosters/badge.svg");
    slot->amountText = AddHudLabel(badge->gameObject, "AmountText", {34, 30}, {0, 1}, 24);

    // Right of the bezel: the count over the energy bar, whose left end carries a block of the
    // colour that feeds it.
    const float areaLeft = kBezel * 50 + 4, areaRight = kCellWidth * 100 - kBezel * 50 - 12;
    // With a bezel of 0.82 and a cell of 1.56, areaLeft is 41 + 4 = 45 and areaRight is 156 - 41 -
    // 12 = 103. The text is therefore 58 wide and centred at 74, clear of the bezel's edge at 41.
    slot->collectBlockText = AddHudLabel(hudRoot, "EnergyText", {areaRight - areaLeft, 28}, {(areaLeft + areaRight) / 2, 15}, 22);
    // The bar runs from 53 to 103. Its left end is moved in by 8 to make room for the energy
    // block, which is 30 wide and centred on barLeft, so it covers 38 to 68.
    const float barLeft = areaLeft + 8, barRight = areaRight;
    const Vector2 barCentre{(barLeft + barRight) / 2, -11};
    RectTransform* track = Centered("EnergyBar", hudRoot, {barRight - barLeft, 24}, barCentre);
    AddImage(track, UiSprite("progress_track"), 20, 2.4f);
    // The shift of 15 is half the energy block's width, so the fill begins at 53 + 15 = 68, the
    // block's right edge, and a low amount is not hidden behind the block. Change the two
    // together.
    RectTransform* fillArea = Element("FillArea", track->gameObject, {0, 0}, {1, 1}, {0, 0.5f}, {-18, -6}, {15, 0});
    RectTransform* fill = Element("Fill", fillArea->gameObject, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    AddImage(fill, "Sprites/Boosters/energy_fill.svg", 20, 2.4f)->color = FeedColour(item.requireBlockColor);
    auto* bar = track->gameObject->AddComponent<ProgressBar>();
    bar->fillRect = fill;
    slot->collectBlockBar = bar;
    // The block of the skin in use: with the colour-blind skin it carries its colour's mark, so
    // which colour feeds which bar is never told by colour alone.
    RectTransform* block = Centered("EnergyBlock", hudRoot, {30, 30}, {barLeft, barCentre.y});
    AddImage(block, "")->sprite = ReferenceBlock::Instance().GetBlockSprite(item.requireBlockColor);

    // The reward effect is optional: if its prefab is not found, fxOnReward is left as it was and
    // the slot still works in the rest.
    if (const Prefab* reward = Prefabs::Find(kBoosterRewardFxPrefab)) slot->fxOnReward = Instantiate(*reward, root);

    root->AddComponent<MgAnimScale>()->isCustomAnim = true;
    root->GetComponent<MgAnimScale>()->customAnimTime = 0.35f;
    // BoosterControl shows and hides a slot through this component; a slot without one is passed
    // over by ToggleBoosterGroup and ToggleSlot.
    root->AddComponent<MgObject>();
    return slot;
}

// Serves both bomb and thunder, which differ here only in the tutorial action they report. The
// collider takes the bezel's radius, 0.41, and not the icon's half width of about 0.31, so the
// whole bezel can be grabbed. The item is kept by address and must outlive the component.
DraggableBomb* MakeDraggable(BoosterWorldSpace& slot, BoosterControl& control, const BoosterItem& item) {
    GameObject* icon = slot.m_Icon->gameObject;
    icon->AddComponent<CircleCollider2D>()->radius = kBezel / 2;
    auto* drag = icon->AddComponent<DraggableScript>();
    drag->goBackOnRelease = true;
    drag->pickUpScale = {1.45f, 1.45f, 1};
    auto* bomb = icon->AddComponent<DraggableBomb>();
    bomb->boosterWorldSpace = &slot;
    bomb->bombData = &item;
    bomb->control = &control;
    bomb->explosionFx = Prefabs::Find(kBoosterExplosionFxPrefab);
    bomb->m_ActionType =
        item.boostType == BoosterType::Bomb ? TutorialActionType::BoosterBomb : TutorialActionType::BoosterThunder;
    // The draggable has its own Refresh, so it follows the slot's refresh event to stay in step
    // with the slot.
    slot.onRefresh.Subscribe(bomb, &DraggableBomb::Refresh);
    return bomb;
}

// Follows the layout's booster row wherever the screen's shape puts it.
class BoosterRowPlacement : public Component {
public:
    Ref<GameObject> group;

protected:
    void LateUpdate() override {
        // The screen's layout is made after its subsystems.
        if (!layout) layout = gameObject->Root()->GetComponent<GameScreenLayout>();
        const GameScreenLayout* l = layout.Get();
        GameObject* g = group.Get();
        if (!l || !g) return;
        const Rect row = l->Current().boosterBarWorld;
        const bool mirrored = l->Current().mirrored;
        // Only when the screen's shape or the hand moved the row: an idle screen draws nothing new.
        if (row.width <= 0 ||
            (row.x == m_Placed.x && row.y == m_Placed.y && row.width == m_Placed.width && mirrored == m_Mirrored))
            return;
        m_Placed = row;
        m_Mirrored = mirrored;
        // The row's x and y are its lower corner, so half the width and height are added to put
        // the group's origin at the centre. The slots are then placed on both sides of that
        // origin.
        g->transform.SetPosition({row.x + row.width / 2, row.y + row.height / 2, 0});
        // The spacing is at most 1.66, which leaves 0.10 between cells of 1.56; a narrower row
        // brings the slots closer. Four slots in a row 6 wide get 6 / 4 = 1.5. The max with 1
        // keeps an empty group from dividing by zero.
        const float spacing = std::min(1.66f, row.width / static_cast<float>(std::max<size_t>(1, g->Children().size())));
        const float count = static_cast<float>(g->Children().size());
        // Left-handed, the slots run from the right; each keeps its bezel on the left of its cell.
        for (size_t i = 0; i < g->Children().size(); ++i) {
            const float place = mirrored ? count - 1 - static_cast<float>(i) : static_cast<float>(i);
            // Four slots at a spacing of 1.5 have cell centres at -2.25, -0.75, 0.75 and 2.25, and
            // each bezel sits 0.36 to the left, the first at -2.61. Mirrored, slot 0 takes place 3
            // and its bezel goes to 1.89: the order turns round but the shift keeps its sign.
            g->Children()[i]->transform.localPosition = {(place - (count - 1) / 2) * spacing + kBezelFromCellCentre, 0, 0};
        }
    }

private:
    // Looked up once, on the first frame that finds it, and then kept.
    Ref<GameScreenLayout> layout;
    Rect m_Placed;
    bool m_Mirrored = false;
};

}  // namespace

BoosterControl* BuildBoosterBar(GameBlockController& controller) {
    GameObject* root = CreateGameObject("Boosters", controller.gameObject);
    auto* control = root->AddComponent<BoosterControl>();
    // May be null when the prefab is not registered; OnColorEnergyCollect then sends no ball.
    control->energyFlyTemplate = Prefabs::Find(kEnergyFlyPrefab);
    GameObject* group = CreateGameObject("BoosterGroup", root);
    control->boosterGroup = group;

    // Slot i shows the booster that colour i + 1 gives, so the balls and the bars agree.
    for (const ItemBlockData* counter : ReferenceManager::Instance().blockItemsCollect()) {
        const BoosterItem* item = counter ? counter->boosterReward : nullptr;
        if (!item) {
            Log::Error("Boosters: a colour counter gives no booster; its slot is left out");
            continue;
        }
        BoosterWorldSpace* slot = BuildSlot(group, *control, *item);
        // Both lists are filled in the same step, after the check for a missing item, so index i
        // means the same booster in each. Setup, Refresh and the cooldown loop pair them by index.
        control->boosterItems.push_back(item);
        control->boosterButtons.emplace_back(slot);
        switch (item->boostType) {
            // Bomb and thunder are used by dragging, so they get no button and m_BoosterButton is
            // not set for them here.
            case BoosterType::Bomb: control->boosterBomb = MakeDraggable(*slot, *control, *item); break;
            case BoosterType::CrossThunder: control->boosterThunder = MakeDraggable(*slot, *control, *item); break;
            case BoosterType::Rotate: {
                auto* rotate = slot->gameObject->AddComponent<BoosterRotateButton>();
                rotate->m_BoosterWorldSpace = slot;
                slot->m_BoosterButton = rotate;
                control->boosterRotateButton = rotate;
                // The cancel control, at the bezel's upper right while a selection runs.
                GameObject* cancel = CreateGameObject("BoosterRotateCancel", slot->gameObject);
                cancel->layer = Layers::Booster;
                cancel->transform.localPosition = {kBezel * 0.36f, kBezel * 0.36f, 0};
                AddSprite(cancel, "Sprites/UI/close.svg", {0.34f, 0.34f}, "Piece", 7);
                cancel->AddComponent<CircleCollider2D>()->radius = 0.19f;
                // The tap handler holds a Ref and tests it, so a tap that arrives after the
                // control is gone does nothing.
                Ref<BoosterControl> ref(control);
                cancel->AddComponent<TapTarget>()->onTap = [ref] {
                    if (ref) ref->DoneSelectPieceToRotate();
                };
                cancel->SetActive(false);
                slot->cancelUseButton = cancel;
                break;
            }
            case BoosterType::Refresh: {
                auto* refresh = slot->gameObject->AddComponent<BoosterRefresh>();
                refresh->m_BoosterWorldSpace = slot;
                slot->m_BoosterButton = refresh;
                control->boosterRefresh = refresh;
                break;
            }
            case BoosterType::None: break;
        }
    }
    auto* placement = root->AddComponent<BoosterRowPlacement>();
    placement->group = group;
    // Made after the loop because it takes the control with its slots already in place.
    root->AddComponent<BoosterKeys>()->MakeStops(*control, kBezel);
    return control;
}

}  // namespace bf
