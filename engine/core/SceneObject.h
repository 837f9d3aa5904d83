#pragma once
// A node of a scene: name, tag, layer, active flag, parent and children, a
// Transform and its components. A scene owns its root objects, an object owns
// its children and components. Names need not be unique; paths such as
// "House/Kitchen/Door" or "Level[2]/Baby" ([n]: the n-th child of that name,
// from 0) find objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Scene;
struct TypeInfo;

// Iterates a vector of unique_ptr<T> as plain T*.
template <class T>
class PtrRange {
  using Vec = std::vector<std::unique_ptr<T>>;
  const Vec* v_;

 public:
  class iterator {
    typename Vec::const_iterator it_;

   public:
    explicit iterator(typename Vec::const_iterator it) : it_(it) {}
    T* operator*() const { return it_->get(); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return it_ != o.it_; }
  };
  explicit PtrRange(const Vec& v) : v_(&v) {}
  iterator begin() const { return iterator(v_->begin()); }
  iterator end() const { return iterator(v_->end()); }
  size_t size() const { return v_->size(); }
  T* operator[](size_t i) const { return (*v_)[i].get(); }
  std::vector<T*> ToVector() const {
    std::vector<T*> out;
    out.reserve(v_->size());
    for (auto& p : *v_) out.push_back(p.get());
    return out;
  }
};

class SceneObject {
  std::shared_ptr<Lifeline> lifeline_ = std::make_shared<Lifeline>();
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // cached: this and every ancestor active
  bool destroying_ = false;
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_{*this};

  friend class Lifecycle;
  friend class Scene;
  friend const std::shared_ptr<Lifeline>& LifelineOf(const SceneObject*);

 public:
  explicit SceneObject(std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // Layers are 0..31; another value is logged and ignored.
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Switches the object on or off; hooks follow on transitions (Lifecycle.h).
  void SetActive(bool active);
  bool destroyed() const { return !lifeline_->alive; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  SceneObject* parent() const { return parent_; }
  SceneObject* root();
  PtrRange<SceneObject> children() const { return PtrRange<SceneObject>(children_); }
  int childCount() const { return static_cast<int>(children_.size()); }
  // The i-th child, or nullptr when out of range.
  SceneObject* child(int index) const;
  // "Root/Child[1]/Leaf", unambiguous within its scene.
  std::string path() const;

  // Moves this object under `parent` (nullptr: a root of its scene, or of the
  // parent's scene). By default the world pose is kept.
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  SceneObject& CreateChild(std::string name);

  // Descendant by relative path, or nullptr. Inactive objects are found too.
  SceneObject* Find(std::string_view path) const;

  PtrRange<Component> components() const { return PtrRange<Component>(components_); }
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  Component& AddComponent(const TypeInfo& type);
  // The first component that is a T (exact type or derived), or nullptr.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  Component* GetComponent(const TypeInfo& type) const;
  // Depth-first over this object and its descendants.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 private:
  Component& Adopt(std::unique_ptr<Component> component, const TypeInfo* type);
  void SetSceneRecursive(Scene* scene);
  void RefreshActiveInHierarchy();
  std::unique_ptr<SceneObject> DetachFromOwner();
  template <class F>
  void VisitDepthFirst(bool includeInactive, F&& f) const;
};

// The registered type of a C++ class, or nullptr.
const TypeInfo* TypeInfoFor(const std::type_info& type);

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  Adopt(std::move(c), TypeInfoFor(typeid(T)));
  return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
  for (auto& c : components_) {
    if (!c->destroyed())
      if (T* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_) {
    if (!c->destroyed())
      if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class F>
void SceneObject::VisitDepthFirst(bool includeInactive, F&& f) const {
  if (!includeInactive && !activeInHierarchy()) return;
  if (!f(*this)) return;
  for (auto& child : children_) {
    if (!child->destroyed()) child->VisitDepthFirst(includeInactive, f);
  }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
    if (!found) found = o.GetComponent<T>();
    return !found;
  });
  return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
    for (T* t : o.GetComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}

}  // namespace engine
