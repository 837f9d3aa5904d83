#pragma once
// When the engine calls a component's hooks. All of it runs on the main
// thread; hooks reach only components on objects of a loaded scene.
//
// One frame (Engine::Frame), in order:
//   1 platform events          input, window, audio device (subsystems)
//   2 scene load               a load requested during the last frame happens now
//   3 Start                    components enabled since the last step 3
//   4 fixed steps              0.02 s of scaled time each, as many as the
//                              frame owes; physics and trigger hooks
//   5 Update                   every active, enabled, started component
//   6 routines, delayed calls  waits that ended; Invoke and Destroy(after) due
//   7 tweens                   advance by scaled frame time; completions run
//   8 render, end of frame     drawing, then WaitForEndOfFrame routines
//   then the memory of objects destroyed this frame is freed.
//
// | moment                                  | hooks, in this order                                   |
// |-----------------------------------------|--------------------------------------------------------|
// | object becomes active in the hierarchy  | per object, parent before children; per component in   |
// | (scene load, SetActive(true),           | order: Awake (only the first time), then OnEnable if   |
// | re-parenting under an active parent)    | the component is enabled                               |
// | AddComponent on an active object        | Awake, then OnEnable if enabled, at once               |
// | SetEnabled(true), object active         | Awake if it never had one, then OnEnable               |
// | first frame                             | Start at the next step 3, in the order components were |
// |                                         | enabled; one switched on during another's Start (or    |
// |                                         | during step 2) gets its Start in that same step 3,     |
// |                                         | before any Update; one switched on later in the frame  |
// |                                         | gets it at the next frame's step 3. Start runs once,   |
// |                                         | and only while enabled and active; a component         |
// |                                         | switched off before its Start gets it when next on.    |
// | every frame                             | Update in step 5, in scene order: the persistent scene |
// |                                         | first, then the active scene; objects depth-first,     |
// |                                         | components in order. A component added or switched on |
// |                                         | during step 5 gets its first Update next frame.        |
// | trigger enter / stay / exit             | step 4, from the physics layer; enabled components of  |
// |                                         | active objects only                                    |
// | SetEnabled(false)                       | OnDisable. Its routines go on.                         |
// | SetActive(false) or a parent switched   | OnDisable for each enabled component of the subtree,   |
// | off                                     | parent first; every routine run by a component of the  |
// |                                         | subtree ends                                           |
// | Destroy                                 | OnDisable (if it was enabled and active), then         |
// |                                         | OnDestroy for components that had Awake; Refs read     |
// |                                         | null from then on; memory is freed at frame end        |
// | scene unload (step 2)                   | Destroy of every root object of the old scene, then    |
// |                                         | the new scene's objects become active                  |
//
// Waits of routines (Routine.h) end in step 6 of a later frame than the one in
// which they began: NextFrame in the next frame; WaitForSeconds(s) once scaled
// time has moved s on; WaitUntil tests its condition first in step 6 of the
// next frame, then once in every step 6 until it holds. WaitForEndOfFrame ends
// in step 8 of the frame in which it began (of the next frame when it began in
// step 8). Delayed calls (Invoke) follow the WaitForSeconds rule.
//
// A hook that throws is logged as an error line naming the component, its
// object and the hook; the frame goes on.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Component;
class Scene;
class SceneObject;

// Destroys `object`, its children and their components now (see the table).
void Destroy(SceneObject& object);
// Destroys `object` after `seconds` of scaled time.
void Destroy(SceneObject& object, float seconds);
void Destroy(Component& component);
// Moves the object's root to the persistent scene, which is never unloaded.
void DontDestroyOnLoad(SceneObject& object);

enum class TriggerPhase { Enter, Stay, Exit };

// The engine's bookkeeping of hooks: pending Starts, the Update order and the
// objects waiting to be freed. Owned by the Engine.
class Lifecycle {
  std::vector<Ref<Component>> startQueue_;
  std::vector<Component*> updateOrder_;
  unsigned structureVersion_ = 1;
  unsigned builtVersion_ = 0;
  std::vector<std::unique_ptr<SceneObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  int holds_ = 0;

 public:
  // While one lives, objects built in a live scene get no Awake or OnEnable;
  // the builder activates them when they are complete.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };

  Lifecycle();
  ~Lifecycle();

  // Frame steps 3 and 5.
  void RunStarts();
  void RunUpdates();
  // Frees what was destroyed; only between frames.
  void FreeDestroyed();

  // For the physics layer: calls the trigger hook if the component may have it.
  static void DeliverTrigger(Component& component, TriggerPhase phase, Collider& other);

  // Used by SceneObject, Component and Scene when things change.
  static void ObjectActivated(SceneObject& object);
  static void ObjectDeactivated(SceneObject& object);
  static void ComponentAdded(Component& component);
  static void ComponentEnabledChanged(Component& component);
  static void DestroyObject(SceneObject& object);
  static void DestroyComponent(Component& component);
  static void StructureChanged();
  // A freshly loaded scene: every active object becomes active.
  static void SceneAdopted(Scene& scene);

  static bool IsLive(const SceneObject& object);
  static bool Held();

 private:
  static Lifecycle* Current();
  void Rebuild();
  static void Wake(Component& c);
  static void Enable(Component& c);
  static void Disable(Component& c);
  void QueueStart(Component& c);
  void Bury(std::unique_ptr<SceneObject> object);
  void Bury(std::unique_ptr<Component> component);
};

}  // namespace engine
