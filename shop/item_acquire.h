// The item-acquired dialog ("ItemAcquire"): the moment a reward or a purchase is had. It shows the
// item with its amount (a skin by its blocks, a bundle as a row of its items with their counts,
// an upgrade by its new level's block) and sounds it; for a skin its play button starts a Level
// game in the new look.
#pragma once

#include <string>
#include <vector>

#include "platform/screens/screen_manager.h"
#include "platform/ui/widgets.h"
#include "ui/dialog.h"

namespace bf {

class ItemMetaData;
class ShopItemData;
class ShopUpgradeData;

// The picture of an item: its shop icon, or for a block skin the skin's block pictures.
class ItemIconDisplay : public Component {
public:
    Ref<Label> nameLabel;    // optional
    Ref<Label> amountLabel;  // optional
    Ref<Image> icon;
    std::vector<Ref<Image>> previewImages;
    bool setIconNativeSize = false;
    Ref<MgObject> mgObject;  // its show and hide animation

    void Setup(const ItemMetaData& item);
    void SetIcon(const Sprite& sprite);
    void SetAmount(int amount);
};

class ItemAcquireController : public DialogController {
public:
    struct SceneData {
        const ItemMetaData* itemData = nullptr;
        int amount = 0;
        bool isSkinData = false;
        // A bundle of several items: each with its count, and the bundle's name (itemData unused).
        std::vector<std::pair<const ItemMetaData*, int>> items;
        std::string bundleName;
        // An upgrade level (itemData unused; amount is the level).
        const ShopUpgradeData* upgrade = nullptr;
        SceneData() = default;
        SceneData(const ItemMetaData* item, int amount, bool isSkin) : itemData(item), amount(amount), isSkinData(isSkin) {}
        // What buying `amount` units of a shop entry granted (for an upgrade, the level).
        static SceneData ForPurchase(const ShopItemData& bought, int amount);
        bool Empty() const { return !itemData && items.empty() && !upgrade; }
    };
    static constexpr int kRowSize = 4;  // the items a bundle's row shows

    Ref<ItemIconDisplay> iconDisplay;
    Ref<Label> label;
    Ref<GameObject> playBtn;  // hidden unless a skin is shown
    Ref<RectTransform> okBtn;
    // A bundle's row: one picture and count per item.
    Ref<GameObject> row;
    std::vector<Ref<Image>> rowIcons;
    std::vector<Ref<Label>> rowAmounts;

    std::string SceneName() const override { return "ItemAcquire"; }
    // A SceneData, or from a script {"itemId": N, "amount": N, "isSkinData": bool}.
    void OnActive(const std::any& data) override;
    void OnPlayBtn();


    const SceneData& Data() const { return m_Data; }
    // "<name> xN" for a counted item, "<name> skin" for a block skin.
    static std::string LabelText(const ItemMetaData& item, int amount);

private:
    SceneData m_Data;
};

void RegisterItemAcquireScene();

}  // namespace bf
