// Binds a settings slider to the music or effects volume.
#pragma once

#include "platform/ui/widgets.h"

namespace bf {

class AudioSetting : public Component {
public:
    Ref<Slider> m_Slider;  // the slider on the same object when left empty
    bool isControlSfx = false;
    bool isControlBgm = false;

    void SetSfxValue(float value);
    // Heard at once in the music playing.
    void SetBgmValue(float value);

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace bf
