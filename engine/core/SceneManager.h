#pragma once
// Scenes by name: found on the scene search path (tests put their fixture
// folders first), loaded at the next frame when asked during a frame, and
// swapped whole: the old scene is destroyed, the new one becomes live. Objects
// marked to survive loads (DontDestroyOnLoad) live in the persistent scene.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class Engine;
class Prefab;

class SceneManager {
  Engine& engine_;
  std::vector<std::filesystem::path> searchPath_;
  std::vector<std::filesystem::path> prefabDirs_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::optional<std::string> pending_;
  int loadRequests_ = 0;
  int loadsDone_ = 0;

 public:
  SceneManager(Engine& engine, std::vector<std::filesystem::path> searchPath,
               std::vector<std::filesystem::path> prefabDirs);
  ~SceneManager();

  // Asks for `nameOrPath` to replace the active scene at the next frame's
  // step 2. A name that cannot be loaded then logs an error and the current
  // scene plays on.
  void LoadScene(std::string_view nameOrPath);
  // Loads at once. Returns an empty string, or the loader's message (the
  // current scene is kept).
  std::string LoadNow(std::string_view nameOrPath);
  // Frame step 2.
  void ProcessPendingLoad();
  // Engine shutdown: both scenes are destroyed.
  void UnloadAll();

  Scene& active() { return *active_; }
  Scene& persistent() { return *persistent_; }
  const std::string& activeSceneName() const { return active_->name(); }
  // Persistent scene first, then the active one.
  std::vector<Scene*> loaded() const { return {persistent_.get(), active_.get()}; }
  int loadRequests() const { return loadRequests_; }
  int loadsDone() const { return loadsDone_; }

  const std::vector<std::filesystem::path>& searchPath() const { return searchPath_; }
  void PrependSearchPath(std::filesystem::path dir);
  std::optional<std::filesystem::path> Resolve(std::string_view nameOrPath) const;

  // Moves the object's root to the persistent scene.
  void KeepAcrossLoads(SceneObject& object);

  // A copy of `prefab` in the active scene (a root, or under `parent`), awake
  // and enabled; null after logging an error when it cannot be built.
  SceneObject* Instantiate(const Prefab& prefab, SceneObject* parent = nullptr);

  // The first enabled component of type T on an active object, across the
  // loaded scenes, or null.
  template <class T>
  T* FindFirstActive() const {
    for (Scene* scene : loaded())
      for (T* t : scene->FindComponents<T>(false))
        if (t->isActiveAndEnabled()) return t;
    return nullptr;
  }
};

}  // namespace engine
