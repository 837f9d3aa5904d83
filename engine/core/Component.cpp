/*
 * Connects a component to its object, to Lifecycle and to the current engine's routine and delayed
 * call schedulers. The component itself keeps only state flags and a shared lifeline, so the
 * scheduling calls need a running engine.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/TypeBuilder.h"

ENGINE_COMPONENT(engine::Component, "Component", void) {
  using engine::Component;
  t.Op("SetEnabled", &Component::SetEnabled);
}

namespace engine {

const std::shared_ptr<Lifeline>& LifelineOf(const Component* component) {
  return component->lifeline_;
}

// The lifeline is shared and can outlive the component, so whoever still holds it sees the death
// here.
Component::~Component() { lifeline_->alive = false; }

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::name() const { return object_->name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed()) return;
  enabled_ = enabled;
  // Before the component is attached to an object, only the flag is recorded.
  if (object_) Lifecycle::ComponentEnabledChanged(*this);
}

// Follows the delivered OnEnable rather than enabled_, so it stays false until that hook has run.
bool Component::isActiveAndEnabled() const { return enableDelivered_ && !destroyed(); }

std::string Component::typeName() const {
  return type_ ? type_->name : detail::DemangledName(typeid(*this).name());
}

void Component::StartRoutine(Routine routine) {
  Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() { Engine::Current().routines().StopAll(*this); }

void Component::Invoke(std::string_view operation, float seconds) {
  Engine::Current().delayed().Invoke(*this, operation, seconds);
}

void Component::CancelInvoke() { Engine::Current().delayed().Cancel(*this); }

}  // namespace engine
