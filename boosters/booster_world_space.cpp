/*
 * Shows one booster's state from the player's saved data and starts the rotate and refresh
 * boosters when tapped. The owned count and the cooldown are read from the profile whenever they
 * are needed, so the display is only as fresh as the last Refresh. A collected block restarts the
 * energy bar's slide, which Update then carries out over the following frames, while a glow runs
 * its own pulse routine. The button components leave the decision on use to the bar's control and
 * call OnItemUse only after its check has passed.
 */
#include "boosters/booster_world_space.h"

#include <cmath>

#include "boosters/booster_control.h"
#include "platform/render/effects.h"
#include "platform/runtime/log.h"
#include "platform/tween/tween.h"
#include "profile/game_save.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/audio_manager.h"

namespace bf {

// ---- Slot --------------------------------------------------------------------------------

void BoosterWorldSpace::Setup(const BoosterItem* boosterItem) {
    // Both data pointers must be set before the two refresh calls, which read them. A null item
    // leaves the slot without a colour item too, so Refresh only logs and the energy bar stays as
    // it is.
    m_Data = boosterItem;
    if (SpriteRenderer* icon = m_Icon.Get(); icon && m_Data) icon->sprite = m_Data->icon;
    m_ItemBlockData = m_Data ? ReferenceManager::Instance().GetBlockItem(m_Data->requireBlockColor) : nullptr;
    Refresh();
    RefreshCollectBar();
}

void BoosterWorldSpace::Refresh() {
    if (!m_Data) {
        Log::Warning("booster m_Data is null");
        return;
    }
    if (Label* amount = amountText.Get()) amount->SetText(std::to_string(User::data().GetItem(m_Data->id).owned_amount));
    // Listeners run before the badge below is redrawn, yet they see the right cooldown, because
    // CooldownTurns reads the save and not the label.
    if (!onRefresh.Empty()) onRefresh.Invoke();
    const int turns = CooldownTurns();
    if (turns > 0)
        if (Label* text = cooldownText.Get()) text->SetText(std::to_string(turns));
    if (GameObject* badge = cooldownGroup.Get()) badge->SetActive(turns > 0);
}

// With no current save or no booster the answer is 0, which the other methods take as not cooling
// down.
int BoosterWorldSpace::CooldownTurns() const {
    GameSave* save = User::data().GetCurrentSave();
    return save && m_Data ? save->GetCooldown(m_Data->id) : 0;
}

void BoosterWorldSpace::SetCooldownTurns(int value) {
    GameSave* save = User::data().GetCurrentSave();
    if (!save || !m_Data || value < 0 || value == CooldownTurns()) return;
    // The save has to be written before Refresh, which reads the turns back from it.
    save->SetCooldown(m_Data->id, value);
    Refresh();
}

bool BoosterWorldSpace::IsAvailable() const {
    // Both conditions must hold: two owned with three turns left is unavailable, two owned with
    // none left is available.
    return m_Data && User::data().GetItem(m_Data->id).owned_amount > 0 && CooldownTurns() == 0;
}

bool BoosterWorldSpace::IsGlowing() const { return m_Glowing; }

void BoosterWorldSpace::ToggleGlow(bool isOn) {
    // Asking for a glow during a cooldown switches the glow off instead.
    m_Glowing = isOn && CooldownTurns() <= 0;
    if (SpriteRenderer* glow = glowSprite.Get()) glow->gameObject->SetActive(m_Glowing);
    // A running pulse sees the glow gone at its next cycle and ends there.
    if (m_Glowing && !m_PulseRunning) StartRoutine(PulseIcon());
}

// One cycle takes 1.6 s, half growing and half shrinking. The glow is tested only between cycles,
// so a pulse that ends this way leaves the icon at its normal size.
Routine BoosterWorldSpace::PulseIcon() {
    m_PulseRunning = true;
    const float half = 0.8f;
    while (m_Glowing) {
        SpriteRenderer* icon = m_Icon.Get();
        if (!icon) break;
        Transform& t = icon->transform();
        t.localScale = Vector3::One();
        Tweens::Scale(t, {1.3f, 1.3f, 1}, half).SetOwner(icon->gameObject);
        co_await WaitForSeconds(half);
        Tweens::Scale(t, Vector3::One(), half).SetOwner(icon->gameObject);
        co_await WaitForSeconds(half);
    }
    m_PulseRunning = false;
}

void BoosterWorldSpace::OnEnable() {
    User::onCollectBlock.Subscribe(this, &BoosterWorldSpace::OnCollectBlock);
    m_PulseRunning = false;  // a deactivation stopped it
    // The glow flag outlives a deactivation, so a slot that comes back still glowing needs its
    // pulse started again.
    if (m_Glowing) StartRoutine(PulseIcon());
}

void BoosterWorldSpace::OnDisable() { User::onCollectBlock.Unsubscribe(this, &BoosterWorldSpace::OnCollectBlock); }

void BoosterWorldSpace::RefreshCollectBar() {
    // A required amount of zero or less would break the division below, so such a colour has no
    // bar to update.
    if (!m_ItemBlockData || m_ItemBlockData->requireAmount <= 0) return;
    const int counter = User::data().GetItem(m_ItemBlockData->id).owned_amount;
    targetCollectPercentage = static_cast<float>(counter) / static_cast<float>(m_ItemBlockData->requireAmount);
    const ProgressBar* bar = collectBlockBar.Get();
    // The slide starts from what the bar shows now, so a block collected in mid-slide does not
    // make it jump. With 7 of 20 collected the target is 0.35.
    collectPreviousPercentage = bar ? bar->value / collectBarMaxValue : 0;
    timerUpdateBar = 0;
    updateBarLerpTime = 0;
    isUpdateCollectBar = true;
    if (Label* text = collectBlockText.Get())
        text->SetText(std::to_string(counter) + "/" + std::to_string(m_ItemBlockData->requireAmount));
}

void BoosterWorldSpace::Update() {
    if (!isUpdateCollectBar) return;
    ProgressBar* bar = collectBlockBar.Get();
    if (!bar) return;
    const float dt = Time::DeltaTime();
    timerUpdateBar += dt;
    if (std::fabs(bar->value / collectBarMaxValue - targetCollectPercentage) > 0.01f) {
        updateBarLerpTime += dt;
        // The factor reaches 1 after half a second. Going from 0.2 to 0.6, the bar stands at 0.4
        // after 0.25 s.
        const float k = std::min(1.f, 2 * updateBarLerpTime);
        bar->SetValue((collectPreviousPercentage + (targetCollectPercentage - collectPreviousPercentage) * k) *
                      collectBarMaxValue);
    } else if (timerUpdateBar >= 2) {
        // Once the bar is within 0.01 of its target and two seconds have passed since the last
        // refresh, the per-frame work ends until the next one.
        isUpdateCollectBar = false;
    }
}

void BoosterWorldSpace::OnCollectBlock(const ItemBlockData& itemBlock, bool isGivingBooster) {
    // The event is raised for whichever colour was collected, so each slot picks out the one whose
    // reward is its own booster.
    if (!m_Data || !itemBlock.boosterReward || itemBlock.boosterReward->id != m_Data->id) return;
    RefreshCollectBar();
    if (isGivingBooster) {
        AudioManager::Instance()->PlaySfx("thuthapthanhcong", 1);
        PlayRewardBurst();
    } else {
        AudioManager::Instance()->PlaySfx(m_CollectSound, 1);
    }
}

void BoosterWorldSpace::PlayRewardBurst() {
    GameObject* fx = fxOnReward.Get();
    if (!fx) return;
    fx->SetActive(true);
    std::vector<ParticleSystem*> bursts;
    fx->GetComponentsInChildren(bursts);
    // Starts every particle system found, so an effect made of several parts fires as one.
    for (ParticleSystem* burst : bursts) burst->Play();
}

void BoosterWorldSpace::CelebrateGift() {
    AudioManager::Instance()->PlaySfx("toolset", 1);
    PlayRewardBurst();
    // The count's badge pops: it is what changed. Real time, as the game may still be resuming.
    Label* count = amountText.Get();
    if (!count) return;
    // The label's parent is scaled when there is one, so that whatever surrounds the number pops
    // with it.
    GameObject* badge = count->gameObject->Parent() ? count->gameObject->Parent() : count->gameObject;
    // A second gift during a pop must start from normal size; otherwise the yoyo would return to
    // an enlarged scale and leave the badge there.
    Tweens::KillOwner(badge);
    badge->transform.localScale = {1, 1, 1};
    // Two yoyo loops grow the badge for 0.14 s and shrink it for another 0.14 s.
    Tweens::Scale(badge->transform, {1.45f, 1.45f, 1}, 0.14f)
        .SetEase(Ease::OutQuad)
        .SetLoops(2, LoopType::Yoyo)
        .SetUpdate(true)
        .SetOwner(badge);
}

void BoosterWorldSpace::OnClick() {
    // Drag slots have no button component, so a tap on them ends here.
    if (BoosterButtonBase* button = m_BoosterButton.Get()) button->OnClick();
}

// ---- Rotate and refresh --------------------------------------------------------------------

void BoosterRotateButton::OnEnable() {
    GameLinks::Get().doneUseRotateBoosterEventHandler.Subscribe(this, &BoosterRotateButton::OnDoneUsingBooster);
}

void BoosterRotateButton::OnDisable() {
    GameLinks::Get().doneUseRotateBoosterEventHandler.Unsubscribe(this, &BoosterRotateButton::OnDoneUsingBooster);
}

// The cancel control's own active flag doubles as the record that a selection is running, so
// whatever hides or shows it also changes what the next tap does.
bool BoosterRotateButton::CancelShowing() const {
    BoosterWorldSpace* slot = m_BoosterWorldSpace.Get();
    GameObject* cancel = slot ? slot->cancelUseButton.Get() : nullptr;
    return cancel && cancel->ActiveSelf();
}

void BoosterRotateButton::ToggleCanceBtn(bool value) {
    BoosterWorldSpace* slot = m_BoosterWorldSpace.Get();
    if (GameObject* cancel = slot ? slot->cancelUseButton.Get() : nullptr) cancel->SetActive(value);
}

void BoosterRotateButton::OnClick() {
    // A tap the tutorial forbids leaves before the availability check and is not logged either.
    if (!GameLinks::Get().tutorial->ActionIsPossible(TutorialActionType::BoosterRotate)) return;
    BoosterWorldSpace* slot = m_BoosterWorldSpace.Get();
    BoosterControl* control = slot ? slot->control : nullptr;
    // The availability check runs on every tap, before the test for a selection already running.
    if (control && control->CheckBoosterAvailability(*slot) && !CancelShowing()) {
        control->OnItemUse(*slot);
        ToggleCanceBtn(true);
        if (!onBeginUsingRotate.Empty()) onBeginUsingRotate.Invoke();
    }
    AnalyticsManager::LogEvent("Playgame_Rotate_Clicked");
}

// Hiding the control also lets the next tap begin a new selection.
void BoosterRotateButton::OnDoneUsingBooster() { ToggleCanceBtn(false); }

// The availability check is more than a query, as it can open the buy dialog, so it is made just
// once per tap. The click is logged whether or not the booster was used.
void BoosterRefresh::OnClick() {
    BoosterWorldSpace* slot = m_BoosterWorldSpace.Get();
    BoosterControl* control = slot ? slot->control : nullptr;
    // The refresh slot has no cancel control: a running rotate selection does not stop it (the
    // refresh ends that selection).
    if (control && control->CheckBoosterAvailability(*slot)) {
        control->OnItemUse(*slot);
        AudioManager::Instance()->PlaySfx("BrokeGems", 1);
    }
    AnalyticsManager::LogEvent("Playgame_Refresh_Clicked");
}

}  // namespace bf
