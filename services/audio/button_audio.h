// Gives a button the tap sound.
#pragma once

#include "platform/ui/widgets.h"

namespace bf {

class ButtonAudio : public Component {
public:
    // The tap sound, when the audio manager exists (a button never creates it).
    void Play();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Ref<Button> m_Button;
};

}  // namespace bf
