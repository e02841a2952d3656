#include "services/audio/particle_sound.h"

#include <algorithm>

#include "platform/runtime/random.h"
#include "services/audio/audio_manager.h"

namespace bf {
namespace {
// A zero interval would never add up to the duration; a frame or so is the shortest wait.
constexpr float kShortestInterval = 0.02f;
}  // namespace

void ParticleSound::Awake() {
    if (!ps) ps = GetComponent<ParticleSystem>();
}

void ParticleSound::OnEnable() { m_Routine = CoPlaySounds(); }

Routine ParticleSound::CoPlaySounds() {
    while (timePlayed < duration) {
        float wait = Random::Range(std::min(intervalMin, intervalMax), std::max(intervalMin, intervalMax));
        if (!(wait >= kShortestInterval)) wait = kShortestInterval;  // also catches a NaN setting
        co_await WaitForSeconds(wait);
        PlaySound();
        timePlayed += wait;
    }
}

void ParticleSound::PlaySound() {
    if (ParticleSystem* effect = ps.Get()) effect->Play();
    if (!sounds.empty()) AudioManager::Instance()->PlaySfx(sounds, volumeScale);
}

}  // namespace bf
