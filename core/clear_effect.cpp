/*
 * Builds the particle prefab for a block's clear and keeps one for each distinct effect. An
 * instance has a burst of shards, a flash beneath it if the effect asks for a ring, and a
 * component that hands the object back to the pool when the burst has ended.
 */
#include "core/clear_effect.h"

#include <deque>

#include "core/reference_block.h"
#include "platform/pool/object_pool.h"
#include "platform/render/effects.h"
#include "profile/item_catalogue.h"

namespace bf {
namespace {

// Gives the pooled burst back once its particles are gone.
struct ReturnWhenDone : Component {
    Ref<ParticleSystem> burst;
    void Update() override {
        if (burst && !burst->IsAlive()) Pool::Despawn(gameObject);
    }
};

ParticleSystem* AddBurst(GameObject& root, const BlockClearEffect& e, bool ring) {
    GameObject* obj = CreateGameObject(ring ? "Ring" : "Burst", &root);
    auto* ps = obj->AddComponent<ParticleSystem>();
    ps->sprite = Sprite(e.sprite.empty() ? "Sprites/Effects/shard.svg" : e.sprite);
    ps->startColor = ParseHexColor(e.color);
    ps->SetSortingLayer("Effects");
    ps->duration = e.lifetime;
    if (ring) {
        // One soft flash that grows under the pieces.
        ps->sprite = Sprite("Sprites/Effects/particle.svg");
        ps->burstCount = 1;
        ps->startSpeed = {0, 0};
        ps->startSize = {e.size * 3, e.size * 3};
        ps->endScale = 2.2f;
        // The shards last 0.6 to 1 times the lifetime: for a lifetime of 0.5 the flash gets 0.4
        // and the shards 0.3 to 0.5.
        ps->startLifetime = {e.lifetime * 0.8f, e.lifetime * 0.8f};
        ps->gravity = {0, 0};
        ps->sortingOrder = -1;
        ps->flash = true;
    } else {
        ps->burstCount = e.particles;
        ps->startSpeed = {e.speed * 0.5f, e.speed};
        ps->startSize = {e.size * 0.6f, e.size};
        ps->startLifetime = {e.lifetime * 0.6f, e.lifetime};
        ps->angularVelocity = {-360, 360};
        ps->gravity = {0, -6};
    }
    return ps;
}

}  // namespace

const Prefab& ClearEffectPrefab(const BlockClearEffect& effect) {
    // Asked for every cleared block: found by comparing the few effects the catalogue has.
    static std::deque<std::pair<BlockClearEffect, Prefab>> prefabs;
    for (const auto& [known, prefab] : prefabs)
        if (known == effect) return prefab;
    // The effect is captured by value, so the prefab does not depend on the caller's object.
    Prefab prefab{"ClearEffect " + ToJson(effect), [effect](GameObject& root) {
                      auto* done = root.AddComponent<ReturnWhenDone>();
                      if (effect.ring) AddBurst(root, effect, true);
                      done->burst = AddBurst(root, effect, false);
                  }};
    // Adding to the end of a deque leaves its elements in place, so prefab references returned
    // earlier stay valid; a vector could move them.
    return prefabs.emplace_back(effect, std::move(prefab)).second;
}

}  // namespace bf
