/*
 * Builds the boosters' visual effects in code and animates the thunder's bolts. The registered
 * builders assemble each effect from particle systems, sprites and trails, with two helpers
 * supplying the settings that the bursts and the beams share. A strike works differently from the
 * bursts: Strike stores the target, board and cell size and restarts the clock, then Update
 * redraws both beams from that state on each call. Once the beams have faded out, Update hands the
 * object back to the pool, so Strike has to be called again after each spawn.
 */
#include "boosters/booster_effects.h"

#include <algorithm>

#include "boosters/energy_fly.h"
#include "platform/pool/object_pool.h"
#include "platform/render/effects.h"
#include "ui/presentation_helpers.h"

namespace bf {
namespace {

// Gives each particle a lifetime between 60% and 100% of `life`, so a life of 0.75 yields 0.45 to
// 0.75 seconds and the burst thins out instead of vanishing at once. The system is returned so
// that the builder can set what differs, such as colour, order and start behaviour.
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

// Each beam gets a child object of its own, so the column can be turned by 90 degrees without
// turning the row.
SpriteRenderer* AddBeam(GameObject& root, const char* name, float rotation) {
    GameObject* obj = CreateGameObject(name, &root);
    obj->transform.localRotation = rotation;
    auto* beam = obj->AddComponent<SpriteRenderer>();
    beam->sprite = Sprite("Sprites/Boosters/thunder_beam.svg");
    beam->additive = true;
    beam->SetSortingLayer("Effects");
    beam->sortingOrder = 3;
    return beam;
}

}  // namespace

void ThunderStrike::Strike(Vector2 target, Rect board, float cell) {
    m_Target = target;
    m_Board = board;
    m_Cell = cell;
    // A pooled strike still holds the age of its last use; without the reset it would start
    // already faded.
    m_Age = 0;
    // Draws at once, so the beams do not show the size and place of an earlier strike until the
    // next frame.
    Update();
}

void ThunderStrike::Update() {
    SpriteRenderer* h = row.Get();
    SpriteRenderer* v = column.Get();
    if (!h || !v) return;
    // The half cell makes the beam fill the target cell at age 0. At age 0.1 it reaches 0.5 + 4.5
    // = 5 cells to each side.
    const float reach = m_Cell * (0.5f + kCellsPerSecond * m_Age);
    // Full strength up to 0.35 s, half at 0.525 s and zero from 0.7 s on.
    const float alpha = std::clamp(1 - (m_Age - kHold) / kFade, 0.f, 1.f);
    const float thickness = m_Cell * 0.9f;
    // Each bolt spans the part of its line the walkers have reached, inside the board.
    const float left = std::max(m_Board.x, m_Target.x - reach), right = std::min(m_Board.x + m_Board.width, m_Target.x + reach);
    const float bottom = std::max(m_Board.y, m_Target.y - reach), top = std::min(m_Board.y + m_Board.height, m_Target.y + reach);
    // The floor of 0.01 keeps the length above zero even if the clipped span is empty.
    h->size = Vector2{std::max(0.01f, right - left), thickness};
    // Clipping can make the two arms unequal, so the beam is centred on its span and not on the
    // target. On a board from 0 to 8, with the target at 0.5 and a reach of 5, it runs from 0 to
    // 5.5 and is centred at 2.75.
    h->transform().SetPosition({(left + right) / 2, m_Target.y, 0});
    // The length goes in x here as well, because the column's object is turned by 90 degrees.
    v->size = Vector2{std::max(0.01f, top - bottom), thickness};
    v->transform().SetPosition({m_Target.x, (bottom + top) / 2, 0});
    h->color.a = v->color.a = alpha;
    m_Age += Time::DeltaTime();
    if (alpha <= 0) Pool::Despawn(gameObject);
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
                   ParticleSystem* ps = AddBurst(root, "Sprites/Effects/spark.svg", 26, {2, 4.5f}, {0.18f, 0.34f}, 0.75f);
                   ps->startColor = Color::Hex(0xffd54a);
                   // Neither part starts on being enabled; both wait for an explicit Play call,
                   // which lets the object be kept and fired again.
                   ps->playOnEnable = false;
                   ps->sortingOrder = 6;
                   GameObject* flash = CreateGameObject("Flash", &root);
                   ParticleSystem* ring = AddBurst(*flash, "Sprites/Effects/particle.svg", 1, {0, 0}, {1.1f, 1.1f}, 0.45f);
                   ring->startColor = Color::Hex(0xfff3b0);
                   ring->endScale = 2.2f;
                   ring->flash = true;
                   ring->playOnEnable = false;
                   ring->sortingOrder = 5;
               }});
    Prefabs::Register(Prefab{kThunderStrikeFxPrefab, [](GameObject& root) {
                                 auto* strike = root.AddComponent<ThunderStrike>();
                                 strike->row = AddBeam(root, "Row", 0);
                                 strike->column = AddBeam(root, "Column", 90);
                             }});
    // The flash and the shards where a bomb or a thunder lands.
    Prefabs::Register(
        Prefab{kBoosterExplosionFxPrefab, [](GameObject& root) {
                   ParticleSystem* flash = AddBurst(root, "Sprites/Effects/particle.svg", 1, {0, 0}, {1.6f, 1.6f}, 0.45f);
                   flash->startColor = Color::Hex(0xfff3b0);
                   flash->endScale = 2.5f;
                   flash->flash = true;
                   GameObject* shards = CreateGameObject("Shards", &root);
                   ParticleSystem* ps = AddBurst(*shards, "Sprites/Effects/spark.svg", 28, {3, 7}, {0.14f, 0.3f}, 0.7f);
                   ps->startColor = Color::Hex(0xff9a1a);
                   // The root's return to the pool follows the shards, which live up to 0.7 s. The
                   // flash lasts 0.45 s at most, so it is over by then.
                   root.AddComponent<ParticleDespawnOnFinish>()->m_ParticleSystem = ps;
               }});
}

}  // namespace bf
