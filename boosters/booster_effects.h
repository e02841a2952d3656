// The bar's pooled effects: the energy ball, the sparks round a slot that has just been given a
// booster, the blast where a bomb or a thunder lands, and the thunder's strike along its row and
// column.
#pragma once

#include "platform/render/sprite_renderer.h"

namespace bf {

inline constexpr const char* kEnergyFlyPrefab = "EnergyFlyToBooster";
inline constexpr const char* kBoosterRewardFxPrefab = "BoosterRewardFx";
inline constexpr const char* kBoosterExplosionFxPrefab = "BoosterExplosionFx";
inline constexpr const char* kThunderStrikeFxPrefab = "ThunderStrikeFx";

// Two bolts from the target cell out along its row and column, cut at the board's edges; they
// fade and go back to the pool. They grow at a steady pace of their own: the clear has none (a
// wave that hits nothing passes at once, one that hits waits 0.1 s).
class ThunderStrike : public Component {
public:
    static constexpr float kCellsPerSecond = 45;
    static constexpr float kHold = 0.35f, kFade = 0.35f;
    Ref<SpriteRenderer> row, column;

    // The target's world centre, the board's world rectangle and one cell's size.
    void Strike(Vector2 target, Rect board, float cell);

protected:
    void Update() override;

private:
    Vector2 m_Target;
    Rect m_Board;
    float m_Cell = 1, m_Age = 0;
};

void RegisterBoosterPrefabs();

}  // namespace bf
