// The skin dialog ("BuySkinDialog"): a block skin's four colours, its description and price. The
// confirm button buys the skin and puts it in use at once (`User::PurchaseSkin`, saved); the
// dialog then shows it on "ItemAcquire".
#pragma once

#include "platform/ui/widgets.h"
#include "shop/buy_dialog.h"
#include "ui/dialog.h"

namespace bf {

class BlockSkinData;

// What opens the skin dialog: the skin and the opener's callback.
struct BuySkinParamData {
    ConfirmDelegate onConfirmBuy;
    const BlockSkinData* data = nullptr;
};

// The price display of a dialog: the total for an amount of one item.
class BuyDialogHelper : public Component {
public:
    Ref<Label> amountLabel;  // optional
    Ref<Label> priceLabel;

    void Setup(const ShopItemData* item);
    void SetAmount(int amount);
    int Amount() const { return m_Amount; }

private:
    const ShopItemData* m_Item = nullptr;
    int m_Amount = 1;
};

class BuySkinDialogController : public DialogController {
public:
    // The opener's callback for the dialog now open; cleared after each use, so it never fires
    // for a later dialog.
    static inline ConfirmDelegate handleOnConfirmBuy;

    Ref<BuyDialogHelper> priceDisplay;
    std::vector<Ref<Image>> previewImages;
    Ref<Label> nameLabel, descriptionLabel;
    Ref<Label> confirmCaption;

    std::string SceneName() const override { return "BuySkinDialog"; }
    // A BuySkinParamData, or from a script {"skinId": 101}.
    void OnActive(const std::any& data) override;
    void OnHidden() override;
    void OnConfirmBuy();

    const BlockSkinData* Skin() const { return m_Skin; }
    bool isConfirmBuy = false;

private:
    const BlockSkinData* m_Skin = nullptr;
    BuyResult m_Result = BuyResult::Cancel;
};

void RegisterBuySkinDialogScene();

}  // namespace bf
