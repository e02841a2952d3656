/*
 * Small components that start one effect, wait or value change on their own object, driven by
 * start, enabling, the frame update or a widget event. Component references left unset are looked
 * up on the same object where the code has a fallback, and a missing one makes the action do
 * nothing.
 */
#include "ui/presentation_helpers.h"

#include <cmath>

#include "platform/pool/object_pool.h"
#include "platform/render/camera.h"

namespace bf {

void DelayAnimation::Start() {
    if (!m_Anim) m_Anim = GetComponent<AnimationPlayer>();
    StartRoutine(Run());
}

Routine DelayAnimation::Run() {
    if (AnimationPlayer* anim = m_Anim.Get()) anim->SetEnabled(false);
    co_await WaitForSeconds(delay);
    // Fetched again because the player may have been destroyed during the wait.
    if (AnimationPlayer* anim = m_Anim.Get()) anim->SetEnabled(true);
}

void DespawnSelf::Start() { Pool::Despawn(gameObject, waitTime); }

void ParticleDespawnOnFinish::Start() { Effect(); }

ParticleSystem* ParticleDespawnOnFinish::Effect() {
    // Looked up on first use and kept, so Start and OnEnable may call this in either order.
    if (!m_ParticleSystem) m_ParticleSystem = GetComponent<ParticleSystem>();
    return m_ParticleSystem.Get();
}

void ParticleDespawnOnFinish::OnEnable() { StartRoutine(PlayThenDespawn()); }

// Owned by this component, so a copy given back early stops its old countdown.
Routine ParticleDespawnOnFinish::PlayThenDespawn() {
    ParticleSystem* effect = Effect();
    if (!effect) co_return;
    if (!effect->IsPlaying()) effect->Play();
    co_await WaitForSeconds(effect->duration);
    Pool::Despawn(gameObject);
}

void AutoRotate::Update() {
    const float length = std::sqrt(axisRotate.x * axisRotate.x + axisRotate.y * axisRotate.y + axisRotate.z * axisRotate.z);
    // A zero axis has no direction, and the division below would fail.
    if (length <= 0) return;
    // Axis (0, 3, 4) has length 5, so at -10 degrees per second a 0.5 s frame turns by -10 * 0.5 *
    // 4 / 5 = -4 degrees.
    float turn = rotateSpeed * Time::DeltaTime() * axisRotate.z / length;
    if (relativeSpace == Space::World) {
        const Vector3 s = transform().LossyScale();
        // Negative only when exactly one of x and y is mirrored; two mirrored axes keep the
        // turning direction.
        if (s.x * s.y < 0) turn = -turn;
    }
    transform().localRotation += turn;
}

void WorldCanvasEvent::Start() {
    if (!m_Canvas) m_Canvas = GetComponent<Canvas>();
    if (Canvas* canvas = m_Canvas.Get()) canvas->eventCamera = Camera::main;
}

void SliderChangeColorGradient::SetColor(float value) {
    if (Image* target = image.Get()) target->color = gradient.Evaluate(value);
}

void TapToggleSlider::OnTap() {
    Slider* slider = m_Slider.Get();
    if (!slider) return;
    // The cast drops the fraction, so 0.7 counts as 0 and goes to 1, while 1 goes to 0.
    slider->SetValue(static_cast<int>(slider->value) != 0 ? 0.f : 1.f);
}

}  // namespace bf
