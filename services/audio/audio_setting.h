// Binds a settings slider to the music or effects volume, and shows a muted icon at zero.
#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

namespace bf {

class AudioSetting : public Component {
public:
    Ref<Slider> m_Slider;  // the slider on the same object when left empty
    bool isControlSfx = false;
    bool isControlBgm = false;
    // The row's icon: `iconOn` while the volume is above zero, `iconMuted` at zero (optional).
    Ref<Image> icon;
    Sprite iconOn, iconMuted;

    void SetSfxValue(float value);
    // Heard at once in the music playing.
    void SetBgmValue(float value);
    bool ShowsMuted() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowLevel(float value);
};

}  // namespace bf
