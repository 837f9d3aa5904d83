/*
 * Delivers component hooks as objects are activated, switched, updated and destroyed; flags on
 * each component hold Awake and Start to one call and make OnEnable and OnDisable alternate.
 * Activation wakes and enables, which queues Starts; RunStarts drains that queue, and RunUpdates
 * calls only components that have started. Changes to the tree raise a version number that makes
 * the next update rebuild its order. Destruction ends lifelines at once but parks the memory until
 * FreeDestroyed, so loops already under way can still test their pointers.
 */
#include "engine/core/Lifecycle.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// Stops an exception at the hook's edge so the loops that call hooks go on to the next component.
// Callers set their flags first, so a hook that threw counts as delivered and is not tried again.
template <class F>
void CallHook(Component& c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{} on '{}' threw in {}: {}", c.typeName(), c.object().path(), hook, e.what()));
  } catch (...) {
    Log::Error(fmt::format("{} on '{}' threw in {}", c.typeName(), c.object().path(), hook));
  }
}

// The subtree below and including `root`, parent before children.
void CollectTree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (SceneObject* child : root.children()) CollectTree(*child, out);
}

}  // namespace

Lifecycle::Lifecycle() = default;
Lifecycle::~Lifecycle() = default;

Lifecycle* Lifecycle::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->lifecycle() : nullptr;
}

bool Lifecycle::IsLive(const SceneObject& object) {
  return object.scene() && object.scene()->live() && !object.destroyed();
}

bool Lifecycle::Held() {
  Lifecycle* l = Current();
  return l && l->holds_ > 0;
}

// Holds are counted, so they may nest: activation resumes only when the last one ends.
Lifecycle::Hold::Hold() {
  if (Lifecycle* l = Current()) ++l->holds_;
}

Lifecycle::Hold::~Hold() {
  if (Lifecycle* l = Current()) --l->holds_;
}

void Lifecycle::StructureChanged() {
  if (Lifecycle* l = Current()) ++l->structureVersion_;
}

void Lifecycle::Wake(Component& c) {
  if (c.awoken_) return;
  // Set before the call, so an Awake that switches its own component off and on does not run a
  // second time.
  c.awoken_ = true;
  CallHook(c, "Awake", [&] { c.Awake(); });
}

void Lifecycle::Enable(Component& c) {
  if (!c.enabled_ || c.enableDelivered_ || c.destroyed() || !c.object_->activeInHierarchy()) return;
  c.enableDelivered_ = true;
  // Queued before OnEnable runs, so a component that this hook enables gets its Start after this
  // one.
  if (!c.started_)
    if (Lifecycle* l = Current()) l->QueueStart(c);
  CallHook(c, "OnEnable", [&] { c.OnEnable(); });
}

void Lifecycle::Disable(Component& c) {
  if (!c.enableDelivered_) return;
  c.enableDelivered_ = false;
  CallHook(c, "OnDisable", [&] { c.OnDisable(); });
}

void Lifecycle::QueueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  // The queue keeps a Ref, which reads null if the component is destroyed before its Start.
  startQueue_.emplace_back(&c);
}

void Lifecycle::ObjectActivated(SceneObject& object) {
  if (!IsLive(object) || Held()) return;
  std::vector<SceneObject*> tree;
  CollectTree(object, tree);
  // The tree was collected before any hook ran. An Awake or OnEnable may destroy or switch off
  // objects further along, so state is tested again per object and per component.
  for (SceneObject* o : tree) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    for (Component* c : o->components().ToVector()) {
      if (c->destroyed() || !o->activeInHierarchy()) continue;
      Wake(*c);
      Enable(*c);
    }
  }
}

void Lifecycle::ObjectDeactivated(SceneObject& object) {
  if (!IsLive(object)) return;
  std::vector<SceneObject*> tree;
  CollectTree(object, tree);
  for (SceneObject* o : tree) {
    // Covers components that are already disabled too, since switching one off leaves its routines
    // running.
    for (Component* c : o->components().ToVector()) {
      ++c->routineEpoch_;  // its routines end with the object
      Disable(*c);
    }
  }
  if (Engine* e = Engine::TryCurrent()) e->routines().Sweep();
}

void Lifecycle::ComponentAdded(Component& c) {
  StructureChanged();
  if (!IsLive(c.object()) || !c.object().activeInHierarchy() || Held()) return;
  Wake(c);
  Enable(c);
}

void Lifecycle::ComponentEnabledChanged(Component& c) {
  if (!IsLive(c.object())) return;
  if (c.enabled_) {
    if (!c.object().activeInHierarchy()) return;
    Wake(c);
    Enable(c);
  } else {
    Disable(c);
  }
}

void Lifecycle::SceneAdopted(Scene& scene) {
  for (SceneObject* root : scene.roots().ToVector()) {
    if (!root->destroyed() && root->activeInHierarchy()) ObjectActivated(*root);
  }
  StructureChanged();
}

void Lifecycle::DestroyObject(SceneObject& object) {
  if (object.destroying_ || object.destroyed()) return;
  std::vector<SceneObject*> tree;
  CollectTree(object, tree);
  // The whole subtree is marked before any hook, so an OnDisable or OnDestroy that destroys an
  // object of this tree returns at the first check.
  for (SceneObject* o : tree) o->destroying_ = true;
  const bool live = IsLive(object);
  if (live) {
    if (object.activeInHierarchy()) {
      for (SceneObject* o : tree)
        for (Component* c : o->components().ToVector()) Disable(*c);
    }
    // A second pass, so every OnDisable of the subtree has run before the first OnDestroy.
    for (SceneObject* o : tree)
      for (Component* c : o->components().ToVector())
        if (c->awoken_ && !c->destroyed()) CallHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
  }
  // Lifelines end only after the hooks, which can therefore still reach the rest of the tree
  // through Refs.
  for (SceneObject* o : tree) {
    for (Component* c : o->components()) {
      ++c->routineEpoch_;
      c->lifeline_->alive = false;
    }
    o->lifeline_->alive = false;
  }
  auto owned = object.DetachFromOwner();
  object.SetSceneRecursive(nullptr);  // what is buried belongs to no scene
  StructureChanged();
  // Without a current Lifecycle nothing is buried, and `owned` frees the tree on return.
  if (Lifecycle* l = Current(); l && owned) l->Bury(std::move(owned));
  if (Engine* e = Engine::TryCurrent()) e->routines().Sweep();
}

void Lifecycle::DestroyComponent(Component& c) {
  if (c.destroyed()) return;
  SceneObject& o = c.object();
  if (IsLive(o)) {
    Disable(c);
    if (c.awoken_) CallHook(c, "OnDestroy", [&] { c.OnDestroy(); });
  }
  ++c.routineEpoch_;
  c.lifeline_->alive = false;
  auto& list = o.components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      // Ownership is taken out before the erase, which would otherwise delete a component whose
      // own hook may still be running.
      auto owned = std::move(*it);
      list.erase(it);
      if (Lifecycle* l = Current()) {
        l->Bury(std::move(owned));
      }
      break;
    }
  }
  StructureChanged();
}

void Lifecycle::Bury(std::unique_ptr<SceneObject> object) { deadObjects_.push_back(std::move(object)); }
void Lifecycle::Bury(std::unique_ptr<Component> component) {
  deadComponents_.push_back(std::move(component));
}

void Lifecycle::FreeDestroyed() {
  if (deadObjects_.empty() && deadComponents_.empty()) return;
  updateOrder_.clear();  // it may point into what is freed now; rebuilt next frame
  // `structureVersion_` counts up from 1, so 0 differs from it and forces the rebuild.
  builtVersion_ = 0;
  deadComponents_.clear();
  deadObjects_.clear();
}

void Lifecycle::RunStarts() {
  // Repeats until no Start adds another. If A's Start enables B, the first batch is A, the queue
  // then holds B, and B starts in the second batch of the same call.
  while (!startQueue_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(startQueue_);
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c) continue;
      // Cleared before the tests, so a component that is switched off now can be queued again when
      // it is next enabled.
      c->startQueued_ = false;
      if (c->started_ || !c->enabled_ || !c->enableDelivered_ || !c->object().activeInHierarchy()) continue;
      c->started_ = true;
      CallHook(*c, "Start", [&] { c->Start(); });
    }
  }
}

void Lifecycle::Rebuild() {
  updateOrder_.clear();
  Engine& e = Engine::Current();
  std::vector<SceneObject*> tree;
  for (Scene* scene : e.scenes().loaded()) {
    for (SceneObject* root : scene->roots()) {
      if (!root->activeInHierarchy() || root->destroyed()) continue;
      tree.clear();
      CollectTree(*root, tree);
      for (SceneObject* o : tree) {
        if (!o->activeInHierarchy()) continue;
        // Disabled components are listed as well and skipped by RunUpdates, so toggling one needs
        // no rebuild.
        for (Component* c : o->components()) updateOrder_.push_back(c);
      }
    }
  }
  builtVersion_ = structureVersion_;
}

void Lifecycle::RunUpdates() {
  // Compared once per call: with versions 6 built and 7 current it rebuilds, and a hook that
  // raises the count to 8 takes effect in the next call.
  if (builtVersion_ != structureVersion_) Rebuild();
  // Hooks may change the tree; walk a copy. Destroyed components stay in
  // memory until FreeDestroyed, so the copy never dangles.
  std::vector<Component*> order = updateOrder_;
  for (Component* c : order) {
    // Tested just before each call, because an earlier Update may have destroyed or disabled this
    // component.
    if (c->destroyed() || !c->enabled_ || !c->started_ || !c->enableDelivered_) continue;
    CallHook(*c, "Update", [&] { c->Update(); });
  }
}

void Lifecycle::DeliverTrigger(Component& c, TriggerPhase phase, Collider& other) {
  // `enableDelivered_` also covers the object's state: Enable sets it only on an active object,
  // and deactivation clears it.
  if (c.destroyed() || !c.enabled_ || !c.enableDelivered_) return;
  switch (phase) {
    case TriggerPhase::Enter: CallHook(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); }); break;
    case TriggerPhase::Stay: CallHook(c, "OnTriggerStay", [&] { c.OnTriggerStay(other); }); break;
    case TriggerPhase::Exit: CallHook(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); }); break;
  }
}

void Destroy(SceneObject& object) { Lifecycle::DestroyObject(object); }

void Destroy(SceneObject& object, float seconds) {
  Engine::Current().delayed().DestroyLater(object, seconds);
}

void Destroy(Component& component) { Lifecycle::DestroyComponent(component); }

void DontDestroyOnLoad(SceneObject& object) { Engine::Current().scenes().KeepAcrossLoads(object); }

}  // namespace engine
