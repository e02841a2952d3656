// Random sounds alongside a particle effect: while enabled, every intervalMin..intervalMax game
// seconds it fires the effect and one of `sounds`, until `duration` seconds have been used up
// over the object's whole life (timePlayed never resets).
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/render/effects.h"

namespace bf {

class ParticleSound : public Component {
public:
    std::vector<AudioClipPtr> sounds;
    float volumeScale = 1;
    Ref<ParticleSystem> ps;  // the particle effect; the one on the same object when left empty
    float intervalMin = 1;
    float intervalMax = 1;
    float duration = 5;
    float timePlayed = 0;

    // Fires the effect and one random sound now.
    void PlaySound();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Routine CoPlaySounds();
    Routine m_Routine;
};

}  // namespace bf
