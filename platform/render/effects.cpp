/*
 * Simulates and draws two effects whose elements are stored in world space, so what has been
 * emitted stays behind when its object moves on. For particles, Play seeds the generator and
 * resets the cycle, Emit creates them, Update emits more and then moves, ages and removes them,
 * and Draw derives colour and size from each one's age. Stop without clearing ends emission while
 * live particles finish. The trail keeps timed points, newest first: LateUpdate expires and adds
 * them, and Draw turns them into a ribbon that thins and recolours with age.
 */
#include "platform/render/effects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/draw2d.h"
#include "platform/render/motion.h"
#include "platform/render/sprite_renderer.h"
#include "platform/runtime/random.h"

namespace bf {

// ---- ParticleSystem -------------------------------------------------------------------------

float ParticleSystem::Pick(FloatRange r) {
    // An empty or inverted range gives its minimum and draws no random number, so giving a fixed
    // range some width shifts all later picks for the same seed.
    if (r.max <= r.min) return r.min;
    return std::uniform_real_distribution<float>(r.min, r.max)(m_Rng);
}

void ParticleSystem::OnEnable() {
    Renderer2D::OnEnable();
    if (playOnEnable) Play();
}

void ParticleSystem::Play() {
    // An unseeded play takes a fresh pattern from the presentation's own source, so a replayed
    // run draws the same sparks (and its screenshots match) without moving the game's draws.
    m_Rng.seed(seed != 0 ? seed : static_cast<unsigned>(Random::Effects().Range(1, std::numeric_limits<int>::max())));
    m_Particles.clear();
    m_Time = 0;
    // The leftover fraction must go too, or a replay with the same seed could emit on different
    // frames.
    m_EmitDebt = 0;
    // Less motion: no flash and no stream; a burst keeps a few short-lived sparks.
    const bool reduced = Motion::Reduced();
    if (reduced && (flash || loop || emissionRate > 0)) {
        m_Playing = false;
        return;
    }
    m_Playing = true;
    Emit(reduced ? std::min(burstCount, Motion::kReducedBurst) : burstCount);
}

void ParticleSystem::Stop(bool clear) {
    m_Playing = false;
    if (clear) m_Particles.clear();
}

void ParticleSystem::Emit(int count) {
    const Vector2 origin = transform().Position().xy();
    const float baseAngle = std::atan2(direction.y, direction.x);
    // The larger axis scales spread radius, speed and size alike, so a mirrored or unevenly scaled
    // object still gives positive, uniform values.
    const float scale = std::max(std::fabs(transform().LossyScale().x), std::fabs(transform().LossyScale().y));
    for (int i = 0; i < count && static_cast<int>(m_Particles.size()) < maxParticles; ++i) {
        Particle p;
        // The cone is centred on the direction: 60 degrees picks from -30 to +30 around it.
        const float spread = std::clamp(spreadAngle, 0.f, 360.f) * kDegToRad;
        const float a = baseAngle + Pick({-spread / 2, spread / 2});
        const Vector2 dir{std::cos(a), std::sin(a)};
        p.pos = origin;
        if (emitRadius > 0) {
            // The square root spreads particles evenly over the disc's area; a plain 0..1 pick
            // would crowd them at the centre.
            const float r = emitRadius * std::sqrt(Pick({0, 1})) * scale, t = Pick({0, 6.2831853f});
            p.pos = origin + Vector2{std::cos(t) * r, std::sin(t) * r};
        }
        p.vel = dir * (Pick(startSpeed) * scale);
        // The floor keeps life above zero, because Draw divides by it.
        p.life = std::max(0.01f, Pick(startLifetime));
        if (Motion::Reduced()) p.life = std::min(p.life, Motion::kReducedLife);
        p.size = Pick(startSize) * scale;
        p.rotation = Pick(startRotation);
        p.spin = Pick(angularVelocity);
        m_Particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    const float dt = useRealTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (dt <= 0) return;
    if (m_Playing) {
        m_Time += dt;
        if (emissionRate > 0) {
            // Fractions carry over between frames: at 30 per second and 0.02 s a frame, the debt
            // goes 0.6 (none), then 1.2 (one emitted, 0.2 kept).
            m_EmitDebt += emissionRate * dt;
            const int n = static_cast<int>(m_EmitDebt);
            m_EmitDebt -= static_cast<float>(n);
            Emit(n);
        }
        if (m_Time >= duration) {
            if (loop) {
                // The overshoot is kept so cycles don't drift: 1.02 with a duration of 1 restarts
                // at 0.02. The minimum avoids fmod by zero.
                m_Time = std::fmod(m_Time, std::max(duration, 1e-3f));
                Emit(burstCount);
            } else {
                m_Playing = false;
            }
        }
    }
    // Clamped at 0 so that strong drag over a long frame stops a particle instead of reversing it.
    const float keep = std::clamp(1 - drag * dt, 0.f, 1.f);
    for (Particle& p : m_Particles) {
        p.age += dt;
        p.vel = (p.vel + gravity * dt) * keep;
        p.pos = p.pos + p.vel * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(m_Particles, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleSystem::Draw(const Camera& camera) {
    if (m_Particles.empty() || !sprite.Valid()) return;
    const Affine2D w2s = WorldToScreen(camera);
    for (const Particle& p : m_Particles) {
        const float t = std::clamp(p.age / p.life, 0.f, 1.f);
        Color c = startColor;
        if (useColorOverLifetime) {
            const Color g = colorOverLifetime.Evaluate(t);
            c = {c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a};
        }
        if (fadeOut) c.a *= 1 - t;
        // Size runs linearly from 1 to endScale: 0.3 with endScale 0.2 is 0.18 at half life.
        const float size = p.size * (1 + (endScale - 1) * t);
        if (size <= 0 || c.a <= 0.002f) continue;
        const float r = p.rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
        // Turns and scales a unit square about its centre, then moves it to the particle; the
        // camera map applies last.
        const Affine2D local{cs * size, sn * size, -sn * size, cs * size, p.pos.x, p.pos.y};
        Draw2D::Sprite(sprite, w2s * local, {-0.5f, -0.5f, 1, 1},
                       DrawStyle{c, additive ? BlendMode::Additive : BlendMode::Alpha});
    }
}

// ---- TrailRenderer --------------------------------------------------------------------------

void TrailRenderer::OnEnable() {
    Renderer2D::OnEnable();
    m_Points.clear();  // a pooled copy does not drag a line from where it was last
}

void TrailRenderer::LateUpdate() {
    // The oldest point is at the back, so expiry stops at the first one young enough. It runs even
    // when not emitting, letting the tail fade out.
    const double now = Time::Now();
    while (!m_Points.empty() && now - m_Points.back().born > time) m_Points.pop_back();
    if (!emitting) return;
    const Vector2 pos = transform().Position().xy();
    if (m_Points.empty() || Vector2::Distance(m_Points.front().pos, pos) >= minVertexDistance) m_Points.push_front({pos, now});
    else m_Points.front() = {pos, now};  // the head follows the object between vertices
}

void TrailRenderer::Draw(const Camera& camera) {
    if (m_Points.size() < 2) return;
    const Affine2D w2s = WorldToScreen(camera);
    const float ppu = camera.PixelsPerUnit();
    const double now = Time::Now();
    std::vector<Vector2> pts;
    std::vector<float> widths;
    std::vector<Color> colors;
    pts.reserve(m_Points.size());
    for (const Point& p : m_Points) {
        // Age as a fraction of the lifetime, 0 at birth; a lifetime of zero or less counts as
        // fully aged and avoids the division.
        const float t = time > 0 ? std::clamp(static_cast<float>((now - p.born) / time), 0.f, 1.f) : 1.f;
        pts.push_back(w2s.Apply(p.pos));
        widths.push_back((startWidth + (endWidth - startWidth) * t) * ppu);
        colors.push_back(colorGradient.Evaluate(t));
    }
    Draw2D::Ribbon(pts, widths, colors, additive ? BlendMode::Additive : BlendMode::Alpha, texture.Valid() ? &texture : nullptr);
}

}  // namespace bf
