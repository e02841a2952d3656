// Reduced motion changes only the picture: no flash, no camera shake, bursts of a few short
// sparks and a quicker sweep, while the turn counts exactly as it does with full motion (the
// board, the score, the boosters' cooldowns and the time bombs' counts).
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/motion.h"
#include "profile/game_save.h"
#include "profile/player_preferences.h"
#include "tests/support/game_fixture.h"
#include "ui/camera_screen_resolution.h"

namespace bf {
namespace {

class ReducedMotionTest : public test::GameScreenTest {
protected:
    void TearDown() override {
        Motion::SetReduced(false);
        GameScreenTest::TearDown();
    }
};

TEST_F(ReducedMotionTest, TheTurnCountsTheSameAndOnlyThePictureIsQuieter) {
    struct Result {
        double sweep = 0;
        std::string board;
        int score = 0, cooldown = 0, bombTurns = 0;
        size_t mostParticles = 0;
        int flashes = 0;
    };
    auto play = [&](bool reduced) {
        Preferences::Change([reduced](PlayerPreferences& p) { p.reduced_motion = reduced; });
        OpenGame();
        // Row 9 short of its first cell, a red time bomb in it, the bomb booster cooling down.
        Board(test::Map(test::Row(9, {0}), {{{5, 9}, "31"}, {{5, 2}, "31"}}));
        controller->CurrentSave()->SetCooldown(11, 3);
        const int bombBefore = Cell(5, 2).time;
        Deal({1});
        Drag(0, 0, 9);
        Result r;
        // The sweep runs from the drop until the turn ends; the effects are looked at meanwhile.
        const double start = Time::RealTime();
        while (Waiting() && Time::RealTime() - start < 5) {
            std::vector<ParticleSystem*> effects;
            for (const auto& root : runtime.Roots()) root->GetComponentsInChildren(effects);
            for (ParticleSystem* ps : effects) {
                r.mostParticles = std::max(r.mostParticles, ps->ParticleCount());
                r.flashes += ps->flash && ps->IsAlive();
            }
            Run(R"({"advance": 0.01})");
        }
        r.sweep = Time::RealTime() - start;
        Run(R"({"advance": 1})");
        r.board = ToJson(controller->CurrentSave()->board);
        r.score = controller->Score();
        r.cooldown = controller->CurrentSave()->GetCooldown(11);
        r.bombTurns = bombBefore - Cell(5, 2).time;
        // A time bomb's blast (or a bomb booster's) would shake the camera.
        auto* fit = Camera::main->GetComponent<CameraScreenResolution>();
        fit->ShakeCam({0.2f, 0.2f, 0});
        EXPECT_EQ(fit->camState == CamState::shaking, !reduced);
        return r;
    };
    const Result full = play(false), calm = play(true);
    EXPECT_EQ(calm.board, full.board);
    EXPECT_EQ(calm.score, full.score);
    EXPECT_EQ(full.cooldown, 2);
    EXPECT_EQ(calm.cooldown, full.cooldown);
    EXPECT_EQ(full.bombTurns, 1);
    EXPECT_EQ(calm.bombTurns, full.bombTurns);
    EXPECT_EQ(calm.flashes, 0);
    EXPECT_GT(full.mostParticles, static_cast<size_t>(Motion::kReducedBurst));
    EXPECT_LE(calm.mostParticles, static_cast<size_t>(Motion::kReducedBurst));
    EXPECT_LT(calm.sweep, full.sweep);
}

TEST(ReducedMotionEffects, FlashesAndStreamsStayOutAndBurstsAreShort) {
    Runtime runtime;
    Motion::SetReduced(true);
    GameObject* obj = CreateGameObject("Effect");
    auto* burst = obj->AddComponent<ParticleSystem>();
    burst->burstCount = 30;
    burst->startLifetime = {1, 2};
    burst->Play();
    EXPECT_EQ(burst->ParticleCount(), static_cast<size_t>(Motion::kReducedBurst));
    runtime.Step(Motion::kReducedLife + 0.05f);
    EXPECT_EQ(burst->ParticleCount(), 0u);
    for (auto kind : {&ParticleSystem::flash, &ParticleSystem::loop}) {
        auto* other = obj->AddComponent<ParticleSystem>();
        other->*kind = true;
        other->Play();
        EXPECT_FALSE(other->IsAlive());
    }
    Motion::SetReduced(false);
    burst->Play();
    EXPECT_EQ(burst->ParticleCount(), 30u);
}

}  // namespace
}  // namespace bf
