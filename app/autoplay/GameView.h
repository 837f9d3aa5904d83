#pragma once
// What a player sees of the game at this moment: the scene, the task line,
// the level being played, whether the action button is up and what its label
// says, and which screens and panels are on show. Read from the game's
// controllers and the scene, never changed.
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace autoplay {

struct GameView {
  std::string scene;
  float timeScale = 1.f;
  std::optional<std::string> task;  // the task line, while a gameplay scene runs
  std::optional<int> level;         // the level index whose root is active
  bool actionShown = false;
  std::string actionLabel;
  std::vector<std::string> panels;  // paths of the screens and panels on show
  bool levelComplete = false;       // the level-complete panel is up

  static GameView Now();
  // Whether a scene object is on show: active in the hierarchy and not
  // faded out to nothing.
  static bool Shown(const engine::SceneObject* object);
  // Shown in full and taking presses (not fading in or out).
  static bool Usable(const engine::SceneObject* object);
};

// The first object named `nameOrPath` in the loaded scenes (active scene
// first): a path when it holds a '/', else a name, preferring one that is
// active and carries a collider (what the probe could offer), then any active
// one, then any. Null when there is none.
engine::SceneObject* FindNamed(const std::string& nameOrPath, const engine::SceneObject* under = nullptr);

}  // namespace autoplay
