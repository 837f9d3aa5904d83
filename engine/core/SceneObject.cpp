/*
 * Implements the object tree: ownership, the cached active state, paths, moves between parents and
 * the adding of components. An object is owned by its parent or, as a root, by its scene, and a
 * move passes that unique_ptr from one owner to the other. Changes to the tree first bring the
 * cached state up to date and then inform Lifecycle, so hooks see the finished result.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Layers.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

const std::shared_ptr<Lifeline>& LifelineOf(const SceneObject* object) { return object->lifeline_; }
// A transform shares the lifeline of its object, as it is a member of it.
const std::shared_ptr<Lifeline>& LifelineOf(const Transform* transform) {
  return LifelineOf(&transform->object());
}

const TypeInfo* TypeInfoFor(const std::type_info& type) { return TypeRegistry::Find(type); }

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Cleared first, so children and components that ask during their own destruction see this
  // object as destroyed.
  lifeline_->alive = false;
  // Children and components go before the object's own members.
  children_.clear();
  // Left to the default member order, transform_ would go before the components and children;
  // clearing them here keeps it usable until they are gone.
  components_.clear();
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer >= Layers::kCount) {
    Log::Error(fmt::format("'{}': layer {} is not in 0..31", path(), layer));
    return;
  }
  layer_ = layer;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed()) return;
  const bool was = activeInHierarchy_;
  activeSelf_ = active;
  // Updates the whole subtree before any hook runs.
  RefreshActiveInHierarchy();
  Lifecycle::StructureChanged();
  // Under an inactive parent the flag changes but the effective state stays false, so no hooks
  // follow.
  if (was == activeInHierarchy_) return;
  if (activeInHierarchy_) {
    Lifecycle::ObjectActivated(*this);
  } else {
    Lifecycle::ObjectDeactivated(*this);
  }
}

void SceneObject::RefreshActiveInHierarchy() {
  // Set before the children are visited, because each child reads its parent's cached value.
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (auto& child : children_) child->RefreshActiveInHierarchy();
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

SceneObject* SceneObject::root() {
  SceneObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

SceneObject* SceneObject::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

std::string SceneObject::path() const {
  std::string out;
  // Walks from this object up to the root and puts each segment in front.
  for (const SceneObject* o = this; o; o = o->parent_) {
    // Index among siblings of the same name, so that the path finds this one.
    PtrRange<SceneObject> siblings =
        o->parent_ ? o->parent_->children()
                   : (o->scene_ ? o->scene_->roots() : PtrRange<SceneObject>(o->children_));
    int sameName = 0;
    int index = 0;
    for (SceneObject* s : siblings) {
      if (s->destroyed() || s->name_ != o->name_) continue;
      if (s == o) index = sameName;
      ++sameName;
    }
    std::string segment = o->name_;
    // Two live siblings named "Level" give "Level[0]" and "Level[1]"; a name that is unique among
    // its siblings gets no index.
    if (sameName > 1 && (o->parent_ || o->scene_)) segment += "[" + std::to_string(index) + "]";
    out = out.empty() ? segment : segment + "/" + out;
  }
  return out;
}

std::unique_ptr<SceneObject> SceneObject::DetachFromOwner() {
  if (parent_) {
    auto& list = parent_->children_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == this) {
        // Ownership is taken out before the erase, which would otherwise delete this object. The
        // caller must keep the result alive.
        auto self = std::move(*it);
        list.erase(it);
        parent_ = nullptr;
        return self;
      }
    }
    return nullptr;
  }
  if (scene_) return scene_->Release(*this);
  return nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  if (destroyed() || parent == parent_) return;
  if (parent && parent->destroyed()) return;
  // Starts at the new parent itself, so making an object its own parent is refused too. Without
  // this check the tree could become a cycle that no scene owns.
  for (SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Log::Error(fmt::format("'{}' cannot become a child of its own descendant '{}'", path(), parent->path()));
      return;
    }
  }
  Scene* targetScene = parent ? parent->scene_ : scene_;
  if (!parent && !targetScene) return;

  // The world pose must be read before detaching, while the old parent still determines it.
  const Vec3 position = transform_.position();
  const Quat rotation = transform_.rotation();
  const Vec3 scale = transform_.lossyScale();
  const bool was = activeInHierarchy_;

  std::unique_ptr<SceneObject> self = DetachFromOwner();
  if (!self) return;
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
    SetSceneRecursive(parent->scene_);
  } else {
    targetScene->Attach(std::move(self));
  }

  transform_.MarkDirty();
  if (keepWorldPose) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
    Vec3 parentScale = parent ? parent->transform_.lossyScale() : Vec3(1.f);
    // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. On an axis where
    // the parent's scale is 0, the world value is used as it is.
    auto safeDiv = [](float a, float b) { return b == 0.f ? a : a / b; };
    transform_.SetLocalScale(
        {safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y), safeDiv(scale.z, parentScale.z)});
  }
  RefreshActiveInHierarchy();
  Lifecycle::StructureChanged();
  // Hooks run only if the move changed the effective state, for example from an active parent to
  // an inactive one.
  if (was != activeInHierarchy_) {
    if (activeInHierarchy_) {
      Lifecycle::ObjectActivated(*this);
    } else {
      Lifecycle::ObjectDeactivated(*this);
    }
  }
}

SceneObject& SceneObject::CreateChild(std::string name) {
  auto object = std::make_unique<SceneObject>(std::move(name));
  SceneObject& ref = *object;
  // Parent and scene are set before the refresh, so a child of an inactive object starts out
  // inactive in the hierarchy.
  ref.parent_ = this;
  ref.scene_ = scene_;
  ref.RefreshActiveInHierarchy();
  children_.push_back(std::move(object));
  Lifecycle::StructureChanged();
  return ref;
}

SceneObject* SceneObject::Find(std::string_view p) const { return detail::FindByPath(children(), p); }

Component& SceneObject::AddComponent(const TypeInfo& type) {
  if (!type.create) throw std::invalid_argument(fmt::format("{} cannot be created", type.name));
  return Adopt(type.create(), &type);
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
  for (auto& c : components_)
    if (!c->destroyed() && c->type_ && c->type_->IsA(type)) return c.get();
  return nullptr;
}

Component& SceneObject::Adopt(std::unique_ptr<Component> component, const TypeInfo* type) {
  Component& c = *component;
  // Owner and type are set before the initializers run, so these can rely on them.
  c.object_ = this;
  c.type_ = type;
  // Runs the initializers of the type itself first, then those of its bases. For a class that is
  // not registered, type is null and none run.
  for (const TypeInfo* t = type; t; t = t->Base())
    for (auto& init : t->initializers) init(c);
  components_.push_back(std::move(component));
  // Called once the component is in the list, so GetComponent can already find it.
  Lifecycle::ComponentAdded(c);
  return c;
}

}  // namespace engine
