#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/player/FirstPersonController.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::FirstPersonController;
using engine::Vec2;
using engine::Vec3;

// On the room volume: what a room detector reads at every physics step the
// player's collider spends inside.
class RoomWatch : public engine::Component {
 public:
  std::vector<float> stays;

 protected:
  void OnTriggerStay(engine::Collider& other) override {
    if (!other.object().CompareTag("Player")) return;
    stays.push_back(other.object().GetComponent<FirstPersonController>()->velocity().z);
  }
};

}  // namespace

ENGINE_COMPONENT(RoomWatch, "RoomWatch", engine::Component) {}

namespace {

// The body's capsule: radius 0.4, height 1.8, standing on the body's origin.
constexpr float kRadius = 0.4f;
const Vec3 kCenter{0.f, 0.9f, 0.f};
constexpr float kFloorGap = 0.02f;  // how far above the floor a standing body may rest

class Player : public testing::Test {
 protected:
  std::unique_ptr<engine::Engine> e = testsupport::MakeEngine("player/fixtures");
  engine::InputSystem* input = nullptr;
  FirstPersonController* controller = nullptr;
  engine::SceneObject* rig = nullptr;
  engine::SceneObject* body = nullptr;
  engine::SceneObject* camera = nullptr;

  void SetUp() override {
    engine::RegisterComponent<RoomWatch>();
    e->resources().AddRoot(testsupport::TestDir() / "player/fixtures/resources");
    Load("PlayerHouse");
  }
  void TearDown() override { e.reset(); }

  void Load(const std::string& scene) {
    ASSERT_EQ(e->scenes().LoadNow(scene), "");
    input = e->Get<engine::InputSystem>();
    // One pixel of mouse motion turns one degree.
    input->LoadBindings(nlohmann::json::parse(R"({"mouseLookSpeed": 1})"));
    rig = e->scenes().active().Find("PlayerRig");
    body = rig->Find("Body");
    camera = body->Find("Camera");
    controller = body->GetComponent<FirstPersonController>();
    e->Frames(1);
  }

  // As the game's teleport does it: the rig's world position, then its rotation.
  void Teleport(Vec3 position, Vec3 euler = {0, 0, 0}) {
    rig->transform().SetPosition(position);
    rig->transform().SetEulerAngles(euler);
  }
  void Look(Vec2 degrees) { input->MouseLook({degrees.x, -degrees.y}); }
  Vec3 Feet() const { return body->transform().position(); }
  float Yaw() const { return body->transform().eulerAngles().y; }
  // Degrees above the horizon.
  float Pitch() const { return glm::degrees(std::asin(camera->transform().forward().y)); }
  // Runs whole frames for `seconds`, calling `each` after every frame.
  template <class F>
  void Run(double seconds, F each) {
    const int frames = static_cast<int>(std::lround(seconds / e->options().frameSeconds));
    for (int i = 0; i < frames; ++i) {
      e->Frames(1);
      each();
    }
  }
  void Run(double seconds) {
    Run(seconds, [] {});
  }
  // The deepest overlap of the real capsule with anything but the player.
  float Overlap() const {
    std::vector<engine::Penetration> contacts;
    engine::Physics::CapsulePenetrations({kRadius, 1.8f}, Feet() + kCenter,
                                         {engine::LayerMask::Everything(), body, engine::TriggerQuery::Ignore},
                                         contacts);
    float deepest = 0.f;
    for (const auto& c : contacts) deepest = std::max(deepest, c.depth);
    return deepest;
  }
};

// Walking at the wall, whose face is at z = 4.9, at an angle: it keeps the
// share of the walk along the wall (or stops in the corner with the side
// wall, whose face is at x = -4.9) and never enters either.
TEST_F(Player, WalkingIntoAWallAtAnAngleItSlidesAlongAndNeverEntersIt) {
  struct Case {
    const char* what;
    Vec3 start;
    float yaw;
    bool corner;
  } cases[] = {
      {"45 degrees to the right", {0, 0, 2}, 45, false},
      {"grazing, 30 degrees off the wall", {0, 0, 4}, 60, false},
      {"grazing, 10 degrees off the wall", {0, 0, 4.3f}, 80, false},
      {"45 degrees to the left, into the corner", {-2, 0, 2}, -45, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load("PlayerHouse");
    Teleport(c.start, {0, c.yaw, 0});
    input->KeyDown("W");
    float front = 0.f, left = 0.f, deepest = 0.f;
    auto watch = [&] {
      front = std::max(front, Feet().z + kRadius);
      left = std::min(left, Feet().x - kRadius);
      deepest = std::max(deepest, Overlap());
    };
    Run(1.5, watch);
    EXPECT_NEAR(Feet().z + kRadius, 4.9f, 0.02f) << "at the wall";
    const Vec3 reached = Feet();
    Run(1.0, watch);
    input->KeyUp("W");
    EXPECT_LE(front, 4.9f);
    EXPECT_GE(left, -4.9f);
    EXPECT_LE(deepest, 1e-4f);
    const float along = c.corner ? 0.f : 4.f * std::sin(glm::radians(c.yaw));
    EXPECT_NEAR(Feet().x - reached.x, along, 0.02f);
    EXPECT_NEAR(Feet().y, 0.f, kFloorGap);
    // What the player asks for, not what the wall lets through.
    EXPECT_NEAR(controller->velocity().z, 4.f * std::cos(glm::radians(c.yaw)), 1e-4f);
  }
}

// Placed partly inside (a door swung into it, a teleport too close), it is
// pushed out sideways, never up onto what it was in.
TEST_F(Player, PlacedPartlyInsideFurnitureOrAWallItIsPushedOutSideways) {
  struct Case {
    const char* what;
    Vec3 at;
    float maxZ;  // the face less the radius
  } cases[] = {
      {"0.2 into the table", {25, 0, 2.8f}, 3.f - kRadius},
      {"0.2 into the wall", {0, 0, 4.7f}, 4.9f - kRadius},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load("PlayerHouse");
    Teleport(c.at);
    e->Frames(1);
    EXPECT_LE(Feet().z, c.maxZ);
    EXPECT_GE(Feet().z, c.maxZ - 0.02f);
    EXPECT_NEAR(Feet().y, 0.f, kFloorGap);
    EXPECT_NEAR(Feet().x, c.at.x, 1e-4f);
    EXPECT_LE(Overlap(), 1e-4f);
  }
}

// Constant acceleration (20 m/s² by default) up to the walk speed and back to
// rest: the same path at any frame rate, and rest is exactly 0.
TEST_F(Player, VelocityEasesTowardsTheTargetAndLandsOnExactlyZero) {
  for (double frame : {1.0 / 30, 1.0 / 60, 1.0 / 120}) {
    SCOPED_TRACE(frame);
    Load("PlayerHouse");
    e->SetFrameSeconds(frame);
    input->KeyDown("W");
    Run(0.1);
    EXPECT_NEAR(controller->velocity().z, 2.f, 1e-4f);
    EXPECT_NEAR(Feet().z, 0.1f, 1e-4f);
    Run(0.5);
    EXPECT_EQ(controller->velocity(), Vec3(0, 0, 4));
    // 0.2 s to reach 4 m/s covers 0.4 m; then 4 m/s.
    const float walked = 0.4f + 4.f * 0.4f;
    EXPECT_NEAR(Feet().z, walked, 1e-3f);

    input->KeyUp("W");
    float last = 4.f;
    Run(0.2 - frame, [&] {
      EXPECT_LT(controller->velocity().z, last);
      last = controller->velocity().z;
    });
    EXPECT_GT(controller->velocity().z, 0.f) << "a frame short of 0.2 s after letting go";
    // Rounding may leave a last step for the frame after.
    e->Frames(2);
    EXPECT_EQ(controller->velocity(), Vec3(0.f)) << "0.2 s after letting go";
    EXPECT_NEAR(Feet().z, walked + 0.4f, 1e-3f);
    const Vec3 rest = Feet();
    Run(0.5);
    EXPECT_EQ(Feet(), rest) << "standing still moves nothing";
    EXPECT_EQ(controller->velocity(), Vec3(0.f));
  }
}

// A room detector reads the world-z velocity at every physics step; standing
// in the room must read exactly 0, not a small remainder.
TEST_F(Player, StandingStillInARoomReadsExactlyZeroAtEveryStep) {
  auto* room = e->scenes().active().Find("Room")->GetComponent<RoomWatch>();
  input->KeyDown("W");
  Run(0.5);
  input->KeyUp("W");
  Run(0.3);
  ASSERT_GT(Feet().z + kRadius, 2.f) << "inside the room";
  room->stays.clear();
  Run(1.0);
  ASSERT_FALSE(room->stays.empty());
  for (float z : room->stays) EXPECT_EQ(z, 0.f);
}

TEST_F(Player, DisabledItNeitherMovesNorTurnsAndItsVelocityIsZero) {
  input->KeyDown("W");
  Run(0.3);
  ASSERT_EQ(controller->velocity().z, 4.f);
  controller->SetEnabled(false);
  EXPECT_EQ(controller->velocity(), Vec3(0.f));
  const Vec3 feet = Feet();
  Look({30, 10});
  Run(1.0);
  EXPECT_EQ(Feet(), feet);
  EXPECT_EQ(Yaw(), 0.f);
  EXPECT_NEAR(Pitch(), 0.f, 1e-4f);
  EXPECT_EQ(controller->velocity(), Vec3(0.f));

  controller->SetEnabled(true);
  e->Frames(1);
  EXPECT_NEAR(controller->velocity().z, 20.f / 60.f, 1e-4f) << "starts again from rest";
}

TEST_F(Player, AtTimeScaleZeroNothingMovesTurnsOrChanges) {
  input->KeyDown("W");
  Run(0.1);
  const Vec3 velocity = controller->velocity();
  ASSERT_GT(velocity.z, 0.f);
  engine::Time::SetTimeScale(0.f);
  const Vec3 feet = Feet();
  Look({30, 10});
  Run(1.0);
  EXPECT_EQ(Feet(), feet);
  EXPECT_EQ(Yaw(), 0.f);
  EXPECT_NEAR(Pitch(), 0.f, 1e-4f);
  EXPECT_EQ(controller->velocity(), velocity);

  engine::Time::SetTimeScale(1.f);
  e->Frames(1);
  EXPECT_NEAR(controller->velocity().z, velocity.z + 20.f / 60.f, 1e-4f) << "goes on where it stopped";
  EXPECT_GT(Feet().z, feet.z);
}

// A level script turns the body with a 1 s tween; the controller then turns
// and walks from where the tween left it.
TEST_F(Player, AnOutsideTurnTweenOfTheBodyStands) {
  engine::tween::Rotate(*body, {0, 90, 0}, 1.f);
  Look({5, 0});  // during the tween: the tween has the last word
  Run(1.2);
  EXPECT_NEAR(Yaw(), 90.f, 1e-3f);
  Look({10, 0});
  Run(0.2);
  EXPECT_NEAR(Yaw(), 100.f, 1e-3f);
  input->KeyDown("W");
  Run(0.5);
  const Vec3 ahead{std::sin(glm::radians(100.f)), 0, std::cos(glm::radians(100.f))};
  EXPECT_NEAR(glm::dot(glm::normalize(controller->velocity()), ahead), 1.f, 1e-5f);
  EXPECT_GT(Feet().x, 1.f);
}

TEST_F(Player, ATeleportOfTheRigStands) {
  Look({20, 0});
  Run(0.1);
  Teleport({8, 0, -6}, {0, 180, 0});
  Run(0.5);
  EXPECT_EQ(Feet(), Vec3(8, 0, -6));
  EXPECT_NEAR(Yaw(), 200.f, 1e-3f) << "the rig's turn and the body's own";
  input->KeyDown("W");
  Run(0.5);
  EXPECT_LT(Feet().z, -6.5f) << "walks the way the teleport faced it";
  EXPECT_NEAR(Feet().y, 0.f, kFloorGap);
}

TEST_F(Player, LookTurnsTheBodyAndPitchesTheCameraWithinItsLimits) {
  struct Case {
    const char* what;
    float from;  // pitch set from outside first
    Vec2 look;
    float pitch;
  } cases[] = {
      {"up", 0, {0, 30}, 30},
      {"down", 0, {0, -50}, -50},
      {"up past the limit", 0, {0, 200}, 80},
      {"down past the limit", 20, {0, -500}, -80},
      {"set beyond the limit, further is refused", 85, {0, 5}, 85},
      {"set beyond the limit, back is allowed", 85, {0, -2}, 83},
  };
  for (const Case& c : cases) {
    camera->transform().SetLocalEulerAngles({-c.from, 0, 0});
    Look(c.look);
    Run(0.1);
    EXPECT_NEAR(Pitch(), c.pitch, 1e-3f) << c.what;
  }
  EXPECT_EQ(Yaw(), 0.f) << "pitch leaves the body level";
  Look({370, 0});
  Run(0.1);
  EXPECT_NEAR(Yaw(), 10.f, 1e-3f);
  EXPECT_NEAR(Pitch(), 83.f, 1e-3f) << "yaw leaves the pitch";
}

TEST_F(Player, FloorStepsAndSlopesUnderfootWallsAndFurnitureNot) {
  struct Case {
    const char* what;
    Vec3 start;
    double seconds;  // walking forward (+Z)
    float minY, maxY;
    float minZ, maxZ;
  } cases[] = {
      {"flat floor", {0, 0, -20}, 1.0, 0, kFloorGap, -16.45f, -16.35f},
      {"a step of 0.2: climbed in stride", {20, 0, 0}, 1.1, 0.2f, 0.2f + kFloorGap, 3.99f, 4.01f},
      {"a 0.4 crate is no step", {15, 0, 0}, 2.0, 0, kFloorGap, 2.58f, 3.f - kRadius},
      {"a 0.8 table stops it at its face", {25, 0, 0}, 2.0, 0, kFloorGap, 2.58f, 3.f - kRadius},
      {"a 20 degree ramp is walked up", {30, 0, 0}, 2.0, 1.4f, 1.8f, 7.f, 8.f},
      {"a 60 degree ramp is a wall", {35, 0, 0}, 2.0, 0, kFloorGap, 3.5f, 4.41f},
      {"off a 1 m platform down to the floor", {-20, 1, 0}, 1.5, 0, kFloorGap, 4.8f, 5.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load("PlayerHouse");
    Teleport(c.start);
    input->KeyDown("W");
    float deepest = 0.f;
    Run(c.seconds, [&] { deepest = std::max(deepest, Overlap()); });
    input->KeyUp("W");
    EXPECT_GE(Feet().y, c.minY);
    EXPECT_LE(Feet().y, c.maxY);
    EXPECT_GE(Feet().z, c.minZ);
    EXPECT_LE(Feet().z, c.maxZ);
    EXPECT_LE(deepest, 1e-3f);
    EXPECT_TRUE(controller->grounded());
  }
}

TEST_F(Player, TeleportedAboveTheFloorItFallsAndLands) {
  Teleport({0, 2, -3});
  Run(1.0);
  EXPECT_NEAR(Feet().y, 0.f, kFloorGap);
  EXPECT_EQ(Feet().x, 0.f);
  EXPECT_TRUE(controller->grounded());
  const Vec3 rest = Feet();
  Run(0.5);
  EXPECT_EQ(Feet(), rest);
}

// The stealth walk: the game lowers the walk speed to 1 and raises it back to 4.
TEST_F(Player, WalkSpeedChangedAtRunTimeEasesToTheNewPace) {
  Teleport({0, 0, -20});
  input->KeyDown("W");
  Run(0.5);
  struct Case {
    float speed;
  } cases[] = {{1.f}, {4.f}, {2.5f}};
  for (const Case& c : cases) {
    controller->walkSpeed = c.speed;
    Run(0.2);
    EXPECT_EQ(controller->velocity(), Vec3(0, 0, c.speed));
    const float z = Feet().z;
    Run(0.5);
    EXPECT_NEAR(Feet().z - z, c.speed * 0.5f, 1e-3f);
  }
}

// A body set up without a camera or a capsule says so, and still walks and turns.
TEST_F(Player, AMissingCameraOrCapsuleIsLogged) {
  engine::LogCapture log;
  Load("PlayerBare");
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            (std::vector<std::string>{
                "FirstPersonController on 'PlayerRig/Body' has no camera; the view does not pitch",
                "FirstPersonController on 'PlayerRig/Body' has no CapsuleCollider; it moves a capsule of radius 0.5 "
                "and height 2 standing on its origin"}));
  input->KeyDown("W");
  Look({15, 40});
  Run(0.5);
  EXPECT_GT(Feet().z, 0.5f);
  EXPECT_NEAR(Feet().y, 0.f, kFloorGap);
  EXPECT_NEAR(Yaw(), 15.f, 1e-3f);
}

}  // namespace

namespace {

// The footsteps follow how fast the body really goes: silent standing, at a
// wall, and while paused.
TEST_F(Player, FootstepsSoundOnlyWhileTheBodyMoves) {
  auto& steps = body->AddComponent<engine::AudioSource>();
  auto volume = [&] { return steps.volume; };
  input->KeyDown("W");
  Run(0.5);
  EXPECT_NEAR(volume(), 1.f, 1e-3f);
  engine::Time::SetTimeScale(0);
  e->Frames(1);
  EXPECT_EQ(volume(), 0.f) << "paused";
  engine::Time::SetTimeScale(1);
  Run(3.0);  // into the wall ahead
  EXPECT_LT(volume(), 0.05f) << "pushing against the wall";
  input->KeyUp("W");
  Run(0.5);
  EXPECT_EQ(volume(), 0.f);
}

}  // namespace
