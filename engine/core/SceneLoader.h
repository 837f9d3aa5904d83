#pragma once
// Reads scene files and prefabs (the format is in scenes/README.md). Every
// error names the file, the object path and the reason; a scene with an
// error is not started at all.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace engine {

class Prefab;
class Scene;
class SceneObject;

class SceneLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SceneLoader {
 public:
  // A complete scene, not yet live. `prefabDirs` are searched after the
  // scene file's own prefabs/ folder.
  static std::unique_ptr<Scene> Load(const std::filesystem::path& file,
                                     const std::vector<std::filesystem::path>& prefabDirs);
  // Builds an instance of `prefab` in `scene` (a root, or under `parent`),
  // every field set. Hooks are held while it is built; the caller activates
  // it. Throws SceneLoadError and leaves nothing behind.
  static SceneObject& Build(const Prefab& prefab, Scene& scene, SceneObject* parent,
                            const std::vector<std::filesystem::path>& prefabDirs);
};

}  // namespace engine
