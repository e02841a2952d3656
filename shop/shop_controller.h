// The shop ("Shop"): boosters and bundles, block skins and the diamond-block upgrades on three
// tabs. Every purchase goes through a dialog; a success refreshes every entry.
#pragma once

#include <string>
#include <vector>

#include "base/const.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/text_effects.h"
#include "platform/ui/widgets.h"
#include "shop/buy_skin_dialog.h"

namespace bf {

class BlockSkinData;
class ShopItemData;
class ShopUpgradeData;

class InventoryTabManager;

class ShopController : public ScreenController {
public:
    using ParamData = BuySkinParamData;

    static inline ShopController* instance = nullptr;
    // Every entry refreshes on it.
    Const::NoParamDelegate onRefresh;
    Ref<NumberLabel> gemText;
    Ref<InventoryTabManager> tabs;

    std::string SceneName() const override { return "Shop"; }
    void OnShown() override;
    void OnReFocus() override;
    void OnKeyBack() override;

    void OnShopItemClick(const ShopItemData& item);
    void OnShopItemUpgradeClick(const ShopItemData& item, int level);
    void OnBlockSkinClick(const BlockSkinData& skin);
    void OnConfirmBuy(BuyResult result);
    void Refresh();
    void DebugMakeRich();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    ConfirmDelegate ConfirmCallback();
};

// An item or bundle entry.
class ShopItem : public Component {
public:
    Ref<Image> icon;
    Ref<Label> nameLabel, priceLabel;
    const ShopItemData* m_Data = nullptr;

    void Setup();
    void SetName(const std::string& name);
    void CheckOwnedAndHide();
    void OnClick();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Refresh();
};

// A block skin entry: locked, bought (Use) or in use (Using).
class ShopSkinItem : public Component {
public:
    Ref<Image> icon;
    Ref<Label> nameLabel, priceLabel;  // the price label is the button's caption
    Ref<GameObject> lockMarker, glowMarker;
    std::vector<Ref<Image>> previewImages;
    Ref<Image> buttonImage;
    const BlockSkinData* m_Data = nullptr;
    bool isBought = false;

    void Refresh();
    void OnClick();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool m_Subscribed = false;
};

// One level button of one colour's upgrade row.
class UnlockableUpgrade : public Component {
public:
    Ref<Image> icon;
    Ref<Label> priceLabel;
    int m_Level = 1;
    Ref<GameObject> lockMarker, glowMarker, linkMarker;
    Color availableColor{0.6f, 0.6f, 0.6f, 1};
    const ShopUpgradeData* m_Data = nullptr;
    bool isUnlocked = false;
    bool isBought = false;

    void Refresh();
    void OnClick();

protected:
    void Start() override;
    void OnDestroy() override;
};

class InventoryTab : public Component {
public:
    Ref<ScrollView> scroll;
    bool resetScrollOnSwitch = true;
    void ToggleShow(bool show);
};

class InventoryTabButton : public Component {
public:
    int id = 0;
    CallbackList<void(int)> onClick;
    Ref<Image> image;  // gold while on, grey while off
    Ref<Label> caption;  // white on gold, ink on grey
    bool IsOn() const { return m_On; }
    void SetOn(bool on);
    void OnClick() { onClick.Invoke(id); }

private:
    bool m_On = false;
};

class InventoryTabManager : public Component {
public:
    std::vector<Ref<InventoryTab>> m_Tabs;
    std::vector<Ref<InventoryTabButton>> m_TabButtons;
    int currentTabId = 0;
    void OnTabClick(int id);

protected:
    void Start() override;
    void OnDestroy() override;
};

void RegisterShopScene();

}  // namespace bf
