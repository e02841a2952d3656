/*
 * Runs the dialog that sells one block skin, shown by its sprites with its price. OnActive takes
 * the skin from a BuySkinParamData or a script's skin id and closes the dialog when that skin has
 * no shop entry. OnConfirmBuy buys at the tap and keeps the result; OnHidden then shows the
 * outcome, logs the choice and calls the opener back. BuyDialogHelper sits on the panel and writes
 * the price label through ShowPrice.
 */
#include "shop/buy_skin_dialog.h"

#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "platform/storage/json_mapper.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"
#include "shop/item_acquire.h"
#include "shop/shop_look.h"

namespace bf {

using namespace ui;

void BuyDialogHelper::Setup(const ShopItemData* item) {
    m_Item = item;
    SetAmount(1);
}

// The total stays 0 without an item and for a block upgrade, which is priced by level and not by
// count. Both labels are optional; a missing one is skipped.
void BuyDialogHelper::SetAmount(int amount) {
    m_Amount = amount;
    if (Label* a = amountLabel.Get()) a->text = std::to_string(amount);
    long long total = 0;
    if (m_Item && m_Item->itemType != ShopItemData::ItemType::BlockUpgrade) total = static_cast<long long>(amount) * m_Item->price;
    if (Label* p = priceLabel.Get()) ShowPrice(*p, total);
}

namespace {

struct ScriptBuySkin {
    int skinId = 0;
};
BF_JSON_RECORD(ScriptBuySkin, skinId)

}  // namespace

// The skin and the callback are copied out of the data into the controller, as OnConfirmBuy and
// OnHidden need them later. A script supplies no callback.
void BuySkinDialogController::OnActive(const std::any& data) {
    if (const auto* typed = std::any_cast<BuySkinParamData>(&data)) {
        handleOnConfirmBuy = typed->onConfirmBuy;
        m_Skin = typed->data;
    } else if (const auto* json = std::any_cast<Json>(&data)) {
        const int id = json->get<ScriptBuySkin>().skinId;  // checked by the runner
        m_Skin = ReferenceManager::LoadBlockSkin(id);
        if (!m_Skin) Log::Error("BuySkinDialog: no skin {0}", id);
    }
    // The price and description belong to the skin's shop entry, not the skin, so a skin without
    // an entry can't be offered.
    const ShopItemData* shop = m_Skin ? m_Skin->ShopItemData() : nullptr;
    if (!shop) {
        Log::Error("BuySkinDialog opened without a skin for sale; closing it");
        Close();
        return;
    }
    // Slot k takes sprite k. A skin with fewer sprites than slots leaves the builder's "diamond"
    // picture in the rest.
    for (std::size_t k = 0; k < previewImages.size(); ++k)
        if (Image* preview = previewImages[k].Get(); preview && k < m_Skin->blockSprites.size()) preview->sprite = m_Skin->blockSprites[k];
    if (Label* n = nameLabel.Get()) Localize(n, m_Skin->itemName);
    if (Label* d = descriptionLabel.Get()) Localize(d, shop->description);
    if (BuyDialogHelper* price = priceDisplay.Get()) price->Setup(shop);
    // A price of 0 reads "CLAIM" here, next to the "FREE" that ShowPrice writes.
    if (Label* caption = confirmCaption.Get()) Localize(caption, shop->price == 0 ? "CLAIM" : "BUY");
}

// isConfirmBuy stops a second purchase from a repeated tap, and the result is stored before
// OnKeyBack because OnHidden reads it.
void BuySkinDialogController::OnConfirmBuy() {
    if (Closing() || isConfirmBuy || !m_Skin) return;
    isConfirmBuy = true;
    Log::Info("confirmed buy");
    m_Result = User::PurchaseSkin(*m_Skin);
    OnKeyBack();
}

// Without a confirmation m_Result is still Cancel, so no popup appears, but the event is logged
// and the opener hears Cancel.
void BuySkinDialogController::OnHidden() {
    if (!m_Skin) return;  // closed itself on opening
    if (isConfirmBuy) {
        switch (m_Result) {
            case BuyResult::Success: ScreenManager::Add("ItemAcquire", ItemAcquireController::SceneData(m_Skin, 1, true)); break;
            case BuyResult::MaxAmountReached: ShowShopMessage("You already owned this"); break;
            case BuyResult::NotEnoughMoney:
                ShowShopMessage("You don't have enough diamonds");
                AnalyticsManager::LogEvent("BuySkinDialog_notENUFdiamond_Show");
                break;
            case BuyResult::Cancel: break;
        }
    }
    // "_Yes_Clicked" records the tap, not a successful purchase: a skin named "Ruby" refused for
    // lack of diamonds still logs "BuySkinDialog_Ruby_Yes_Clicked".
    AnalyticsManager::LogEvent("BuySkinDialog_" + m_Skin->itemName + (isConfirmBuy ? "_Yes_Clicked" : "_No_Clicked"));
    // Moved to a local and cleared before the call, so it runs at most once and stays alive during
    // the call even if the member changes. The explicit nullptr is needed because a moved-from
    // std::function has an unspecified value.
    ConfirmDelegate callback = std::move(handleOnConfirmBuy);
    handleOnConfirmBuy = nullptr;
    if (callback) callback(m_Result);
}

namespace {

ScreenController* BuildBuySkinDialog(GameObject& root) {
    AddScreenCanvas(root);
    auto* c = root.AddComponent<BuySkinDialogController>();
    Ref<BuySkinDialogController> self(c);
    GameObject* p = c->BuildPanel(root, "BuySkinPanel", {880, 1240}, "SKIN", {0, 20}).rect->gameObject;
    AddRoundButton(p, "BuySkinCloseButton", "close", 120, {1, 1}, {-36, -36}, [self] { if (self) self->OnKeyBack(); });

    // The skin's four colours in a square, on a dark tile like the board's.
    RectTransform* board = Centered("BuySkinPreview", p, {440, 440}, {0, 300});
    AddImage(board, UiSprite("panel_dark"), 64, 1.1f);
    // k runs left to right, top row first: 0 at (-100, 100), 1 at (100, 100), 2 at (-100, -100), 3
    // at (100, -100). Centres 200 apart with pictures 190 wide leave a gap of 10. The order of
    // previewImages must match blockSprites, as OnActive pairs them by index.
    for (int k = 0; k < 4; ++k) {
        const Vector2 at{k % 2 == 0 ? -100.f : 100.f, k < 2 ? 100.f : -100.f};
        Image* preview = AddImage(Centered("BuySkinPreview" + std::to_string(k), board->gameObject, {190, 190}, at), UiSprite("diamond"));
        preview->preserveAspect = true;
        c->previewImages.emplace_back(preview);
    }
    c->nameLabel = AddItemName(p, "BuySkinName", {740, 90}, {0, 20});
    c->descriptionLabel = AddBodyText(p, "BuySkinDescription", {740, 150}, {0, -110}, 44);
    // The helper needs its priceLabel before OnActive calls Setup; without it the price would not
    // be written.
    auto* price = p->AddComponent<BuyDialogHelper>();
    price->priceLabel = AddPricePill(p, "BuySkinPrice", "BuySkinPriceText", {380, 120}, {0, -300});
    c->priceDisplay = price;
    ButtonParts confirm = AddButton(p, "BuySkinConfirmButton", "button_primary", {560, 170}, {0, -470}, "BUY", 74, [self] {
        if (self) self->OnConfirmBuy();
    });
    // Kept because OnActive rewrites the caption to "CLAIM" or "BUY" by the price.
    c->confirmCaption = confirm.caption;
    FocusFirst(*confirm.button->gameObject);
    return c;
}

}  // namespace

// Script data is checked against ScriptBuySkin, the record OnActive reads, so the conversion there
// needs no error path.
void RegisterBuySkinDialogScene() {
    ScreenManager::RegisterScene("BuySkinDialog", BuildBuySkinDialog);
    ScriptRegistry::AddSceneDataCheck("BuySkinDialog", MappingError<ScriptBuySkin>);
}

}  // namespace bf
