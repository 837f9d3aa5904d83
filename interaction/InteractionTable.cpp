/*
 * Carries the game from one goal to the next: an entry changes the scene, moves the marker or task
 * text on and switches on what a later press needs. FindInteraction looks a name up in kTable and
 * returns a plain function, which works through its Press, the game and sound managers and the
 * hands. The code keeps no state of its own: progress lies in which objects, colliders and markers
 * are on, and in who is the parent of what. A component or marker that an entry needs but the
 * scene lacks throws MissingReference.
 */
#include "interaction/InteractionTable.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "frontend/SoundManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/HandsAnimsController.h"
#include "gameplay/Level1Manager.h"
#include "gameplay/Level2Manager.h"
#include "gameplay/Level3Manager.h"
#include "gameplay/Level4Manager.h"
#include "interaction/BabyComponents.h"
#include "interaction/DoorHandler.h"
#include "interaction/PlayerInteractionManager.h"

namespace hushaby {
namespace {

using engine::SceneObject;
using engine::Transform;
using Clip = std::shared_ptr<engine::AudioClip> SoundManager::*;

// Also how long a laid-down baby stays without its colliders, since LayBaby restores them when the
// move ends.
constexpr float kSettleSeconds = 0.3f;  // every pick-up and every laying down
constexpr float kTurnSeconds = 1.f;     // doors and the player's view

// These three look the managers up afresh at each use and do not test for null, so both managers
// and the hands must exist before a press is run.
GameManager& Game() { return *GameManager::Instance; }
SoundManager& Sound() { return *SoundManager::instance; }
HandsAnimsController& Hands() { return *Game().handsController; }

// A component the scene must provide on `object`.
template <class T>
T& Needed(const SceneObject& object, const char* what) {
  T* found = object.GetComponent<T>();
  if (!found) throw engine::MissingReference(fmt::format("'{}' has no {}", object.path(), what));
  return *found;
}

// Every goal object carries its marker as its first child.
void ShowMarker(const SceneObject& goal, bool shown) {
  SceneObject* marker = goal.child(0);
  if (!marker) throw engine::MissingReference(fmt::format("'{}' has no marker (first child)", goal.path()));
  marker->SetActive(shown);
}

// Keeps the world pose it has now.
void Reparent(SceneObject& object, SceneObject& parent) { object.SetParent(&parent); }

// Three tweens at once to the anchor's world position, world rotation and
// local scale.
engine::TweenHandle Settle(SceneObject& object, const Transform& anchor) {
  engine::tween::Rotate(object, anchor.eulerAngles(), kSettleSeconds);
  engine::tween::Scale(object, anchor.localScale(), kSettleSeconds);
  // Only the move's handle is returned; as all three tweens last equally long, its completion
  // stands for the whole settling.
  return engine::tween::Move(object, anchor.position(), kSettleSeconds);
}

// The carried baby put down under level root `level`, settled at `anchor`.
// It leaves the arms through the player's own capsule, so its colliders wait
// until it has arrived: set down while the player looks at their feet, it
// would otherwise shove the player aside.
void LayBaby(size_t level, const Transform& anchor) {
  GameManager& game = Game();
  SceneObject& baby = *game.baby;
  // The baby keeps its world pose here, so the settling starts from where the arms held it. A
  // level index with no root makes at() throw.
  Reparent(baby, *game.ary_levels.at(level));
  std::vector<engine::Ref<engine::Collider>> held;
  for (engine::Collider* c : baby.GetComponentsInChildren<engine::Collider>())
    if (c->enabled()) {
      // Only colliders found enabled are noted, so one that was already off stays off after the
      // landing.
      c->SetEnabled(false);
      held.emplace_back(c);
    }
  // The list is copied into the callback because this function has returned by then; each
  // reference is tested in case its collider has gone in the meantime.
  Settle(baby, anchor).OnComplete([held] {
    for (const engine::Ref<engine::Collider>& c : held)
      if (c) c->SetEnabled(true);
  });
}

void Task(const std::string& text) { Game().ChangeDiscription(text); }

// The clip is named by a pointer to a SoundManager member, so the sound itself is read from the
// manager at the moment of the press.
void OneShot(Clip clip) { Sound().PlayGenericAudio(Sound().*clip); }

void Trigger(const SceneObject& object, const std::string& trigger) {
  Needed<engine::Animator>(object, "Animator").SetTrigger(trigger);
}

// Waits on the probe, so switching the probe off drops it.
void BabyAnim(const Press& p, const std::string& trigger, float wait) {
  p.probe.StartRoutine(Game().PlayBabyAnim(trigger, wait));
}

BabyComponents& PropsOf(const SceneObject& baby) { return Needed<BabyComponents>(baby, "BabyComponents"); }

SceneObject& PlayerBody() {
  SceneObject* body = Game().playerController->child(0);
  if (!body) throw engine::MissingReference("GameManager.playerController has no player body (first child)");
  return *body;
}

// The persisted selection; "Torch" and "Baby Court" ignore test mode.
bool SelectedLevelIs(int level) { return GameManager::SelectedLevelPref() == level; }

// ---------------------------------------------------------------- entries

void Torch(const Press& p) {
  p.hit.body->SetActive(false);
  GameManager& game = Game();
  game.TurnOnPlayerTorch();
  // This step and the two before it happen on every level; what follows the test below is only for
  // the first level. Baby puts the layer back to 0 at the pick-up.
  game.baby->SetLayer(3);
  if (!SelectedLevelIs(0)) return;
  Level1Manager& level = *p.level1Manager;
  level.baby->SetActive(true);
  ShowMarker(*level.baby, true);
  Task("Pick Baby From Sofa");
  // The crying runs until BabyCourt switches this source and the particles off again.
  Sound().aud_babyCry->SetEnabled(true);
  level.babyCryParticles->SetActive(true);
  Trigger(*level.baby, "SitCry");
  game.UpdateNavPath(level.baby->transform());
  engine::tween::Rotate(PlayerBody(), level.playerRot->eulerAngles(), kTurnSeconds);
}

// What carrying the baby leads to, by level index.
void CarriedToCot(const Press& p) {
  Level1Manager& level = *p.level1Manager;
  ShowMarker(*level.babyCourt, true);
  Task("Rock back baby to sleep");
  level.babyCourt->SetActive(true);
  Game().UpdateNavPath(level.babyCourt->transform());
}

void CarriedToDesk(const Press& p) {
  Level2Manager& level = *p.level2Manager;
  Task("Settle baby on diaper changing desk.");
  // The marker leaves the baby for the place where it must be put down; the chair and bed steps do
  // the same.
  ShowMarker(*level.baby, false);
  ShowMarker(*level.pamperfake, true);
}

void CarriedToChair(const Press& p) {
  Level3Manager& level = *p.level3Manager;
  Task("Settle baby on baby chair.");
  ShowMarker(*level.baby, false);
  ShowMarker(level.babyChairPos->object(), true);
}

void CarriedToBed(const Press& p) {
  Level4Manager& level = *p.level4Manager;
  Task("Settle baby on bed.");
  ShowMarker(*level.baby, false);
  ShowMarker(level.babyBedPos->object(), true);
}

// The position in this array is the level index, counted from 0, so a new level's step must stand
// at its own index.
constexpr std::array<Interaction, 4> kCarriedTo{&CarriedToCot, &CarriedToDesk, &CarriedToChair, &CarriedToBed};

void Baby(const Press& p) {
  GameManager& game = Game();
  PlayerInteractionManager& probe = p.probe;
  SceneObject& baby = *p.hit.object;
  Reparent(baby, *game.playerCam);
  // The right hand holds the torch, so the baby goes to the other side.
  const Transform& carry = game.isTorchPicked ? *probe.babyPosRight : *probe.babyPos;
  engine::tween::Move(baby, carry.position(), kSettleSeconds);
  engine::tween::Rotate(baby, probe.babyPos->eulerAngles(), kSettleSeconds);
  engine::tween::Scale(baby, probe.babyPos->localScale(), kSettleSeconds);
  Hands().BabyPick();
  baby.SetLayer(0);
  // testLevel counts from 1 and the stored selection from 0: testLevel 3 gives index 2, the chair.
  const int level = game.isTestMode ? game.testLevel - 1 : GameManager::SelectedLevelPref();
  // With an index outside the table the baby is still picked up, but no new task or marker
  // follows. The lower bound matters because testLevel 0 gives -1, which the cast would turn into
  // a huge index.
  if (level >= 0 && level < static_cast<int>(kCarriedTo.size())) kCarriedTo[static_cast<size_t>(level)](p);
}

void BabyCourt(const Press& p) {
  if (!SelectedLevelIs(0)) return;
  GameManager& game = Game();
  Level1Manager& level = *p.level1Manager;
  // The first argument is the index of the level root that becomes the baby's parent: 0 here, 1
  // for the desk, 2 for the chair.
  LayBaby(0, *level.babyCoatPos);
  Hands().IdleLeftHand();
  Trigger(*game.baby, "SitHappy");
  Sound().aud_babyCry->SetEnabled(false);
  OneShot(&SoundManager::aud_babyHappy);
  level.babyCryParticles->SetActive(false);
  // Control passes from the player to the cut scene, so this comes after the steps that use the
  // hands and the baby.
  game.playerController->SetActive(false);
  level.cutScene->SetActive(true);
}

void Desk(const Press& p) {
  p.hit.body->SetActive(false);
  GameManager& game = Game();
  Level2Manager& level = *p.level2Manager;
  LayBaby(1, *level.babyDeskPos);
  Hands().IdleBothHands();
  // The desk is done with, and these props come on for the next stage.
  level.props->SetActive(true);
  game.playerUi->SetActive(false);
  ShowMarker(*level.pamperfake, false);
}

void Pamper(const Press& p) {
  GameManager& game = Game();
  Level2Manager& level = *p.level2Manager;
  SceneObject& pamper = *p.hit.object;
  Reparent(pamper, *game.playerCam);
  engine::tween::Move(pamper, p.probe.pamperPos->position(), kSettleSeconds);
  engine::tween::Rotate(pamper, p.probe.pamperPos->eulerAngles(), kSettleSeconds);
  Hands().BabyPick();
  level.catchTrigger->SetActive(true);
  // With this collider off, the probe's ray no longer meets the diaper, so it cannot be hit again
  // while it is carried.
  Needed<engine::Collider>(*level.pamper, "Collider").SetEnabled(false);
  // The baby is the next goal, so its marker, hidden by CarriedToDesk, comes back.
  ShowMarker(*game.baby, true);
}

void PamperWear(const Press& p) {
  // Switched off first, so that a second press cannot hit the same collider and complete the level
  // twice.
  p.hit.collider->SetEnabled(false);
  GameManager& game = Game();
  p.level2Manager->pamper->SetActive(false);
  BabyComponents& props = PropsOf(*game.baby);
  props.pamerWearParticle->SetActive(true);
  props.dirtyPamperParticle->SetActive(false);
  Hands().IdleBothHands();
  game.OnLevelComplete(5.f);
  Trigger(*game.baby, "SitHappy");
  OneShot(&SoundManager::aud_babyHappy);
}

void Chair(const Press& p) {
  p.hit.collider->SetEnabled(false);
  Level3Manager& level = *p.level3Manager;
  LayBaby(2, *level.babyChairPos);
  Hands().IdleBothHands();
  ShowMarker(level.babyChairPos->object(), false);
  // The marker moves from the chair to the bottle, the next thing to find.
  ShowMarker(*level.feeder, true);
  Task("Find Feeder Bottle");
}

void Feeder(const Press& p) {
  Level3Manager& level = *p.level3Manager;
  // One entry serves both finds of the bottle. The trigger's own active flag tells them apart: off
  // for the first find, on for the catch in the stealth phase.
  if (level.stealthTrigger->activeSelf()) {
    // The bottle the baby threw, caught after its last hop.
    PropsOf(*level.baby).feeeder->SetActive(false);
    // The bottle is not moved between holders: the baby's copy and the probe's copy are switched
    // on and off in turn.
    p.probe.feeder->SetActive(true);
    level.finalFeeding->SetActive(true);
    level.feedingCollider->SetActive(false);
    BabyAnim(p, "sitAngry", 0.f);
  } else {
    level.feeder->SetActive(false);
    p.probe.feeder->SetActive(true);
    ShowMarker(*level.feeder, false);
  }
  PropsOf(*Game().baby).hud->SetActive(true);
  Hands().TorchHoldAnimRightHand();
  level.feedingCollider->SetActive(true);
  Task("Give Feeder Bottle to baby");
}

void Feeding(const Press& p) {
  p.hit.collider->SetEnabled(false);
  Level3Manager& level = *p.level3Manager;
  PropsOf(*Game().baby).feeeder->SetActive(true);
  p.probe.feeder->SetActive(false);
  Hands().IdleBothHands();
  // Three separate routines start together, so each wait counts from the press and not from the
  // one before: angry at once, the throw at 5 s, happy at 6 s. The 6 s given to the bottle's
  // escape below must be kept in step with them.
  BabyAnim(p, "sitAngry", 0.f);
  BabyAnim(p, "FeederThorw", 5.f);
  BabyAnim(p, "SitHappy", 6.f);
  // The bottle's escape runs on the probe too.
  p.probe.StartRoutine(level.StartFeederJumping(6.f));
  ShowMarker(*level.baby, false);
  PropsOf(*level.baby).cryParticles->SetActive(false);
  OneShot(&SoundManager::aud_ghostVoices);
}

void FinalFeeding(const Press& p) {
  // Hiding the goal takes it out of the ray's reach, so the level is completed once.
  p.hit.object->SetActive(false);
  p.probe.feeder->SetActive(false);
  Hands().IdleBothHands();
  BabyAnim(p, "SitHappy", 0.f);
  p.level3Manager->fakeFeeder->SetActive(true);
  Game().OnLevelComplete(3.f);
}

// The flag flips and the sound plays at the press; a turn still running goes
// on beside the new one.
void Door(const Press& p) {
  SceneObject& door = *p.hit.object;
  DoorHandler& handler = Needed<DoorHandler>(door, "DoorHandler");
  if (handler.isOpen) {
    // The target is a local rotation, so the same angles work whichever way the door's parent is
    // turned.
    engine::tween::LocalRotate(door, handler.closeRot, kTurnSeconds);
    handler.isOpen = false;
    OneShot(&SoundManager::aud_doorClose);
  } else {
    // In the stealth phase of level 3 the ghost comes once the door has
    // finished turning.
    engine::Ref<Level3Manager> level3 = p.level3Manager;
    // The callback copies the level reference instead of capturing p, which holds only references
    // that need not outlast the press.
    engine::tween::LocalRotate(door, handler.openRot, kTurnSeconds).OnComplete(p.probe, [level3] {
      level3->DoorOpenCheck();
    });
    handler.isOpen = true;
    OneShot(&SoundManager::aud_doorOpen);
  }
}

struct Entry {
  // A view is enough because the names are string literals, which live as long as the program.
  std::string_view name;
  Interaction run;
};

// The size is written out, so it must be raised with each added row; one row too many does not
// compile.
constexpr std::array<Entry, 11> kTable{{
    {"Torch", &Torch},
    {"Baby", &Baby},
    {"Baby Court", &BabyCourt},
    {"Desk", &Desk},
    {"Pamper", &Pamper},
    {"Pamper Wear", &PamperWear},
    {"Chair", &Chair},
    {"Feeder", &Feeder},
    {"Feeding", &Feeding},
    {"FinalFeeding", &FinalFeeding},
    {"Door", &Door},
}};

}  // namespace

Interaction FindInteraction(std::string_view objectName) {
  // A linear search in which the first match wins, so a second row with the same name would never
  // run. Callers must test for nullptr before calling the result.
  const auto* entry = std::find_if(kTable.begin(), kTable.end(), [&](const Entry& e) { return e.name == objectName; });
  return entry == kTable.end() ? nullptr : entry->run;
}

}  // namespace hushaby
