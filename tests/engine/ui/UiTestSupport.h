#pragma once
// Shared by the UI and input tests: an engine on the fixture scenes, a probe
// component whose operations scene events call, and taps at objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Layout.h"

namespace engine {
class Slider;
}

namespace uitest {

// Scene events call Note("text"); tests read what was noted, in order.
class Probe : public engine::Component {
 public:
  static std::vector<std::string>& notes();
  void Note(std::string text);
  // Notes "<object name>=<value>", what a value-changed handler reads.
  void NoteValue(engine::Slider& slider);
};

// Clears the notes; takes the notes made since.
std::vector<std::string> TakeNotes();

// The fixture scenes' options; registers the probe they use.
engine::EngineOptions FixtureOptions();

// An object of the active scene by path; fails the test when absent.
engine::SceneObject& Find(engine::Engine& e, std::string_view path);
// The centre of the object's rect on screen.
engine::Vec2 CentreOf(engine::Engine& e, std::string_view path);
// Presses and lifts pointer 0 at `at` through the input subsystem, a frame each.
void Tap(engine::Engine& e, engine::Vec2 at);

}  // namespace uitest
