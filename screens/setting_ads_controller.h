// Settings → "Ads" ("SettingAds"): the ad promise in plain words, each rule while it is on
// (the first games, the time between two full-screen ads, the lost board's grace) and the one
// that always holds, whether "No ads" is bought, and how many full-screen ads showed today.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/json_mapper.h"
#include "ui/dialog.h"

namespace bf {

// One row of the page: a heading, or a line with its picture.
struct AdsPageRow {
    std::string name;  // the object's name ("AdsRuleInterval")
    std::string text;  // as shown, in the current language
    std::string icon;  // a UI picture; empty for a heading
};

// What the page says now, top to bottom.
std::vector<AdsPageRow> AdsPageRows();

class SettingAdsController : public DialogController {
public:
    Ref<RectTransform> panelRect;  // its rows are laid out as it opens

    std::string SceneName() const override { return "SettingAds"; }
    void OnActive(const std::any& data) override;
};

// The scene, and the runner's dump section "adPromise".
void RegisterSettingAdsScene();

}  // namespace bf
