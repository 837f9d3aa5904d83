/*
 * Plays the hand animations of a HandsAnimsController in small scenes and checks which animator
 * state each hand ends up in. A test loads a scene, calls the controller, steps one frame and then
 * reads the animators' current states by object path. The fixture's engine is built anew for each
 * test, while scenes are reloaded within a test whenever the hands must start from rest.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "gameplay/HandsAnimsController.h"
#include "gameplay/GameManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using hushaby::HandsAnimsController;

class HandsAnimsControllerTest : public testing::Test {
 protected:
  std::unique_ptr<engine::Engine> e;

  void SetUp() override {
    engine::EngineOptions o;
    o.content = testsupport::TestDir() / "fixtures";  // the hands' animator controller
    e = std::make_unique<engine::Engine>(o);
  }
  // An empty string from LoadNow means success. The frame afterwards runs the new scene once
  // before a test touches it.
  void Load(const char* scene) {
    ASSERT_EQ(e->scenes().LoadNow(scene), "");
    e->Frames(1);
  }
  // Looked up on every call, since each Load changes the active scene.
  HandsAnimsController& Hands() { return *e->scenes().active().Find("Player")->GetComponent<HandsAnimsController>(); }
  std::string State(const char* path) {
    return e->scenes().active().Find(path)->GetComponent<engine::Animator>()->currentState();
  }
  std::string Right() { return State("Player/Camera/RightHand"); }
  std::string Left() { return State("Player/Camera/LeftHand"); }
};

TEST_F(HandsAnimsControllerTest, EachMomentMovesItsHands) {
  struct Case {
    const char* what;
    void (HandsAnimsController::*op)();
    const char* right;  // the hand's state afterwards; "Rest" is untouched
    const char* left;
  } cases[] = {
      {"PickAnimRightHand", &HandsAnimsController::PickAnimRightHand, "Pick", "Rest"},
      {"TorchHoldAnimRightHand", &HandsAnimsController::TorchHoldAnimRightHand, "TorchHold", "Rest"},
      {"DoorOpenAnimRightHand", &HandsAnimsController::DoorOpenAnimRightHand, "DoorOpen", "Rest"},
      {"DoorOpenAnimLeftHand", &HandsAnimsController::DoorOpenAnimLeftHand, "Rest", "DoorOpen"},
      {"IdleBothHands", &HandsAnimsController::IdleBothHands, "Idle", "Idle"},
      {"IdleLeftHand", &HandsAnimsController::IdleLeftHand, "Rest", "Idle"},
      {"BabyPick with no controller answering", &HandsAnimsController::BabyPick, "BabyPick", "BabyPick"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reloading puts both hands back in "Rest"; otherwise a hand the case leaves alone would still
    // show the previous case's state.
    Load("Hands");
    (Hands().*c.op)();
    e->Frames(1);
    EXPECT_EQ(Right(), c.right);
    EXPECT_EQ(Left(), c.left);
  }
}

// Picking the baby before the torch takes both hands; after the torch only
// the left one, the right keeps holding the torch.
TEST_F(HandsAnimsControllerTest, BabyPickLeavesTheTorchInTheRightHand) {
  // A gameplay controller that never starts: only its torch flag is read.
  const auto loadWithController = [&] {
    Load("Hands");
    auto& game = e->scenes().active().CreateObject("Game").AddComponent<hushaby::GameManager>();
    game.SetEnabled(false);
    return &game;
  };
  loadWithController();
  Hands().BabyPick();
  e->Frames(1);
  EXPECT_EQ(Right(), "BabyPick");
  EXPECT_EQ(Left(), "BabyPick");

  hushaby::GameManager* game = loadWithController();
  Hands().TorchHoldAnimRightHand();
  game->isTorchPicked = true;
  // Lets the right hand enter "TorchHold" first, so the check below shows that BabyPick left it
  // there.
  e->Frames(1);
  Hands().BabyPick();
  e->Frames(1);
  EXPECT_EQ(Right(), "TorchHold");
  EXPECT_EQ(Left(), "BabyPick");
}

TEST_F(HandsAnimsControllerTest, HandWithoutAnimatorIsAnErrorLineAndTheOtherHandMoves) {
  Load("OneHand");
  // Capturing starts after the load, so the count of one covers only what IdleBothHands and its
  // frame log.
  engine::LogCapture log;
  Hands().IdleBothHands();
  e->Frames(1);
  ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("'RightHand' has no Animator"), std::string::npos);
  // In this scene the hand is found at "LeftHand", so the path used by Left() does not apply.
  EXPECT_EQ(State("LeftHand"), "Idle");
}

}  // namespace
