/*
 * Turns key, pad and focus presses into the same actions that a tap or a drag on a booster slot
 * starts. Focus stops and the action handler both end in PressSlot, which either aims a drag icon
 * through the key play or clicks the slot. The bar and the key play are looked up at each press,
 * and nothing is pressed unless the key play exists and is on top.
 */
#include "boosters/booster_keys.h"

#include "boosters/booster_control.h"
#include "boosters/booster_world_space.h"
#include "boosters/draggable_bomb.h"
#include "platform/input/action_input.h"
#include "platform/ui/focus.h"
#include "play/key_play.h"

namespace bf {
namespace {

// Aims a drag slot's icon; the others are pressed as a tap presses them.
void PressSlot(BoosterControl& control, BoosterWorldSpace& slot) {
    KeyPlay* play = KeyPlay::instance;
    if (!play || !play->OnTop()) return;
    // Matching an icon to the slot ends the press even when the icon has no draggable, so a drag
    // slot never falls through to OnClick.
    for (DraggableBomb* icon : {control.boosterBomb.Get(), control.boosterThunder.Get()})
        if (icon && icon->boosterWorldSpace == &slot) {
            if (DraggableScript* drag = icon->m_Draggable.Get()) play->Aim(*drag);
            return;
        }
    if (play->Aiming() && slot.m_BoosterButton == control.boosterRefresh.Get())
        play->PutBack();  // a refresh takes the held pieces away
    slot.OnClick();
}

}  // namespace

void BoosterKeys::MakeStops(const BoosterControl& bar, float bezel) {
    for (const auto& ref : bar.boosterButtons) {
        BoosterWorldSpace* slot = ref.Get();
        if (!slot) continue;
        auto* stop = slot->gameObject->AddComponent<Focusable>();
        stop->worldSize = {bezel, bezel};
        // The press handler holds a reference that it tests when called, so a press after the slot
        // has gone does nothing.
        Ref<BoosterWorldSpace> s(slot);
        stop->onPress = [s] {
            if (BoosterControl* live = BoosterControl::instance; live && s) PressSlot(*live, *s);
        };
        if (GameObject* cancel = slot->cancelUseButton.Get()) {
            auto* cancelStop = cancel->AddComponent<Focusable>();
            cancelStop->worldSize = {bezel * 0.42f, bezel * 0.42f};
            cancelStop->onPress = [] {
                if (BoosterControl* live = BoosterControl::instance) live->DoneSelectPieceToRotate();
            };
        }
    }
}

void BoosterKeys::OnEnable() {
    ActionInput::Current().AddHandler(this, ActionInput::kBoosterPriority, [this](const ActionEvent& e) { return Handle(e); });
}

void BoosterKeys::OnDisable() {
    // On shutdown the runtime may already be gone, and the current input cannot be asked for
    // without it.
    if (Runtime::HasCurrent()) ActionInput::Current().RemoveHandlers(this);
}

bool BoosterKeys::Handle(const ActionEvent& e) {
    BoosterControl* bar = BoosterControl::instance;
    KeyPlay* play = KeyPlay::instance;
    // Returning false reports the action as not handled here.
    if (!bar || !play || !play->OnTop()) return false;
    BoosterType type = BoosterType::None;
    switch (e.action) {
        case Action::Bomb: type = BoosterType::Bomb; break;
        case Action::Thunder: type = BoosterType::CrossThunder; break;
        case Action::Refresh: type = BoosterType::Refresh; break;
        case Action::Rotate: type = BoosterType::Rotate; break;
        default: return false;
    }
    // A slot the bar does not show now (the lesson's hidden ones) cannot be reached.
    BoosterWorldSpace* slot = bar->Slot(type);
    // The scale test also rules out a slot that is still active but shrunk to almost nothing, for
    // example at a scale of 0.02. The action is reported as handled either way.
    if (slot && slot->gameObject->ActiveInHierarchy() && slot->transform().LossyScale().x > 0.05f) PressSlot(*bar, *slot);
    return true;
}

}  // namespace bf
