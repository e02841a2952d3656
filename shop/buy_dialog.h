// The buy dialog ("BuyDialog"): one item, bundle, booster or upgrade level offered for diamonds,
// with an amount chooser for what may be bought in bulk. Whoever opens it learns the outcome
// through the data's `onConfirmBuy`, once the dialog has gone and the purchase is saved.
#pragma once

#include <functional>
#include <string>

#include "base/const.h"
#include "platform/runtime/callback_list.h"
#include "platform/ui/widgets.h"
#include "ui/dialog.h"

namespace bf {

class ShopItemData;

using BuyResult = Const::BuyResult;
// (result, isShowAdReward); the shop's dialogs always report isShowAdReward false.
using ConfirmDelegate = std::function<void(BuyResult, bool)>;

struct BuyDialogData {
    const ShopItemData* itemData = nullptr;  // what is offered
    int amount = 0;                          // the amount confirmed
    int level = 0;                           // the upgrade level offered; 0 for anything else
    std::string parentSceneName;             // the opener's scene; nothing reads it
    ConfirmDelegate onConfirmBuy;
    // A success opens "ItemAcquire" with what was bought; an opener that shows it its own way
    // (the booster bar, on its slot) turns this off.
    bool presentPurchase = true;

    BuyDialogData() = default;
    BuyDialogData(const ShopItemData* item, ConfirmDelegate onConfirm, int level = 0)
        : itemData(item), level(level), onConfirmBuy(std::move(onConfirm)) {}
};

// Shows a diamond total as "{total}<diamond glyph>" ("FREE" for 0), red while the player holds
// fewer diamonds.
void ShowPrice(Label& label, long long total);
// The generic popup with an OK button.
void ShowShopMessage(const std::string& text);

// Pays for `amount` units of `item` (the level, for an upgrade) and grants them. A success is
// saved before this returns; a failure shows its popup. `logName` prefixes the analytics events.
BuyResult PurchaseShopItem(const ShopItemData& item, int amount, const std::string& logName);

class BuyDialogController : public DialogController {
public:
    static constexpr int kMaxAmount = 999;
    // A shared hook for whoever wants to hear of every buy dialog; nothing in the purchase raises it.
    static inline CallbackList<void(BuyResult, bool)> handleOnConfirmBuy;

    // The buying tutorial on the confirm button of an item offer, when the tutorials allow it;
    // filled by the tutorials, nothing without them.
    static inline std::function<void(GameObject& confirmButton)> showBuyTutorial;

    Ref<Image> icon;
    Ref<GameObject> confirmButton;
    Ref<Label> nameLabel, descriptionLabel;
    Ref<GameObject> bulkGroup, singleGroup;
    Ref<Label> amountText, singleText, priceText;

    std::string SceneName() const override { return "BuyDialog"; }
    // A BuyDialogData, or from a script {"shopId": "11", "level": 0} (the file under ShopData/).
    void OnActive(const std::any& data) override;
    void OnHidden() override;

    void OnPlusButton();
    void OnMinusButton();
    void OnConfirmBuy();

    void SetAmount(int value);
    int Amount() const { return m_Amount; }
    // Diamonds the confirm button would pay now.
    long long TotalPrice() const;
    // "{Buy|Upgradescreen}_Dialog{itemName}", the stem of this dialog's analytics events.
    std::string LogName() const;
    const BuyDialogData& Data() const { return m_Data; }
    // The booster a confirmed booster purchase was for, bought or not; 0 otherwise.
    int boosterItemId = 0;
    bool isConfirmBuy = false;

private:
    BuyDialogData m_Data;
    int m_Amount = 1;
    std::string m_LogBuyType;
};

void RegisterBuyDialogScene();

}  // namespace bf
