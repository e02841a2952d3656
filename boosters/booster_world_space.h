// One slot of the booster bar: the booster's icon, how many the player owns, the cooldown badge,
// the glow, and the colour-energy bar that slides towards the colour's counter. The tap
// behaviours of the rotate and refresh slots are small components of their own.
#pragma once

#include "platform/input/pointer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "profile/item_catalogue.h"

namespace bf {

class BoosterButtonBase;
class BoosterControl;

class BoosterWorldSpace : public Component, public IPointerHandler {
public:
    Ref<SpriteRenderer> m_Icon;
    Ref<Label> amountText;
    // Raised at the end of every display update (the drag icons read their permission from it).
    Const::NoParamDelegate onRefresh;
    Ref<SpriteRenderer> glowSprite;
    Ref<GameObject> cooldownGroup;
    Ref<Label> cooldownText;
    Ref<BoosterButtonBase> m_BoosterButton;  // rotate and refresh; none on the drag slots
    Ref<GameObject> cancelUseButton;         // the rotate slot's
    const BoosterItem* m_Data = nullptr;

    // The colour-energy bar.
    Ref<ProgressBar> collectBlockBar;
    Ref<Label> collectBlockText;  // "counter/required"
    Ref<GameObject> fxOnReward;   // a particle burst, played when this slot's booster is given
    std::string m_CollectSound = "energy_collect";
    bool isUpdateCollectBar = false;
    float timerUpdateBar = 0, updateBarLerpTime = 0;
    float targetCollectPercentage = 0, collectPreviousPercentage = 0;
    float collectBarMaxValue = 1;
    const ItemBlockData* m_ItemBlockData = nullptr;

    BoosterControl* control = nullptr;

    void Setup(const BoosterItem* boosterItem);
    void Refresh();
    // The cooldown of this booster in the current saved game; a write below 0 or of the value
    // it has is ignored.
    int CooldownTurns() const;
    void SetCooldownTurns(int value);
    bool IsAvailable() const;
    void ToggleGlow(bool isOn);
    bool IsGlowing() const;
    void RefreshCollectBar();
    void OnCollectBlock(const ItemBlockData& itemBlock, bool isGivingBooster);
    // The moment the player is given boosters of this slot by hand (bought): the slot's sparks,
    // the given sound and its count popping.
    void CelebrateGift();
    void OnClick();

    void OnPointerClick(const PointerEventData&) override { OnClick(); }
    bool HandlesDrag() const override { return false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Routine PulseIcon();
    void PlayRewardBurst();
    bool m_Glowing = false;
    bool m_PulseRunning = false;
};

// The tap behaviour of a slot.
class BoosterButtonBase : public Component {
public:
    Ref<BoosterWorldSpace> m_BoosterWorldSpace;
    virtual void OnClick() {}
    virtual void OnDoneUsingBooster() {}
};

// Tap to take the rotate booster up; the held pieces then turn when tapped (charged at the
// first turn). The cancel control ends a selection before any piece was turned.
class BoosterRotateButton : public BoosterButtonBase {
public:
    Const::NoParamDelegate onBeginUsingRotate;

    void OnClick() override;
    void OnDoneUsingBooster() override;
    void ToggleCanceBtn(bool value);
    bool CancelShowing() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Tap to throw the held pieces away and be dealt a new set.
class BoosterRefresh : public BoosterButtonBase {
public:
    void OnClick() override;
};

}  // namespace bf
