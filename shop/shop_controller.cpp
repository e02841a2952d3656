/*
 * Builds the shop screen with its three tabs and keeps their entries in step with the player's
 * purchases. The builder creates a card per item and skin and a cell per upgrade level, and hands
 * each its data before its `Start` runs. A tap goes from the entry to the `ShopController`, which
 * opens a purchase dialog with a callback; on success the callback calls `Refresh`, which updates
 * the wallet and notifies the subscribed entries. Entries find the controller through the static
 * `instance`, so it has to exist before they subscribe. What an entry shows is read from the
 * user's data at each refresh, and the cached flags serve taps and the script dump in between.
 */
#include "shop/shop_controller.h"

#include <fmt/format.h>

#include <cmath>

#include "core/reference_block.h"
#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "profile/item_catalogue.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"
#include "services/audio/button_audio.h"
#include "shop/shop_look.h"

namespace bf {

using namespace ui;

// ---- Screen -------------------------------------------------------------------------------------

void ShopController::Awake() {
    // The first controller keeps the slot; a second one made while it lives does not take over its
    // entries' subscriptions.
    if (!instance) instance = this;
}

void ShopController::OnDestroy() {
    // Only the registered controller clears the slot, so destroying another one leaves the live
    // shop reachable.
    if (instance == this) instance = nullptr;
}

void ShopController::OnShown() { AnalyticsManager::LogScreenView("Shop", "Main"); }
void ShopController::OnReFocus() { AnalyticsManager::LogScreenView("Shop", "Main"); }

void ShopController::OnKeyBack() {
    ScreenManager::Load("Home");
    AnalyticsManager::LogEvent("Upgradescreen_Back_Cliked");
}

ConfirmDelegate ShopController::ConfirmCallback() {
    // A dialog can report back after the shop is gone. The callback therefore holds a `Ref` and
    // looks the controller up when it fires, instead of capturing `this`.
    Ref<ShopController> self(this);
    return [self](BuyResult result) {
        if (ShopController* shop = self.Get()) shop->OnConfirmBuy(result);
    };
}

// Level 0 stands for an entry without levels; upgrade levels start at 1 and come through
// `OnShopItemUpgradeClick`.
void ShopController::OnShopItemClick(const ShopItemData& item) { ScreenManager::Add("BuyDialog", BuyDialogData(&item, ConfirmCallback(), 0)); }

void ShopController::OnShopItemUpgradeClick(const ShopItemData& item, int level) {
    ScreenManager::Add("BuyDialog", BuyDialogData(&item, ConfirmCallback(), level));
}

void ShopController::OnBlockSkinClick(const BlockSkinData& skin) { ScreenManager::Add("BuySkinDialog", ParamData{ConfirmCallback(), &skin}); }

void ShopController::OnConfirmBuy(BuyResult result) {
    // Any other result has changed nothing the shop shows, so the entries are left as they are.
    if (result == BuyResult::Success) Refresh();
}

// The one path by which a change of diamonds, ownership or chosen skin reaches the screen. Code
// that changes any of these while the shop is open has to call it afterwards.
void ShopController::Refresh() {
    if (NumberLabel* gems = gemText.Get()) gems->SetValue(User::data().gems_owned, true);
    onRefresh.Invoke();
}

void ShopController::DebugMakeRich() {
    User::AddGems(200);
    Refresh();
}

namespace {

// The entry itself is the subscription's key, which is how `Unsubscribe` can find it again.
// Without a shop nothing is subscribed, and the entry shows the state of its first refresh.
void Subscribe(Component* entry, std::function<void()> refresh) {
    if (ShopController* shop = ShopController::instance) shop->onRefresh.Subscribe(entry, std::move(refresh));
}
void Unsubscribe(Component* entry) {
    // When the shop is destroyed before its entries, `instance` is already null and there is no
    // list left to leave.
    if (ShopController* shop = ShopController::instance) shop->onRefresh.UnsubscribeAll(entry);
}

}  // namespace

// ---- Item entry ---------------------------------------------------------------------------------

void ShopItem::Setup() {
    if (!m_Data) return;
    if (Image* i = icon.Get()) i->sprite = m_Data->icon;
    SetName(m_Data->itemName);
}

void ShopItem::SetName(const std::string& name) {
    if (Label* n = nameLabel.Get()) Localize(n, name);
}

void ShopItem::Start() {
    // Picture and name do not change while the shop is open, so they are set once; price and
    // ownership are in `Refresh`, which runs now and again after each purchase.
    Setup();
    Refresh();
    Subscribe(this, [this] { Refresh(); });
}

// The subscribed lambda captures a bare `this`, so it must be removed before the entry goes, or
// the next refresh would call into a destroyed object.
void ShopItem::OnDestroy() { Unsubscribe(this); }

void ShopItem::Refresh() {
    if (!m_Data) return;
    ShowPriceText(priceLabel.Get(), m_Data->price, m_Data->PriceText());
    // Entries that can be bought repeatedly stay on sale however many the player owns.
    if (m_Data->buyOnceOnly) CheckOwnedAndHide();
}

void ShopItem::CheckOwnedAndHide() {
    // Ownership is judged by the entry's main item alone; an entry without one is not hidden.
    const ItemMetaData* main = m_Data ? m_Data->GetMainItem() : nullptr;
    if (main && User::data().GetItem(main->id).owned_amount > 0) gameObject->SetActive(false);
}

void ShopItem::OnClick() {
    if (m_Data && ShopController::instance) ShopController::instance->OnShopItemClick(*m_Data);
}

// ---- Skin entry ---------------------------------------------------------------------------------

void ShopSkinItem::Start() {
    if (!m_Data) return;
    const ShopItemData* shop = m_Data->ShopItemData();
    if (Image* i = icon.Get(); i && shop) i->sprite = shop->icon;
    if (Label* n = nameLabel.Get()) Localize(n, m_Data->itemName);
    // Stops at the shorter of the two lists, so a skin with fewer sprites than the card has
    // previews is not read past its end.
    for (std::size_t k = 0; k < previewImages.size() && k < m_Data->blockSprites.size(); ++k)
        if (Image* preview = previewImages[k].Get()) preview->sprite = m_Data->blockSprites[k];
    // Comes before the check that may hide the card, so that `isBought` and the caption are right
    // for a hidden entry too; `ShopDump` reports both.
    Refresh();
    // A skin kept for those who already own it is hidden from everyone else. It returns without
    // subscribing, since later refreshes have nothing to show on it.
    if (shop && shop->onlyShowForOldOwner && User::data().GetItem(m_Data->id).owned_amount == 0) {
        gameObject->SetActive(false);
        return;
    }
    Subscribe(this, [this] { Refresh(); });
    // Remembers whether `Start` got as far as subscribing; it can return early without data or for
    // a hidden skin.
    m_Subscribed = true;
}

void ShopSkinItem::OnDestroy() {
    if (m_Subscribed) Unsubscribe(this);
}

void ShopSkinItem::Refresh() {
    if (!m_Data) return;
    UserData& user = User::data();
    // Kept as a member because `OnClick` chooses between buying and using by it.
    isBought = user.GetItem(m_Data->id).owned_amount > 0;
    // The trailing underscore avoids the C++ keyword `using`.
    const bool using_ = user.skin_block_using == m_Data->id;
    if (GameObject* lock = lockMarker.Get()) lock->SetActive(!isBought);
    if (GameObject* glow = glowMarker.Get()) glow->SetActive(using_);
    Label* caption = priceLabel.Get();
    Image* button = buttonImage.Get();
    // The card has three states: not owned shows a price, owned shows "Use", and owned and chosen
    // shows "Using" with the glow. The lock and the button picture follow the same states.
    if (isBought) {
        if (caption) {
            Localize(caption, using_ ? "Using" : "Use");
            caption->color = Color::White();
        }
        if (button) button->sprite = Sprite(UiSprite(using_ ? "button_primary" : "button_blue"));
    } else {
        const ShopItemData* shop = m_Data->ShopItemData();
        // Without a shop definition the price counts as 0 and reads "FREE"; a price of 50 reads
        // "50" and the diamond sign. `SkinsForSale` leaves out skins that have no definition, so
        // cards built from its list do have one.
        const int price = shop ? shop->price : 0;
        ShowPriceText(caption, price, price == 0 ? "FREE" : fmt::format("{0} {1}", price, Const::DIAMOND_EMOJI));
        if (button) button->sprite = Sprite(UiSprite("panel_dark"));  // a price, like the other entries
    }
}

void ShopSkinItem::OnClick() {
    if (!m_Data) return;
    // A skin not yet owned goes to the dialog, which reports back through the callback; an owned
    // one is put in use here without a dialog.
    if (!isBought) {
        if (ShopController::instance) ShopController::instance->OnBlockSkinClick(*m_Data);
        return;
    }
    // Stored at once: leaving the shop and quitting must not bring the old skin back.
    User::ChooseSkin(*m_Data);
    // The whole shop is refreshed, not just this card: the skin used until now must lose its
    // "Using" caption and glow as well.
    if (ShopController::instance) ShopController::instance->Refresh();
}

// ---- Upgrade level ------------------------------------------------------------------------------

void UnlockableUpgrade::Start() {
    // The picture belongs to the level and not to the player's progress, so it is set once and
    // only tinted later.
    if (m_Data && m_Data->blockUpgradeData)
        if (Image* i = icon.Get()) i->sprite = m_Data->blockUpgradeData->GetSprite(m_Level);
    Refresh();
    Subscribe(this, [this] { Refresh(); });
}

void UnlockableUpgrade::OnDestroy() { Unsubscribe(this); }

void UnlockableUpgrade::Refresh() {
    if (!m_Data || !m_Data->blockUpgradeData) return;
    UserData& user = User::data();
    isUnlocked = user.CheckUpgradeUnlock(*m_Data->blockUpgradeData, m_Level);
    // One stored number covers the whole upgrade: the highest level reached. With 2 reached,
    // levels 1 and 2 count as bought, only level 2 glows, and level 3 is drawn in
    // `availableColor`.
    const int reached = user.GetUpgradeSaveData(m_Data->blockUpgradeData->id).owned_amount;
    isBought = reached >= m_Level;
    if (GameObject* lock = lockMarker.Get()) lock->SetActive(!isUnlocked);
    if (GameObject* glow = glowMarker.Get()) glow->SetActive(reached == m_Level);
    if (Image* i = icon.Get()) i->color = reached < m_Level ? availableColor : Color::White();
    // The link leads to the next level, so it needs that level to be reached: with 2 reached, the
    // link after level 1 shows and the one after level 2 does not. It is only ever switched on
    // here, as the builder starts it hidden.
    if (GameObject* link = linkMarker.Get(); link && reached >= m_Level + 1) link->SetActive(true);
    const int price = m_Data->GetPrice(m_Level);
    ShowPriceText(priceLabel.Get(), isBought ? 0 : price,
                  isBought ? "OWNED" : fmt::format("{0}{1}", price, Const::DIAMOND_EMOJI));
}

void UnlockableUpgrade::OnClick() {
    // Taps on locked or owned levels do nothing. Both flags come from the last `Refresh`, so a
    // purchase must be followed by one before the next level responds.
    if (!isUnlocked || isBought || !m_Data) return;
    if (ShopController::instance) ShopController::instance->OnShopItemUpgradeClick(*m_Data, m_Level);
}

// ---- Tabs ---------------------------------------------------------------------------------------

void InventoryTab::ToggleShow(bool show) {
    gameObject->SetActive(show);
    // Runs on hiding as well as on showing, and also when the current tab is tapped again, which
    // brings its list back to the top.
    if (ScrollView* s = scroll.Get(); s && resetScrollOnSwitch) s->SetNormalizedPosition({0, 0});  // the top
}

void InventoryTabButton::SetOn(bool on) {
    m_On = on;
    if (Image* i = image.Get()) i->sprite = Sprite(UiSprite(on ? "button_secondary" : "button_grey"));
    // White would be lost on the light grey of a tab not chosen: ink there.
    if (Label* l = caption.Get()) {
        l->color = on ? Color::White() : kInk;
        // The shadow suits the white caption only, so the ink caption of an unchosen tab has it
        // removed again.
        if (on) Shadow(l, 0.35f);
        else l->shadowColor.reset();
    }
}

void InventoryTabManager::Start() {
    for (std::size_t i = 0; i < m_TabButtons.size(); ++i) {
        if (InventoryTabButton* button = m_TabButtons[i].Get()) {
            // A button's id is its position in the list, and `OnTabClick` compares it with
            // positions in `m_Tabs`. Both lists must therefore be filled in the same order.
            button->id = static_cast<int>(i);
            button->onClick.Subscribe(this, [this](int id) { OnTabClick(id); });
        }
    }
    // The builder leaves the tab panels active; this first call hides all but the current one and
    // colours the buttons to match.
    OnTabClick(currentTabId);
}

void InventoryTabManager::OnDestroy() {
    // The handlers capture this manager, so they are taken off the buttons before it goes.
    for (auto& button : m_TabButtons)
        if (InventoryTabButton* b = button.Get()) b->onClick.UnsubscribeAll(this);
}

void InventoryTabManager::OnTabClick(int id) {
    currentTabId = id;
    for (std::size_t i = 0; i < m_Tabs.size(); ++i) {
        const bool on = static_cast<int>(i) == id;
        if (InventoryTab* tab = m_Tabs[i].Get()) tab->ToggleShow(on);
        if (i < m_TabButtons.size())
            if (InventoryTabButton* button = m_TabButtons[i].Get()) button->SetOn(on);
    }
}

// ---- Layout -------------------------------------------------------------------------------------

namespace {

// This height and the next place both the tab buttons and the top edge of the lists, so a change
// moves them together.
constexpr float kTopBar = 230;     // the back button, title and wallet
constexpr float kTabRow = 150;     // the tab buttons under it
constexpr float kContentWidth = 960;
constexpr float kCardGap = 30;
// A card's panel is drawn at this scale, so its header band holds a name of two lines.
constexpr float kCardBorderScale = 0.4f;
// Works out to 140 canvas units; names and lock markers are placed from it.
constexpr float kCardBand = 56 / kCardBorderScale;  // the picture's band is its top 56 of 256 pixels
constexpr float kCardNameMargin = 56;               // between a name and the card's edges (its band is round)
constexpr float kCardNameSize = 44;

// "ShopData/Bundle_Mega" → "Bundle_Mega".
std::string ShopId(const ShopItemData& item) {
    const std::string prefix = Const::PATH_SHOP_DATA + "/";
    // `rfind` from position 0 can match only at the very start, so this is a prefix test; a name
    // without the prefix is returned whole.
    return item.assetName.rfind(prefix, 0) == 0 ? item.assetName.substr(prefix.size()) : item.assetName;
}

// Makes the element a button with the tap sound that calls `T::OnClick` of the entry on it.
template <class T>
T* AddEntry(RectTransform* rt) {
    // The entry is returned without data. The caller has to set `m_Data`, and the level for an
    // upgrade, before `Start` runs, because `Start` reads them.
    auto* entry = rt->gameObject->AddComponent<T>();
    auto* button = rt->gameObject->AddComponent<Button>();
    button->pressedScale = 0.97f;
    rt->gameObject->AddComponent<ButtonAudio>();
    Ref<T> self(entry);
    button->onClick.Subscribe(button, [self] { if (self) self->OnClick(); });
    return entry;
}

// A card of `size` in a scrolled list, placed from the list's top; the whole card is the entry.
template <class T>
T* AddCard(GameObject* list, const std::string& name, Vector2 size, Vector2 fromTop) {
    // Anchor and pivot are at the list's top centre and canvas y grows upwards, so the distance
    // from the top is negated: 20 below the top becomes y = -20.
    RectTransform* rt = Element(name, list, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, size, {fromTop.x, -fromTop.y});
    AddImage(rt, UiSprite("panel"), 64, kCardBorderScale)->raycastTarget = true;
    return AddEntry<T>(rt);
}

// The entry's name in the header band of its card (as written, not in capitals: names are ids),
// clear of the card's edges; a long one takes two lines rather than shrink.
Label* CardName(GameObject* card, const std::string& text) {
    // Stretched across the card less 56 at each side. The height is 140 - 14 = 126 and the centre
    // lies at -77, so the label runs from 14 below the card's top edge to the bottom of the band
    // at 140.
    RectTransform* rt = Element(card->name + "Name", card, {0, 1}, {1, 1}, {0.5f, 0.5f}, {-2 * kCardNameMargin, kCardBand - 14},
                                {0, -kCardBand / 2 - 7});
    Label* label = AddLabel(rt, "", kCardNameSize, Color::White());
    label->lineSpacing = 0.9f;
    Shadow(label, 0.35f);
    Localize(label, text);
    return label;
}

Image* Marker(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 size, Vector2 anchor, Vector2 position) {
    Image* image = AddImage(Element(name, parent, anchor, anchor, {0.5f, 0.5f}, size, position), sprite);
    image->preserveAspect = true;
    return image;
}

struct TabList {
    GameObject* list;
    RectTransform* content;
};

// One tab: a panel with its heading, a scrolled list inside.
TabList AddTab(GameObject* area, InventoryTabManager* manager, int index, const std::string& heading) {
    RectTransform* panel = Fill(fmt::format("ShopTabPanel{}", index), area);
    AddImage(panel, UiSprite("panel"), 64, 0.6f)->raycastTarget = true;
    AddPanelTitle(panel->gameObject, heading);
    // The margins come from size and shift together: 130 less height moved down by 45 leaves 110
    // at the top for the heading and 20 at the bottom, with 20 at each side.
    RectTransform* view = Element(fmt::format("ShopScroll{}", index), panel->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -130}, {0, -45});
    view->gameObject->AddComponent<RectMask>();
    auto* scroll = view->gameObject->AddComponent<ScrollView>();
    RectTransform* content = Element(fmt::format("ShopList{}", index), view->gameObject, {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0});
    scroll->content = content;
    auto* tab = panel->gameObject->AddComponent<InventoryTab>();
    tab->scroll = scroll;
    manager->m_Tabs.emplace_back(tab);
    return {content->gameObject, content};
}

void AddItemEntries(TabList tab) {
    // Two columns within the list: (960 - 40 - 30) / 2 = 445 per card.
    const float width = (kContentWidth - 40 - kCardGap) / 2;
    const float height = 500;
    int k = 0;
    for (const ShopItemData* item : ReferenceManager::Instance().shopEntries()) {
        const float x = (k % 2 == 0 ? -1 : 1) * (width + kCardGap) / 2;
        // The integer division gives the row before the conversion to float. The fourth card, k =
        // 3, is in row 1 on the right, at 20 + 530 = 550 from the top.
        const float y = 20 + static_cast<float>(k / 2) * (height + kCardGap);
        auto* entry = AddCard<ShopItem>(tab.list, "ShopItem" + ShopId(*item), {width, height}, {x, y});
        GameObject* card = entry->gameObject;
        entry->m_Data = item;
        entry->nameLabel = CardName(card, item->itemName);
        entry->icon = AddItemPicture(card, "ShopItemIcon", 220, {0, -4});
        entry->priceLabel = AddPricePill(card, "ShopItemPrice", "ShopItemPriceText", {300, 100}, {0, -182});
        ++k;
    }
    // Rounds up to whole rows so an odd last card is included: five entries make three rows and a
    // height of 40 + 3 * 530 = 1630.
    tab.content->sizeDelta.y = 40 + static_cast<float>((k + 1) / 2) * (height + kCardGap);
}

// The skins offered: 100 up to 100 + the skin count − 1, each with a shop definition it can be sold by.
std::vector<const BlockSkinData*> SkinsForSale() {
    std::vector<const BlockSkinData*> skins;
    const int count = ReferenceBlock::Instance().data.blockSkinCount;
    for (int id = Const::DEFAULT_GEM_SKIN_ID; id < Const::DEFAULT_GEM_SKIN_ID + count; ++id) {
        const BlockSkinData* skin = ReferenceManager::LoadBlockSkin(id);
        const std::string path = Const::PATH_SHOP_DATA + "/" + std::to_string(id);
        const ShopItemData* shop = ReferenceManager::LoadShopItem(path);
        // A gap in the ids does not end the loop; the skin is logged and the next id tried. If
        // both files are missing, the log names the skin's definition.
        if (!skin || !shop) {
            Log::Error("Shop: skin {0} has no {1}; left out of the shop", id, skin ? path + ".json" : "definition");
            continue;
        }
        // An empty text means the entry can be sold; otherwise the text is the reason and goes
        // into the log.
        if (const std::string fault = shop->SaleFault(); !fault.empty()) {
            Log::Error("Shop: {0}.json: {1}; left out of the shop", path, fault);
            continue;
        }
        skins.push_back(skin);
    }
    return skins;
}

void AddSkinEntries(TabList tab) {
    const float width = (kContentWidth - 40 - kCardGap) / 2;
    const float height = 580;
    int k = 0;
    for (const BlockSkinData* skin : SkinsForSale()) {
        // Same two-column grid as the item tab, with taller cards: rows are 580 + 30 = 610 apart.
        const float x = (k % 2 == 0 ? -1 : 1) * (width + kCardGap) / 2;
        const float y = 20 + static_cast<float>(k / 2) * (height + kCardGap);
        auto* entry = AddCard<ShopSkinItem>(tab.list, "ShopSkin" + std::to_string(skin->id), {width, height}, {x, y});
        entry->m_Data = skin;
        GameObject* c = entry->gameObject;
        entry->nameLabel = CardName(c, skin->itemName);
        // Larger than the board of 260 set on the same centre, so 35 units of light show on each
        // side of it.
        RectTransform* glow = Centered("ShopSkinGlow", c, {330, 330}, {0, 10});
        Image* glowImage = AddImage(glow, "Sprites/Boosters/slot_glow.svg");
        glowImage->preserveAspect = true;
        entry->glowMarker = glow->gameObject;
        RectTransform* board = Centered("ShopSkinPreview", c, {260, 260}, {0, 10});
        AddImage(board, UiSprite("panel_dark"), 64, 0.9f);
        for (int i = 0; i < 4; ++i) {
            // Four blocks in the order top left, top right, bottom left, bottom right. With
            // centres 116 apart they span 226, which fits inside the board of 260.
            const Vector2 at{i % 2 == 0 ? -58.f : 58.f, i < 2 ? 58.f : -58.f};
            Image* preview = AddImage(Centered("ShopSkinBlock" + std::to_string(i), board->gameObject, {110, 110}, at), UiSprite("diamond"));
            preview->preserveAspect = true;
            entry->previewImages.emplace_back(preview);
        }
        // Measured from the card's top right corner: the centre at 140 + 56 = 196 puts the lock's
        // upper edge 6 units below the header band, clear of the name.
        entry->lockMarker = Marker(c, "ShopSkinLock", UiSprite("lock"), {100, 100}, {1, 1}, {-60, -kCardBand - 56})->gameObject;
        RectTransform* buttonRect = Centered("ShopSkinButton", c, {320, 110}, {0, -215});
        // Only looks like a button. The tap is taken by the card around it, whose `OnClick` does
        // the work; `Refresh` swaps this picture with the state.
        entry->buttonImage = AddImage(buttonRect, UiSprite("panel_dark"), 40, 0.6f);
        RectTransform* captionRect = Element("ShopSkinCaption", buttonRect->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -30}, {0, 4});
        Label* caption = AddLabel(captionRect, "", 50, Color::White(), true);
        caption->wordWrap = false;
        Shadow(caption, 0.35f);
        entry->priceLabel = caption;
        ++k;
    }
    tab.content->sizeDelta.y = 40 + static_cast<float>((k + 1) / 2) * (height + kCardGap);
}

void AddUpgradeRows(TabList tab) {
    const float height = 500;
    int row = 0;
    for (const ShopUpgradeData* upgrade : ReferenceManager::Instance().shopUpgrades()) {
        // Skipped before `row` is advanced, so it leaves no gap in the list.
        if (!upgrade || !upgrade->blockUpgradeData) continue;  // reported when loading
        const int id = upgrade->blockUpgradeData->id;
        const float y = 20 + static_cast<float>(row) * (height + kCardGap);
        RectTransform* rt = Element(fmt::format("ShopUpgradeRow{}", id), tab.list, {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                                    {kContentWidth - 40, height}, {0, -y});
        AddImage(rt, UiSprite("panel"), 64, kCardBorderScale)->raycastTarget = true;
        GameObject* card = rt->gameObject;
        CardName(card, upgrade->itemName);
        // The number of block sprites decides how many levels an upgrade has on show; adding a
        // sprite adds a cell.
        const int levels = static_cast<int>(upgrade->blockUpgradeData->blockSprites.size());
        const float step = 290;
        for (int level = 1; level <= levels; ++level) {
            // Centres the cells in the row: three levels stand at -290, 0 and 290. Cells of 230
            // then leave gaps of 60, which the link of 56 fits into.
            const float x = (static_cast<float>(level) - (static_cast<float>(levels) + 1) / 2) * step;
            // Top to bottom: the level, its block picture, its price.
            RectTransform* cell = Centered(fmt::format("ShopUpgrade{}_{}", id, level), card, {230, 320}, {x, -58});
            AddImage(cell, UiSprite("panel_dark"), 64, 0.9f)->raycastTarget = true;
            auto* entry = AddEntry<UnlockableUpgrade>(cell);
            entry->m_Data = upgrade;
            entry->m_Level = level;
            RectTransform* glow = Centered("ShopUpgradeGlow", cell->gameObject, {230, 230}, {0, 4});
            AddImage(glow, "Sprites/Boosters/slot_glow.svg")->preserveAspect = true;
            entry->glowMarker = glow->gameObject;
            Image* icon = AddImage(Centered("ShopUpgradeIcon", cell->gameObject, {150, 150}, {0, 4}), UiSprite("diamond"));
            icon->preserveAspect = true;
            entry->icon = icon;
            entry->lockMarker =
                Marker(cell->gameObject, "ShopUpgradeLock", UiSprite("lock"), {62, 62}, {1, 1}, {-32, -34})->gameObject;
            RectTransform* levelRect =
                Element("ShopUpgradeLevel", cell->gameObject, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {90, 50}, {0, -40});
            Label* levelLabel = AddLabel(levelRect, "", 36, kGold);
            Shadow(levelLabel, 0.6f);
            Localize(levelLabel, "LV{0}", level);
            RectTransform* priceRect =
                Element("ShopUpgradePrice", cell->gameObject, {0, 0}, {1, 0}, {0.5f, 0.5f}, {-30, 64}, {0, 44});
            Label* price = AddLabel(priceRect, "", 46, Color::White(), true);
            price->wordWrap = false;
            Shadow(price, 0.35f);
            entry->priceLabel = price;
            // The last level has nothing to lead to, so its `linkMarker` stays empty and `Refresh`
            // skips it.
            if (level < levels) {
                // Shown once the next level is reached too.
                Image* link = Marker(card, fmt::format("ShopUpgradeLink{}_{}", id, level), UiSprite("play"), {56, 56},
                                     {0.5f, 0.5f}, {x + step / 2, -58});
                link->gameObject->SetActive(false);
                entry->linkMarker = link->gameObject;
            }
        }
        ++row;
    }
    // One upgrade to a row here, so the height needs no rounding: three rows give 40 + 3 * 530 =
    // 1630.
    tab.content->sizeDelta.y = 40 + static_cast<float>(row) * (height + kCardGap);
}

ScreenController* BuildShop(GameObject& root) {
    AddScreenCanvas(root);
    AddBackdrop(root);
    auto* c = root.AddComponent<ShopController>();
    Ref<ShopController> self(c);
    RectTransform* content = Fill("ShopContent", &root);
    GameObject* g = content->gameObject;

    AddRoundButton(g, "ShopBackButton", "home", 150, {0, 1}, {115, -115}, [self] { if (self) self->OnKeyBack(); });
    RectTransform* title = Element("ShopTitle", g, {0, 1}, {0, 1}, {0, 0.5f}, {380, 140}, {220, -115});
    Label* titleLabel = AddText(title, "SHOP", 100, kGold);
    titleLabel->alignment = TextAlign::Left;
    titleLabel->shadowColor = Color::Hex(0x7a4300);
    titleLabel->shadowOffset = {0, -6};

    RectTransform* wallet = Element("ShopGemBoard", g, {1, 1}, {1, 1}, {1, 0.5f}, {330, 118}, {-40, -115});
    AddImage(wallet, UiSprite("panel_dark"), 64, 1.1f);
    AddImage(Element("ShopGemIcon", wallet->gameObject, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {110, 110}, {30, 4}), UiSprite("diamond"))
        ->preserveAspect = true;
    RectTransform* gemRect = Element("ShopGemText", wallet->gameObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-120, -20}, {40, 0});
    Label* gemLabel = AddLabel(gemRect, "0", 60, Color::White());
    gemLabel->wordWrap = false;
    Shadow(gemLabel, 0.4f);
    auto* gems = gemRect->gameObject->AddComponent<NumberLabel>();
    gems->useRealTime = true;
    // Starts the wallet at the real amount instead of the label's "0"; later changes arrive
    // through `ShopController::Refresh`.
    gems->SetValue(User::data().gems_owned);
    c->gemText = gems;

    auto* tabs = g->AddComponent<InventoryTabManager>();
    c->tabs = tabs;
    const char* captions[] = {"BOOSTERS", "SKINS", "UPGRADES"};  // localised by AddButton
    // Three buttons and two gaps of 20 fill the content width: (960 - 40) / 3 is about 306.7 each.
    const float tabWidth = (kContentWidth - 2 * 20) / 3;
    for (int i = 0; i < 3; ++i) {
        const float x = (static_cast<float>(i) - 1) * (tabWidth + 20);
        // The button needs its handler before the `InventoryTabButton` that the handler calls
        // exists. The shared holder starts empty and is filled a few lines below; a tap while it
        // is empty does nothing.
        auto holder = std::make_shared<Ref<InventoryTabButton>>();
        ButtonParts tab = AddButton(g, fmt::format("ShopTab{}", i), "button_grey", {tabWidth, 130}, {x, 0}, captions[i], 50, [holder] {
            if (InventoryTabButton* b = holder->Get()) b->OnClick();
        });
        RectTransform* rt = tab.button->GetComponent<RectTransform>();
        // `AddButton` is given only a provisional place. The button is anchored to the top centre
        // here, and y = -230 - 75 + 10 = -295 puts its upper edge right at the end of the top bar.
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->anchoredPosition = {x, -kTopBar - kTabRow / 2 + 10};
        auto* tabButton = tab.button->gameObject->AddComponent<InventoryTabButton>();
        tabButton->image = tab.button->GetComponent<Image>();
        tabButton->caption = tab.caption;
        *holder = tabButton;
        tabs->m_TabButtons.emplace_back(tabButton);
        if (i == 0) FocusFirst(*tab.button->gameObject);
    }

    // Stretches with the screen's height. It ends 40 above the bottom and begins 380 below the
    // top, which is 20 under the tab buttons.
    RectTransform* area = Element("ShopTabs", g, {0.5f, 0}, {0.5f, 1}, {0.5f, 0}, {kContentWidth, -(kTopBar + kTabRow + 40)}, {0, 40});
    // The calls must keep this order, since each appends its panel to `m_Tabs`: panel 0 belongs to
    // the BOOSTERS button, 1 to SKINS and 2 to UPGRADES.
    AddItemEntries(AddTab(area->gameObject, tabs, 0, "Boosters & Bundles"));
    AddSkinEntries(AddTab(area->gameObject, tabs, 1, "Block Skins"));
    AddUpgradeRows(AddTab(area->gameObject, tabs, 2, "Diamond Block Upgrades"));
    return c;
}

// What the shop shows: each entry with its price text and state.
Json ShopDump() {
    ShopController* shop = ShopController::instance;
    // With no shop open the section is null, which a script can tell apart from a shop without
    // entries.
    if (!shop) return nullptr;
    Json entries = Json::object();
    auto text = [](const Ref<Label>& l) { return l ? l->text : std::string(); };
    // Held in a `std::function` because a plain lambda cannot call itself by name. Results are
    // keyed by object name, so entry names carry their ids to stay distinct; "shown" is the card's
    // own flag and not whether its tab is open.
    std::function<void(const GameObject&)> walk = [&](const GameObject& obj) {
        if (auto* item = obj.GetComponent<ShopItem>())
            entries[obj.name] = {{"price", text(item->priceLabel)}, {"shown", obj.ActiveSelf()}};
        if (auto* skin = obj.GetComponent<ShopSkinItem>())
            entries[obj.name] = {{"price", text(skin->priceLabel)}, {"shown", obj.ActiveSelf()}, {"locked", !skin->isBought},
                                 {"bought", skin->isBought}, {"inUse", skin->m_Data && User::data().skin_block_using == skin->m_Data->id}};
        if (auto* level = obj.GetComponent<UnlockableUpgrade>())
            entries[obj.name] = {{"price", text(level->priceLabel)}, {"locked", !level->isUnlocked}, {"bought", level->isBought},
                                 {"inUse", level->glowMarker && level->glowMarker->ActiveSelf()}};
        for (const auto& child : obj.Children()) walk(*child);
    };
    walk(*shop->gameObject);
    // How far the tab on show is scrolled from its top, in canvas units.
    long scrolled = 0;
    // The tab index is checked at both ends before it is used; without a valid tab or list the
    // scroll is reported as 0.
    if (const InventoryTabManager* tabs = shop->tabs.Get();
        tabs && tabs->currentTabId >= 0 && tabs->currentTabId < static_cast<int>(tabs->m_Tabs.size()))
        if (const InventoryTab* tab = tabs->m_Tabs[static_cast<std::size_t>(tabs->currentTabId)].Get())
            if (const ScrollView* view = tab->scroll.Get(); view && view->content)
                scrolled = std::lround(view->content->anchoredPosition.y);
    return Json{{"tab", shop->tabs ? shop->tabs->currentTabId : 0},
                {"diamonds", User::data().gems_owned},
                {"scroll", scrolled},
                {"entries", entries}};
}

}  // namespace

// The dump is registered alongside the scene and can be asked for at any time, whether or not the
// shop is open.
void RegisterShopScene() {
    ScreenManager::RegisterScene("Shop", BuildShop);
    ScriptRegistry::AddDumpSection("shop", ShopDump);
}

}  // namespace bf
