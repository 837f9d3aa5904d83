#include "app/autoplay/Autoplay.h"

#include <iostream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/autoplay/Aim.h"
#include "app/autoplay/Sight.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/device/DeviceServices.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/player/FirstPersonController.h"
#include "engine/render/LineRenderer.h"
#include "gameplay/GameManager.h"
#include "interaction/DoorHandler.h"
#include "interaction/NavmeshPathDraw.h"
#include "interaction/PlayerInteractionManager.h"

namespace autoplay {
namespace {

// Presses on the same screen are this far apart at least: a menu's fade or
// a loading screen is given time to take the press.
constexpr double kPressEvery = 1.0;
// Replanning while the goal moves (a hopping bottle), and looking again for
// a better goal of the task.
constexpr double kReplanEvery = 0.5;
// Aiming longer than this without the label naming the goal: walk closer.
constexpr double kAimSeconds = 3.0;
// After a press, the entry runs at the next frame with a hit.
constexpr double kAfterPress = 0.5;
constexpr double kDoorSwing = 1.3;
// A door this close ahead on the way is opened.
constexpr float kDoorReach = 1.1f;
constexpr int kMostStucks = 6;

// The player as the driver sees it: the view (the probe's camera), the body
// it turns and walks, and the controller's look settings.
struct Rig {
  const hushaby::PlayerInteractionManager* probe = nullptr;
  const engine::Transform* eye = nullptr;
  const engine::Transform* body = nullptr;
  const engine::FirstPersonController* controller = nullptr;
};

std::optional<Rig> RigNow() {
  Rig rig;
  rig.probe = Sight::Probe();
  if (!rig.probe || !rig.probe->object().parent()) return std::nullopt;
  rig.eye = &rig.probe->object().transform();
  const engine::SceneObject& body = *rig.probe->object().parent();
  rig.body = &body.transform();
  rig.controller = body.GetComponent<engine::FirstPersonController>();
  if (!rig.controller || !rig.controller->isActiveAndEnabled()) return std::nullopt;
  return rig;
}

// The guide line's points while it is drawn and leads to `goal`.
std::vector<engine::Vec3> GuideTo(const engine::Vec3& goal) {
  const auto& game = hushaby::GameManager::Instance;
  if (!game || !game->navPath || !game->navPath->isActiveAndEnabled()) return {};
  const auto* line = game->navPath->object().GetComponent<engine::LineRenderer>();
  if (!line || !line->isActiveAndEnabled() || line->positions.size() < 2) return {};
  if (FlatDistance(line->positions.back(), goal) > 1.5f) return {};
  return line->positions;
}

float Uniform(std::mt19937& random, float from, float to) {
  return std::uniform_real_distribution<float>(from, to)(random);
}

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, Options options)
    : engine_(engine), options_(options), random_(options.seed), feed_(options.out) {
  style_.speed = Uniform(random_, 0.75f, 1.f);
  style_.quickness = Uniform(random_, 0.25f, 0.6f);
  style_.pitch = Uniform(random_, -12.f, -4.f);
  pressPause_ = Uniform(random_, 0.05f, 0.4f);
  baseReach_ = reach_ = Uniform(random_, 0.9f, 1.3f);
  stageSince_ = Now();
}

Autoplay::~Autoplay() {
  if (engine::Engine::TryCurrent() == &engine_) controls_.LetGo();
}

double Autoplay::Now() const { return engine_.time().unscaledTime; }

void Autoplay::Tick() {
  controls_.BeforeFrame();
  if (outcome_ != Outcome::Playing) return Rest();
  const GameView view = GameView::Now();
  feed_.Poll(view.task.value_or(""), Now());
  Watch(view);
  if (outcome_ != Outcome::Playing || Screens(view)) return;
  if (view.scene == "Gameplay" && view.level) return Play(view);
  Rest();
}

// The run's stages (the splash, the menu, each level) each get their time;
// the last level's complete panel ends the run.
void Autoplay::Watch(const GameView& view) {
  if (view.levelComplete && view.level == kLastLevel) {
    outcome_ = Outcome::Completed;
    if (options_.out) *options_.out << fmt::format("{:9.2f}  done   level {} complete\n", Now(), kLastLevel + 1);
    return Rest();
  }
  const std::string stage = view.level ? fmt::format("level {}", *view.level + 1) : view.scene;
  if (stage != stage_) {
    stage_ = stage;
    stageSince_ = Now();
  }
  if (Now() - stageSince_ > options_.stageSeconds)
    Fail(fmt::format("{} did not end within {:.0f} s, stuck on task \"{}\" (time scale {}, action button {}, panels: {})",
                     stage_, options_.stageSeconds, view.task.value_or(""), view.timeScale,
                     view.actionShown ? "\"" + view.actionLabel + "\"" : std::string("hidden"),
                     view.panels.empty() ? std::string("none") : fmt::format("{}", fmt::join(view.panels, ", "))));
}

bool Autoplay::Screens(const GameView& view) {
  for (const ScreenRule& rule : ScreenRules()) {
    if (!GameView::Shown(FindNamed(std::string(rule.shown)))) continue;
    if (rule.shown == "Hud/Complete" && view.level == kLastLevel) return true;
    walker_.Stop();
    errand_.active = false;
    controls_.Move(engine::Vec2(0.f));
    controls_.Look(engine::Vec2(0.f));
    if (shownRule_ != rule.shown) {
      shownRule_ = rule.shown;
      shownSince_ = Now();
    }
    if (rule.press.empty() || Now() - shownSince_ < rule.watch + pressPause_ || Now() - lastPress_ < kPressEvery)
      return true;
    if (engine::SceneObject* button = FindNamed(LevelButton(std::string(rule.press))); GameView::Usable(button)) {
      controls_.Tap(*button);
      lastPress_ = Now();
    }
    return true;
  }
  shownRule_.clear();
  return false;
}

// A press path naming a level button: the chosen level's, or the one whose
// current-level mark is on show.
std::string Autoplay::LevelButton(std::string press) const {
  const auto at = press.find(kLevelPlaceholder);
  if (at == std::string::npos) return press;
  auto numbered = [&](int number) {
    std::string path = press;
    return path.replace(at, kLevelPlaceholder.size(), std::to_string(number));
  };
  int number = options_.firstLevel ? *options_.firstLevel + 1 : 1;
  if (!options_.firstLevel)
    for (int n = 1; FindNamed(numbered(n)); ++n)
      if (GameView::Shown(FindNamed(numbered(n) + "/" + std::string(kCurrentMark)))) number = n;
  return numbered(number);
}

void Autoplay::Play(const GameView& view) {
  Sneak(view);
  const auto rig = RigNow();
  // Frozen (the ghost comes) or the player rig off (a closing cut scene):
  // nothing to walk or turn.
  if (view.timeScale <= 0.f || !rig) return Rest();
  if (view.task.value_or("") != task_) {
    task_ = view.task.value_or("");
    errand_.active = false;
    walker_.Stop();
  }
  const bool lost = errand_.active && (!errand_.target || !GameView::Shown(errand_.target.get()));
  if ((!errand_.active || lost) && !Choose(view)) return Rest();
  switch (errand_.phase) {
    case Errand::Phase::Walk: return Walk(view);
    case Errand::Phase::Aim: return AimAndPress(view);
    case Errand::Phase::Door: return OpenDoor(view);
    case Errand::Phase::DoorOpening:
      Rest();
      if (Now() - errand_.since > kDoorSwing) {
        lastDoor_ = errand_.door;
        lastDoorTime_ = Now();
        Begin(Errand::Phase::Walk);
      }
      return;
    case Errand::Phase::Pressed:
      Rest();
      if (Now() - errand_.since > kAfterPress) errand_.active = false;
      return;
  }
}

// The stealth button is held for as long as it is shown.
void Autoplay::Sneak(const GameView& view) {
  engine::SceneObject* button = FindNamed(std::string(kStealthButton));
  if (!button) return;
  const bool shown = GameView::Shown(button);
  // Frozen while it is held: the ghost came again; press it afresh.
  if (shown && view.timeScale <= 0.f && controls_.Holding(*button)) {
    controls_.Release(*button);
    Trace("release " + button->path());
    return;
  }
  if (shown && !controls_.Holding(*button)) {
    controls_.Hold(*button);
    Trace("hold " + button->path());
  }
  if (!shown && controls_.Holding(*button)) {
    controls_.Release(*button);
    Trace("release " + button->path());
  }
}

// The first goal of the task that can be gone for now.
bool Autoplay::Choose(const GameView& view) {
  const TaskGoals* row = GoalsFor(*view.level, task_);
  const auto* probe = Sight::Probe();
  const auto& game = hushaby::GameManager::Instance;
  if (!row || !probe || !game) return false;
  const engine::SceneObject* root =
      static_cast<size_t>(*view.level) < game->ary_levels.size() ? game->ary_levels[*view.level].get() : nullptr;
  for (const Goal& goal : row->goals) {
    engine::SceneObject* o = root ? FindNamed(std::string(goal.name), root) : nullptr;
    if (!GameView::Shown(o)) o = FindNamed(std::string(goal.name));
    const bool ready = goal.act == Act::Use ? Sight::Offerable(o, *probe) : GameView::Shown(o);
    if (!ready) continue;
    if (errand_.active && errand_.target.get() == o && errand_.goal.act == goal.act) return true;
    errand_ = Errand{};
    errand_.goal = goal;
    errand_.target = engine::Ref<engine::SceneObject>(o);
    errand_.active = true;
    reach_ = baseReach_;
    walker_.Stop();
    Begin(Errand::Phase::Walk);
    Trace(fmt::format("{} {}", goal.act == Act::Use ? "use" : "reach", o->path()));
    return true;
  }
  errand_.active = false;
  return false;
}

void Autoplay::Begin(Errand::Phase phase) {
  errand_.phase = phase;
  errand_.since = Now();
  errand_.onTargetSince = -1.0;
  if (phase == Errand::Phase::Walk) errand_.planned = -1.0;
}

bool Autoplay::PlanWalk() {
  const auto rig = RigNow();
  if (!rig) return false;
  const engine::Vec3 from = rig->body->position();
  const engine::Vec3 goal = errand_.target->transform().position();
  const float stop = errand_.goal.act == Act::Use ? reach_ : 0.05f;
  errand_.planned = Now();
  errand_.plannedTo = goal;
  if (auto guide = GuideTo(goal); !guide.empty()) {
    guide.front() = from;
    walker_.Follow(std::move(guide), stop);
    return true;
  }
  if (!walker_.Plan(from, goal, stop)) return false;
  // Now and then a small step aside on the way.
  if (std::bernoulli_distribution(0.3)(random_) && walker_.corners().size() >= 2) {
    const engine::Vec3 a = walker_.corners()[0];
    const engine::Vec3 b = walker_.corners()[1];
    const engine::Vec3 way = b - a;
    if (glm::length(way) > 3.f) {
      const engine::Vec3 side = glm::normalize(engine::Vec3(way.z, 0.f, -way.x));
      const engine::Vec3 aside = a + way * 0.5f + side * Uniform(random_, -0.9f, 0.9f);
      engine::NavMeshPath check;
      if (engine::Navigation::CalculatePath(from, aside, engine::Navigation::kAllAreas, check) &&
          FlatDistance(check.end(), aside) < 0.2f)
        walker_.DetourThrough(aside);
    }
  }
  return true;
}

// A door across the way just ahead.
engine::SceneObject* Autoplay::DoorAhead() const {
  const auto rig = RigNow();
  if (!rig || !walker_.walking()) return nullptr;
  engine::SceneObject* door = walker_.InTheWay(*rig->body, kDoorReach);
  if (!door || door->name() != "Door") return nullptr;
  // Only a closed one: an open door in the way is walked round.
  const auto* handler = door->GetComponent<hushaby::DoorHandler>();
  if (!handler) return nullptr;
  const engine::Quat closed = engine::EulerToQuat(handler->closeRot);
  if (glm::degrees(glm::angle(glm::inverse(closed) * door->transform().localRotation())) > 10.f) return nullptr;
  if (door == lastDoor_.get() && Now() - lastDoorTime_ < 3.0) return nullptr;
  return door;
}

void Autoplay::Walk(const GameView& view) {
  const auto rig = RigNow();
  const engine::Vec3 goal = errand_.target->transform().position();
  const bool due = Now() - errand_.planned > kReplanEvery;
  if (due) {
    // A better goal of the task may have come up (the bottle can be taken now).
    const Errand before = errand_;
    if (!Choose(view)) return Rest();
    if (errand_.target.get() != before.target.get() || errand_.goal.act != before.goal.act) return;
  }
  const bool moved = FlatDistance(goal, errand_.plannedTo) > 0.3f;
  if (errand_.planned < 0.0 || (errand_.goal.act == Act::Reach && (due || moved))) {
    if (!PlanWalk()) {
      Trace("no route to " + errand_.target->path());
      // No route: aim from here; something to walk into is walked at straight.
      if (errand_.goal.act == Act::Use) return Begin(Errand::Phase::Aim);
      walker_.Follow({rig->body->position(), goal}, 0.05f);
    }
  }
  if (engine::SceneObject* door = DoorAhead()) {
    errand_.door = engine::Ref<engine::SceneObject>(door);
    Trace("open " + door->path());
    return Begin(Errand::Phase::Door);
  }
  const Walker::Step step = walker_.Tick(*rig->body, *rig->eye, *rig->controller, style_, Now());
  controls_.Move(step.move);
  controls_.Look(step.look);
  if (walker_.arrived()) {
    if (errand_.goal.act == Act::Use) return Begin(Errand::Phase::Aim);
    // Into it: straight at where it is now.
    walker_.Follow({rig->body->position(), goal}, 0.05f);
    errand_.planned = Now();
  } else if (walker_.stuck()) {
    ++errand_.stucks;
    Trace(fmt::format("stuck at {:.1f} {:.1f} on the way to {}", rig->body->position().x, rig->body->position().z,
                      errand_.target->path()));
    if (errand_.goal.act == Act::Use && errand_.stucks >= 2) return Begin(Errand::Phase::Aim);
    errand_.planned = -1.0;  // plan again, a detour perhaps
  }
}

void Autoplay::AimAndPress(const GameView& view) {
  const auto rig = RigNow();
  const Sight sight(*rig->probe);
  engine::SceneObject& target = *errand_.target;
  controls_.Move(engine::Vec2(0.f));
  const auto point = Sight::AimPoint(target);
  if (!point) {
    errand_.active = false;
    return Rest();
  }
  if (sight.Sees(target) && view.actionShown && view.actionLabel == target.name()) {
    controls_.Look(engine::Vec2(0.f));
    if (errand_.onTargetSince < 0.0) errand_.onTargetSince = Now();
    if (Now() - errand_.onTargetSince >= pressPause_) {
      controls_.Tap(*hushaby::GameManager::Instance->actionBtn);
      Begin(Errand::Phase::Pressed);
    }
    return;
  }
  errand_.onTargetSince = -1.0;
  controls_.Look(Aim::To(*rig->eye, *point).Stick(*rig->controller, style_.quickness));
  if (Now() - errand_.since > kAimSeconds) {
    // Not offered from here: closer, then try again.
    Trace(fmt::format("aim at {} gave no label ({})", target.path(), sight.WhyUnseen(target)));
    if (++errand_.stucks > kMostStucks) {
      errand_.active = false;
      return Rest();
    }
    reach_ = std::max(0.4f, reach_ * 0.6f);
    Begin(Errand::Phase::Walk);
  }
}

void Autoplay::OpenDoor(const GameView& view) {
  const auto rig = RigNow();
  engine::SceneObject* door = errand_.door.get();
  const auto point = door ? Sight::AimPoint(*door) : std::nullopt;
  controls_.Move(engine::Vec2(0.f));
  if (!point || Now() - errand_.since > kAimSeconds) {
    lastDoor_ = errand_.door;
    lastDoorTime_ = Now();
    return Begin(Errand::Phase::Walk);
  }
  const Sight sight(*rig->probe);
  if (sight.Sees(*door) && view.actionShown && view.actionLabel == door->name()) {
    controls_.Look(engine::Vec2(0.f));
    controls_.Tap(*hushaby::GameManager::Instance->actionBtn);
    return Begin(Errand::Phase::DoorOpening);
  }
  controls_.Look(Aim::To(*rig->eye, *point).Stick(*rig->controller, 0.5f));
}

void Autoplay::Rest() {
  controls_.Move(engine::Vec2(0.f));
  controls_.Look(engine::Vec2(0.f));
}

void Autoplay::Trace(const std::string& what) {
  if (options_.trace && options_.out) *options_.out << fmt::format("{:9.2f}  trace  {}\n", Now(), what);
}

void Autoplay::Fail(const std::string& why) {
  outcome_ = Outcome::Stuck;
  failure_ = why;
  Rest();
}

int PlayHeadless(engine::Engine& engine, const Autoplay::Options& options,
                 const std::function<void(double seconds)>& frame) {
  Autoplay play(engine, options);
  const double dt = engine.options().frameSeconds;
  auto* device = engine.Get<engine::DeviceServices>();
  while (play.outcome() == Autoplay::Outcome::Playing && !(device && device->quitRequested())) {
    play.Tick();
    if (frame) {
      frame(dt);
    } else {
      engine.Frame(dt);
    }
  }
  return ExitStatus(play);
}

int ExitStatus(const Autoplay& play) {
  if (play.outcome() == Autoplay::Outcome::Completed) return 0;
  std::cerr << "autoplay: " << (play.failure().empty() ? std::string("the game quit before the end") : play.failure())
            << "\n";
  return 1;
}

}  // namespace autoplay
