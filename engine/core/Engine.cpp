/*
 * Builds the engine's parts, publishes the engine as the current one and drives everything frame
 * by frame. Subsystem factories gather beforehand in a static sorted list, which every new engine
 * runs through in order. Frame advances the clock before anything else, so all steps of a frame
 * see the same time. The facades at the end reach the parts through the current engine and throw
 * when there is none.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
// Not owning: the constructor sets it, and the destructor or a failed subsystem start clears it.
Engine* current = nullptr;
// A frame replays at most this many fixed steps; the rest of a long stall is dropped.
constexpr int kMaxFixedSteps = 16;

struct Registered {
  int order;
  SubsystemFactory factory;
};

std::vector<Registered>& Factories() {
  // A local static is built on first use, so registration works even during static initialisation.
  static std::vector<Registered> factories;
  return factories;
}

// Content's resources first; the build's after them, when there is a build.
std::vector<fs::path> ResourceRoots(const EngineOptions& o) {
  std::vector<fs::path> roots{o.content / "resources"};
  if (!o.generated.empty()) roots.push_back(o.generated / "resources");
  return roots;
}

std::vector<fs::path> SearchPath(const EngineOptions& o) {
  std::vector<fs::path> path = o.sceneSearchPath;
  path.push_back(o.content);
  return path;
}
}  // namespace

bool RegisterSubsystem(int order, SubsystemFactory factory) {
  auto& f = Factories();
  for (const Registered& r : f)
    if (r.factory == factory) return true;
  // upper_bound puts a newcomer behind its equals: a second 200 added to 100, 200, 300 lands just
  // before 300, so ties run in registration order.
  auto at = std::upper_bound(f.begin(), f.end(), order, [](int o, const Registered& r) { return o < r.order; });
  f.insert(at, {order, factory});
  return true;
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      resources_(ResourceRoots(options_)),
      prefs_(options_.dataDir.empty() ? fs::path() : options_.dataDir / "prefs.db"),
      scenes_(*this, SearchPath(options_), {options_.content / "prefabs"}) {
  if (current) throw std::logic_error("only one engine may exist at a time");
  // The Component type stands in for the whole registration: if it is missing, the engine's types
  // were not registered.
  if (!TypeRegistry::Find(typeid(Component)))
    throw std::logic_error("engine::RegisterEngineTypes() must run before the first engine starts");
  // Set before the factories run, so subsystem constructors can already use Engine::Current() and
  // the facades.
  current = this;
  if (options_.seed) Random::Shared().Seed(*options_.seed);
  ProjectSettings settings = ReadProjectSettings(options_.content);
  screen_ = settings.screen;
  buildSettings_ = std::move(settings.build);
  try {
    for (const Registered& r : Factories()) subsystems_.push_back(r.factory(*this));
  } catch (...) {
    // The destructor does not run when a constructor throws, so this undoes the start by hand,
    // removing the subsystems while the current engine can still be reached.
    subsystems_.clear();
    current = nullptr;
    throw;
  }
}

Engine::~Engine() {
  // Scenes go first, while routines, tweens, subsystems and the current pointer still exist for
  // code that runs during unloading. The pointer is cleared last for the same reason.
  scenes_.UnloadAll();
  routines_.Clear();
  lifecycle_.FreeDestroyed();
  tweens_.Clear();
  subsystems_.clear();
  current = nullptr;
}

Engine& Engine::Current() {
  if (!current) throw std::logic_error("no engine exists");
  return *current;
}

Engine* Engine::TryCurrent() { return current; }

ProjectSettings ReadProjectSettings(const fs::path& content) {
  ProjectSettings settings;
  // Layers are global, so names from an earlier engine are wiped even when this folder has no
  // project file.
  Layers::Reset();
  std::error_code ec;
  const fs::path project = content / "settings" / "project.json";
  // With the error code overload a missing file does not throw; it just leaves the defaults.
  if (fs::is_regular_file(project, ec)) {
    try {
      nlohmann::json doc = ResourceCache::ReadJson(project);
      if (doc.contains("layers")) Layers::Load(doc["layers"]);
      if (doc.contains("screen")) Screen::LoadSettings(settings.screen, doc["screen"]);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("Project settings could not be read: {}", e.what()));
    }
  }
  const fs::path build = content / "settings" / "build.json";
  if (fs::is_regular_file(build, ec)) {
    // Has its own try, so a broken project file does not cost the build settings, nor the reverse.
    try {
      nlohmann::json doc = ResourceCache::ReadJson(build);
      if (doc.is_object()) {
        settings.build = std::move(doc);
      } else {
        Log::Error(fmt::format("{}: build settings must be a JSON object", build.string()));
      }
    } catch (const std::exception& e) {
      Log::Error(fmt::format("Build settings could not be read: {}", e.what()));
    }
  }
  return settings;
}

void Engine::Frame(double realSeconds) {
  // A clock that steps backwards counts as no time passed.
  realSeconds = std::max(0.0, realSeconds);
  time_.unscaledDeltaTime = static_cast<float>(realSeconds);
  time_.unscaledTime += realSeconds;
  // The cap applies before the scale: a 2 second stall with a maximum of 0.1 and a scale of 0.5
  // gives 0.05, while unscaled time still moves by 2.
  time_.deltaTime = time_.suspended
                        ? 0.f
                        : std::min(static_cast<float>(realSeconds), time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  for (auto& s : subsystems_) s->PlatformEvents();        // 1
  scenes_.ProcessPendingLoad();                           // 2
  lifecycle_.RunStarts();                                 // 3

  time_.fixedAccumulator += time_.deltaTime;              // 4
  int steps = 0;
  // Whole steps are taken and the remainder carries over: 0.05 gathered at a step of 0.02 gives
  // two steps and leaves 0.01. The small slack keeps rounding from delaying a step that is just
  // complete.
  while (time_.fixedAccumulator + 1e-7 >= time_.fixedDeltaTime && steps < kMaxFixedSteps) {
    time_.fixedAccumulator -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    for (auto& s : subsystems_) s->FixedStep(time_.fixedDeltaTime);
    time_.inFixedStep = false;
    ++steps;
  }
  // Without this the backlog of a stall would keep the following frames at the step limit too.
  if (steps == kMaxFixedSteps) time_.fixedAccumulator = 0.0;

  lifecycle_.RunUpdates();                                // 5
  routines_.ResumeDue();                                  // 6
  delayed_.RunDue();
  tweens_.Advance(time_.deltaTime);                       // 7
  for (auto& s : subsystems_) s->LateUpdate();
  for (auto& s : subsystems_) s->Render();                // 8
  routines_.ResumeEndOfFrame();
  // Destroyed objects are released only now, after rendering and the end of frame routines.
  lifecycle_.FreeDestroyed();
  // Runs on unscaled time, so it goes on while the game is suspended or its time scale is 0.
  prefs_.Poll(time_.unscaledTime);
}

void Engine::SetSuspended(bool suspended) {
  if (suspended == time_.suspended) return;
  // Changed before the subsystems are told, so their hooks already read the new state.
  time_.suspended = suspended;
  Log::Info(suspended ? "The game goes to the background" : "The game comes back");
  for (auto& s : subsystems_) s->AppSuspended(suspended);
}

void Engine::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame(options_.frameSeconds);
}

void Engine::Advance(double seconds) {
  // Rounds to the nearest frame: at 1/60 per frame, 0.5 seconds is 30 frames, and 0.001 rounds to
  // 0 and is raised to 1.
  int frames = std::max(1, static_cast<int>(std::lround(seconds / options_.frameSeconds)));
  Frames(frames);
}

SceneManager& Scenes() { return Engine::Current().scenes(); }
ResourceCache& Resources() { return Engine::Current().resources(); }
PreferenceStore& Prefs() { return Engine::Current().prefs(); }

}  // namespace engine
