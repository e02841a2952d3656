/*
 * Runs the dialog that sells one shop entry for diamonds. OnActive takes the offer from a
 * BuyDialogData or a script's JSON and fills the widgets BuildBuyDialog made; SetAmount then keeps
 * the amount and the price in step. OnConfirmBuy pays through User::Purchase and stores the
 * outcome, and OnHidden acts on it afterwards: a refusal popup or the "ItemAcquire" screen, an
 * analytics event, then the opener's callback. For a block upgrade the amount field carries the
 * level offered, so price and purchase both work from the level.
 */
#include "shop/buy_dialog.h"

#include <fmt/format.h>

#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "platform/storage/json_mapper.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "screens/popup_data.h"
#include "services/analytics/analytics_manager.h"
#include "services/localisation/localizes.h"
#include "shop/item_acquire.h"
#include "shop/shop_look.h"

namespace bf {

using namespace ui;

void ShowPrice(Label& label, long long total) {
    ShowPriceText(&label, total, total == 0 ? "FREE" : fmt::format("{0}{1}", total, Const::DIAMOND_EMOJI));
}

// Without a registered "Popup" scene the text goes to the error log only, and the caller carries
// on as usual.
void ShowShopMessage(const std::string& text) {
    if (!ScreenManager::HasScene("Popup")) {
        Log::Error("The screen \"Popup\" is not available: {0}", text);
        return;
    }
    ScreenManager::Add("Popup", PopupData(PopupType::OK, text, {}, {}));
}

namespace {

// A purchase that did not go through says why.
void TellRefusal(const ShopItemData& item, BuyResult result, const std::string& logName) {
    switch (result) {
        case BuyResult::MaxAmountReached:
            // An upgrade level or a once-only entry is had once; a bundle is refused when a count
            // could not take it.
            ShowShopMessage(item.itemType == ShopItemData::ItemType::BlockUpgrade || item.buyOnceOnly
                                ? "You already owned this"
                                : "You can't hold any more of this");
            break;
        case BuyResult::NotEnoughMoney:
            ShowShopMessage("You don't have enough diamonds");
            // With m_LogBuyType "Buy" and an item named "Hammer" this logs
            // "Buy_DialogHammer_notENUFdiamond_Show".
            AnalyticsManager::LogEvent(logName + "_notENUFdiamond_Show");
            break;
        // Neither outcome is a refusal, so OnHidden can call this for any confirmed purchase
        // without testing the result first.
        case BuyResult::Success:
        case BuyResult::Cancel: break;
    }
}

}  // namespace

// ---- Dialog -------------------------------------------------------------------------------------

namespace {

// The script form of the offer. The field names are the JSON keys, and the same record serves both
// the check made at registration and the read in OnActive, so the two can't drift apart.
struct ScriptBuyDialog {
    std::string shopId;
    int level = 0;
};
BF_JSON_RECORD(ScriptBuyDialog, shopId, level)

// What a single (not bulk) offer grants, for the line under its picture.
std::string GrantText(const ShopItemData& item) {
    // Anything but a bundle has no payouts to list and gets an empty line. The once-only wording
    // below comes before the payouts and replaces them.
    const auto* bundle = dynamic_cast<const ShopBundleItemData*>(&item);
    if (!bundle) return "";
    if (bundle->buyOnceOnly) return Localizes::GetString("Bought once, yours for good");
    std::vector<std::string> lines;
    for (const Payout& payout : bundle->payouts) {
        // Other payout types, and an item payout whose item is null, add no line.
        if (payout.type == PayoutType::Diamond) lines.push_back(fmt::format("{0}{1}", payout.quantity, Const::DIAMOND_EMOJI));
        else if (payout.type == PayoutType::Item && payout.item)
            lines.push_back(fmt::format("{0} x{1}", Localizes::GetString(payout.item->itemName), payout.quantity));
    }
    // Two to a line, so a name never breaks from its count.
    std::string text;
    // The separator depends on the index: none before the first, a dot before odd ones, a line
    // break before even ones. Three entries A, B and C give "A · B" on the first line and "C" on
    // the second.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : i % 2 ? "  \u00b7  " : "\n") + lines[i];
    return text;
}

}  // namespace

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so the two
// accepted kinds can be tried in turn. Data of another kind, or none, leaves itemData null and
// ends in the early close below.
void BuyDialogController::OnActive(const std::any& data) {
    if (const auto* typed = std::any_cast<BuyDialogData>(&data)) {
        m_Data = *typed;
    } else if (const auto* json = std::any_cast<Json>(&data)) {
        const auto script = json->get<ScriptBuyDialog>();  // checked by the runner
        m_Data = BuyDialogData(ReferenceManager::LoadShopItem(Const::PATH_SHOP_DATA + "/" + script.shopId), {}, script.level);
        if (!m_Data.itemData) Log::Error("BuyDialog: no shop entry {0}/{1}", Const::PATH_SHOP_DATA, script.shopId);
    }
    const ShopItemData* item = m_Data.itemData;
    if (!item) {
        Log::Error("BuyDialog opened without an item; closing it");
        Close();
        return;
    }
    if (Label* n = nameLabel.Get()) Localize(n, item->itemName);
    // Both groups occupy the same place on the panel, so exactly one of them is switched on.
    if (GameObject* bulk = bulkGroup.Get()) bulk->SetActive(item->allowBulkBuy);
    if (GameObject* single = singleGroup.Get()) single->SetActive(!item->allowBulkBuy);
    Sprite picture = item->icon;
    if (item->itemType == ShopItemData::ItemType::BlockUpgrade) {
        const auto* upgrade = dynamic_cast<const ShopUpgradeData*>(item);
        // The level goes in as the amount: TotalPrice passes it to GetPrice, and OnConfirmBuy
        // hands it to User::Purchase. The picture stays the entry's own icon when there is no
        // upgrade data to take a level sprite from.
        SetAmount(m_Data.level);
        if (upgrade && upgrade->blockUpgradeData) picture = upgrade->blockUpgradeData->GetSprite(m_Data.level);
        if (Label* s = singleText.Get()) Localize(s, "LEVEL {0}", m_Data.level);
        m_LogBuyType = "Upgradescreen";
    } else {
        SetAmount(1);
        if (Label* s = singleText.Get()) Localize(s, GrantText(*item));
        m_LogBuyType = "Buy";
        // The hook is empty until the tutorials fill it, and calling an empty std::function
        // throws, hence the test.
        if (GameObject* confirm = confirmButton.Get(); confirm && showBuyTutorial) showBuyTutorial(*confirm);
    }
    if (Image* i = icon.Get()) i->sprite = picture;
    if (Label* d = descriptionLabel.Get()) Localize(d, item->description);
    // Has to follow the branches above, because LogName starts with the m_LogBuyType they set.
    AnalyticsManager::LogEvent(LogName() + "_Show");
}

std::string BuyDialogController::LogName() const {
    return fmt::format("{0}_Dialog{1}", m_LogBuyType, m_Data.itemData ? m_Data.itemData->itemName : "");
}

// What the amount means depends on the entry: a level for a block upgrade, whose price is looked
// up, and a count for the rest, whose price is multiplied. Five of an entry priced 20 come to 100.
long long BuyDialogController::TotalPrice() const {
    const ShopItemData* item = m_Data.itemData;
    if (!item) return 0;
    if (item->itemType == ShopItemData::ItemType::BlockUpgrade) {
        const auto* upgrade = dynamic_cast<const ShopUpgradeData*>(item);
        return upgrade ? upgrade->GetPrice(m_Amount) : 0;
    }
    // Widened before the multiplication: 999 at 3,000,000 each is 2,997,000,000, more than a
    // 32-bit int holds.
    return static_cast<long long>(m_Amount) * item->price;
}

// Sets the value as given, without clamping; the range 1 to kMaxAmount is kept by the plus and
// minus handlers. Change the amount through here, or the amount and price labels fall behind it.
void BuyDialogController::SetAmount(int value) {
    m_Amount = value;
    if (Label* a = amountText.Get()) a->text = std::to_string(m_Amount);
    if (Label* p = priceText.Get()) ShowPrice(*p, TotalPrice());
}

// At kMaxAmount the amount stays put, but the tap is still logged; the minus button does the same
// at 1.
void BuyDialogController::OnPlusButton() {
    if (m_Amount < kMaxAmount) SetAmount(m_Amount + 1);
    AnalyticsManager::LogEvent(LogName() + "_plusbtnClicked");
}

void BuyDialogController::OnMinusButton() {
    if (m_Amount > 1) SetAmount(m_Amount - 1);
    AnalyticsManager::LogEvent(LogName() + "_minusbtnClicked");
}

// The guard lets one confirmation through per dialog, so a second tap while it is leaving can't
// pay twice. The result must be stored before OnKeyBack, since OnHidden reads it.
void BuyDialogController::OnConfirmBuy() {
    const ShopItemData* item = m_Data.itemData;
    if (Closing() || isConfirmBuy || !item) return;
    isConfirmBuy = true;
    // Bought at the tap, not after the dialog's way out: what the player confirmed is theirs
    // (and saved) whatever happens next.
    Log::Info("confirmed buy");
    m_Data.amount = m_Amount;
    m_Result = User::Purchase(*item, m_Amount);
    if (m_Result == BuyResult::Success) AnalyticsManager::LogEvent(LogName() + "_BuySuccess");
    // Set whatever the result was, so an opener must look at Result() as well before treating the
    // booster as bought.
    if (item->itemType == ShopItemData::ItemType::Booster)
        if (const ItemMetaData* main = item->GetMainItem()) boosterItemId = main->id;
    OnKeyBack();
}

// Runs for a dismissal too: m_Result is then still Cancel, and the opener's callback gets that.
// The callback comes last, after any popup or "ItemAcquire" has been asked for.
void BuyDialogController::OnHidden() {
    const ShopItemData* item = m_Data.itemData;
    if (!item) return;  // closed itself on opening: nothing was offered
    if (isConfirmBuy) {
        TellRefusal(*item, m_Result, LogName());
        if (m_Result == BuyResult::Success && m_Data.presentPurchase)
            ScreenManager::Add("ItemAcquire", ItemAcquireController::SceneData::ForPurchase(*item, m_Amount));
    }
    AnalyticsManager::LogEvent(LogName() + (isConfirmBuy ? "_Yes_Clicked" : "_No_Clicked"));
    if (m_Data.onConfirmBuy) m_Data.onConfirmBuy(m_Result);
}

// ---- Layout -------------------------------------------------------------------------------------

namespace {

// Builds the widgets with placeholder texts and hands their references to the controller; OnActive
// fills them for the offer. The button handlers hold a Ref and test it, so a tap does nothing once
// the controller is gone.
ScreenController* BuildBuyDialog(GameObject& root) {
    AddScreenCanvas(root);
    auto* c = root.AddComponent<BuyDialogController>();
    Ref<BuyDialogController> self(c);
    GameObject* p = c->BuildPanel(root, "BuyPanel", {880, 1240}, "BUY", {0, 20}).rect->gameObject;
    AddRoundButton(p, "BuyCloseButton", "close", 120, {1, 1}, {-36, -36}, [self] { if (self) self->OnKeyBack(); });

    c->icon = AddItemPicture(p, "BuyIcon", 340, {0, 330});
    c->nameLabel = AddItemName(p, "BuyItemName", {740, 90}, {0, 110});
    c->descriptionLabel = AddBodyText(p, "BuyDescription", {740, 140}, {0, -30}, 44);

    // Bulk: minus, the amount, plus.
    GameObject* bulk = Centered("BuyBulkGroup", p, {740, 150}, {0, -180})->gameObject;
    AddButton(bulk, "BuyMinusButton", "button_blue", {150, 140}, {-270, 0}, "-", 90, [self] { if (self) self->OnMinusButton(); });
    RectTransform* field = Centered("BuyAmountField", bulk, {300, 130}, {0, 0});
    AddImage(field, UiSprite("panel_dark"), 64, 1.1f);
    RectTransform* amountRect = Centered("BuyAmountText", field->gameObject, {260, 110}, {0, 0});
    Label* amount = AddLabel(amountRect, "1", 76, Color::White());
    Shadow(amount, 0.35f);
    c->amountText = amount;
    AddButton(bulk, "BuyPlusButton", "button_blue", {150, 140}, {270, 0}, "+", 90, [self] { if (self) self->OnPlusButton(); });
    c->bulkGroup = bulk;

    // Single: what the offer grants, or the level an upgrade reaches.
    GameObject* single = Centered("BuySingleGroup", p, {740, 150}, {0, -180})->gameObject;
    Label* grant = AddLabel(Centered("BuySingleText", single, {740, 120}, {0, 0}), "", 54, kPanelText, true);
    c->singleText = grant;
    c->singleGroup = single;

    c->priceText = AddPricePill(p, "BuyPrice", "BuyPriceText", {380, 120}, {0, -330});
    c->confirmButton =
        AddButton(p, "BuyConfirmButton", "button_primary", {560, 170}, {0, -480}, "BUY", 74, [self] { if (self) self->OnConfirmBuy(); })
            .button->gameObject;
    FocusFirst(*c->confirmButton);
    return c;
}

}  // namespace

// The check tries script data against ScriptBuyDialog beforehand, which is why OnActive converts
// the JSON without handling a failure.
void RegisterBuyDialogScene() {
    ScreenManager::RegisterScene("BuyDialog", BuildBuyDialog);
    ScriptRegistry::AddSceneDataCheck("BuyDialog", MappingError<ScriptBuyDialog>);
}

}  // namespace bf
