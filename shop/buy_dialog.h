// The buy dialog ("BuyDialog"): one item, bundle, booster or upgrade level offered for diamonds,
// with an amount chooser for what may be bought in bulk. The confirm button buys at once (the
// profile's `User::Purchase`, saved); whoever opened the dialog learns the outcome through the
// data's `onConfirmBuy` once the dialog has gone.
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
using ConfirmDelegate = std::function<void(BuyResult)>;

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

class BuyDialogController : public DialogController {
public:
    static constexpr int kMaxAmount = 999;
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
    // What the confirm button bought; Cancel until it is pressed.
    BuyResult Result() const { return m_Result; }
    // The booster a confirmed booster purchase was for, bought or not; 0 otherwise.
    int boosterItemId = 0;
    bool isConfirmBuy = false;

private:
    BuyDialogData m_Data;
    BuyResult m_Result = BuyResult::Cancel;
    int m_Amount = 1;
    std::string m_LogBuyType;
};

void RegisterBuyDialogScene();

}  // namespace bf
