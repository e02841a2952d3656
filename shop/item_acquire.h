// The item-acquired dialog ("ItemAcquire"): shows a reward or a bought skin with its amount; for
// a skin its play button starts a Level game in the new look.
#pragma once

#include <string>
#include <vector>

#include "platform/screens/screen_manager.h"
#include "platform/ui/widgets.h"
#include "ui/dialog.h"

namespace bf {

class ItemMetaData;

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
        SceneData() = default;
        SceneData(const ItemMetaData* item, int amount, bool isSkin) : itemData(item), amount(amount), isSkinData(isSkin) {}
    };

    Ref<ItemIconDisplay> iconDisplay;
    Ref<Label> label;
    Ref<GameObject> playBtn;  // hidden unless a skin is shown
    Ref<RectTransform> okBtn;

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
