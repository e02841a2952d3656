// The ball of colour energy a broken block sends to its booster slot: it jumps there on real
// time, counts one block of its colour on arrival, then fades with its trail and goes back to
// the pool.
#pragma once

#include "base/const.h"
#include "platform/render/effects.h"
#include "platform/render/sprite_renderer.h"

namespace bf {

class EnergyFlyToBooster : public Component {
public:
    static constexpr float flyTime = 0.65f;
    static constexpr float waitTrailTime = 2.0f;
    static constexpr float kBallFade = 0.3f;
    Ref<SpriteRenderer> ballSprite;
    Ref<TrailRenderer> m_Trail;
    BlockColor m_BlockColor = BlockColor::Unset;

    void Fly(BlockColor blockColor, Vector3 destination);

private:
    Routine CoFly(Vector3 destination);
};

}  // namespace bf
