#include "interaction/PlayerInteractionManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/DebugLines.h"
#include "engine/physics/Physics.h"
#include "gameplay/GameManager.h"
#include "gameplay/Level1Manager.h"
#include "gameplay/Level2Manager.h"
#include "gameplay/Level3Manager.h"
#include "gameplay/Level4Manager.h"
#include "interaction/InteractionTable.h"

namespace hushaby {
namespace {

const engine::Color kRayColor{1.f, 0.f, 0.f, 1.f};

// The script on level root `index`, active or not. A scene without that root
// or script plays on; only the entries of that level then fail, each with
// its error line.
template <class T>
engine::Ref<T> LevelScript(const GameManager& game, size_t index, const char* type) {
  engine::SceneObject* root = index < game.ary_levels.size() ? game.ary_levels[index].get() : nullptr;
  T* script = root ? root->GetComponent<T>() : nullptr;
  if (!script)
    engine::Log::Error(fmt::format("PlayerInteractionManager: level root {} has no {}", index, type));
  return engine::Ref<T>(script);
}

}  // namespace

void PlayerInteractionManager::IsButtonPressed() { isButtonPressed = true; }

void PlayerInteractionManager::buttonUnPressed() { isButtonPressed = false; }

void PlayerInteractionManager::Start() {
  const GameManager& game = *GameManager::Instance;
  level1Manager = LevelScript<Level1Manager>(game, 0, "Level1Manager");
  level2Manager = LevelScript<Level2Manager>(game, 1, "Level2Manager");
  level3Manager = LevelScript<Level3Manager>(game, 2, "Level3Manager");
  level4Manager = LevelScript<Level4Manager>(game, 3, "Level4Manager");
}

void PlayerInteractionManager::Update() { RayCastCheck(); }

// The button and the label are written every frame, not only on a change.
void PlayerInteractionManager::RayCastCheck() {
  const engine::Vec3 origin = transform().position();
  const engine::Vec3 direction = transform().forward();
  GameManager& game = *GameManager::Instance;
  const auto hit = engine::Physics::Raycast(origin, direction, rayDistance, interactLayers);
  if (hit) {
    const std::string& name = hit->object->name();
    game.actionBtn->SetActive(true);
    game.infoTxt->SetText(name);
    if (isButtonPressed) {
      // Used up even when the name has no entry.
      isButtonPressed = false;
      if (Interaction run = FindInteraction(name))
        run(Press{*this, *hit, level1Manager, level2Manager, level3Manager, level4Manager});
    }
  } else {
    // A press waits for the next frame with a hit.
    game.infoTxt->SetText("");
    game.actionBtn->SetActive(false);
  }
  engine::DebugLines::Ray(origin, direction * rayDistance, kRayColor);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::PlayerInteractionManager, "PlayerInteractionManager", engine::Component) {
  using hushaby::PlayerInteractionManager;
  t.Field("rayDistance", &PlayerInteractionManager::rayDistance, "reach of the aiming ray, metres");
  t.Field("interactLayers", &PlayerInteractionManager::interactLayers,
          "only colliders on these layers are offered or block the ray");
  t.Field("babyPos", &PlayerInteractionManager::babyPos,
          "carry pose of the baby; its position only while the torch is not held");
  t.Field("babyPosRight", &PlayerInteractionManager::babyPosRight,
          "carry position of the baby while the torch is held");
  t.Field("pamperPos", &PlayerInteractionManager::pamperPos, "carry position and rotation of the diaper");
  t.Field("feeder", &PlayerInteractionManager::feeder, "the bottle as shown in the player's hands");
  t.Op("IsButtonPressed", &PlayerInteractionManager::IsButtonPressed);
  t.Op("buttonUnPressed", &PlayerInteractionManager::buttonUnPressed);
}
