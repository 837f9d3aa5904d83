/*
 * Steps an engine through frames of fixed length and counts the live particles of the emitters in
 * the scene "Lit". The fixture loads that scene afresh for each test, so counts start at zero and
 * follow from frame numbers alone. The tests then disturb the steady flow in turn: by time scale,
 * by switching the object off, by stopping, and by the two limits on live particles.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Quality.h"
#include "tests/engine/render/RenderFixtures.h"

namespace {
using engine::ParticleEmitter;

// Frames of 1/8 s and "Tears" emitting 8 a second for 1 s: one particle a
// frame, each living exactly eight frames; every sum is exact in binary.
class Emitters : public testing::Test {
 protected:
  // The frame length goes into the options before the engine is built from them, hence the lambda
  // in the initializer.
  engine::Engine e{[] {
    auto o = render_test::Options();
    o.frameSeconds = 0.125;
    return o;
  }()};
  // Belongs to the loaded scene, so it must not be used after another scene load.
  ParticleEmitter* tears = nullptr;

  void SetUp() override {
    render_test::AddFixtureResources(e);
    ASSERT_EQ(e.scenes().LoadNow("Lit"), "");
    tears = e.scenes().active().Find("Tears")->GetComponent<ParticleEmitter>();
  }
};

TEST_F(Emitters, CountFollowsRateAndLifetime) {
  struct Step {
    int frames;
    int count;
  } steps[] = {{1, 1}, {3, 4}, {4, 8}, {1, 8}, {20, 8}};
  // The engine is not reset between steps, so the frames add up to 1, 4, 8, 9 and 29. At frame 9
  // the first particle dies as the ninth is born, which holds the count at 8.
  for (const Step& s : steps) {
    e.Frames(s.frames);
    EXPECT_EQ(tears->particleCount(), s.count) << "after " << e.time().frameCount << " frames";
  }
}

TEST_F(Emitters, FrozenAtTimeScaleZero) {
  e.Frames(5);
  const auto before = tears->particles();
  engine::Time::SetTimeScale(0.f);
  e.Frames(30);
  ASSERT_EQ(tears->particleCount(), 5);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(tears->particles()[i].position, before[i].position);
    EXPECT_EQ(tears->particles()[i].age, before[i].age);
  }
  // With time running again a single frame adds one particle, 5 to 6: the 30 frozen frames left no
  // backlog to emit.
  engine::Time::SetTimeScale(1.f);
  e.Frames(1);
  EXPECT_EQ(tears->particleCount(), 6);
}

TEST_F(Emitters, SwitchingTheObjectOffClearsAndOnStartsAfresh) {
  auto* ghost = e.scenes().active().Find("Ghost");
  auto* mist = ghost->GetComponent<ParticleEmitter>();
  e.Frames(4);
  EXPECT_EQ(mist->particleCount(), 0);  // an inactive object emits nothing
  ghost->SetActive(true);
  e.Frames(3);
  EXPECT_EQ(mist->particleCount(), 3);
  ghost->SetActive(false);
  EXPECT_EQ(mist->particleCount(), 0);
  ghost->SetActive(true);
  e.Frames(1);
  EXPECT_EQ(mist->particleCount(), 1);
}

TEST_F(Emitters, StopLetsLiveParticlesRunOut) {
  e.Frames(4);
  tears->Stop();
  e.Frames(4);
  EXPECT_EQ(tears->particleCount(), 4);  // born in frames 1..4, the first dies at frame 9
  // By frame 12 the particle born in frame 4 has also lived its eight frames.
  e.Frames(4);
  EXPECT_EQ(tears->particleCount(), 0);
}

TEST_F(Emitters, QualityBudgetCapsLiveParticles) {
  const int budget = engine::QualitySettings::levels()[0].particleBudget;
  ASSERT_TRUE(engine::QualitySettings::SetLevel(0, false));  // the budget needs no expensive change
  // At 1/8 s a frame this rate gives a full budget of particles each frame, so three frames would
  // make three times the budget, and none is old enough to die. With maxParticles at ten times the
  // budget, only the budget can be what stops them.
  tears->rate = 8.f * static_cast<float>(budget);
  tears->maxParticles = budget * 10;
  e.Frames(3);
  EXPECT_EQ(tears->particleCount(), budget);
  // Now the emitter's own limit is the smaller of the two. The live particles are cleared so that
  // the count builds up again under it.
  tears->maxParticles = budget / 2;
  tears->Clear();
  e.Frames(2);
  EXPECT_EQ(tears->particleCount(), budget / 2);
}

}  // namespace
