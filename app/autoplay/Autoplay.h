#pragma once
// The game playing itself from the splash to the end of level 4, through the
// input path a player uses: the move and look sticks and touches on the
// screen (Controls.h). Before every frame it reads what a player reads (the
// screen's panels, the task line, the action button's label; GameView.h),
// looks the task up in the goal table (GoalTable.h) and goes for the first
// goal it can: walks there along the guide line or the navigation mesh,
// opens a door that stands in the way, turns the view until the probe's ray
// rests on the goal and presses the action button. It holds the stealth
// button while one is shown and presses on through the menu and the panels
// by the screen table.
//
// The seed varies the walking: speed, how quickly the view turns, small
// detours, the pause before a press.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/autoplay/Controls.h"
#include "app/autoplay/EventFeed.h"
#include "app/autoplay/GameView.h"
#include "app/autoplay/GoalTable.h"
#include "app/autoplay/Walker.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace autoplay {

class Autoplay {
 public:
  struct Options {
    std::uint32_t seed = 1;
    // A level (or the way to the first one) that takes longer is stuck.
    double stageSeconds = 600.0;
    std::ostream* out = nullptr;  // the run's lines; none when null
    // The level button pressed in the menu (index); none: the one the menu
    // marks as the current level, as a player goes on where they left off.
    // The run goes on from there to the end of the last level.
    std::optional<int> firstLevel;
    // Also a line for every errand: each goal gone for, door opened, aim given up.
    bool trace = false;
  };
  enum class Outcome { Playing, Completed, Stuck };

 private:
  // The errand under way: one goal of the task, or a door in the way.
  struct Errand {
    enum class Phase { Walk, Aim, Pressed, Door, DoorOpening };
    Goal goal{Act::Use, ""};
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::SceneObject> door;  // a closed door met on the way
    Phase phase = Phase::Walk;
    double since = 0.0;       // when the phase began
    double onTargetSince = -1.0;  // when the label first named the goal
    double planned = -1.0;    // when the walk was last planned
    engine::Vec3 plannedTo{0.f};
    int stucks = 0;
    bool active = false;
  };

  engine::Engine& engine_;
  Options options_;
  std::mt19937 random_;
  Walker::Style style_;
  double pressPause_;  // seconds between seeing the label and pressing
  float baseReach_;    // how close a goal is walked to before aiming, metres
  float reach_;        // this errand's; closer after a failed aim
  Controls controls_;
  EventFeed feed_;
  Walker walker_;
  Errand errand_;
  Outcome outcome_ = Outcome::Playing;
  std::string failure_;
  std::string stage_;
  double stageSince_ = 0.0;
  std::string task_;
  std::string shownRule_;
  double shownSince_ = 0.0;
  double lastPress_ = -1e9;
  // The door last opened, left alone for a moment while it swings.
  engine::Ref<engine::SceneObject> lastDoor_;
  double lastDoorTime_ = -1e9;

 public:
  Autoplay(engine::Engine& engine, Options options);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Before each frame: reads the screen and moves the controls.
  void Tick();

  Outcome outcome() const { return outcome_; }
  // Names the stage and task the run was stuck on.
  const std::string& failure() const { return failure_; }
  const EventFeed& feed() const { return feed_; }

 private:
  double Now() const;
  void Watch(const GameView& view);
  bool Screens(const GameView& view);
  std::string LevelButton(std::string press) const;
  void Play(const GameView& view);
  void Sneak(const GameView& view);
  bool Choose(const GameView& view);
  void Walk(const GameView& view);
  void AimAndPress(const GameView& view);
  void OpenDoor(const GameView& view);
  bool PlanWalk();
  engine::SceneObject* DoorAhead() const;
  void Rest();
  void Begin(Errand::Phase phase);
  void Fail(const std::string& why);
  void Trace(const std::string& what);
};

// Plays on the manual clock until the run ends; `frame` runs one frame of
// the given seconds (Engine::Frame when empty). Returns ExitStatus.
int PlayHeadless(engine::Engine& engine, const Autoplay::Options& options,
                 const std::function<void(double seconds)>& frame = {});
// 0 when the last level was completed; 1 otherwise, with the reason on stderr.
int ExitStatus(const Autoplay& play);

}  // namespace autoplay
