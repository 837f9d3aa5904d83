#pragma once
// A fixture scene played on the manual clock with the player's hands on the
// probe: look at an object (the camera turned towards it), press the action
// button through its input action, and read back what the tests look at
// (objects, task text, label, the sound manager's one-shots, animator states).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "interaction/PlayerInteractionManager.h"
#include "tests/support/EngineFixture.h"

namespace interactiontest {

using Strings = std::vector<std::string>;

inline constexpr const char* kCamera = "Player/Body/Camera";

class InteractionTest : public testing::Test {
 protected:
  engine::LogCapture log;
  std::unique_ptr<engine::Engine> e;

  void SetUp() override {
    e.reset();  // one engine at a time
    e = testsupport::MakeEngine("fixtures");
    e->resources().AddRoot(testsupport::TestDir() / "fixtures" / "resources");
  }
  void TearDown() override { engine::Time::SetTimeScale(1.f); }

  // `scene` with the opening cut scene seen and `level` selected, run until
  // the level's script has had its first frame.
  void Play(int level, const std::string& scene = "Nursery") {
    Load(level, scene);
    e->Frames(3);
  }
  // The same, stopped before the scene's first frame.
  void Load(int level, const std::string& scene = "Nursery") {
    e->prefs().SetInt("StartScene", 1);
    e->prefs().SetInt("SelectedLevel", level);
    ASSERT_EQ(e->scenes().LoadNow(scene), "");
  }
  // Test mode on level number `testLevel` (from 1), with `selected` stored.
  void PlayTestLevel(int testLevel, int selected) {
    Load(selected);
    hushaby::GameManager& game = *hushaby::GameManager::Instance;
    game.isTestMode = true;
    game.testLevel = testLevel;
    e->Frames(3);
  }

  engine::SceneObject& Object(const std::string& path) {
    engine::SceneObject* o = e->scenes().active().Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  bool Active(const std::string& path) { return Object(path).activeSelf(); }
  hushaby::GameManager& Game() { return *hushaby::GameManager::Instance; }
  hushaby::PlayerInteractionManager& Probe() {
    return *Object(kCamera).GetComponent<hushaby::PlayerInteractionManager>();
  }
  std::string Task() { return Game().txt_discription->text; }
  std::string Label() { return Game().infoTxt->text; }
  bool ButtonShown() { return Game().actionBtn->activeSelf(); }

  // Turns the camera towards `point` and lets the probe look once.
  void LookAt(const engine::Vec3& point) {
    engine::Transform& camera = Object(kCamera).transform();
    camera.SetRotation(glm::quatLookAtLH(glm::normalize(point - camera.position()), engine::kUp));
    e->Frames(1);
  }
  void LookAt(const engine::SceneObject& object) { LookAt(object.transform().position()); }
  void LookAt(const std::string& path) { LookAt(Object(path)); }

  // The action button, held for one frame by its key.
  void PressAction() {
    engine::Input().KeyDown("E");
    e->Frames(1);
    engine::Input().KeyUp("E");
    e->Frames(1);
  }

  // Looks at the object at `path` and presses the action button on it.
  void Use(const std::string& path) { Use(Object(path)); }
  void Use(const engine::SceneObject& object) {
    LookAt(object);
    ASSERT_EQ(Label(), object.name()) << "the probe does not offer " << object.path();
    PressAction();
  }

  // The level-complete panel comes `wait` s from now, and not before.
  void ExpectCompleteAfter(double wait) {
    e->Advance(wait - 0.2);
    EXPECT_FALSE(Active("Canvas/Complete")) << "before " << wait << " s";
    e->Advance(0.3);
    EXPECT_TRUE(Active("Canvas/Complete")) << "at " << wait << " s";
  }

  // How often the sound manager played `clip` once.
  int OneShots(const std::string& clip) {
    int n = 0;
    for (const auto& p : e->Get<engine::AudioSystem>()->record())
      n += p.event == engine::AudioSystem::Event::OneShot && p.source == "SoundManager" && p.clip == clip;
    return n;
  }

  std::string State(const std::string& path) {
    return Object(path).GetComponent<engine::Animator>()->currentState();
  }
  Strings Errors() const { return log.Texts(engine::LogLevel::Error); }
};

}  // namespace interactiontest
