// "Gallery": a developer screen that shows every widget and the world drawing features on one
// screen, so a change to the presentation layer can be looked at (and measured) in one place.
#pragma once

#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/sprite_renderer.h"
#include "platform/screens/screen_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace bf {

class GalleryController : public ScreenController {
public:
    Ref<Label> tapCountText, sliderValueText, toggleText, progressText;
    Ref<Slider> slider;
    Ref<Toggle> toggle;
    Ref<ProgressBar> progress;
    Ref<TextInput> input;
    // The world part: its camera, the picture behind everything and the stage it sits on.
    Ref<Camera> camera;
    Ref<Canvas> canvas;
    Ref<SpriteRenderer> background;
    Ref<GameObject> stage;
    Ref<SpriteRenderer> tinted;  // its tint breathes, to show colour changes cost nothing
    int taps = 0;

    std::string SceneName() const override { return "Gallery"; }
    void OnActive(const std::any& data) override;
    void OnKeyBack() override;

    void OnTap();
    void OnSlider(float value);
    void OnToggle(bool on);
    // Keeps one world unit at a fixed number of canvas units, so the stage stays under its
    // captions whatever the screen shape.
    void FitWorld();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    float m_Time = 0;
};

void RegisterGalleryScreen();

}  // namespace bf
