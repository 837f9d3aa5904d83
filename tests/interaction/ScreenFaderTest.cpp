#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UiGroup.h"
#include "interaction/ScreenFader.h"
#include "tests/support/EngineFixture.h"

namespace {

using hushaby::ScreenFader;

// Frames of 1/8 s: each half of a 0.5 s switch is exactly four frames.
constexpr double kFrame = 0.125;
enum Screen { Home, Levels, Settings };

struct Look {
  float opacity;
  bool usable;  // accepts input and blocks pointers
};

class ScreenFaderTest : public testing::Test {
 protected:
  std::unique_ptr<engine::Engine> e = testsupport::MakeEngine("fixtures");

  void SetUp() override {
    e->SetFrameSeconds(kFrame);
    ASSERT_EQ(e->scenes().LoadNow("Fader"), "");
    e->Frames(1);
  }
  ScreenFader& Fader() { return *e->scenes().active().Find("Fader")->GetComponent<ScreenFader>(); }
  engine::UiGroup& Group(Screen s) { return *Fader().screens[s]; }
  void ExpectLook(Screen s, Look look) {
    SCOPED_TRACE("screen " + std::to_string(s));
    EXPECT_FLOAT_EQ(Group(s).opacity, look.opacity);
    EXPECT_EQ(Group(s).acceptsInput, look.usable);
    EXPECT_EQ(Group(s).blocksPointer, look.usable);
  }
};

TEST_F(ScreenFaderTest, FirstFrameShowsOnlyTheFirstScreen) {
  ExpectLook(Home, {1.f, true});
  ExpectLook(Levels, {0.f, false});
  ExpectLook(Settings, {0.f, false});
}

// Out over one fade duration, in over the next; the old screen takes input
// until it is gone, the new one only once it is fully in.
TEST_F(ScreenFaderTest, SwitchFadesOutThenIn) {
  Fader().SwitchScreen(Levels);
  ExpectLook(Home, {0.75f, true});
  e->Frames(3);
  ExpectLook(Home, {0.f, true});
  ExpectLook(Levels, {0.f, false});
  e->Frames(1);
  ExpectLook(Home, {0.f, false});
  ExpectLook(Levels, {0.25f, false});
  e->Frames(3);
  ExpectLook(Levels, {1.f, false});
  e->Frames(1);
  ExpectLook(Levels, {1.f, true});
  ExpectLook(Home, {0.f, false});

  Fader().SwitchScreen(Levels);  // now the current one
  e->Frames(10);
  ExpectLook(Levels, {1.f, true});
  ExpectLook(Home, {0.f, false});
}

TEST_F(ScreenFaderTest, SwitchToTheShownScreenDoesNothing) {
  Fader().SwitchScreen(Home);
  e->Frames(10);
  ExpectLook(Home, {1.f, true});
  ExpectLook(Levels, {0.f, false});
}

// A second switch during the first fades from the same old screen alongside
// it; the one that ends last names the current screen.
TEST_F(ScreenFaderTest, SwitchDuringASwitchRunsAlongside) {
  Fader().SwitchScreen(Levels);
  e->Frames(2);
  Fader().SwitchScreen(Settings);
  e->Frames(12);
  ExpectLook(Home, {0.f, false});
  ExpectLook(Levels, {1.f, true});
  ExpectLook(Settings, {1.f, true});

  // Settings finished last: a switch to Levels fades Settings out.
  Fader().SwitchScreen(Levels);
  e->Frames(1);
  EXPECT_LT(Group(Settings).opacity, 1.f);
  EXPECT_FLOAT_EQ(Group(Levels).opacity, 1.f);
}

// Until a switch ends the old screen is the current one, so asking for it
// again is nothing to do.
TEST_F(ScreenFaderTest, SwitchBackDuringASwitchIsIgnored) {
  Fader().SwitchScreen(Levels);
  e->Frames(2);
  Fader().SwitchScreen(Home);
  e->Frames(12);
  ExpectLook(Home, {0.f, false});
  ExpectLook(Levels, {1.f, true});
}

TEST_F(ScreenFaderTest, SwitchStandsStillAtTimeScaleZero) {
  e->Frames(1);
  engine::Time::SetTimeScale(0.f);
  e->Frames(1);  // a frame of no game time
  Fader().SwitchScreen(Levels);
  e->Frames(20);
  ExpectLook(Home, {1.f, true});
  ExpectLook(Levels, {0.f, false});
  engine::Time::SetTimeScale(1.f);
  e->Frames(9);
  ExpectLook(Levels, {1.f, true});
}

// Switching the fader off ends its switch where it stood; the screens stay
// half faded and the shown screen is still the old one.
TEST_F(ScreenFaderTest, FaderSwitchedOffMidSwitchLeavesTheScreensWhereTheyWere) {
  Fader().SwitchScreen(Levels);
  e->Frames(5);
  ExpectLook(Home, {0.f, false});
  ExpectLook(Levels, {0.5f, false});
  Fader().object().SetActive(false);
  e->Frames(10);
  ExpectLook(Levels, {0.5f, false});
  Fader().object().SetActive(true);
  e->Frames(10);
  ExpectLook(Levels, {0.5f, false});

  Fader().SwitchScreen(Settings);  // still fades from Home
  e->Frames(9);
  ExpectLook(Settings, {1.f, true});
  ExpectLook(Home, {0.f, false});
}

TEST_F(ScreenFaderTest, ScreenOutsideTheListIsAnErrorLine) {
  for (int index : {-1, 3}) {
    SCOPED_TRACE(index);
    engine::LogCapture log;
    Fader().SwitchScreen(index);
    e->Frames(10);
    EXPECT_EQ(log.Count("ScreenFader 'Fader': no screen " + std::to_string(index) + " (it has 3)"), 1u);
    ExpectLook(Home, {1.f, true});
    ExpectLook(Levels, {0.f, false});
    ExpectLook(Settings, {0.f, false});
  }
}

}  // namespace
