/*
 * Counts what the engine holds by walking the object tree below each loaded scene's roots and
 * asking the routine, tween and delayed-call keepers for their own counts.
 */
#include "app/autoplay/Census.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace autoplay {
namespace {

size_t CountBelow(const engine::SceneObject& o) {
  // A destroyed object ends the walk here, so its children go uncounted too.
  if (o.destroyed()) return 0;
  size_t n = 1;
  for (const engine::SceneObject* child : o.children()) n += CountBelow(*child);
  return n;
}

}  // namespace

Census Census::Of(engine::Engine& engine) {
  Census c;
  for (engine::Scene* scene : engine.scenes().loaded())
    for (const engine::SceneObject* root : scene->roots()) c.objects += CountBelow(*root);
  c.routines = engine.routines().count();
  c.tweens = engine.tweens().count();
  c.delayedCalls = engine.delayed().count();
  return c;
}

}  // namespace autoplay
