#pragma once
// The engine: time, scenes, lifecycle, routines, delayed calls, tweens,
// resources, preferences and the subsystems (physics, audio, rendering, ...)
// that the application adds. One engine exists at a time; game code reaches it
// through the facades (Time, Scenes(), Resources(), Prefs()).
//
// Frame() runs one frame in the order documented in Lifecycle.h.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DelayedCalls.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

struct EngineOptions {
  // scenes/: scene files, prefabs/, resources/ and settings/.
  std::filesystem::path content = HUSHABY_SCENES_DIR;
  // Resources made at build time (tools/, packaging/), searched after
  // content's; empty when content is a packaged folder that holds them all.
  std::filesystem::path generated = HUSHABY_GENERATED_DIR;
  // Searched for scenes before `content` (tests put fixtures here).
  std::vector<std::filesystem::path> sceneSearchPath;
  // The user data folder; empty keeps preferences in memory only.
  std::filesystem::path dataDir;
  // The manual clock's frame, for Frames() and Advance().
  double frameSeconds = 1.0 / 60.0;
  std::optional<std::uint32_t> seed;
  // No window and no sound device: null renderer, dummy audio driver.
  bool headless = true;
  // Play as if the device had no network (`--offline`).
  bool offline = false;
};

// An engine part driven from the frame loop. Every hook is optional.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void PlatformEvents() {}                 // step 1
  virtual void FixedStep(float /*seconds*/) {}     // step 4, once per fixed step
  virtual void LateUpdate() {}                     // after step 7
  virtual void Render() {}                         // step 8
  virtual void SceneUnloading(Scene&) {}           // before the old scene is destroyed
  virtual void SceneLoading(Scene&) {}             // new scene complete, no hook run yet
  virtual void SceneLoaded(Scene&) {}              // new scene live and awake
  virtual void AppSuspended(bool /*suspended*/) {} // the app went to the background (true) or came back
};

class Engine;

// What settings/project.json and settings/build.json of a content folder
// give an engine at its start (Layers are set as a side effect). A file that
// cannot be read is one error line and leaves its part at the defaults.
struct ProjectSettings {
  ScreenState screen;
  nlohmann::json build = nlohmann::json::object();
};
ProjectSettings ReadProjectSettings(const std::filesystem::path& content);

// RegisterEngineTypes (engine/EngineTypes.cpp) registers the engine's
// subsystems and a game folder's registration its own; each Engine creates
// them all, in ascending `order` (which is also the order their hooks run in
// within a frame step). Orders in use: 50 device, 60 platform, 100 input,
// 150 services, 200 physics, 250 navigation, 300 animation, 400 audio,
// 490 ad layer, 500 UI, 900 rendering.
using SubsystemFactory = std::unique_ptr<Subsystem> (*)(Engine&);
// A factory registered again keeps its first place.
bool RegisterSubsystem(int order, SubsystemFactory factory);

class Engine {
  EngineOptions options_;
  TimeState time_;
  ScreenState screen_;
  Lifecycle lifecycle_;
  RoutineScheduler routines_{time_};
  DelayedCalls delayed_{time_};
  TweenSystem tweens_;
  ResourceCache resources_;
  PreferenceStore prefs_;
  nlohmann::json buildSettings_ = nlohmann::json::object();
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  SceneManager scenes_;

 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Throws std::logic_error when no engine exists.
  static Engine& Current();
  static Engine* TryCurrent();

  // One frame that took `realSeconds` of real time.
  void Frame(double realSeconds);
  // Manual clock: `count` frames of options().frameSeconds each.
  void Frames(int count);
  // Manual clock: as many whole frames as make up `seconds` (at least one).
  void Advance(double seconds);

  const EngineOptions& options() const { return options_; }
  // settings/build.json of the content folder: what the build is started with
  // and the addresses and keys it ships with ({} when absent).
  const nlohmann::json& buildSettings() const { return buildSettings_; }
  void SetFrameSeconds(double seconds) { options_.frameSeconds = seconds; }
  // The app goes to the background (true) or comes back (false): game time
  // stands from the next frame on and every subsystem hears of it once per
  // change. The time scale is left as the game set it.
  void SetSuspended(bool suspended);
  bool suspended() const { return time_.suspended; }
  TimeState& time() { return time_; }
  ScreenState& screen() { return screen_; }
  Lifecycle& lifecycle() { return lifecycle_; }
  RoutineScheduler& routines() { return routines_; }
  DelayedCalls& delayed() { return delayed_; }
  TweenSystem& tweens() { return tweens_; }
  ResourceCache& resources() { return resources_; }
  PreferenceStore& prefs() { return prefs_; }
  SceneManager& scenes() { return scenes_; }

  template <class S, class... Args>
  S& AddSubsystem(Args&&... args) {
    auto s = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *s;
    subsystems_.push_back(std::move(s));
    return ref;
  }
  template <class S>
  S* Get() const {
    for (auto& s : subsystems_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Subsystem>>& subsystems() const { return subsystems_; }
};

// Facades over the current engine.
SceneManager& Scenes();
ResourceCache& Resources();
PreferenceStore& Prefs();

}  // namespace engine
