/*
 * Opens the level by setting the objective text through GameManager::Instance, which must be set
 * by then; the two references are only registered as fields here.
 */
#include "gameplay/Level4Manager.h"

#include "engine/core/TypeBuilder.h"
#include "gameplay/GameManager.h"

namespace hushaby {

void Level4Manager::Start() { GameManager::Instance->txt_discription->SetText("Find the baby"); }

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::Level4Manager, "Level4Manager", engine::Component) {
  using hushaby::Level4Manager;
  t.Field("baby", &Level4Manager::baby, "the level's baby");
  t.Field("babyBedPos", &Level4Manager::babyBedPos,
          "the spot on the bed; its first child is the marker shown while the baby is carried");
}
