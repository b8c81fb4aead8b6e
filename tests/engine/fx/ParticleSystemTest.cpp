/*
 * Runs ParticleSystem components inside small scenes and checks what they emit, how particles move
 * and age, and when a play ends. Play() emits the burst at once; Scene::Step then moves and ages
 * particles and adds those due from the steady rate. Emitting and playing are separate states:
 * emission ends with the duration, while a play that is left to finish lasts until its last
 * particle has died.
 */
#include <gtest/gtest.h>

#include "engine/fx/FxComponents.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Transform.h"

#ifndef IRONKEEP_FX_TEST_DATA
#error "IRONKEEP_FX_TEST_DATA must name the test data folder"
#endif

namespace ik::test {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterFxComponents(); }

    // The lifetime of 0.5 s is twice the duration of 0.25 s, which leaves a span where emission is
    // over but particles still live. The object is moved before Play so that the burst starts at
    // `at`.
    ParticleSystem& MakeEffect(const Vector3& at = {0.0f, 0.0f, 0.0f}) {
        auto& o = scene.CreateObject("Effect");
        o.transform().SetPosition(at);
        auto& p = o.AddComponent<ParticleSystem>();
        p.burstCount = 5;
        p.startLifetime = 0.5f;
        p.duration = 0.25f;
        p.startSpeed = 2.0f;
        return p;
    }
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) scene.Step(dt);
    }

    Scene scene{"fx"};
};

TEST_F(ParticleSystemTest, PlayEmitsTheBurstWithTheStartValues) {
    auto& p = MakeEffect({1.0f, 2.0f, 3.0f});
    p.startColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    p.startSize = 0.3f;
    EXPECT_FALSE(p.isPlaying());
    p.Play();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_TRUE(p.isEmitting());
    EXPECT_EQ(p.playCount(), 1u);
    ASSERT_EQ(p.particleCount(), 5);
    for (const auto& q : p.particles()) {
        EXPECT_TRUE(Approximately(q.position, Vector3(1.0f, 2.0f, 3.0f))) << "shape radius 0 starts at the object";
        // Only the speed is set by startSpeed; the direction differs from particle to particle.
        EXPECT_NEAR(Magnitude(q.velocity), 2.0f, 1e-4f);
        EXPECT_EQ(q.color, p.startColor);
        EXPECT_FLOAT_EQ(q.size, 0.3f);
        EXPECT_FLOAT_EQ(q.lifetime, 0.5f);
        EXPECT_FLOAT_EQ(q.age, 0.0f);
    }
}

TEST_F(ParticleSystemTest, ParticlesFlyAgeAndDieAndThenThePlayEnds) {
    auto& p = MakeEffect();
    p.Play();
    // Plain `auto` makes a copy here, so the starting velocities survive the steps below, which
    // change the live particles.
    const auto start = p.particles();
    // 0.3 s falls between the end of emission at 0.25 s and the end of life at 0.5 s.
    Step(6, 0.05f);  // 0.3 s
    ASSERT_EQ(p.particleCount(), 5);
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_NEAR(p.particles()[i].age, 0.3f, 1e-5f);
        // The effect sits at the origin and no force acts on it, so a particle's position is just
        // its starting velocity times the time.
        EXPECT_TRUE(Approximately(p.particles()[i].position, start[i].velocity * 0.3f));
    }
    EXPECT_FALSE(p.isEmitting()) << "past its 0.25 s duration";
    EXPECT_TRUE(p.isPlaying()) << "its particles still live";
    Step(4, 0.05f);  // 0.5 s: the lifetime is over
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDown) {
    auto& p = MakeEffect();
    // With no starting speed, gravity is the only cause of movement.
    p.startSpeed = 0.0f;
    p.gravityModifier = 1.0f;
    p.Play();
    Step(10, 0.01f);
    // Semi-implicit Euler: after n steps of dt the drop is g dt^2 n(n+1)/2.
    EXPECT_NEAR(p.particles()[0].position.y, -9.81f * 0.0001f * 55.0f, 1e-5f);
    EXPECT_NEAR(p.particles()[0].velocity.y, -9.81f * 0.1f, 1e-5f);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndClearRemovesParticles) {
    struct Case {
        const char* name;
        bool clear;
        int particlesAfterStop;
    };
    // The case is copied by value, and each gets its own scene, so no particles carry over.
    for (const Case c : {Case{"stop", false, 5}, Case{"stop and clear", true, 0}}) {
        SCOPED_TRACE(c.name);
        Scene s(c.name);
        auto& p = s.CreateObject("e").AddComponent<ParticleSystem>();
        p.burstCount = 5;
        p.rateOverTime = 100.0f;
        p.looping = true;
        p.Play();
        p.Stop(c.clear);
        EXPECT_FALSE(p.isPlaying());
        EXPECT_FALSE(p.isEmitting());
        EXPECT_EQ(p.particleCount(), c.particlesAfterStop);
        // At 100 particles per second this step would add about 10 if the effect were still
        // emitting, and the burst particles are not yet old enough to die.
        s.Step(0.1f);
        EXPECT_EQ(p.particleCount(), c.particlesAfterStop) << "a stopped effect emits no more";
    }
}

TEST_F(ParticleSystemTest, TheSteadyRateEmitsOverTheDurationOrForeverWhenLooping) {
    struct Case {
        const char* name;
        bool looping;
        float rate;
        float seconds;
        std::uint64_t emitted;  // the burst of 2 plus rate × emitting time
    };
    // Each 0.125 s step adds a fraction of a particle that must carry over: at 7.5 per second it
    // is 0.9375, so 8 steps make 7.5 and 7 whole particles come out. Without looping, a rate of 30
    // stops after 1 s although the scene runs for 2.
    const Case cases[] = {
        {"rate over a 1 s play", false, 30.0f, 2.0f, 2 + 30},
        {"looping keeps going", true, 30.0f, 2.0f, 2 + 60},
        {"fractions add up", false, 7.5f, 1.0f, 2 + 7},
        {"no rate, burst only", false, 0.0f, 2.0f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(c.name);
        auto& p = s.CreateObject("e").AddComponent<ParticleSystem>();
        p.burstCount = 2;
        p.duration = 1.0f;
        p.looping = c.looping;
        p.rateOverTime = c.rate;
        p.startLifetime = 0.1f;
        p.Play();
        // 0.125 is exact in binary, so the division gives a whole number and the cast loses
        // nothing: 2 s is 16 frames.
        const int frames = static_cast<int>(c.seconds / 0.125f);
        for (int i = 0; i < frames; ++i) s.Step(0.125f);
        // emittedCount goes on counting after particles die, which they do here after 0.1 s, so it
        // is used instead of the live count.
        EXPECT_EQ(p.emittedCount(), c.emitted);
    }
}

TEST_F(ParticleSystemTest, MaxParticlesCapsTheLiveCount) {
    auto& p = MakeEffect();
    p.maxParticles = 3;
    p.Play();
    // The burst of 5 is cut to the 3 that fit. Particles refused for lack of room do not count as
    // emitted, which is why the total stays at 3 after Emit(10).
    EXPECT_EQ(p.particleCount(), 3);
    p.Emit(10);
    EXPECT_EQ(p.particleCount(), 3);
    EXPECT_EQ(p.emittedCount(), 3u);
}

TEST_F(ParticleSystemTest, PlayingAgainRestartsWithAnotherBurst) {
    auto& p = MakeEffect();
    p.Play();
    Step(6, 0.05f);
    EXPECT_FALSE(p.isEmitting());
    p.Play();
    EXPECT_TRUE(p.isEmitting());
    // Play does not clear: 5 particles are 0.3 s into their 0.5 s life and the new burst adds 5.
    EXPECT_EQ(p.particleCount(), 10);
    EXPECT_EQ(p.playCount(), 2u);
}

TEST_F(ParticleSystemTest, TheSameEffectInTheSamePlaceGivesTheSameParticles) {
    // Carries the same name as the fixture's scene, and the object's name and settings match too,
    // so the two effects differ in nothing but their scene.
    Scene other("fx");
    auto make = [](Scene& s) -> ParticleSystem& {
        auto& p = s.CreateObject("Effect").AddComponent<ParticleSystem>();
        p.shapeRadius = 1.0f;
        p.Play();
        return p;
    };
    auto& a = make(scene);
    auto& b = make(other);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    for (int i = 0; i < a.particleCount(); ++i) {
        // Compared exactly, with no tolerance, since equal set-ups must draw the same random
        // numbers.
        EXPECT_EQ(a.particles()[static_cast<std::size_t>(i)].position,
                  b.particles()[static_cast<std::size_t>(i)].position);
        EXPECT_EQ(a.particles()[static_cast<std::size_t>(i)].velocity,
                  b.particles()[static_cast<std::size_t>(i)].velocity);
    }
    EXPECT_NE(a.particles()[0].velocity, a.particles()[1].velocity) << "directions are random";
    for (const auto& q : a.particles()) EXPECT_LE(Magnitude(q.position), 1.0f + 1e-5f);
}

TEST_F(ParticleSystemTest, SceneFilesSetTheFieldsAndPlayOnAwakeStartsAtLoad) {
    LoadResult r = SceneLoader::LoadScene(std::string(IRONKEEP_FX_TEST_DATA) + "/effects.scene.json", scene);
    ASSERT_TRUE(r.ok()) << r.errors[0];
    auto* upgrade = scene.Find("Upgrade")->GetComponent<ParticleSystem>();
    auto* sparks = scene.Find("Sparks")->GetComponent<ParticleSystem>();
    ASSERT_NE(upgrade, nullptr);
    ASSERT_NE(sparks, nullptr);
    EXPECT_FALSE(upgrade->isPlaying());
    EXPECT_EQ(upgrade->burstCount, 12);
    EXPECT_EQ(upgrade->startColor, Color(1.0f, 0.8f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(upgrade->startLifetime, 0.75f);
    EXPECT_TRUE(sparks->isPlaying());
    // No step has run since loading, so these 4 particles come from the play that loading itself
    // started.
    EXPECT_EQ(sparks->particleCount(), 4);
}

}  // namespace
}  // namespace ik::test
