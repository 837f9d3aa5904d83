#pragma once
// What the player goes for, as data: for each level and task line, the
// things that line asks for, and for the screens around the levels which
// button moves the game on. The driver (Autoplay.h) reads these tables and
// nothing else about the levels.
//
// A task line may stand for several steps (the changing desk, then the
// diaper, then putting it on): its goals are tried in order and the first one
// that can be gone for now is taken, which is how a player reads a task and
// looks round for what it could mean.
#include <span>
#include <string_view>

namespace autoplay {

enum class Act {
  Use,    // walk up to it, aim at it until the action button names it, press
  Reach,  // walk into it (a trigger volume, a bottle that hops away)
};

struct Goal {
  Act act;
  std::string_view name;  // the object's name, as the action button shows it
};

struct TaskGoals {
  int level;              // level index
  std::string_view task;  // the task line, exactly
  std::span<const Goal> goals;
};

// When `shown` is on screen, press `press` (paths; the first row whose object
// is shown wins). Rows with `watch` wait that many seconds of the screen
// being up before the press (a cut scene is watched, not skipped).
struct ScreenRule {
  std::string_view shown;
  std::string_view press;
  double watch = 0.0;
};

// In a press path: the number of the level the run starts with.
inline constexpr std::string_view kLevelPlaceholder = "{level}";
// The child of a level button shown on the current level's.
inline constexpr std::string_view kCurrentMark = "Current";

std::span<const TaskGoals> LevelGoals();
const TaskGoals* GoalsFor(int level, std::string_view task);
std::span<const ScreenRule> ScreenRules();

// The button held down while a level wants sneaking: shown, it is held
// until the level ends.
inline constexpr std::string_view kStealthButton = "Hud/PlayerUi/Stealth";
// The last level: its completion ends the run.
inline constexpr int kLastLevel = 3;

}  // namespace autoplay
