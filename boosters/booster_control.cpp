/*
 * Runs the use of boosters during a game: whether one may be used, what using it does, and when it
 * is charged and cools down. CheckBoosterAvailability is the gate and may open a popup or the buy
 * dialog, OnItemUse starts the effect, and DoneUseBooster charges it. Two fields carry the state
 * between calls: itemUsing, the booster in progress, and mode, which follows a rotate from
 * selection to turning and back to normal. BoosterLink at the end passes the game's calls on to
 * the control when there is one.
 */
#include "boosters/booster_control.h"

#include <fmt/format.h>

#include "boosters/booster_effects.h"
#include "boosters/draggable_bomb.h"
#include "boosters/energy_fly.h"
#include "core/board_grid.h"
#include "platform/pool/object_pool.h"
#include "platform/runtime/log.h"
#include "play/game_block_controller.h"
#include "play/score_feedback.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "screens/popup_data.h"
#include "services/analytics/analytics_manager.h"
#include "services/localisation/localizes.h"
#include "shop/buy_dialog.h"
#include "ui/mg_anim.h"

namespace bf {

void BoosterControl::Awake() { instance = this; }

// Clears the shared pointer only if it still names this object; a newer control that has already
// woken keeps its own entry.
void BoosterControl::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void BoosterControl::OnEnable() { User::handleOnBuyItem.Subscribe(this, &BoosterControl::Refresh); }

void BoosterControl::OnDisable() { User::handleOnBuyItem.Unsubscribe(this, &BoosterControl::Refresh); }

void BoosterControl::Setup() {
    for (size_t i = 0; i < boosterItems.size() && i < boosterButtons.size(); ++i)
        if (BoosterWorldSpace* slot = boosterButtons[i].Get()) slot->Setup(boosterItems[i]);
}

// The two arguments come from the purchase event and are not used: a purchase of any item redraws
// every slot.
void BoosterControl::Refresh(int, int) {
    for (size_t i = 0; i < boosterItems.size() && i < boosterButtons.size(); ++i)
        if (BoosterWorldSpace* slot = boosterButtons[i].Get()) slot->Refresh();
}

// Returns true only when the booster can be used now. On the way to false it may pause the game
// and open a screen. With 2 turns of cooldown left and none owned, the player gets the popup about
// 2 turns and no buy dialog.
bool BoosterControl::CheckBoosterAvailability(BoosterWorldSpace& slot) {
    GameBlockController* controller = GameBlockController::instance;
    if (!controller || !controller->CanMakeMove() || !slot.m_Data) return false;
    // The cooldown comes first: a booster cooling down says so even when none is owned.
    if (const int turns = slot.CooldownTurns(); turns >= 1) {
        controller->TogglePause(true);
        ScreenManager::Add("Popup",
                           PopupData(
                               PopupType::OK, Localizes::Format("You have to wait {0} turn(s) to use this powerup again.", turns),
                               [] {
                                   // The controller is looked up again when the popup closes and
                                   // not captured, since the game screen may be gone by then.
                                   if (GameBlockController* game = GameBlockController::instance) game->TogglePause(false);
                               },
                               nullptr));
        return false;
    }
    if (User::data().GetItem(slot.m_Data->id).owned_amount > 0) return true;
    OpenBuyDialog(slot);
    return false;
}

// Only the refresh is finished and charged here. Rotate just enters its selection mode and is
// charged at the first turn of a piece, in DoneUseRotateBooster. Other types are only recorded in
// itemUsing, which OnTileClick reads for the bomb.
void BoosterControl::OnItemUse(BoosterWorldSpace& slot) {
    if (!slot.m_Data) return;
    itemUsing = slot.m_Data->boostType;
    const ReferenceManager& reference = ReferenceManager::Instance();
    if (itemUsing == BoosterType::Refresh) {
        // An open selection is ended through StopSelectPieceToRotate so that its listeners are
        // told. That call sets the mode to Normal, so the next test does not match as well.
        if (mode == Mode::SelectPieceToRotate) StopSelectPieceToRotate();
        if (mode == Mode::RotatePiece) mode = Mode::Normal;  // the old pieces go anyway
        if (GameBlockController* controller = GameBlockController::instance) controller->pieceGenerator->RemoveAllPiece();
        itemUsing = BoosterType::None;
        BoosterWorldSpace* refreshSlot = boosterRefresh ? boosterRefresh->m_BoosterWorldSpace.Get() : nullptr;
        if (reference.boosterRefresh && refreshSlot) DoneUseBooster(*reference.boosterRefresh, *refreshSlot);
        if (auto* game = GameBlockController::instance) game->CheckPossibleMoves();  // the new set may fit nowhere
    } else if (itemUsing == BoosterType::Rotate) {
        GameLinks::Get().useRotateBoosterEventHandler.Invoke();
        mode = Mode::SelectPieceToRotate;
    }
}

// The booster and the slot must belong together: the item is charged, the slot loses its glow.
// Refresh has to follow UseBooster, or the slots would show the old amount and cooldown.
void BoosterControl::DoneUseBooster(const BoosterItem& booster, BoosterWorldSpace& slot) {
    // Paid for, cooling down and saved before anyone hears of it, so a quit now cannot give the
    // booster back (a thunder's save waits for its clear to end).
    User::UseBooster(booster);
    Refresh();
    slot.ToggleGlow(false);
    if (!useBoosterHandler.Empty()) useBoosterHandler.Invoke(booster);
    AnalyticsManager::LogEvent(fmt::format("Playgame_UseBooster_{0}", booster.id));
}

// The mode itself guards against charging twice, because it leaves SelectPieceToRotate before the
// charge. If the player turns pieces three times before dropping one, the first call pays and the
// other two return at once; the drop then sets the mode back.
void BoosterControl::DoneUseRotateBooster() {
    if (mode != Mode::SelectPieceToRotate) return;  // only the first turn is charged
    mode = Mode::RotatePiece;
    const BoosterItem* rotate = ReferenceManager::Instance().boosterRotate;
    BoosterRotateButton* button = boosterRotateButton.Get();
    BoosterWorldSpace* slot = button ? button->m_BoosterWorldSpace.Get() : nullptr;
    if (rotate && slot) DoneUseBooster(*rotate, *slot);
}

// Charges nothing and gives nothing back. Ended from SelectPieceToRotate the booster is still
// unpaid; from RotatePiece it was already paid at the first turn.
void BoosterControl::StopSelectPieceToRotate() {
    mode = Mode::Normal;
    itemUsing = BoosterType::None;
    GameLinks::Get().doneUseRotateBoosterEventHandler.Invoke();
}

// A drop ends the rotate before the cooldowns are counted. If a piece was turned, the rotate is
// already charged, so this same drop counts as the first turn of its cooldown.
void BoosterControl::HandleOnPieceDrop(BlockPiece*) {
    if (IsRotateMode()) StopSelectPieceToRotate();
    // A turn: every cooldown counts down; one at 0 stays there (the write of -1 is ignored).
    for (size_t i = 0; i < boosterItems.size() && i < boosterButtons.size(); ++i)
        if (BoosterWorldSpace* slot = boosterButtons[i].Get()) slot->SetCooldownTurns(slot->CooldownTurns() - 1);
}

void BoosterControl::ToggleBoosterGroup(bool enable, bool immediate) {
    // The group has to be active before its slots are asked to show. Hiding leaves it active, as
    // the slots may still be playing their hide animation.
    if (enable)
        if (GameObject* group = boosterGroup.Get()) group->SetActive(true);
    for (auto& slot : boosterButtons) {
        BoosterWorldSpace* s = slot.Get();
        MgObject* anim = s ? s->gameObject->GetComponentInChildren<MgObject>(true) : nullptr;
        if (!anim) continue;
        if (enable) anim->Show(immediate);
        else anim->Hide(immediate);
    }
}

void BoosterControl::ToggleBoosterGlow(bool value) {
    for (auto& slot : boosterButtons)
        if (BoosterWorldSpace* s = slot.Get()) s->ToggleGlow(value);
}

void BoosterControl::OnColorEnergyCollect(BlockColor color, Vector3 worldPos) {
    // Colours count from 1, so colour 3 goes to index 2. Colour 0 gives -1, and with four slots
    // colour 5 gives 4; both are refused by the range test below. This method only launches the
    // ball and adds no energy itself.
    const int index = static_cast<int>(color) - 1;
    if (!energyFlyTemplate || index < 0 || index >= static_cast<int>(boosterButtons.size())) return;
    BoosterWorldSpace* slot = boosterButtons[static_cast<size_t>(index)].Get();
    if (!slot) return;
    GameObject* ball = Pool::Spawn(*energyFlyTemplate, worldPos, 0, nullptr);
    if (auto* fly = ball->GetComponent<EnergyFlyToBooster>()) fly->Fly(color, slot->transform().Position());
}

// Needs slot.m_Data to be set; CheckBoosterAvailability tests it before calling.
void BoosterControl::OpenBuyDialog(BoosterWorldSpace& slot) {
    const ShopItemData* offer = slot.m_Data->ShopItemData();
    if (!offer || !ScreenManager::HasScene("BuyDialog")) {
        Log::Error("Boosters: {} cannot be bought here (no shop entry or no buy dialog)", slot.m_Data->itemName);
        return;
    }
    // Paused only after the offer and the scene are known to exist, because the pause is lifted by
    // the dialog's callback: pausing before the early return would leave the game stopped.
    if (GameBlockController* controller = GameBlockController::instance) controller->TogglePause(true);
    // The dialog can outlive the game screen, so the callback holds Refs and tests each one before
    // use.
    Ref<BoosterControl> self(this);
    Ref<BoosterWorldSpace> bought(&slot);
    BuyDialogData data(offer, [self, bought](BuyResult result) {
        // The close handler runs first, so the pause is lifted and the slots are up to date before
        // the gift is celebrated.
        if (self) self->OnBuyDialogClose(result);
        if (BoosterWorldSpace* s = bought.Get(); s && result == BuyResult::Success) s->CelebrateGift();
    });
    data.parentSceneName = "GameBlock";
    // The purchase is shown on the slot, where the player is about to use it.
    data.presentPurchase = false;
    ScreenManager::Add("BuyDialog", data);
}

// The result is ignored on purpose of the pause: a cancelled or failed purchase must let the game
// go on too.
void BoosterControl::OnBuyDialogClose(Const::BuyResult) {
    if (GameBlockController* controller = GameBlockController::instance) controller->TogglePause(false);
    if (GemBoardIngame* gems = GemBoardIngame::instance) gems->SetValue();
    Refresh();
}

// Acts only while a bomb is the booster in progress, and clears itemUsing afterwards, so one
// selection gives one blast and later taps do nothing.
void BoosterControl::OnTileClick(BoardTile* boardTile) {
    if (itemUsing != BoosterType::Bomb) return;
    if (GameBlockController* controller = GameBlockController::instance) controller->boardGrid->OnUseBomb(boardTile, 1, false);
    itemUsing = BoosterType::None;
}

// Returns the first slot whose data has this type. Slots without data are skipped, so the result
// is null for a booster that is not in the bar or whose slot has not been given its item.
BoosterWorldSpace* BoosterControl::Slot(BoosterType type) const {
    for (auto& slot : boosterButtons)
        if (BoosterWorldSpace* s = slot.Get(); s && s->m_Data && s->m_Data->boostType == type) return s;
    return nullptr;
}

void BoosterControl::ToggleSlot(BoosterType type, bool show, bool immediate) {
    BoosterWorldSpace* slot = Slot(type);
    MgObject* anim = slot ? slot->gameObject->GetComponentInChildren<MgObject>(true) : nullptr;
    if (!anim) return;
    // As for the whole bar, the group is made active before a slot is shown; hiding one slot
    // leaves the group as it is for the others.
    if (GameObject* group = boosterGroup.Get(); show && group) group->SetActive(true);
    if (show) anim->Show(immediate);
    else anim->Hide(immediate);
}

// Measures the sprite on the slot's root, which is the bezel alone, so the panel, the count and
// the energy bar to its right are outside the rectangle. Callers must handle the empty result when
// there is no such slot.
std::optional<Rect> BoosterControl::SlotWorldRect(BoosterType type) const {
    BoosterWorldSpace* slot = Slot(type);
    SpriteRenderer* bezel = slot ? slot->GetComponent<SpriteRenderer>() : nullptr;
    if (!bezel) return std::nullopt;
    return bezel->WorldBounds();
}

// ---- The seam ------------------------------------------------------------------------------

void BoosterLink::DoneUseRotateBooster() {
    // The control may be absent; each call of the link then does nothing, so the caller need not
    // know whether there is a booster bar.
    if (m_Control) m_Control->DoneUseRotateBooster();
}

void BoosterLink::HideRotateCancelButton() {
    // The button is tested as well as the control, because a bar built without a rotate slot has
    // none.
    if (BoosterRotateButton* button = m_Control ? m_Control->boosterRotateButton.Get() : nullptr) button->ToggleCanceBtn(false);
}

void BoosterLink::HandleOnPieceDrop(BlockPiece* piece) {
    if (m_Control) m_Control->HandleOnPieceDrop(piece);
}

void BoosterLink::Setup() {
    if (m_Control) m_Control->Setup();
}

void BoosterLink::ShowBoosterGroup() {
    if (m_Control) m_Control->ToggleBoosterGroup(true, true);
}

void BoosterLink::ToggleBoosterGlow(bool value) {
    if (m_Control) m_Control->ToggleBoosterGlow(value);
}

void BoosterLink::SendColorEnergy(BlockColor color, Vector3 position) {
    if (m_Control) m_Control->OnColorEnergyCollect(color, position);
}

}  // namespace bf
