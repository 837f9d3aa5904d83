#pragma once
// What the player's aim rests on: the game's probe (PlayerInteractionManager,
// on the player's camera) casts its ray along the view every frame and offers
// the first interactable object it meets by name. Sight asks the same
// question of the physics world, so the driver knows what the next frame
// will offer, and says why an object cannot be offered from here.
#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace engine {
class SceneObject;
}
namespace hushaby {
class PlayerInteractionManager;
}

namespace autoplay {

class Sight {
  const hushaby::PlayerInteractionManager& probe_;

 public:
  explicit Sight(const hushaby::PlayerInteractionManager& probe);

  // The probe of the player's camera while it is on, or null (cut scenes,
  // the menu, a level's closing scene).
  static const hushaby::PlayerInteractionManager* Probe();
  // The point to aim at: the middle of the object's first enabled collider.
  static std::optional<engine::Vec3> AimPoint(const engine::SceneObject& object);
  static bool HasCollider(const engine::SceneObject& object);  // an enabled one
  // What the probe could offer: on show, a collider switched on, on a layer it sees.
  static bool Offerable(const engine::SceneObject* object, const hushaby::PlayerInteractionManager& probe);

  // The object the ray rests on now, or null.
  engine::SceneObject* Seen() const;
  bool Sees(const engine::SceneObject& target) const;
  // Why no turn of the view from where the player stands brings the ray onto
  // `target`; empty when one does.
  std::string WhyUnseen(const engine::SceneObject& target) const;
};

}  // namespace autoplay
