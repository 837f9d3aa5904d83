/*
 * Describes the component's two fields for registration; the matching of names and the calls
 * themselves happen in Animator::Deliver.
 */
#include "engine/animation/AnimationEvents.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::AnimationEvents, "AnimationEvents", engine::Component) {
  t.Field("eventName", &AnimationEvents::eventName, "the clip event this object answers; other names pass it by");
  t.Field("onEvent", &AnimationEvents::onEvent, "what runs when the animator on this object fires that event");
}

}  // namespace engine
