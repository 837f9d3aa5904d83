// The opening cut scene: what switching its root on does, the pick-up, and
// the ghost sequence at 4, 7, 8.5, 10.5 and 14.5 s of game time.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "gameplay/StartingSceneManager.h"
#include "interaction/HoverAnimation.h"
#include "tests/gameplay/GameplayFixture.h"

namespace {
using engine::Vec3;
using gameplaytest::Strings;
using hushaby::StartingSceneManager;

class CutSceneTest : public gameplaytest::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    LoadScene("CutScene");
    Object("CutScene").SetActive(true);
    e->Frames(1);
  }
  StartingSceneManager& Director() { return *Object("CutScene").GetComponent<StartingSceneManager>(); }
  engine::AudioSource& Source(const std::string& name) {
    return *Object("CutScene/" + name).GetComponent<engine::AudioSource>();
  }
  // What the sequence has switched on so far.
  struct Seen {
    bool dimmed, heartBeat, scared, firstParticle, hover, toys, voices, secondParticle, ghost;
    friend bool operator==(const Seen&, const Seen&) = default;
  };
  Seen Now() {
    return {Object("CutScene/Light").GetComponent<engine::Animator>()->enabled(),
            Source("HeartBeat").enabled(),
            Director().baby->GetComponent<engine::Animator>()->currentState() == "Scared",
            Active("CutScene/FirstParticle"),
            Object("CutScene/Cot").GetComponent<hushaby::HoverAnimation>()->enabled(),
            Active("CutScene/Toys"),
            Source("Voices").enabled(),
            Active("CutScene/SecondParticle"),
            Active("CutScene/Ghost")};
  }
};

// Switched on: the toy plays, the cot shows, the light takes its colour.
// Again after a switch-off: the same, and no sequence starts.
TEST_F(CutSceneTest, EnablingStartsTheToyShowsTheCotAndColoursTheLight) {
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    EXPECT_TRUE(Source("Toy").enabled());
    EXPECT_TRUE(Active("CutScene/Cot"));
    const engine::Color c = Object("CutScene/Light").GetComponent<engine::Light>()->color;
    EXPECT_EQ(c, (engine::Color{1.f, 128 / 255.f, 0.f, 1.f}));
    Object("CutScene").SetActive(false);
    Source("Toy").SetEnabled(false);
    Object("CutScene").SetActive(true);
  }
  e->Advance(15);
  EXPECT_FALSE(Now().ghost);
}

// The baby goes to the camera and settles at the carry pose in 0.3 s; the
// hands pick it up.
TEST_F(CutSceneTest, PickUpSettlesTheBabyAtTheCarryPose) {
  engine::SceneObject& baby = *Director().baby;
  Director().OnPickBaby();
  EXPECT_EQ(baby.parent(), &Object("CutScene/Camera"));
  e->Advance(0.35);
  const engine::Transform& pose = Object("CutScene/Camera/BabyPos").transform();
  EXPECT_LT(glm::distance(baby.transform().position(), pose.position()), 1e-4f);
  EXPECT_LT(glm::distance(baby.transform().localScale(), pose.localScale()), 1e-4f);
  EXPECT_GT(std::abs(glm::dot(baby.transform().rotation(), pose.rotation())), 0.99999f);
  EXPECT_EQ(State("CutScene/Camera/LeftHand"), "BabyPick");
  EXPECT_EQ(State("CutScene/Camera/RightHand"), "BabyPick");
}

// Each step comes at its time, not before; a pause holds the sequence.
TEST_F(CutSceneTest, GhostSequenceKeepsItsTimings) {
  Audio().ClearRecord();
  Director().OnPickBaby();
  const Seen none{};
  const Seen dim{true, true, true, false, false, false, false, false, false};
  const Seen particle{true, true, true, true, false, false, false, false, false};
  const Seen toys{true, true, true, true, true, true, false, false, false};
  const Seen voices{true, true, true, true, true, true, true, false, false};
  const Seen ghost{true, true, true, true, true, true, true, true, true};
  struct Step {
    double at;  // seconds after the pick-up
    Seen before, after;
  };
  const Step steps[] = {{4, none, dim}, {7, dim, particle}, {8.5, particle, toys}, {10.5, toys, voices},
                        {14.5, voices, ghost}};
  double now = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    e->Advance(s.at - now - 0.05);
    EXPECT_EQ(Now(), s.before);
    if (s.at == 4) {
      engine::Time::SetTimeScale(0.f);
      e->Advance(3);
      EXPECT_EQ(Now(), s.before);
      engine::Time::SetTimeScale(1.f);
    }
    e->Advance(0.1);
    EXPECT_EQ(Now(), s.after);
    now = s.at + 0.05;
  }
  EXPECT_FLOAT_EQ(Source("Toy").volume, 0.05f);
  EXPECT_EQ(OneShots("audio/light_dim"), 1);
  EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
