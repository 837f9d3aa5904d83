/*
 * Answers three console commands: one reads the game's state, two play it by tilting the sticks
 * and running frames until the goal or a limit is reached. Aiming and walking share a pattern:
 * find the target, check that the player can act, then set the sticks from the current view and
 * run one frame at a time. After the loop the sticks are let go, and only then is the result
 * reported. A refusal is a thrown ConsoleError, which the console turns into a failed answer.
 */
#include "app/GameCommands.h"

#include <cmath>

#include <fmt/format.h>

#include "app/QaConsole.h"
#include "app/autoplay/Aim.h"
#include "app/autoplay/Census.h"
#include "app/autoplay/Controls.h"
#include "app/autoplay/GameView.h"
#include "app/autoplay/Sight.h"
#include "app/autoplay/Walker.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/player/FirstPersonController.h"
#include "interaction/PlayerInteractionManager.h"

namespace app {
namespace {

using Json = nlohmann::json;
using engine::Engine;

// The longest an aim or a walk runs before it says it did not get there.
constexpr double kAimSeconds = 10.0;
constexpr double kWalkSeconds = 120.0;

Json Vec(const engine::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Returns a string of its own, so the result does not depend on the command line staying alive.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Never gives back a missing object: an empty or unknown name throws before any frame has run.
engine::SceneObject& Target(std::string_view args) {
  const std::string name = Trimmed(args);
  if (name.empty()) throw ConsoleError("an object name is needed");
  engine::SceneObject* o = autoplay::FindNamed(name);
  if (!o) throw ConsoleError("no object named '" + name + "'");
  return *o;
}

// References into the live scene rather than copies, so position and view read through them are
// current after every frame.
struct Player {
  const hushaby::PlayerInteractionManager& probe;
  engine::Transform& body;
  const engine::FirstPersonController& controller;
};

// Gathers what aiming and walking need, and refuses while something would keep the view or body
// from moving. Without these checks a command would run frames up to its time limit before
// failing. The body is the parent of the object that carries the probe, and the controller is
// looked for there.
Player ThePlayer(Engine& e) {
  const auto* probe = autoplay::Sight::Probe();
  if (!probe) throw ConsoleError("the player's view is off: no probe on an active camera");
  engine::SceneObject* body = probe->object().parent();
  const auto* controller = body ? body->GetComponent<engine::FirstPersonController>() : nullptr;
  if (!controller || !controller->isActiveAndEnabled())
    throw ConsoleError("the player cannot move or turn: no movement controller switched on");
  if (e.time().timeScale <= 0.f) throw ConsoleError("the game is frozen (time scale 0): the view does not turn");
  if (engine::Input().blocked()) throw ConsoleError("a full-screen ad holds the input: close it first");
  return {*probe, body->transform(), *controller};
}

// One frame with the sticks where `controls` holds them.
void Frame(Engine& e, autoplay::Controls& controls) {
  controls.BeforeFrame();
  e.Frames(1);
}

// Only reads, and runs no frame, so asking for the state does not advance the game. A task or
// level that is absent is answered as null, and each preference keeps the JSON type of its stored
// value.
Json State(Engine& e, std::string_view) {
  const autoplay::GameView view = autoplay::GameView::Now();
  const autoplay::Census census = autoplay::Census::Of(e);
  Json prefs = Json::object();
  for (auto& [key, v] : e.prefs().All()) prefs[key] = std::visit([](auto x) { return Json(x); }, v);
  return {{"ok", true},
          {"scene", view.scene},
          {"timeScale", view.timeScale},
          {"task", view.task ? Json(*view.task) : Json(nullptr)},
          {"level", view.level ? Json(*view.level) : Json(nullptr)},
          {"actionButton", {{"shown", view.actionShown}, {"label", view.actionLabel}}},
          {"panels", view.panels},
          {"live",
           {{"objects", census.objects},
            {"routines", census.routines},
            {"tweens", census.tweens},
            {"delayedCalls", census.delayedCalls}}},
          {"prefs", prefs}};
}

Json AimAt(Engine& e, std::string_view args) {
  engine::SceneObject& target = Target(args);
  const Player player = ThePlayer(e);
  const autoplay::Sight sight(player.probe);
  // An empty reason means the target can be aimed at; otherwise the command stops here without
  // having moved the view.
  if (std::string why = sight.WhyUnseen(target); !why.empty()) throw ConsoleError(why);
  // Taken once, before turning. Success is judged by what the probe's ray meets, not by how near
  // the view is to this point.
  const engine::Vec3 point = *autoplay::Sight::AimPoint(target);
  autoplay::Controls controls;
  const long start = e.time().frameCount;
  // The limit is counted in frames, not wall-clock time: with frames of 1/60 s, 10 s is 600
  // frames.
  const long most = std::lround(kAimSeconds / e.options().frameSeconds);
  while (!sight.Sees(target) && e.time().frameCount - start < most) {
    // The remaining angle is measured anew each frame and half of it is asked for. If a full tilt
    // turns 3 degrees a frame, 40 degrees left gives full tilt, while 2 degrees left gives a third
    // of it, so the view slows as it nears the point.
    controls.Look(autoplay::Aim::To(player.probe.transform(), point).Stick(player.controller, 0.5f));
    Frame(e, controls);
  }
  // Comes before the check, so the sticks are released whether the command then throws or answers.
  controls.LetGo();
  if (!sight.Sees(target)) {
    engine::SceneObject* seen = sight.Seen();
    throw ConsoleError(fmt::format("the view did not come to rest on '{}' within {} s; the ray meets {}", target.path(),
                                   kAimSeconds, seen ? "'" + seen->path() + "'" : std::string("nothing")));
  }
  const autoplay::GameView view = autoplay::GameView::Now();
  return {{"ok", true},
          {"object", target.path()},
          {"frames", e.time().frameCount - start},
          {"actionButton", {{"shown", view.actionShown}, {"label", view.actionLabel}}}};
}

Json WalkTo(Engine& e, std::string_view args) {
  engine::SceneObject& target = Target(args);
  const Player player = ThePlayer(e);
  // The goal is fixed here; the route and the reported distance both refer to this position.
  const engine::Vec3 goal = target.transform().position();
  autoplay::Walker walker;
  if (!walker.Plan(player.body.position(), goal, 0.8f))
    throw ConsoleError(fmt::format("no route on the navigation mesh from where the player stands to '{}'", target.path()));
  autoplay::Controls controls;
  const autoplay::Walker::Style style;
  const long start = e.time().frameCount;
  const long most = std::lround(kWalkSeconds / e.options().frameSeconds);
  while (!walker.arrived() && !walker.stuck() && e.time().frameCount - start < most) {
    const auto step = walker.Tick(player.body, player.probe.transform(), player.controller, style, e.time().unscaledTime);
    controls.Move(step.move);
    controls.Look(step.look);
    Frame(e, controls);
  }
  controls.LetGo();
  // Let the body come to a stop before saying where it is.
  for (int i = 0; i < 60 && glm::length(player.controller.velocity()) > 0.f; ++i) Frame(e, controls);
  const engine::Vec3 at = player.body.position();
  // Arrival wins over the other outcomes, and being stuck wins over the time limit, so the text
  // names the most specific cause.
  std::string stopped = "arrived";
  if (!walker.arrived()) {
    stopped = "the walk took too long";
    if (walker.stuck()) {
      const engine::SceneObject* in = walker.InTheWay(player.body, 1.5f);
      stopped = in ? "stuck against '" + in->path() + "'" : std::string("stuck");
    }
  }
  // A walk that stops short still answers ok: callers must read "arrived" and "stopped". The
  // seconds are game frames times the frame length, settling frames included, so 300 frames of
  // 1/60 s give 5.
  return {{"ok", true},
          {"object", target.path()},
          {"arrived", walker.arrived()},
          {"stopped", stopped},
          {"at", Vec(at)},
          {"distance", autoplay::FlatDistance(goal, at)},
          {"seconds", static_cast<double>(e.time().frameCount - start) * e.options().frameSeconds}};
}

}  // namespace

// Must run before these commands can be used; Commands with the same names already in the table
// are replaced.
void RegisterGameCommands() {
  QaConsole::Register("state", "state", State);
  QaConsole::Register("aim", "aim NAME", AimAt);
  QaConsole::Register("walk", "walk NAME", WalkTo);
}

}  // namespace app
