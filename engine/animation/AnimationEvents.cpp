#include "engine/animation/AnimationEvents.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(engine::AnimationEvents, "AnimationEvents", engine::Component) {
  t.Field("eventName", &AnimationEvents::eventName);
  t.Field("onEvent", &AnimationEvents::onEvent);
}

}  // namespace engine
