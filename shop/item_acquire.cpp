#include "shop/item_acquire.h"

#include <fmt/format.h>

#include "platform/runtime/log.h"
#include "platform/runtime/script_registry.h"
#include "platform/storage/json_mapper.h"
#include "screens/home_controller.h"
#include "ui/screen_builder.h"
#include "profile/item_catalogue.h"
#include "services/localisation/localizes.h"

namespace bf {

using namespace ui;

// ---- Icon display -------------------------------------------------------------------------------

void ItemIconDisplay::Setup(const ItemMetaData& item) {
    if (Label* name = nameLabel.Get()) Localize(name, item.itemName);
    if (const auto* skin = dynamic_cast<const BlockSkinData*>(&item)) {
        for (size_t i = 0; i < previewImages.size(); ++i) {
            Image* preview = previewImages[i].Get();
            if (!preview) continue;
            preview->gameObject->SetActive(true);
            if (i < skin->blockSprites.size()) preview->sprite = skin->blockSprites[i];
        }
        if (Image* main = icon.Get()) main->gameObject->SetActive(false);
        return;
    }
    for (auto& preview : previewImages)
        if (Image* p = preview.Get()) p->gameObject->SetActive(false);
    const ShopItemData* shop = item.ShopItemData();
    SetIcon(shop && shop->icon.Valid() ? shop->icon : item.icon);
}

void ItemIconDisplay::SetIcon(const Sprite& sprite) {
    Image* main = icon.Get();
    if (!main) return;
    main->gameObject->SetActive(true);
    main->sprite = sprite;
    if (setIconNativeSize) main->SetNativeSize();
}

void ItemIconDisplay::SetAmount(int amount) {
    if (Label* a = amountLabel.Get()) a->text = fmt::format("x{0}", amount);
}

// ---- Dialog -------------------------------------------------------------------------------------

std::string ItemAcquireController::LabelText(const ItemMetaData& item, int amount) {
    // A skin is had or not: it is named, not counted.
    const std::string name = Localizes::GetString(item.itemName);
    if (dynamic_cast<const BlockSkinData*>(&item)) return Localizes::Format("<color=#FFFE7A>{0}</color> skin", name);
    return fmt::format("<color=#FFFE7A>{0}</color> x{1}", name, amount);
}

namespace {

// A script's form of the scene data.
struct ScriptItemAcquire {
    int itemId = 0;
    int amount = 1;
    bool isSkinData = false;
};
BF_JSON_RECORD(ScriptItemAcquire, itemId, amount, isSkinData)

}  // namespace

void ItemAcquireController::OnActive(const std::any& data) {
    if (const auto* scene = std::any_cast<SceneData>(&data)) {
        m_Data = *scene;
    } else if (const auto* json = std::any_cast<Json>(&data)) {
        const auto script = json->get<ScriptItemAcquire>();  // checked by the runner
        m_Data = SceneData(ReferenceManager::Instance().GetItemMetaData(script.itemId), script.amount, script.isSkinData);
        if (!m_Data.itemData) Log::Error("ItemAcquire: no item with id {0}", script.itemId);
    }
    // A skin can be tried at once: PLAY beside the OK button.
    if (GameObject* play = playBtn.Get()) play->SetActive(m_Data.isSkinData);
    if (RectTransform* ok = okBtn.Get()) {
        ok->sizeDelta = m_Data.isSkinData ? Vector2{340, 170} : Vector2{520, 170};
        ok->anchoredPosition = m_Data.isSkinData ? Vector2{-190, -330} : Vector2{0, -330};
    }
    const ItemMetaData* item = m_Data.itemData;
    if (!item) {
        // Nothing to show: the dialog goes again rather than show a wrong picture.
        Log::Error("ItemAcquire opened without an item; closing it");
        Close();
        return;
    }
    // The icon pops in with the panel.
    if (ItemIconDisplay* display = iconDisplay.Get()) display->Setup(*item);
    if (Label* l = label.Get()) Localize(l, LabelText(*item, m_Data.amount));
}

void ItemAcquireController::OnPlayBtn() { HomeController::StartGame(GameMode::Level); }


namespace {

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
    light->additive = true;

    RectTransform* holder = Centered("ItemIcon", p, {300, 300}, {0, 70});
    holder->gameObject->SetActive(false);
    auto* display = holder->gameObject->AddComponent<ItemIconDisplay>();
    RectTransform* icon = Centered("ItemIconImage", holder->gameObject, {280, 280}, {0, 0});
    Image* iconImage = AddImage(icon, UiSprite("diamond"));
    iconImage->preserveAspect = true;
    display->icon = iconImage;
    for (int i = 0; i < 4; ++i) {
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

    RectTransform* text = Centered("ItemAcquireText", p, {700, 120}, {0, -170});
    Label* label = AddLabel(text, "", 76, Color::White(), true);
    label->shadowColor = Color(0, 0, 0, 0.35f);
    label->shadowOffset = {0, -4};
    controller->label = label;

    Ref<ItemAcquireController> self(controller);
    ButtonParts ok = AddButton(p, "ItemAcquireOkButton", "button_primary", {520, 170}, {0, -330}, "CLAIM", 72, [self] {
        if (self) self->OnKeyBack();
    });
    controller->okBtn = ok.button->GetComponent<RectTransform>();
    // The play picture is part of the caption, so the text keeps its distance in every language.
    ButtonParts play = AddButton(p, "ItemAcquirePlayButton", "button_secondary", {340, 170}, {190, -330}, kPlayCaption, 72, [self] {
        if (self) self->OnPlayBtn();
    });
    play.button->gameObject->SetActive(false);
    controller->playBtn = play.button->gameObject;
    return controller;
}

}  // namespace

void RegisterItemAcquireScene() {
    SpriteAtlas::Register("play", Sprite(UiSprite("play")));
    ScreenManager::RegisterScene("ItemAcquire", BuildItemAcquire);
    ScriptRegistry::AddSceneDataCheck("ItemAcquire", MappingError<ScriptItemAcquire>);
}

}  // namespace bf
