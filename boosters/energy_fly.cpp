#include "boosters/energy_fly.h"


#include "core/reference_block.h"
#include "platform/pool/object_pool.h"
#include "platform/tween/tween.h"
#include "platform/runtime/random.h"
#include "profile/user.h"

namespace bf {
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
    const float r = Random::Effects().Value();
    const float time = (1 + r) * flyTime;
    // The flight runs on real time: a slowed or stopped game clock does not hold the ball.
    Tweens::Jump(transform(), destination, 3 + 3 * r, 1, time).SetEase(Ease::Linear).SetUpdate(true).SetOwner(gameObject);
    co_await WaitForSecondsRealtime(time);
    // Often after the turn's save: the energy is saved as it lands.
    User::CollectEnergy(m_BlockColor);
    // The ball goes out quickly, so a line's worth of arrivals does not pile up on the slot; the
    // wait lets its trail fade behind it.
    if (SpriteRenderer* ball = ballSprite.Get()) {
        Ref<SpriteRenderer> ref(ball);
        const Color faded(ball->color.r, ball->color.g, ball->color.b, 0);
        Tweens::ColorTo([ref] { return ref ? ref->color : Color(); },
                        [ref](Color c) {
                            if (ref) ref->color = c;
                        },
                        faded, kBallFade)
            .SetOwner(gameObject);
    }
    co_await WaitForSeconds(waitTrailTime);
    Pool::Despawn(gameObject);
}

}  // namespace bf
