/*
 * Sends pointer events to a button and checks, in order, the press, release and click notes they
 * cause, along with its held state. TakeNotes hands over the notes and empties the list, so each
 * check sees only what happened since the one before.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"

namespace {
using Notes = std::vector<std::string>;

class ButtonTest : public testing::Test {
 protected:
  engine::Engine e{uitest::FixtureOptions()};
  engine::Button* play = nullptr;
  engine::Vec2 onPlay, onOther;

  void SetUp() override {
    ASSERT_EQ(e.scenes().LoadNow("Screens"), "");
    uitest::Find(e, "Canvas/Front").SetActive(false);
    play = uitest::Find(e, "Canvas/Back/Play").GetComponent<engine::Button>();
    onPlay = uitest::CentreOf(e, "Canvas/Back/Play");
    onOther = uitest::CentreOf(e, "Canvas/Back/Other");
    e.Frames(1);
    // Drops whatever loading and the first frame noted, so a test starts from an empty list.
    uitest::TakeNotes();
  }

  void Down(engine::PointerId p, engine::Vec2 at) {
    engine::Input().PointerDown(p, at);
    e.Frames(1);
  }
  void Up(engine::PointerId p, engine::Vec2 at) {
    engine::Input().PointerUp(p, at);
    e.Frames(1);
  }
};

TEST_F(ButtonTest, PressHereReleaseElsewhereIsNoClick) {
  Down(0, onPlay);
  EXPECT_EQ(uitest::TakeNotes(), Notes{"Play press"});
  EXPECT_TRUE(play->held());
  engine::Input().PointerMove(0, onOther);
  Up(0, onOther);
  // The release still reaches the pressed button (a hold ends), the button
  // under the finger gets nothing.
  EXPECT_EQ(uitest::TakeNotes(), Notes{"Play release"});
  EXPECT_FALSE(play->held());
}

// Where the finger is at release decides the click, not the path it took. The release is noted
// before the click.
TEST_F(ButtonTest, ReleaseBackOverTheButtonClicks) {
  Down(0, onPlay);
  engine::Input().PointerMove(0, onOther);
  engine::Input().PointerMove(0, onPlay + engine::Vec2{10.f, 0.f});
  Up(0, onPlay + engine::Vec2{10.f, 0.f});
  EXPECT_EQ(uitest::TakeNotes(), (Notes{"Play press", "Play release", "Play click"}));
}

TEST_F(ButtonTest, NonInteractableIgnoresPressesUntilMadeInteractableAgain) {
  play->interactable = false;
  uitest::Tap(e, onPlay);
  EXPECT_EQ(uitest::TakeNotes(), Notes{});
  EXPECT_FALSE(play->held());
  play->interactable = true;
  uitest::Tap(e, onPlay);
  EXPECT_EQ(uitest::TakeNotes(), (Notes{"Play press", "Play release", "Play click"}));
}

// Being interactable counts again at release: the hold still ends, but no click follows.
TEST_F(ButtonTest, MadeNonInteractableWhileHeldReleasesWithoutClick) {
  Down(0, onPlay);
  play->interactable = false;
  Up(0, onPlay);
  EXPECT_EQ(uitest::TakeNotes(), (Notes{"Play press", "Play release"}));
}

// The hold ends without the finger lifting. The later release finds no hold to end, even though
// the button is active again and under the finger.
TEST_F(ButtonTest, SwitchedOffWhileHeldEndsTheHold) {
  Down(0, onPlay);
  play->object().SetActive(false);
  e.Frames(1);
  EXPECT_EQ(uitest::TakeNotes(), (Notes{"Play press", "Play release"}));
  EXPECT_FALSE(play->held());
  play->object().SetActive(true);
  Up(0, onPlay);
  EXPECT_EQ(uitest::TakeNotes(), Notes{});
}

// The second finger adds no press, and lifting the first ends nothing; the last finger up brings
// the one release and click.
TEST_F(ButtonTest, TwoFingersMakeOneHold) {
  Down(0, onPlay);
  Down(1, onPlay + engine::Vec2{20.f, 0.f});
  Up(0, onPlay);
  EXPECT_TRUE(play->held());
  Up(1, onPlay);
  EXPECT_EQ(uitest::TakeNotes(), (Notes{"Play press", "Play release", "Play click"}));
}

// Unlike switching off, destroying a held button notes no release. The play pointer must not be
// used after this, so the test goes on with the other button to show that presses still work.
TEST_F(ButtonTest, DestroyedWhileHeldIsForgotten) {
  Down(0, onPlay);
  engine::Destroy(play->object());
  e.Frames(1);
  Up(0, onPlay);
  EXPECT_EQ(uitest::TakeNotes(), Notes{"Play press"});
  uitest::Tap(e, onOther);
  EXPECT_EQ(uitest::TakeNotes(), (Notes{"Other press", "Other release", "Other click"}));
}

}  // namespace
