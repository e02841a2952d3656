// The rating dialog "RatePopup": five stars, a Rate button. Five stars open the store page;
// fewer open the feedback dialog once the rating dialog has gone. Nothing opens it by itself.
#pragma once

#include <vector>

#include "platform/screens/screen_manager.h"
#include "platform/ui/widgets.h"
#include "ui/dialog.h"

namespace bf {

class OpenUrlMyStore;

// Shows star i (from 0) exactly when i <= slider value (truncated) - 1.
class RateSlider : public Component {
public:
    Ref<Slider> m_Slider;
    std::vector<Ref<GameObject>> stars;

    void OnSliderChange(float value);

protected:
    void Start() override;
    void OnDestroy() override;
};

class RatePopupController : public DialogController {
public:
    static inline const std::string kChooseStarsText = "Please choose click at a stars to rate this app.";

    Ref<Slider> rateSlider;
    Ref<Button> rateButton;
    Ref<OpenUrlMyStore> store;
    bool showFeedback = false;

    std::string SceneName() const override { return "RatePopup"; }
    void OnActive(const std::any& data) override;
    void OnHidden() override;

    void OnStarButton(int id);
    void OnRateButton();
    void OnSliderChange(float) {}

};

void RegisterRatePopupScene();

}  // namespace bf
