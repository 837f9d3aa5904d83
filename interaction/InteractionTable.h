#pragma once
// The interaction table: what a press of the action button does to the object
// under the probe's ray, chosen by the object's exact, case-sensitive name
// ("Torch", "Baby Court", "Pamper Wear", ...). Each entry is a fixed list of
// steps done in the frame of the press; the tweens it starts run on by
// themselves, and the routines it starts run on the probe, so switching the
// probe's object off ends them.
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"

namespace hushaby {

class PlayerInteractionManager;
class Level1Manager;
class Level2Manager;
class Level3Manager;
class Level4Manager;

// One press on one hit, with the level scripts the probe found.
struct Press {
  PlayerInteractionManager& probe;
  const engine::RaycastHit& hit;
  const engine::Ref<Level1Manager>& level1Manager;
  const engine::Ref<Level2Manager>& level2Manager;
  const engine::Ref<Level3Manager>& level3Manager;
  const engine::Ref<Level4Manager>& level4Manager;
};

using Interaction = void (*)(const Press&);

// The entry for `objectName`, or nullptr when it has none.
Interaction FindInteraction(std::string_view objectName);

}  // namespace hushaby
