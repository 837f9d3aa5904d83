#pragma once
// The gameplay scene fixture (fixtures/Gameplay.json) played on the manual
// clock, with or without the start-up object's ad facade before it, and
// readers for what the tests look at: objects, preferences, analytics events,
// the sounds the sound manager played.
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "gameplay/GameManager.h"
#include "tests/support/FacadeFixture.h"

namespace gameplaytest {

using facadetest::Strings;

class GameplayTest : public facadetest::FacadeTest {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override { engine::Time::SetTimeScale(1.f); }

  // A fresh engine: preferences empty, no facade.
  void Restart() {
    e.reset();  // one engine at a time
    facade = nullptr;
    integration = nullptr;
    ids = nullptr;
    analytics = nullptr;
    recorded = nullptr;
    StartEngine();
    e->resources().AddRoot(testsupport::TestDir() / "fixtures" / "resources");
  }

  // The start-up scene's facade, started as the splash scene starts it: the
  // ads set up and loaded, the analytics open for events.
  void WithFacade(const std::string& startup = "Startup") {
    LoadScene(startup);
    if (integration) StartUp();
    if (analytics) {
      analytics->InIt();
      e->Frames(2);
      ASSERT_TRUE(analytics->isFirebaseInitialized);
    }
  }

  // The gameplay scene, loaded and not yet at its first frame.
  void Load() { LoadScene("Gameplay"); }

  // The gameplay scene with the cut scene seen and `level` selected, run until
  // the level's script has had its first frame.
  void Play(int level) {
    e->prefs().SetInt("StartScene", 1);
    e->prefs().SetInt("SelectedLevel", level);
    Load();
    e->Frames(3);
  }

  hushaby::GameManager& Game() { return *hushaby::GameManager::Instance; }
  engine::SceneObject& Object(const std::string& path) {
    engine::SceneObject* o = FindObject(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  bool Active(const std::string& path) { return Object(path).activeSelf(); }
  int Pref(const char* key) { return e->prefs().GetInt(key); }

  // The level roots that are active, by index.
  std::vector<int> ActiveLevels() {
    std::vector<int> out;
    for (size_t i = 0; i < Game().ary_levels.size(); ++i)
      if (Game().ary_levels[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }

  // The analytics events named "Level..." or "Game...", in order.
  Strings LevelEvents() {
    Strings out;
    for (const std::string& name : EventNames())
      if (name.rfind("Level", 0) == 0 || name.rfind("Game", 0) == 0) out.push_back(name);
    return out;
  }

  engine::AudioSystem& Audio() { return *e->Get<engine::AudioSystem>(); }
  // How often the sound manager played `clip` once.
  int OneShots(const std::string& clip) {
    int n = 0;
    for (const auto& p : Audio().record())
      n += p.event == engine::AudioSystem::Event::OneShot && p.source == "SoundManager" && p.clip == clip;
    return n;
  }

  std::string State(const std::string& path) {
    return Object(path).GetComponent<engine::Animator>()->currentState();
  }

  Strings Errors() const { return log.Texts(engine::LogLevel::Error); }
};

}  // namespace gameplaytest
