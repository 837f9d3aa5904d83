// The levels played as a player plays them, through the QA console: the
// player walks on the move stick ("joystick"), turns to face what they want
// (the one shortcut: the view is set straight at the target instead of being
// steered there with the look stick) and taps the action button on screen.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtx/string_cast.hpp>

#include "app/QaConsole.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;

struct LevelPlay : FacadeTest {
  std::unique_ptr<app::QaConsole> console;

  void Start(int level) {
    StartEngine();
    console = std::make_unique<app::QaConsole>(*e);
    LoadScene("Splash");
    e->Advance(3.5);
    e->prefs().SetInt("SelectedLevel", level);
    e->prefs().SetInt("StartScene", 1);
    Do("load Gameplay");
    Do("frames 3");
    CloseAd();
  }
  // The interstitial the gameplay scene opens with, closed as a player closes it.
  void CloseAd() {
    engine::SceneObject* panel = FindObject("AdLayer/Panel");
    if (!panel || !panel->activeInHierarchy()) return;
    Do("press AdLayer/Panel/Close");
    Do("frames 2");
  }
  void Do(const std::string& line) {
    const auto answer = console->Execute(line);
    ASSERT_TRUE(answer.value("ok", false)) << line << ": " << answer.dump();
  }
  engine::Transform& Body() { return FindObject("PlayerController/Body")->transform(); }
  engine::Transform& Eye() { return FindObject("PlayerController/Body/Camera")->transform(); }
  engine::Vec3 At(const std::string& path) { return FindObject(path)->transform().position(); }
  bool Shown(const std::string& path) { return FindObject(path)->activeInHierarchy(); }
  std::string TextOf(const std::string& path) { return FindObject(path)->GetComponent<engine::Text>()->text; }
  std::string Task() { return TextOf("Hud/General/Task/Text"); }

  // Faces the point: the body turns to it, the view tilts to it.
  void Face(const engine::Vec3& p) {
    const engine::Vec3 from = Eye().position();
    const engine::Vec3 d = p - from;
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = glm::degrees(std::atan2(-d.y, std::hypot(d.x, d.z)));
    Body().SetRotation(engine::EulerToQuat({0.f, yaw, 0.f}));
    Eye().SetLocalRotation(engine::EulerToQuat({pitch, 0.f, 0.f}));
  }
  // Walks forward on the stick towards each point in turn, until within
  // `near` metres of the last one.
  void WalkTo(std::initializer_list<engine::Vec3> route, float near = 0.4f) {
    size_t i = 0;
    for (const engine::Vec3& p : route) {
      const float stop = ++i == route.size() ? near : 0.3f;
      for (int frame = 0; frame < 900; ++frame) {
        const engine::Vec3 b = Body().position();
        if (std::hypot(p.x - b.x, p.z - b.z) < stop) break;
        Face({p.x, Eye().position().y, p.z});
        Do("joystick 0 1");
        Do("frames 1");
      }
    }
    Do("joystick 0 0");
    Do("step 0.5");
  }
  // Looks at the object and taps the action button, which must offer it.
  void Use(const std::string& path, const std::string& name) {
    Face(At(path));
    Do("frames 2");
    ASSERT_TRUE(Shown("Hud/General/Action")) << "nothing offered where " << path << " is; from "
                                              << glm::to_string(Eye().position()) << " to " << glm::to_string(At(path));
    EXPECT_EQ(TextOf("Hud/General/Action/Label"), name);
    Do("press Hud/General/Action");
    Do("frames 2");
  }
};

TEST_F(LevelPlay, Level1TheTorchTheBabyOnTheSofaAndTheCot) {
  Start(0);
  EXPECT_EQ(Task(), "Find and pick the Torch");
  WalkTo({{-4.8f, 0, -3.0f}});
  Use("Levels/Level1/Torch", "Torch");
  EXPECT_EQ(Task(), "Pick Baby From Sofa");
  EXPECT_TRUE(Shown("PlayerController/Body/Camera/RightHand/Torch/Light"));
  Do("step 1.2");  // the view turns to the sofa
  WalkTo({{-5.5f, 0, -4.1f}});
  Use("Levels/Level1/Baby", "Baby");
  EXPECT_EQ(Task(), "Rock back baby to sleep");
  WalkTo({{-4.3f, 0, -1.2f}, {-4.3f, 0, 1.2f}, {-4.0f, 0, 3.5f}});
  Use("Levels/Level1/Baby Court", "Baby Court");
  EXPECT_FALSE(Shown("PlayerController"));
  EXPECT_TRUE(Shown("Levels/Level1/CutScene"));
  Do("step 6");
  EXPECT_TRUE(Shown("Hud/Complete"));
  EXPECT_EQ(e->prefs().GetInt("SelectedLevel"), 1);
  EXPECT_EQ(e->prefs().GetInt("unlockLevels"), 1);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
}

}  // namespace
