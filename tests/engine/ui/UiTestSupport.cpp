/*
 * Gives UI tests their fixture options, object lookup, taps and a record of what scene events did.
 * Scene events call the probe's operations, which append to one static list that TakeNotes
 * empties.
 */
#include "UiTestSupport.h"

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Slider.h"

ENGINE_COMPONENT(uitest::Probe, "UiTestProbe", engine::Component) {
  t.Op("Note", &uitest::Probe::Note);
  t.Op("NoteValue", &uitest::Probe::NoteValue);
}

namespace uitest {

engine::EngineOptions FixtureOptions() {
  // Registered here because tests pass these options to the engine's constructor, so the probe is
  // known before a scene loads.
  engine::RegisterComponent<Probe>();
  engine::EngineOptions o;
  o.sceneSearchPath = {HUSHABY_TEST_DIR "/ui/fixtures", HUSHABY_TEST_DIR "/input/fixtures"};
  return o;
}

std::vector<std::string>& Probe::notes() {
  static std::vector<std::string> n;
  return n;
}

void Probe::Note(std::string text) { notes().push_back(std::move(text)); }

void Probe::NoteValue(engine::Slider& slider) {
  notes().push_back(fmt::format("{}={}", slider.name(), slider.value()));
}

std::vector<std::string> TakeNotes() {
  std::vector<std::string> out = std::move(Probe::notes());
  // A moved-from vector has unspecified contents, so it is cleared explicitly.
  Probe::notes().clear();
  return out;
}

void Tap(engine::Engine& e, engine::Vec2 at) {
  engine::Input().PointerDown(0, at);
  // The press gets a frame of its own before the lift.
  e.Frames(1);
  engine::Input().PointerUp(0, at);
  e.Frames(1);
}

engine::SceneObject& Find(engine::Engine& e, std::string_view path) {
  engine::SceneObject* o = e.scenes().active().Find(path);
  // The active scene wins when both scenes have the path.
  if (!o) o = e.scenes().persistent().Find(path);
  if (!o) throw std::runtime_error("no object at " + std::string(path));
  return *o;
}

engine::Vec2 CentreOf(engine::Engine& e, std::string_view path) {
  auto p = engine::PlacementOf(Find(e, path));
  if (!p) throw std::runtime_error(std::string(path) + " is under no canvas");
  return p->screen().centre();
}

}  // namespace uitest
