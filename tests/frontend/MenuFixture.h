#pragma once
// The small main menu of fixtures/menu (Menu.json) on the manual clock, with
// taps through the UI system and readers for the menu's clicks.
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "frontend/UiManager.h"
#include "tests/support/FacadeFixture.h"

namespace menutest {

struct MenuTest : facadetest::FacadeTest {
  void SetUp() override {
    engine::EngineOptions o;
    o.sceneSearchPath = {testsupport::TestDir() / "fixtures" / "menu"};
    StartEngine(o);
    // As the splash's first-run defaults leave it, after the first visit
    // (which opens the age screen over everything).
    e->prefs().SetInt("Sound", 1);
    e->prefs().SetInt("isFirstTime", 1);
  }

  // Loads the menu and runs its first frame; the clicks are counted from here.
  void Enter() {
    LoadScene("Menu");
    e->Frames(1);
    Audio().ClearRecord();
  }

  engine::SceneObject& Obj(const std::string& path) const {
    engine::SceneObject* o = FindObject(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  bool Shown(const std::string& path) const { return Obj(path).activeInHierarchy(); }
  engine::Button& ButtonOf(const std::string& path) const { return *Obj(path).GetComponent<engine::Button>(); }
  const engine::Picture* PictureOf(const std::string& path) const {
    return Obj(path).GetComponent<engine::Image>()->picture.get();
  }
  hushaby::UiManager& Menu() const { return *hushaby::UiManager::instance; }

  // A finger down and up on the object's centre, as the player taps.
  void Tap(const std::string& path) {
    const engine::Vec2 at = engine::PlacementOf(Obj("Canvas/" + path))->screen().centre();
    engine::UiSystem& ui = *e->Get<engine::UiSystem>();
    ui.PointerDown(0, at);
    ui.PointerUp(0, at);
  }

  engine::AudioSystem& Audio() const { return *e->Get<engine::AudioSystem>(); }
  // Clicks played on the menu controller's own source since the last count.
  int Clicks() {
    int n = 0;
    for (const auto& p : Audio().record())
      if (p.event == engine::AudioSystem::Event::OneShot && p.source == "Menu" && p.clip == "audio/button_click") ++n;
    Audio().ClearRecord();
    return n;
  }
  int Int(const char* key) const { return e->prefs().GetInt(key); }
};

}  // namespace menutest
