// Random sounds alongside a particle effect: while enabled, every intervalMin..intervalMax game
// seconds it fires the effect and one of `sounds`, until `duration` seconds have been used up
// over the object's whole life (timePlayed never resets).
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/runtime/object.h"

namespace bf {

// The particle effect fired with each sound; the emitter on the same object implements it.
class ParticleEffect {
public:
    virtual ~ParticleEffect() = default;
    virtual void Play() = 0;
};

class ParticleSound : public Component {
public:
    std::vector<AudioClipPtr> sounds;
    float volumeScale = 1;
    Ref<Component> ps;  // the particle effect; found on the same object when left empty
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
