/*
 * Owns a scene's root objects and finds objects below them by path. CreateObject and Attach add
 * roots, and Release gives one up, so an object can be handed from one scene to another.
 */
#include "engine/core/Scene.h"

#include <charconv>

#include "engine/core/Lifecycle.h"

namespace engine {

Scene::Scene(std::string name, std::filesystem::path file)
    : name_(std::move(name)), file_(std::move(file)) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name) {
  auto object = std::make_unique<SceneObject>(std::move(name));
  SceneObject& ref = *object;
  Attach(std::move(object));
  return ref;
}

SceneObject* Scene::Find(std::string_view path) const { return detail::FindByPath(roots(), path); }

// The caller becomes the owner; null means the object is not a root here. The object's own scene
// pointer is left as it was until Attach sets it.
std::unique_ptr<SceneObject> Scene::Release(SceneObject& root) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == &root) {
      auto out = std::move(*it);
      roots_.erase(it);
      return out;
    }
  }
  return nullptr;
}

void Scene::Attach(std::unique_ptr<SceneObject> root) {
  root->parent_ = nullptr;
  root->SetSceneRecursive(this);
  roots_.push_back(std::move(root));
  Lifecycle::StructureChanged();
}

namespace detail {

// Goes down one level per segment. "House/Door[1]" takes the first House, then its second Door;
// without brackets the index is 0. An empty path gives null.
SceneObject* FindByPath(PtrRange<SceneObject> children, std::string_view path) {
  PtrRange<SceneObject> level = children;
  SceneObject* found = nullptr;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    int index = 0;
    if (!segment.empty() && segment.back() == ']') {
      auto open = segment.rfind('[');
      if (open == std::string_view::npos) return nullptr;
      auto digits = segment.substr(open + 1, segment.size() - open - 2);
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      // The brackets must hold a whole number and nothing else: "[]", "[1x]" and "[-1]" all fail
      // the search.
      if (ec != std::errc() || ptr != digits.data() + digits.size() || index < 0) return nullptr;
      segment = segment.substr(0, open);
    }
    found = nullptr;
    for (SceneObject* child : level) {
      if (child->destroyed() || child->name() != segment) continue;
      // Only living objects of this name count down the index, so a destroyed one does not shift
      // the numbering.
      if (index-- == 0) {
        found = child;
        break;
      }
    }
    if (!found) return nullptr;
    level = found->children();
  }
  return found;
}

}  // namespace detail
}  // namespace engine
