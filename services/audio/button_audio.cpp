/*
 * Plays the tap sound on each click of the button on the same object, subscribing in Start() and
 * letting go in OnDestroy().
 */
#include "services/audio/button_audio.h"

#include "services/audio/audio_manager.h"

namespace bf {

void ButtonAudio::Start() {
    m_Button = GetComponent<Button>();
    if (Button* button = m_Button.Get()) button->onClick.Subscribe(this, &ButtonAudio::Play);
}

void ButtonAudio::OnDestroy() {
    if (Button* button = m_Button.Get()) button->onClick.UnsubscribeAll(this);
}

void ButtonAudio::Play() {
    if (AudioManager::instance) AudioManager::instance->PlayButtonTapSfx();
}

}  // namespace bf
