#include "boosters/energy_fly.h"

#include <random>

#include "core/reference_block.h"
#include "platform/pool/object_pool.h"
#include "platform/tween/tween.h"
#include "profile/user.h"
#include "ui/presentation_helpers.h"

namespace bf {
namespace {

// The flights' own random source, so that effects never move the game's draws.
float EffectRandom() {
    static std::minstd_rand engine(20261224);
    return std::uniform_real_distribution<float>(0.f, 1.f)(engine);
}

ParticleSystem* AddBurst(GameObject& root, const char* sprite, int count, FloatRange speed, FloatRange size, float life) {
    auto* ps = root.AddComponent<ParticleSystem>();
    ps->sprite = Sprite(sprite);
    ps->SetSortingLayer("Effects");
    ps->burstCount = count;
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->startLifetime = {life * 0.6f, life};
    ps->duration = life;
    ps->angularVelocity = {-240, 240};
    ps->gravity = {0, 0};
    ps->drag = 2;
    ps->useRealTime = true;
    return ps;
}

}  // namespace

void EnergyFlyToBooster::Fly(BlockColor blockColor, Vector3 destination) {
    m_BlockColor = blockColor;
    const auto [head, tail] = ReferenceBlock::Instance().GetGradient(blockColor);
    if (TrailRenderer* trail = m_Trail.Get()) {
        trail->Clear();
        trail->colorGradient = Gradient(head, tail);
    }
    if (SpriteRenderer* ball = ballSprite.Get()) ball->color = Color(head.r, head.g, head.b, 1);
    StartRoutine(CoFly(destination));
}

Routine EnergyFlyToBooster::CoFly(Vector3 destination) {
    const float r = EffectRandom();
    const float time = (1 + r) * flyTime;
    // The flight runs on real time: a slowed or stopped game clock does not hold the ball.
    Tweens::Jump(transform(), destination, 3 + 3 * r, 1, time).SetEase(Ease::Linear).SetUpdate(true).SetOwner(gameObject);
    co_await WaitForSecondsRealtime(time);
    User::data().CollectColorBlock(m_BlockColor, 1);
    if (SpriteRenderer* ball = ballSprite.Get()) {
        Ref<SpriteRenderer> ref(ball);
        const Color faded(ball->color.r, ball->color.g, ball->color.b, 0);
        Tweens::ColorTo([ref] { return ref ? ref->color : Color(); },
                        [ref](Color c) {
                            if (ref) ref->color = c;
                        },
                        faded, waitTrailTime)
            .SetOwner(gameObject);
    }
    co_await WaitForSeconds(waitTrailTime);
    Pool::Despawn(gameObject);
}

void RegisterBoosterPrefabs() {
    Prefabs::Register(Prefab{kEnergyFlyPrefab, [](GameObject& root) {
                                 auto* fly = root.AddComponent<EnergyFlyToBooster>();
                                 auto* trail = root.AddComponent<TrailRenderer>();
                                 trail->time = 0.35f;
                                 trail->startWidth = 0.22f;
                                 trail->additive = true;
                                 trail->SetSortingLayer("Effects");
                                 fly->m_Trail = trail;
                                 GameObject* ball = CreateGameObject("Ball", &root);
                                 auto* sprite = ball->AddComponent<SpriteRenderer>();
                                 sprite->sprite = Sprite("Sprites/Boosters/energy_ball.svg");
                                 sprite->size = Vector2{0.36f, 0.36f};
                                 sprite->SetSortingLayer("Effects");
                                 sprite->sortingOrder = 2;
                                 fly->ballSprite = sprite;
                             }});
    // Gold sparks round a slot whose bar has just given its booster.
    Prefabs::Register(
        Prefab{kBoosterRewardFxPrefab, [](GameObject& root) {
                   ParticleSystem* ps = AddBurst(root, "Sprites/Effects/spark.svg", 18, {1.2f, 2.6f}, {0.12f, 0.26f}, 0.8f);
                   ps->startColor = Color::Hex(0xffd54a);
                   ps->playOnEnable = false;
               }});
    // The flash and the shards where a bomb or a thunder lands.
    Prefabs::Register(
        Prefab{kBoosterExplosionFxPrefab, [](GameObject& root) {
                   ParticleSystem* flash = AddBurst(root, "Sprites/Effects/particle.svg", 1, {0, 0}, {1.6f, 1.6f}, 0.45f);
                   flash->startColor = Color::Hex(0xfff3b0);
                   flash->endScale = 2.5f;
                   GameObject* shards = CreateGameObject("Shards", &root);
                   ParticleSystem* ps = AddBurst(*shards, "Sprites/Effects/spark.svg", 28, {3, 7}, {0.14f, 0.3f}, 0.7f);
                   ps->startColor = Color::Hex(0xff9a1a);
                   root.AddComponent<ParticleDespawnOnFinish>()->m_ParticleSystem = ps;
               }});
}

}  // namespace bf
