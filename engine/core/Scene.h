#pragma once
// A loaded scene: its root objects and the settings its file carries for the
// engine's subsystems (render, navigation, ...). The persistent scene holds
// the objects that survive scene loads.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

class Scene {
  std::string name_;
  std::filesystem::path file_;
  nlohmann::json settings_ = nlohmann::json::object();
  std::vector<std::unique_ptr<SceneObject>> roots_;
  bool live_ = false;
  bool persistent_ = false;

  friend class Lifecycle;
  friend class SceneManager;
  friend class SceneObject;
  friend class SceneLoader;

 public:
  explicit Scene(std::string name, std::filesystem::path file = {});
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::filesystem::path& file() const { return file_; }
  // The file's "settings" object; a subsystem reads its own section.
  const nlohmann::json& settings() const { return settings_; }
  // Live: loaded and running (hooks are delivered to its objects).
  bool live() const { return live_; }
  bool persistent() const { return persistent_; }

  PtrRange<SceneObject> roots() const { return PtrRange<SceneObject>(roots_); }
  SceneObject& CreateObject(std::string name);
  // An object by path from the roots ("House/Kitchen/Door"), or nullptr.
  SceneObject* Find(std::string_view path) const;

  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& root : roots_) {
      if (root->destroyed()) continue;
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
  }

 private:
  std::unique_ptr<SceneObject> Release(SceneObject& root);
  void Attach(std::unique_ptr<SceneObject> root);
};

namespace detail {
// "A/B[1]/C" below `children`; [n] picks the n-th (from 0) of that name.
SceneObject* FindByPath(PtrRange<SceneObject> children, std::string_view path);
}  // namespace detail

}  // namespace engine
