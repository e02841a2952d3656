/*
 * Runs gradients, particle systems, trails, animation clips and text layout through real frames
 * and compares the results with values worked out by hand. The tests that advance time build a
 * Runtime first, then create objects, and move the clock with Step or Advance. Components whose
 * settings must be in place when they are enabled go on an inactive object, which is activated
 * once the fields are filled in. The layout tests work without a Runtime and are skipped when no
 * font can be loaded.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/render/animation.h"
#include "platform/render/effects.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text.h"

namespace bf {
namespace {

TEST(Gradient, BlendsKeysInAnyOrder) {
    Gradient g;
    // The later key comes first on purpose: blending has to go by key time, not list order.
    // Halfway between red at 0 and blue at 1 is (0.5, 0, 0.5).
    g.colorKeys = {{Color::Hex(0x0000ff), 1}, {Color::Hex(0xff0000), 0}};
    // Alpha runs on its own keys, from 1 at time 0 to 0 at time 0.5, so it reads 0.5 at 0.25 while
    // the colour is only a quarter of the way.
    g.alphaKeys = {{1, 0}, {0, 0.5f}};
    const Color mid = g.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.a, 0, 1e-5f);
    EXPECT_NEAR(g.Evaluate(0.25f).a, 0.5f, 1e-5f);
    // Times outside the keys take the nearest end key and are not extrapolated: -3 gives the red
    // of time 0, 7 the blue of time 1.
    EXPECT_EQ(g.Evaluate(-3), (Color{1, 0, 0, 1}));
    EXPECT_EQ(g.Evaluate(7).b, 1);
}

TEST(ParticleSystem, BurstsOnEveryEnableAndDiesOut) {
    Runtime runtime;
    GameObject* o = CreateGameObject("Burst");
    // On an active object the burst would fire as soon as the component is added, before the count
    // and lifetimes below are set.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->burstCount = 12;
    ps->duration = 0.5f;
    ps->startLifetime = {0.3f, 0.4f};
    o->SetActive(true);
    EXPECT_EQ(ps->ParticleCount(), 12u);
    EXPECT_TRUE(ps->IsPlaying());
    // 0.45 s is past the longest lifetime of 0.4 s but still inside the 0.5 s duration, so the
    // particles are gone before the system itself has ended.
    runtime.Advance(0.45);
    EXPECT_EQ(ps->ParticleCount(), 0u);
    // At 0.55 s the duration is over too, and with no particles left the system no longer counts
    // as alive.
    runtime.Advance(0.1);
    EXPECT_FALSE(ps->IsAlive());
    // Back from the pool: it plays again.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(ps->ParticleCount(), 12u);
    // A paused game freezes it unless it runs on real time.
    Time::SetTimeScale(0);
    // A full second would outlast every particle at normal speed, so an unchanged count of 12
    // shows that their ages follow game time.
    runtime.Advance(1);
    EXPECT_EQ(ps->ParticleCount(), 12u);
    Time::SetTimeScale(1);
}

TEST(ParticleSystem, StreamsAndLoops) {
    Runtime runtime;
    GameObject* o = CreateGameObject("Stream");
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->burstCount = 0;
    ps->emissionRate = 60;
    ps->loop = true;
    ps->duration = 0.2f;
    // Particles that live 10 s cannot expire within this test, so the count depends on emission
    // and the cap alone.
    ps->startLifetime = {10, 10};
    ps->maxParticles = 50;
    o->SetActive(true);
    runtime.Advance(0.5);
    // 60 per second for 0.5 s gives 30; the margin of 2 allows for fractions of a particle carried
    // between frames. The 0.2 s duration has passed twice by now, so still playing is the work of
    // the loop flag.
    EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 30, 2);
    EXPECT_TRUE(ps->IsPlaying());
    runtime.Advance(2);
    // 2.5 s of emission would make 150 particles, so the cap of 50 is what holds the count.
    EXPECT_EQ(ps->ParticleCount(), 50u);
    // Passing true also removes the living particles; otherwise their 10 s lifetimes would keep
    // the system alive.
    ps->Stop(true);
    EXPECT_FALSE(ps->IsAlive());
}

TEST(TrailRenderer, KeepsRecentPointsOnly) {
    Runtime runtime;
    GameObject* o = CreateGameObject("Ball");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    for (int i = 0; i < 30; ++i) {
        // The object moves in every frame, so each step has a new position for the trail to
        // record.
        o->transform.localPosition.x += 0.1f;
        runtime.Step(1 / 60.f);
    }
    // The loop covers 0.5 s, but only the last 0.25 s is kept: 15 steps of 1/60 s, which is 16
    // points counting both ends.
    EXPECT_NEAR(static_cast<double>(trail->PointCount()), 16, 1);
    // With no new points coming in, the old ones must still age out: 0.5 s is twice the trail
    // time.
    trail->emitting = false;
    runtime.Advance(0.5);
    EXPECT_EQ(trail->PointCount(), 0u);
}

TEST(AnimationPlayer, PlaysSamplesLoopsAndFinishes) {
    Runtime runtime;
    GameObject* o = CreateGameObject("Hand");
    // Enabling the player starts its first clip, so the clips have to be in the list before the
    // object is activated.
    o->SetActive(false);
    GameObject* child = CreateGameObject("Glow", o);
    auto* sr = child->AddComponent<SpriteRenderer>();
    auto* player = o->AddComponent<AnimationPlayer>();
    AnimationClip tap;
    tap.name = "Tap";
    // The scale track drives the player's own object, while alpha and sprites drive the child
    // named Glow. The longest track sets the length of the clip, 0.5 s.
    tap.Scale("", {{0, {1, 1, 1}}, {0.5f, {0.5f, 0.5f, 1}}}).Alpha("Glow", {{0, 0}, {0.5f, 1}}).Sprites("Glow", {{0, Sprite("a.svg")}, {0.25f, Sprite("b.svg")}});
    AnimationClip spin;
    spin.name = "Spin";
    spin.loop = true;
    spin.Rotation("", {{0, 0}, {1, 360}});
    player->clips = {tap, spin};
    std::vector<std::string> finished;
    // The address of the vector identifies the subscriber; the callback logs the name of each clip
    // that ends.
    player->onFinished.Subscribe(&finished, [&](const std::string& n) { finished.push_back(n); });
    o->SetActive(true);  // plays the first clip
    EXPECT_TRUE(player->IsPlaying("Tap"));
    runtime.Advance(0.25);
    // Halfway through the 0.5 s tracks, scale is midway from 1 to 0.5 and alpha midway from 0 to
    // 1. Sprites do not blend: the key at 0.25 has just been reached, so b.svg shows.
    EXPECT_NEAR(o->transform.localScale.x, 0.75f, 1e-3f);
    EXPECT_NEAR(sr->color.a, 0.5f, 1e-3f);
    EXPECT_EQ(sr->sprite.path, "b.svg");
    runtime.Advance(0.5);
    EXPECT_FALSE(player->IsPlaying());
    // The clock overshot the end by 0.25 s, yet the pose rests exactly on the last key, hence the
    // comparison without a tolerance.
    EXPECT_EQ(o->transform.localScale.x, 0.5f);
    EXPECT_EQ(finished, std::vector<std::string>{"Tap"});
    EXPECT_TRUE(player->Play("Spin"));
    runtime.Advance(1.25);
    EXPECT_TRUE(player->IsPlaying("Spin"));
    // 1.25 turns of a one second loop is 450 degrees, which wraps to 90.
    EXPECT_NEAR(o->transform.localRotation, 90, 1);
    EXPECT_FALSE(player->Play("Nope"));
}

TEST(TextLayout, WrapsAlignsAndFallsBack) {
    if (!Text::FontsAvailable()) GTEST_SKIP() << "no fonts installed";
    TextSettings st;
    st.fontSize = 40;
    st.align = TextAlign::Left;
    st.valign = TextVAlign::Top;
    const Vector2 box{300, 400};
    const TextLayout one = Text::Layout("Play again", st, {2000, 400}, 1);
    EXPECT_EQ(one.lineCount, 1);
    const TextLayout wrapped = Text::Layout("Play again and beat your best score", st, box, 1);
    EXPECT_GT(wrapped.lineCount, 1);
    EXPECT_LE(wrapped.size.x, box.x + 0.01f);
    for (const TextItem& item : wrapped.items) EXPECT_GE(item.box.x, 0);
    // Centred lines sit in the middle of the box.
    st.align = TextAlign::Center;
    const TextLayout centred = Text::Layout("Hi", st, box, 1);
    ASSERT_FALSE(centred.items.empty());
    // Item boxes are measured from the left edge of the layout box, so the middle of a 300 wide
    // box is 150.
    EXPECT_NEAR(centred.items[0].box.x + centred.items[0].box.width / 2, 150, 1);
    // Auto size shrinks a long word into a narrow box.
    st.autoSize = true;
    st.minFontSize = 10;
    const TextLayout fitted = Text::Layout("Congratulations", st, {150, 100}, 1);
    EXPECT_LT(fitted.fontSize, 40);
    EXPECT_LE(fitted.size.x, 150.01f);
    // A letter missing from the first face sets the whole text in a face that has every letter,
    // so a word is not drawn in two fonts.
    st.autoSize = false;
    // The face used for a plain letter is the baseline; the mixed text must end up in a different
    // one.
    const int first = Text::Layout("A", st, box, 1).items.at(0).font;
    const TextLayout mixed = Text::Layout("A\u2603", st, box, 1);  // a snowman
    std::set<int> fonts;
    for (const TextItem& item : mixed.items) fonts.insert(item.font);
    EXPECT_EQ(fonts.size(), 1u);
    EXPECT_NE(*fonts.begin(), first);
    // Characters are counted as code points, not bytes: the snowman takes three bytes in UTF-8 but
    // counts once.
    EXPECT_EQ(mixed.characterCount, 2);
}

TEST(TextLayout, VietnameseDoubleMarksGetRoomAboveEveryLine) {
    if (!Text::FontsAvailable()) GTEST_SKIP() << "no fonts installed";
    TextSettings st;
    st.fontSize = 40;
    // Both texts have the same base letters and the same line break, so any extra height comes
    // from the marks.
    const float plain = Text::Layout("Tiep tuc\nchoi", st, {2000, 800}, 1).size.y;
    const float marked = Text::Layout("Ti\u1EBFp t\u1EE5c\nch\u01A1i", st, {2000, 800}, 1).size.y;  // "Tiếp tục\nchơi"
    EXPECT_GT(marked, plain * 1.1f);
}

TEST(TextLayout, JapaneseWrapsBetweenLettersButNotBeforeClosingMarks) {
    if (!Text::FontsAvailable()) GTEST_SKIP() << "no fonts installed";
    TextSettings st;
    st.fontSize = 40;
    st.align = TextAlign::Left;
    // There are no spaces to break at, and a full-width letter is about as wide as the font size,
    // so roughly three fit into 130.
    const std::string text = "\u30B9\u30B3\u30A2\u3092\u30C1\u30A7\u30C3\u30AF\u3057\u3066\u304F\u3060\u3055\u3044\u3002";  // スコアをチェックしてください。
    const Vector2 box{130, 800};
    const TextLayout layout = Text::Layout(text, st, box, 1);
    EXPECT_GT(layout.lineCount, 2);
    EXPECT_LE(layout.size.x, box.x + 0.01f);
    // Small kana and the full stop never begin a line: every line starts with a letter that may.
    for (size_t i = 0; i < layout.items.size(); ++i) {
        const TextItem& item = layout.items[i];
        // An item at the same height as the one before it continues that line; only items that
        // open a line are checked.
        if (i > 0 && item.box.y == layout.items[i - 1].box.y) continue;
        // rfind with position 0 can only match at the very start, so a result of 0 means the item
        // begins with the mark.
        for (const char* mark : {"\u30A7", "\u30C3", "\u3002"}) EXPECT_NE(item.text.rfind(mark, 0), 0u) << item.text;
    }
}

}  // namespace
}  // namespace bf
