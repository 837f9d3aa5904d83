/*
 * Works out what the player's view rests on, using the probe's own reach and layer mask, and
 * explains why a target cannot be brought under that ray. The static helpers judge an object by
 * itself: its colliders, layer, visibility and point to aim at. The instance methods add the
 * probe's position, and the explanation goes from the object's own state to the geometry, stopping
 * at the first cause found.
 */
#include "app/autoplay/Sight.h"

#include <fmt/format.h>

#include "app/autoplay/GameView.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/player/FirstPersonController.h"
#include "interaction/PlayerInteractionManager.h"

namespace autoplay {
namespace {

template <class C>
std::optional<engine::Vec3> CentreOf(const engine::SceneObject& object) {
  for (C* c : object.GetComponents<C>())
    if (c->enabled()) return object.transform().TransformPoint(c->center);
  return std::nullopt;
}

std::string LayerText(int layer) {
  const std::string name = engine::Layers::LayerToName(layer);
  return name.empty() ? fmt::format("{}", layer) : fmt::format("{} (\"{}\")", layer, name);
}

}  // namespace

// Only a reference is kept, so the probe must outlive this object.
Sight::Sight(const hushaby::PlayerInteractionManager& probe) : probe_(probe) {}

bool Sight::HasCollider(const engine::SceneObject& object) {
  for (engine::Collider* c : object.GetComponents<engine::Collider>())
    if (c->enabled()) return true;
  return false;
}

// Shown has to come first: it turns away null, which the later terms dereference.
bool Sight::Offerable(const engine::SceneObject* object, const hushaby::PlayerInteractionManager& probe) {
  return GameView::Shown(object) && HasCollider(*object) && probe.interactLayers.Contains(object->layer());
}

const hushaby::PlayerInteractionManager* Sight::Probe() {
  return engine::Scenes().FindFirstActive<hushaby::PlayerInteractionManager>();
}

// The order goes by shape, not by how the components are listed: an object with a sphere and a box
// is aimed at by its box, unless that is disabled.
std::optional<engine::Vec3> Sight::AimPoint(const engine::SceneObject& object) {
  if (auto p = CentreOf<engine::BoxCollider>(object)) return p;
  if (auto p = CentreOf<engine::SphereCollider>(object)) return p;
  if (auto p = CentreOf<engine::CapsuleCollider>(object)) return p;
  return std::nullopt;
}

engine::SceneObject* Sight::Seen() const {
  const engine::Transform& eye = probe_.transform();
  auto hit = engine::Physics::Raycast(eye.position(), eye.forward(), probe_.rayDistance, probe_.interactLayers);
  return hit ? hit->object.get() : nullptr;
}

bool Sight::Sees(const engine::SceneObject& target) const { return Seen() == &target; }

std::string Sight::WhyUnseen(const engine::SceneObject& target) const {
  const std::string name = target.path();
  if (!target.activeInHierarchy()) return fmt::format("'{}' is switched off", name);
  if (!HasCollider(target)) return fmt::format("'{}' has no collider switched on", name);
  if (!probe_.interactLayers.Contains(target.layer()))
    return fmt::format("'{}' is on layer {}, which the probe does not see", name, LayerText(target.layer()));
  // HasCollider accepts every collider type, so an object can pass it and still have no centre to
  // aim at.
  const auto point = AimPoint(target);
  if (!point) return fmt::format("'{}' has no box, sphere or capsule to aim at", name);
  const engine::Vec3 eye = probe_.transform().position();
  const engine::Vec3 to = *point - eye;
  const float distance = glm::length(to);
  if (distance > probe_.rayDistance)
    return fmt::format("'{}' is {:.1f} m away, beyond the probe's reach of {:.1f} m", name, distance, probe_.rayDistance);
  // Avoids dividing by zero when the eye is at the aim point. Only a hit nearer than that point on
  // another object counts as blocking.
  if (distance > 1e-4f) {
    auto hit = engine::Physics::Raycast(eye, to / distance, probe_.rayDistance, probe_.interactLayers);
    if (hit && hit->object.get() != &target && hit->distance < distance)
      return fmt::format("'{}' is in the way of '{}'", hit->object->path(), name);
  }
  if (const auto* controller = probe_.object().parent()
                                   ? probe_.object().parent()->GetComponent<engine::FirstPersonController>()
                                   : nullptr) {
    // Negative is downwards: a point 1 m below the eye and 1 m ahead gives -45 degrees. Each limit
    // gets one degree of slack.
    const float pitch = glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z)));
    if (pitch < controller->minPitch - 1.f || pitch > controller->maxPitch + 1.f)
      return fmt::format("'{}' lies {:.0f} degrees from level, past what the view can tilt", name, pitch);
  }
  return {};
}

}  // namespace autoplay
