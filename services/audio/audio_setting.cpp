/*
 * Ties one slider to the volumes in AudioManager: Start() puts the current volume on the slider
 * and subscribes, and each later move sets the volume and refreshes the icon through ShowLevel().
 */
#include "services/audio/audio_setting.h"

#include "platform/runtime/log.h"
#include "services/audio/audio_manager.h"

namespace bf {

void AudioSetting::Start() {
    if (!m_Slider) m_Slider = GetComponent<Slider>();
    Slider* slider = m_Slider.Get();
    if (!slider) {
        Log::Warning("AudioSetting on {} has no slider", gameObject->name);
        return;
    }
    // Volumes reach the store only when the settings screen saves them.
    if (isControlSfx) {
        // The value is set silently and before subscribing, so opening the screen does not set the
        // volume again. That is why ShowLevel() is called by hand at the end. With both flags on,
        // the slider shows the music volume but drives both.
        slider->SetValueWithoutNotify(AudioManager::SfxVolume());
        slider->onValueChanged.Subscribe(this, &AudioSetting::SetSfxValue);
    }
    if (isControlBgm) {
        slider->SetValueWithoutNotify(AudioManager::BgmVolume());
        slider->onValueChanged.Subscribe(this, &AudioSetting::SetBgmValue);
    }
    ShowLevel(slider->value);
}

void AudioSetting::ShowLevel(float value) {
    // Without a muted sprite the normal icon stays, even at zero.
    if (Image* image = icon.Get()) image->sprite = value <= 0 && iconMuted.Valid() ? iconMuted : iconOn;
}

bool AudioSetting::ShowsMuted() const {
    const Image* image = icon.Get();
    return image && iconMuted.Valid() && image->sprite.path == iconMuted.path;
}

void AudioSetting::OnDestroy() {
    if (Slider* slider = m_Slider.Get()) slider->onValueChanged.UnsubscribeAll(this);
}

void AudioSetting::SetSfxValue(float value) {
    AudioManager::SetSfxVolume(value);
    ShowLevel(value);
}

void AudioSetting::SetBgmValue(float value) {
    AudioManager::SetBgmVolume(value);
    ShowLevel(value);
}

}  // namespace bf
