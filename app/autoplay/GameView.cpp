/*
 * Takes a snapshot of what is on screen and looks scene objects up by name. The snapshot joins two
 * sources: the fields of the game and menu controllers, and a walk over the trees of the loaded
 * scenes. The visibility test, active and not faded to nothing, decides what counts in both. The
 * name lookup ranks candidates with the help of Sight, which relies on that same test.
 */
#include "app/autoplay/GameView.h"

#include "app/autoplay/Sight.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiScreen.h"
#include "frontend/InternetChecker.h"
#include "frontend/UiManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/Loading_Ombrix.h"
#include "interaction/PlayerInteractionManager.h"

namespace autoplay {
namespace {

// The panels the game's controllers show and hide, as they name them.
std::vector<const engine::SceneObject*> ControllerPanels() {
  std::vector<const engine::SceneObject*> out;
  auto add = [&out](const engine::SceneObject* o) {
    if (o) out.push_back(o);
  };
  if (const auto& game = hushaby::GameManager::Instance) {
    for (const auto* o : {game->pauseScreen.get(), game->failscreen.get(), game->pnl_lvlComplete.get(),
                          game->attackScreen.get(), game->damageScreen.get()})
      add(o);
    if (game->loadingManager) add(&game->loadingManager->object());
  }
  if (const auto& menu = hushaby::UiManager::instance) {
    for (const auto* o : {menu->scr_mainMenu.get(), menu->scr_difficultySelection.get(),
                          menu->scr_chapterSelection.get(), menu->scr_settings.get(), menu->scr_ageSelection.get(),
                          menu->exitScreen.get()})
      add(o);
    if (menu->loadingManager) add(&menu->loadingManager->object());
  }
  for (engine::Scene* scene : engine::Scenes().loaded())
    for (const auto* checker : scene->FindComponents<hushaby::InternetChecker>()) add(checker->popupPanel.get());
  return out;
}

void Collect(const engine::SceneObject& o, std::vector<std::string>& panels) {
  // An object off in the hierarchy has its whole subtree off too, so the walk stops here. A screen
  // that is merely faded out is not listed, yet its children are still visited.
  if (!o.activeInHierarchy()) return;
  if (o.GetComponent<engine::UiScreen>() && GameView::Shown(&o)) panels.push_back(o.path());
  for (const engine::SceneObject* child : o.children()) Collect(*child, panels);
}

// Best match below `o`: 3 what the probe could offer, 2 active with a
// collider, 1 active, 0 any.
void Search(engine::SceneObject& o, const std::string& name, engine::SceneObject*& best, int& bestScore) {
  if (o.destroyed()) return;
  if (o.name() == name) {
    const auto* probe = engine::Scenes().FindFirstActive<hushaby::PlayerInteractionManager>();
    // Only a 2 can rise to 3, which also needs some opacity and a layer in the probe's mask. With
    // no active probe nothing scores above 2.
    int score = o.activeInHierarchy() ? (Sight::HasCollider(o) ? 2 : 1) : 0;
    if (score == 2 && probe && Sight::Offerable(&o, *probe)) score = 3;
    // Strictly greater, so among equals the first one met is kept.
    if (score > bestScore) {
      best = &o;
      bestScore = score;
    }
  }
  for (engine::SceneObject* child : o.children()) Search(*child, name, best, bestScore);
}

}  // namespace

// A menu screen faded out stays active: it is shown when it can be seen.
bool GameView::Shown(const engine::SceneObject* object) {
  return object && !object->destroyed() && object->activeInHierarchy() && engine::UiGroup::OpacityAt(*object) > 0.f;
}

bool GameView::Usable(const engine::SceneObject* object) {
  return Shown(object) && engine::UiGroup::OpacityAt(*object) >= 1.f && engine::UiGroup::InputAt(*object);
}

GameView GameView::Now() {
  GameView v;
  engine::SceneManager& scenes = engine::Scenes();
  v.scene = scenes.activeSceneName();
  v.timeScale = engine::Time::timeScale();
  if (const auto& game = hushaby::GameManager::Instance) {
    if (game->txt_discription) v.task = game->txt_discription->text;
    // The loop runs to the end: with roots 1 and 2 both shown, the level is 2; with none shown it
    // stays empty.
    for (size_t i = 0; i < game->ary_levels.size(); ++i)
      if (Shown(game->ary_levels[i].get())) v.level = static_cast<int>(i);
    v.actionShown = Shown(game->actionBtn.get());
    v.levelComplete = Shown(game->pnl_lvlComplete.get());
    // Read only while the button is up, so text left in a hidden label is not reported.
    if (v.actionShown && game->infoTxt) v.actionLabel = game->infoTxt->text;
  }
  for (engine::Scene* scene : scenes.loaded())
    for (const engine::SceneObject* root : scene->roots()) Collect(*root, v.panels);
  // Brings in controller panels that carry no UiScreen and so were passed over by the walk;
  // comparing paths keeps the others from being listed twice.
  for (const engine::SceneObject* panel : ControllerPanels()) {
    const std::string path = panel->path();
    if (Shown(panel) && std::find(v.panels.begin(), v.panels.end(), path) == v.panels.end()) v.panels.push_back(path);
  }
  return v;
}

engine::SceneObject* FindNamed(const std::string& nameOrPath, const engine::SceneObject* under) {
  engine::SceneManager& scenes = engine::Scenes();
  if (nameOrPath.find('/') != std::string::npos) {
    if (under) return under->Find(nameOrPath);
    for (engine::Scene* scene : {&scenes.active(), &scenes.persistent()})
      if (engine::SceneObject* o = scene->Find(nameOrPath)) return o;
    return nullptr;
  }
  engine::SceneObject* best = nullptr;
  // Below the lowest score, so even an inactive match (0) is taken if nothing better turns up. The
  // score carries over between scenes: an inactive match in the active scene loses to an active
  // one in the persistent scene.
  int bestScore = -1;
  if (under) {
    Search(const_cast<engine::SceneObject&>(*under), nameOrPath, best, bestScore);
    return best;
  }
  for (engine::Scene* scene : {&scenes.active(), &scenes.persistent()})
    for (engine::SceneObject* root : scene->roots()) Search(*root, nameOrPath, best, bestScore);
  return best;
}

}  // namespace autoplay
