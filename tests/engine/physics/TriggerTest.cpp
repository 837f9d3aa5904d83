#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/geometry/Mesh.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "PhysicsFixture.h"

namespace {
using engine::Collider;
using engine::SceneObject;
using physics_test::PhysicsTest;

// Writes "Enter Player@3": the hook, the other collider's object and the
// fixed step it came in.
class Recorder : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::function<void(Collider&)> onEnter;

 protected:
  void OnTriggerEnter(Collider& other) override {
    Write("Enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider& other) override { Write("Stay", other); }
  void OnTriggerExit(Collider& other) override { Write("Exit", other); }

 private:
  void Write(const char* hook, Collider& other) {
    log->push_back(fmt::format("{} {} {}@{}", object().name(), hook, other.object().name(), Step()));
  }
  static int Step() {
    return static_cast<int>(std::lround(engine::Engine::Current().time().fixedTime / 0.02));
  }
};

using Log = std::vector<std::string>;

class TriggerTest : public PhysicsTest {
 protected:
  Log log;

  void SetUp() override {
    Load("PhysicsRoom");
    for (const char* name : {"Room", "Player", "Crate"}) Object(name).AddComponent<Recorder>().log = &log;
  }
  SceneObject& player() { return Object("Player"); }
  void MovePlayer(float x) { player().transform().SetPosition({x, 1, 0}); }
  // The events of one object's recorder only.
  Log Of(const std::string& name) const {
    Log out;
    for (const auto& line : log)
      if (line.rfind(name + " ", 0) == 0) out.push_back(line);
    return out;
  }
};

TEST_F(TriggerTest, WalkingThroughEntersStaysOncePerStepAndLeaves) {
  // The capsule (radius 0.4) reaches the room's face at x = 2 from x = 2.4.
  for (float x : {3.f, 2.5f, 2.3f, 1.f, 0.f, -1.f, -2.3f, -2.5f, -3.f}) {
    MovePlayer(x);
    engine_->Frames(1);
  }
  EXPECT_EQ(Of("Room"), (Log{"Room Enter Player@3", "Room Stay Player@4", "Room Stay Player@5",
                             "Room Stay Player@6", "Room Stay Player@7", "Room Exit Player@8"}));
  EXPECT_EQ(Of("Player"), (Log{"Player Enter Room@3", "Player Stay Room@4", "Player Stay Room@5",
                               "Player Stay Room@6", "Player Stay Room@7", "Player Exit Room@8"}));
  EXPECT_TRUE(Of("Crate").empty()) << "neither side of room and crate has a body";
}

TEST_F(TriggerTest, StaysComeOncePerFixedStepNotPerFrame) {
  engine_->SetFrameSeconds(0.06);  // three fixed steps a frame
  MovePlayer(0);
  engine_->Frames(2);
  EXPECT_EQ(Of("Room"), (Log{"Room Enter Player@1", "Room Stay Player@2", "Room Stay Player@3",
                             "Room Stay Player@4", "Room Stay Player@5", "Room Stay Player@6"}));
}

TEST_F(TriggerTest, TeleportedCapsuleEntersAndLeavesAtTheStepItMoved) {
  MovePlayer(0);
  engine_->Frames(1);
  MovePlayer(30);
  engine_->Frames(1);
  MovePlayer(0);
  engine_->Frames(1);
  MovePlayer(-30);
  engine_->Frames(1);
  EXPECT_EQ(Of("Room"), (Log{"Room Enter Player@1", "Room Exit Player@2", "Room Enter Player@3",
                             "Room Exit Player@4"}));
}

// A trigger sphere on a child of the player, above the crate, overlaps the
// player's own capsule; it pairs with the room only. The crate pairs with
// nothing.
TEST_F(TriggerTest, CollidersOfOneBodyNeverPair) {
  auto& reach = player().CreateChild("Reach");
  reach.transform().SetLocalPosition({0, 0.6f, 0});
  reach.AddComponent<engine::SphereCollider>().isTrigger = true;
  reach.AddComponent<Recorder>().log = &log;
  MovePlayer(0);
  engine_->Frames(2);
  EXPECT_EQ(Of("Reach"), (Log{"Reach Enter Room@1", "Reach Stay Room@2"}));
  EXPECT_EQ(Of("Player"), (Log{"Player Enter Room@1", "Player Stay Room@2"}));
  EXPECT_EQ(Of("Crate"), Log{});
}

// A trigger with a body of its own meets the player's body: both sides find
// the pair, it is reported once.
TEST_F(TriggerTest, PairOfTwoBodiesIsReportedOnce) {
  Object("Room").AddComponent<engine::Body>();
  MovePlayer(0);
  engine_->Frames(2);
  EXPECT_EQ(Of("Player"), (Log{"Player Enter Room@1", "Player Stay Room@2"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "Room Enter Player@1"), 1);
}

// Against a triangle mesh the exact test takes Bullet's contact path; a
// trigger on the player's body touching the floor pairs with it.
TEST_F(TriggerTest, TriggersMeetTriangleMeshes) {
  auto& floor = engine_->scenes().active().CreateObject("Floor");
  floor.SetActive(false);
  floor.transform().SetLocalScale({20, 1, 20});
  floor.AddComponent<engine::MeshCollider>().mesh = engine::Mesh::Primitive(engine::PrimitiveShape::Plane);
  floor.SetActive(true);
  auto& feet = player().CreateChild("Feet");
  feet.AddComponent<engine::SphereCollider>().isTrigger = true;
  feet.AddComponent<Recorder>().log = &log;
  feet.transform().SetLocalPosition({0, -0.4f, 0});  // radius 0.5: 0.1 clear of the floor
  engine_->Frames(1);
  feet.transform().SetLocalPosition({0, -0.6f, 0});
  engine_->Frames(1);
  feet.transform().SetLocalPosition({0, -0.2f, 0});
  engine_->Frames(1);
  EXPECT_EQ(Of("Feet"), (Log{"Feet Enter Floor@2", "Feet Exit Floor@3"}));
}

// Ways an overlap ends without the capsule walking out. The leave comes at
// once, to the side that is still there; nothing follows at the next steps.
TEST_F(TriggerTest, OverlapsEndWithALeaveWhenASideGoes) {
  struct Case {
    const char* what;
    std::function<void()> end;
    Log expected;
  } cases[] = {
      {"player's capsule disabled",
       [this] { player().GetComponent<Collider>()->SetEnabled(false); },
       {"Room Exit Player@1", "Player Exit Room@1"}},
      {"player switched off", [this] { player().SetActive(false); }, {"Room Exit Player@1"}},
      {"player destroyed", [this] { engine::Destroy(player()); }, {"Room Exit Player@1"}},
      {"player's capsule destroyed",
       [this] { engine::Destroy(*player().GetComponent<Collider>()); }, {"Room Exit Player@1"}},
      {"room's trigger disabled", [this] { Object("Room").GetComponent<Collider>()->SetEnabled(false); },
       {"Room Exit Player@1", "Player Exit Room@1"}},
      {"room switched off", [this] { Object("Room").SetActive(false); }, {"Player Exit Room@1"}},
      {"player's body disabled", [this] { player().GetComponent<engine::Body>()->SetEnabled(false); },
       {"Room Exit Player@2", "Player Exit Room@2"}},  // a body's loss counts at the next step
  };
  for (const Case& c : cases) {
    TearDown();
    engine_ = physics_test::MakeEngine();
    log.clear();
    SetUp();
    MovePlayer(0);
    engine_->Frames(1);
    log.clear();
    c.end();
    engine_->Frames(3);
    EXPECT_EQ(log, c.expected) << c.what;
  }
}

TEST_F(TriggerTest, ReenabledColliderEntersAgainAtTheNextStep) {
  MovePlayer(0);
  engine_->Frames(1);
  auto* capsule = player().GetComponent<Collider>();
  capsule->SetEnabled(false);
  capsule->SetEnabled(true);
  engine_->Frames(1);
  EXPECT_EQ(Of("Room"), (Log{"Room Enter Player@1", "Room Exit Player@1", "Room Enter Player@2"}));
}

// As a trigger-events component does: on entry, switch off the first
// collider on its own object. The pair ends with a leave to each side that
// had its enter, and no stay follows.
TEST_F(TriggerTest, DisablingTheTriggerInsideItsOwnEnterIsSafe) {
  Object("Room").GetComponent<Recorder>()->onEnter = [this](Collider&) {
    Object("Room").GetComponent<Collider>()->SetEnabled(false);
  };
  MovePlayer(0);
  engine_->Frames(3);
  EXPECT_EQ(Of("Room"), (Log{"Room Enter Player@1", "Room Exit Player@1"}));
  // The room is told first, so the player never heard of the overlap.
  EXPECT_EQ(Of("Player"), Log{});
  Object("Room").GetComponent<Recorder>()->onEnter = nullptr;
  Object("Room").GetComponent<Collider>()->SetEnabled(true);
  engine_->Frames(1);
  EXPECT_EQ(Of("Room").back(), "Room Enter Player@4");
}

TEST_F(TriggerTest, DestroyingTheOtherSideInsideAHookIsSafe) {
  Object("Room").GetComponent<Recorder>()->onEnter = [](Collider& other) { engine::Destroy(other.object()); };
  MovePlayer(0);
  engine_->Frames(3);
  EXPECT_EQ(log, (Log{"Room Enter Player@1", "Room Exit Player@1"}));
}

// The player survives the load; the room and a visitor inside it go with
// their scene. The player hears the leave, the dying objects nothing, and the
// next scene's room works.
TEST_F(TriggerTest, SceneChangeEndsOverlapsWithTheUnloadedScene) {
  auto& visitor = engine_->scenes().active().CreateObject("Visitor");
  visitor.AddComponent<engine::Body>();
  visitor.AddComponent<engine::SphereCollider>();
  visitor.AddComponent<Recorder>().log = &log;
  MovePlayer(0);
  engine::DontDestroyOnLoad(player());
  engine_->Frames(2);
  EXPECT_EQ(Of("Visitor"), (Log{"Visitor Enter Room@1", "Visitor Stay Room@2"}));
  log.clear();
  Load("PhysicsRoom");
  EXPECT_EQ(log, (Log{"Player Exit Room@2"}));
  engine_->scenes().active().Find("Room")->AddComponent<Recorder>().log = &log;
  engine::Destroy(*engine_->scenes().active().Find("Player"));
  engine_->Frames(1);
  EXPECT_EQ(log, (Log{"Player Exit Room@2", "Room Enter Player@3", "Player Enter Room@3"}));
}

}  // namespace
