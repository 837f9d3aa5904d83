// The level scripts: each level's first frame, and the operations scene
// bindings call during levels 1 and 2.
#include <string>

#include "engine/core/Transform.h"
#include "gameplay/Level1Manager.h"
#include "gameplay/Level2Manager.h"
#include "interaction/DoorHandler.h"
#include "tests/gameplay/GameplayFixture.h"

namespace {
using engine::Vec3;
using gameplaytest::GameplayTest;
using gameplaytest::Strings;

float Angle(const engine::Quat& a, const engine::Quat& b) {
  return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
}

// Every level opens with its task; all but level index 3 also move the rig
// to their start pose.
TEST_F(GameplayTest, FirstFrameSetsTheTaskAndPlacesThePlayer) {
  struct Case {
    int level;
    const char* task;
    Vec3 position;
    Vec3 rotation;
  };
  const Case cases[] = {
      {0, "Find and pick the Torch", {2, 0, 3}, {0, 90, 0}},
      {1, "Pick Baby", {-2, 0, 5}, {0, 180, 0}},
      {2, "Find the baby", {4, 0, -4}, {0, -90, 0}},
      {3, "Find the baby", {0, 0, 0}, {0, 0, 0}},  // where the scene put the rig
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Play(c.level);
    EXPECT_EQ(Game().txt_discription->text, c.task);
    const engine::Transform& rig = Object("Player").transform();
    EXPECT_LT(glm::distance(rig.position(), c.position), 1e-4f);
    EXPECT_LT(Angle(rig.rotation(), engine::EulerToQuat(c.rotation)), 0.01f);
  }
  EXPECT_EQ(Errors(), Strings{});
}

// The door turns shut over a second and sounds at once; its open flag is the
// player's and stays. Closing a closed door sounds again and does not turn.
TEST_F(GameplayTest, LevelOneClosesTheDoor) {
  Play(0);
  auto& level = *Object("Levels/Level1").GetComponent<hushaby::Level1Manager>();
  engine::SceneObject& door = Object("Levels/Level1/Door");
  const engine::Quat closed = engine::EulerToQuat({0, 0, 0});
  Audio().ClearRecord();
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    level.CloseDoor();
    EXPECT_EQ(OneShots("audio/door_close"), time);
    e->Advance(0.5);
    if (time == 1) {
      EXPECT_GT(Angle(door.transform().localRotation(), closed), 1.f);
    }
    e->Advance(0.6);
    EXPECT_LT(Angle(door.transform().localRotation(), closed), 0.01f);
    EXPECT_TRUE(door.GetComponent<hushaby::DoorHandler>()->isOpen);
  }
}

TEST_F(GameplayTest, LevelTwoMovesRenamesAndTurns) {
  Play(1);
  auto& level = *Object("Levels/Level2").GetComponent<hushaby::Level2Manager>();
  engine::SceneObject& baby = Object("Levels/Level2/Baby");
  const engine::Transform& desk = Object("Levels/Level2/DeskPos").transform();

  level.ChangeBabyPos(Object("Levels/Level2/DeskPos").transform());
  EXPECT_LT(glm::distance(baby.transform().position(), desk.position()), 1e-4f);
  EXPECT_LT(Angle(baby.transform().rotation(), desk.rotation()), 0.01f);

  // Renamed, the baby is no longer the table's "Baby"; making it
  // interactable again changes its layer, not its name.
  level.BabyUnInteractable();
  EXPECT_EQ(baby.name(), "babbyy");
  EXPECT_EQ(baby.layer(), 0);
  level.BabyInteractable();
  EXPECT_EQ(baby.layer(), 3);
  EXPECT_EQ(baby.name(), "babbyy");

  const engine::Transform& body = Object("Player/Body").transform();
  const engine::Quat target = Object("Levels/Level2/PlayerRot").transform().rotation();
  level.ChangePlayerRot();
  e->Advance(0.5);
  EXPECT_GT(Angle(body.rotation(), target), 1.f);
  e->Advance(0.6);
  EXPECT_LT(Angle(body.rotation(), target), 0.01f);
  EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
