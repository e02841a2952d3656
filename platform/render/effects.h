// World effects: a particle system (bursts and streams of small sprites) and a trail (a fading
// ribbon behind a moving object).
#pragma once

#include <deque>
#include <random>
#include <vector>

#include "platform/render/gradient.h"
#include "platform/render/renderer2d.h"
#include "platform/render/sprite.h"

namespace bf {

struct FloatRange {
    float min = 0, max = 0;
};

class ParticleSystem : public Renderer2D {
public:
    Sprite sprite;
    float duration = 1;             // the effect's main duration, seconds
    bool loop = false;
    bool playOnEnable = true;       // replays every time a pooled copy comes back
    int burstCount = 20;            // emitted at the start of each cycle
    float emissionRate = 0;         // per second over the duration
    int maxParticles = 500;
    FloatRange startLifetime{0.5f, 1.0f};
    FloatRange startSpeed{1, 3};
    FloatRange startSize{0.15f, 0.3f};  // world units
    FloatRange startRotation{0, 360};
    FloatRange angularVelocity{0, 0};   // degrees per second
    Vector2 direction{0, 1};
    float spreadAngle = 360;        // cone around `direction`, degrees
    float emitRadius = 0;           // particles start inside this disc
    Vector2 gravity{0, -4};         // world units per second squared
    float drag = 0;                 // velocity lost per second (fraction)
    Color startColor = Color::White();
    bool useColorOverLifetime = false;
    Gradient colorOverLifetime;     // multiplies startColor
    bool fadeOut = true;            // alpha to 0 over the life
    float endScale = 0.2f;          // size multiplier at the end of the life
    bool additive = true;
    bool useRealTime = false;
    unsigned seed = 0;              // 0 = a different pattern each play
    bool flash = false;             // lights up an area at once: left out with reduced motion

    void Play();
    void Stop(bool clear = false);
    void Clear() { m_Particles.clear(); }
    void Emit(int count);
    bool IsPlaying() const { return m_Playing; }
    // Playing, or particles still alive.
    bool IsAlive() const { return m_Playing || !m_Particles.empty(); }
    size_t ParticleCount() const { return m_Particles.size(); }

    void Draw(const Camera& camera) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        Vector2 pos, vel;
        float age = 0, life = 1, size = 0.2f, rotation = 0, spin = 0;
    };
    float Pick(FloatRange r);
    std::vector<Particle> m_Particles;
    std::minstd_rand m_Rng{12345};
    bool m_Playing = false;
    float m_Time = 0, m_EmitDebt = 0;
};

class TrailRenderer : public Renderer2D {
public:
    float time = 0.5f;              // seconds a point lives
    float startWidth = 0.2f, endWidth = 0;  // world units at the head and the tail
    Gradient colorGradient;         // 0 = head (newest), 1 = tail
    float minVertexDistance = 0.05f;
    bool emitting = true;
    bool additive = false;
    Sprite texture;                 // optional, stretched along the ribbon

    void Clear() { m_Points.clear(); }
    size_t PointCount() const { return m_Points.size(); }
    void Draw(const Camera& camera) override;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Point {
        Vector2 pos;
        double born;
    };
    std::deque<Point> m_Points;
};

}  // namespace bf
