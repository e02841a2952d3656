/*
 * Shows what the player has just received and builds the dialog that shows it. Data arrives in
 * `OnActive` either as a finished `SceneData` or as a script's JSON, which is turned into one; a
 * purchase goes through `ForPurchase` first, which translates a shop entry into items, counts or
 * an upgrade level. `OnActive` then picks one of three displays: a row for several items, a block
 * for an upgrade, or a single picture with its text. `BuildItemAcquire` must have filled the
 * controller's references before that, and it leaves the row and the play button hidden for
 * `OnActive` to decide on.
 */
#include "shop/item_acquire.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "platform/storage/json_mapper.h"
#include "profile/item_catalogue.h"
#include "screens/home_controller.h"
#include "services/audio/audio_manager.h"
#include "services/localisation/localizes.h"
#include "ui/screen_builder.h"

namespace bf {

using namespace ui;

// ---- Icon display -------------------------------------------------------------------------------

void ItemIconDisplay::Setup(const ItemMetaData& item) {
    if (Label* name = nameLabel.Get()) Localize(name, item.itemName);
    // Skins are handled first and return early: their picture is the set of blocks, so the shop
    // icon below is not consulted for them.
    if (const auto* skin = dynamic_cast<const BlockSkinData*>(&item)) {
        for (size_t i = 0; i < previewImages.size(); ++i) {
            Image* preview = previewImages[i].Get();
            if (!preview) continue;
            preview->gameObject->SetActive(true);
            if (i < skin->blockSprites.size()) preview->sprite = skin->blockSprites[i];
        }
        // Blocks and single icon share the same place in the holder, so showing one hides the
        // other. `SetIcon` does the reverse, which lets one display change between the two.
        if (Image* main = icon.Get()) main->gameObject->SetActive(false);
        return;
    }
    const ShopItemData* shop = item.ShopItemData();
    // The shop's own icon wins when it is valid; an item without a shop entry, or whose entry has
    // no usable icon, falls back to the item's icon.
    SetIcon(shop && shop->icon.Valid() ? shop->icon : item.icon);
}

void ItemIconDisplay::SetIcon(const Sprite& sprite) {
    // The picture in place of a skin's blocks.
    for (auto& preview : previewImages)
        if (Image* p = preview.Get()) p->gameObject->SetActive(false);
    Image* main = icon.Get();
    if (!main) return;
    main->gameObject->SetActive(true);
    main->sprite = sprite;
    // Has to follow the sprite's assignment, because the native size is taken from the sprite.
    if (setIconNativeSize) main->SetNativeSize();
}

void ItemIconDisplay::SetAmount(int amount) {
    if (Label* a = amountLabel.Get()) a->text = fmt::format("x{0}", amount);
}

// ---- Dialog -------------------------------------------------------------------------------------

std::string ItemAcquireController::LabelText(const ItemMetaData& item, int amount) {
    // A skin, or a thing bought once ("No ads"), is had or not: it is named, not counted.
    const std::string name = Localizes::GetString(item.itemName);
    if (dynamic_cast<const BlockSkinData*>(&item)) return Localizes::Format("<color=#FFFE7A>{0}</color> skin", name);
    if (const bf::ShopItemData* shop = item.ShopItemData(); shop && shop->buyOnceOnly)
        return fmt::format("<color=#FFFE7A>{0}</color>", name);
    // An item named Hammer with amount 3 reads "Hammer x3", with only the name in yellow.
    return fmt::format("<color=#FFFE7A>{0}</color> x{1}", name, amount);
}

namespace {

// A script's form of the scene data.
struct ScriptItemAcquire {
    int itemId = 0;
    int amount = 1;
    bool isSkinData = false;
    std::string shopId;  // instead of an item: as if `amount` of that shop entry were bought
};
BF_JSON_RECORD(ScriptItemAcquire, itemId, amount, isSkinData, shopId)

}  // namespace

// For an upgrade, `amount` is kept as the level reached. An entry that is neither an upgrade nor a
// bundle yields data that counts as empty, and `OnActive` closes the dialog on it.
ItemAcquireController::SceneData ItemAcquireController::SceneData::ForPurchase(const ShopItemData& bought, int amount) {
    SceneData data;
    data.amount = amount;
    if (const auto* upgrade = dynamic_cast<const ShopUpgradeData*>(&bought)) {
        data.upgrade = upgrade;
        return data;
    }
    const auto* bundle = dynamic_cast<const ShopBundleItemData*>(&bought);
    if (!bundle) return data;
    for (const Payout& payout : bundle->payouts) {
        // The granted total is a `long long` and may exceed what the display's `int` holds, so it
        // is capped before the cast: 3,000,000,000 would be shown as 2,147,483,647 rather than
        // wrap to a negative count.
        const int count = static_cast<int>(std::min<long long>(payout.Granted(amount), std::numeric_limits<int>::max()));
        if (payout.type == PayoutType::Item && payout.item) data.items.emplace_back(payout.item, count);
        else if (payout.type == PayoutType::Diamond)
            data.items.emplace_back(ReferenceManager::Instance().GetItemMetaData(Const::ITEM_GEM_ID), count);
    }
    // The diamond lookup can yield null. Such entries go before the size is tested, so a bundle
    // left with one showable item takes the single display, and `OnActive` can dereference the
    // row's items without a check.
    std::erase_if(data.items, [](const auto& item) { return item.first == nullptr; });
    // One item is shown as any single item is.
    if (data.items.size() == 1) {
        // The count replaces the number of units bought: two units of a bundle that grants 50
        // diamonds each end as the diamond item with amount 100. The pair must be copied out
        // before the list is cleared.
        std::tie(data.itemData, data.amount) = data.items.front();
        data.items.clear();
    }
    data.bundleName = bundle->itemName;
    return data;
}

void ItemAcquireController::OnActive(const std::any& data) {
    // The pointer form of `any_cast` gives null on another type instead of throwing, so the two
    // accepted forms can be tried in turn.
    if (const auto* scene = std::any_cast<SceneData>(&data)) {
        m_Data = *scene;
    } else if (const auto* json = std::any_cast<Json>(&data)) {
        const auto script = json->get<ScriptItemAcquire>();  // checked by the runner
        // A `shopId` takes precedence; `itemId` and `isSkinData` are then ignored.
        if (!script.shopId.empty()) {
            const ShopItemData* bought = ReferenceManager::LoadShopItem(Const::PATH_SHOP_DATA + "/" + script.shopId);
            if (bought) m_Data = SceneData::ForPurchase(*bought, script.amount);
            else Log::Error("ItemAcquire: no shop entry {0}", script.shopId);
        } else {
            m_Data = SceneData(ReferenceManager::Instance().GetItemMetaData(script.itemId), script.amount, script.isSkinData);
            if (!m_Data.itemData) Log::Error("ItemAcquire: no item with id {0}", script.itemId);
        }
    }
    // A skin can be tried at once: PLAY beside the OK button.
    if (GameObject* play = playBtn.Get()) play->SetActive(m_Data.isSkinData);
    if (RectTransform* ok = okBtn.Get()) {
        // With two buttons, OK spans -360 to -20 and PLAY 20 to 360, which leaves 40 units between
        // them and keeps the pair centred. Alone, OK is wider and sits in the middle.
        ok->sizeDelta = m_Data.isSkinData ? Vector2{340, 170} : Vector2{520, 170};
        ok->anchoredPosition = m_Data.isSkinData ? Vector2{-190, -330} : Vector2{0, -330};
    }
    // This test has to stay ahead of the display code: the last branch below dereferences
    // `itemData` and relies on one of the three kinds of content being present.
    if (m_Data.Empty()) {
        // Nothing to show: the dialog goes again rather than show a wrong picture.
        Log::Error("ItemAcquire opened without an item; closing it");
        Close();
        return;
    }
    // Heard as it pops in.
    const bool diamonds = m_Data.itemData && m_Data.itemData->id == Const::ITEM_GEM_ID;
    // The diamond sound is for diamonds as the single item. A bundle's row has no `itemData`, so
    // it gets the other sound even when diamonds are among its items.
    AudioManager::Instance()->PlaySfx(diamonds ? "earn diamond" : "toolset");
    ItemIconDisplay* display = iconDisplay.Get();
    const bool several = !m_Data.items.empty();
    if (GameObject* r = row.Get()) r->SetActive(several);
    if (display) display->gameObject->SetActive(!several);
    Label* l = label.Get();
    if (several) {
        // A bundle: its items in a row, each with its count, under the bundle's name.
        for (std::size_t i = 0; i < rowIcons.size(); ++i) {
            const bool shown = i < m_Data.items.size();
            // The parent is the cell that holds both picture and count, so switching it hides the
            // two together. Items beyond the number of cells are not drawn.
            rowIcons[i]->gameObject->Parent()->SetActive(shown);
            if (!shown) continue;
            const ItemMetaData& item = *m_Data.items[i].first;
            const ShopItemData* shop = item.ShopItemData();
            rowIcons[i]->sprite = shop && shop->icon.Valid() ? shop->icon : item.icon;
            rowAmounts[i]->text = fmt::format("x{0}", m_Data.items[i].second);
        }
        if (l) Localize(l, fmt::format("<color=#FFFE7A>{0}</color>", Localizes::GetString(m_Data.bundleName)));
    } else if (const ShopUpgradeData* upgrade = m_Data.upgrade) {
        // An upgrade: its new level's block.
        if (display && upgrade->blockUpgradeData) display->SetIcon(upgrade->blockUpgradeData->GetSprite(m_Data.amount));
        if (l)
            Localize(l, fmt::format("<color=#FFFE7A>{0}</color> {1}", Localizes::GetString(upgrade->itemName),
                                    Localizes::Format("LEVEL {0}", m_Data.amount)));
    } else {
        // The icon pops in with the panel.
        if (display) display->Setup(*m_Data.itemData);
        if (l) Localize(l, LabelText(*m_Data.itemData, m_Data.amount));
    }
}

void ItemAcquireController::OnPlayBtn() { HomeController::StartGame(GameMode::Level); }


namespace {

// The sprite tag refers to the name "play", which `RegisterItemAcquireScene` puts in the atlas;
// the two must stay the same.
const std::string kPlayCaption = "<sprite=\"play\" index=0> PLAY";

ScreenController* BuildItemAcquire(GameObject& root) {
    AddScreenCanvas(root);
    auto* controller = root.AddComponent<ItemAcquireController>();
    // A dark panel, so the item's name reads in its pale yellow.
    GameObject* p = controller->BuildPanel(root, "ItemAcquirePanel", {820, 900}, "YOU GOT", {0, 40}, "panel_dark").rect->gameObject;

    // A soft light behind the item.
    RectTransform* glow = Centered("ItemGlow", p, {520, 520}, {0, 70});
    Image* light = AddImage(glow, "Sprites/Effects/particle.svg");
    light->color = Color(0.55f, 0.85f, 1, 0.55f);
    // Additive drawing brightens the dark panel beneath instead of covering it.
    light->additive = true;

    RectTransform* holder = Centered("ItemIcon", p, {300, 300}, {0, 70});
    // Kept inactive while its parts are added and the animation's time is set, then switched on
    // once they are complete.
    holder->gameObject->SetActive(false);
    auto* display = holder->gameObject->AddComponent<ItemIconDisplay>();
    RectTransform* icon = Centered("ItemIconImage", holder->gameObject, {280, 280}, {0, 0});
    Image* iconImage = AddImage(icon, UiSprite("diamond"));
    iconImage->preserveAspect = true;
    display->icon = iconImage;
    for (int i = 0; i < 4; ++i) {
        // Indices 0 to 3 run top left, top right, bottom left, bottom right. Centres 144 apart
        // with blocks of 140 leave a gap of 4.
        const Vector2 at{(i % 2 == 0 ? -72.f : 72.f), (i < 2 ? 72.f : -72.f)};
        Image* preview = AddImage(Centered("ItemPreview" + std::to_string(i), holder->gameObject, {140, 140}, at), UiSprite("diamond"));
        preview->gameObject->SetActive(false);
        display->previewImages.emplace_back(preview);
    }
    auto* pop = holder->gameObject->AddComponent<MgAnimScale>();
    pop->isCustomAnim = true;
    pop->customAnimTime = 0.3f;  // as long as the panel's rise
    display->mgObject = holder->gameObject->AddComponent<MgObject>();
    holder->gameObject->SetActive(true);
    controller->iconDisplay = display;

    // A bundle's items side by side, each with its count.
    RectTransform* row = Centered("ItemAcquireRow", p, {ItemAcquireController::kRowSize * 180.f, 260}, {0, 70});
    for (int i = 0; i < ItemAcquireController::kRowSize; ++i) {
        // Centres the cells around zero: with four cells x is -270, -90, 90 and 270, so cells of
        // 170 stand 10 apart.
        const float x = (static_cast<float>(i) - (ItemAcquireController::kRowSize - 1) / 2.f) * 180;
        RectTransform* cell = Centered("ItemAcquireRow" + std::to_string(i), row->gameObject, {170, 260}, {x, 0});
        Image* picture = AddImage(Centered("ItemAcquireRowIcon", cell->gameObject, {150, 150}, {0, 40}), UiSprite("diamond"));
        picture->preserveAspect = true;
        controller->rowIcons.emplace_back(picture);
        Label* count = AddLabel(Centered("ItemAcquireRowAmount", cell->gameObject, {170, 80}, {0, -80}), "", 60, Color::White());
        Shadow(count, 0.35f);
        controller->rowAmounts.emplace_back(count);
    }
    AddPop(row, 0.3f);
    row->gameObject->SetActive(false);
    controller->row = row->gameObject;

    RectTransform* text = Centered("ItemAcquireText", p, {700, 120}, {0, -170});
    Label* label = AddLabel(text, "", 76, Color::White(), true);
    label->shadowColor = Color(0, 0, 0, 0.35f);
    label->shadowOffset = {0, -4};
    controller->label = label;

    // The button handlers hold this reference and test it at each tap, so they do not depend on
    // the controller still being there.
    Ref<ItemAcquireController> self(controller);
    ButtonParts ok = AddButton(p, "ItemAcquireOkButton", "button_primary", {520, 170}, {0, -330}, "CLAIM", 72, [self] {
        if (self) self->OnKeyBack();
    });
    controller->okBtn = ok.button->GetComponent<RectTransform>();
    FocusFirst(*ok.button->gameObject);
    // The play picture is part of the caption, so the text keeps its distance in every language.
    ButtonParts play =
        AddButton(p, "ItemAcquirePlayButton", "button_secondary", {340, 170}, {190, -330}, kPlayCaption, 72, [self] {
            if (self) self->OnPlayBtn();
        });
    play.button->gameObject->SetActive(false);
    controller->playBtn = play.button->gameObject;
    return controller;
}

}  // namespace

void RegisterItemAcquireScene() {
    // Registered at start-up, so the sprite tag in the play caption can be resolved by the time a
    // dialog is built.
    SpriteAtlas::Register("play", Sprite(UiSprite("play")));
    ScreenManager::RegisterScene("ItemAcquire", BuildItemAcquire);
    // Checks a script's data against the record's fields before the scene opens; `OnActive`
    // converts the JSON without a check of its own on the strength of this.
    ScriptRegistry::AddSceneDataCheck("ItemAcquire", MappingError<ScriptItemAcquire>);
}

}  // namespace bf
