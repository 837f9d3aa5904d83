// The splash bar, which fills only on online time and then opens the main
// menu once, and the performance tuning by memory size.
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Quality.h"
#include "engine/ui/Image.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;

struct SplashTest : FacadeTest {
  engine::Image* bar = nullptr;

  // Frames of a quarter second: the bar moves by 1/12 a frame.
  void SetUp() override {
    engine::EngineOptions o;
    o.frameSeconds = 0.25;
    o.sceneSearchPath = {testsupport::TestDir() / "fixtures" / "startup"};
    StartEngine(o);
    LoadScene("Splash");
    bar = FindObject("Canvas/Bar")->GetComponent<engine::Image>();
  }
  // Sets the flag on the facade's instance directly, so it may be called only once that instance
  // exists, as it does after SetUp.
  void Online(bool online) { hushaby::AdManager::Instance->isInternetAvailable = online; }
};

TEST_F(SplashTest, OnlineTheBarFillsAndTheMenuOpensWhenItIsFull) {
  Online(true);
  // Six frames of 1/12 each make one half. Five more reach 11/12, which must not yet request the
  // menu.
  e->Frames(6);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
  e->Frames(5);
  EXPECT_EQ(e->scenes().loadRequests(), 0);
  e->Frames(1);  // 3 s
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.f);
  EXPECT_EQ(e->scenes().loadRequests(), 1);
  // The request is only counted on the frame that fills the bar; the scene has changed after the
  // next one.
  e->Frames(1);
  EXPECT_EQ(e->scenes().activeSceneName(), "MainMenu");
  // Extra frames would expose a second request from a bar that stays full.
  e->Frames(10);
  EXPECT_EQ(e->scenes().loadRequests(), 1);
}

TEST_F(SplashTest, TimeOfflineDoesNotCount) {
  Online(false);
  e->Frames(1);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.f);  // untouched until online
  Online(true);
  e->Frames(4);
  Online(false);
  // Ten seconds offline are 40 frames, over three times what a full bar needs, yet the fill stays
  // at 4/12. Seven online frames then give 11/12 and the eighth completes it.
  e->Advance(10);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 4.f / 12.f);
  Online(true);
  e->Frames(7);
  EXPECT_EQ(e->scenes().loadRequests(), 0);
  e->Frames(1);
  EXPECT_EQ(e->scenes().loadRequests(), 1);
}

TEST_F(SplashTest, ThePausedGameDoesNotFillTheBar) {
  Online(true);
  engine::Time::SetTimeScale(0);
  // Online and unpaused, 5 s would be more than the 3 s the bar takes.
  e->Advance(5);
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(e->scenes().loadRequests(), 0);
}

struct TuningTest : FacadeTest {
  void SetUp() override {
    engine::EngineOptions o;
    o.sceneSearchPath = {testsupport::TestDir() / "fixtures" / "startup"};
    StartEngine(o);
  }
  void LoadTuning(int megabytes) {
    // Set before the load, so the scene finds the pretended memory size from its first frame.
    engine::DeviceServices::Current().SetSystemMemoryOverride(megabytes);
    LoadScene("Tuning");
  }
};

struct Band {
  int megabytes;
  int level;
};
// GoogleTest finds this by argument lookup and prints "3500 MB" in its messages instead of the raw
// bytes.
void PrintTo(const Band& b, std::ostream* os) { *os << b.megabytes << " MB"; }
class MemoryBands : public TuningTest, public testing::WithParamInterface<Band> {};

TEST_P(MemoryBands, PickTheQualityLevel) {
  const Band& band = GetParam();
  // Starts from a level other than the expected one, so tuning that did nothing would fail: 1 when
  // level 0 is expected, otherwise 0.
  const int before = band.level == 0 ? 1 : 0;
  engine::QualitySettings::SetLevel(before);
  LoadTuning(band.megabytes);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::kNeverSleep);
  // Nothing may change by 0.9 s, and all of it must be done by 1.1 s.
  e->Advance(0.9);
  EXPECT_EQ(engine::QualitySettings::level(), before);
  EXPECT_FALSE(engine::Prefs().HasKey("Quality"));
  e->Advance(0.2);
  EXPECT_EQ(engine::QualitySettings::level(), band.level);
  EXPECT_EQ(engine::Prefs().GetInt("Quality"), band.level);
  // Keys are case-sensitive, and the menu keeps the player's own choice under "quality", so tuning
  // must not write there.
  EXPECT_FALSE(engine::Prefs().HasKey("quality"));
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
  EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
}

// The values sit on both sides of each limit, and a limit itself belongs to the lower band: 3501
// gives level 3 but 3500 gives 2. The last argument names each case by its megabytes, so those
// must be unique.
INSTANTIATE_TEST_SUITE_P(Table, MemoryBands,
                         testing::Values(Band{3501, 3}, Band{3500, 2}, Band{2501, 2}, Band{2500, 1}, Band{1501, 1},
                                         Band{1500, 0}, Band{1499, 0}),
                         [](const testing::TestParamInfo<Band>& i) { return std::to_string(i.param.megabytes); });

TEST_F(TuningTest, ASceneLeftBeforeTheWaitTunesNothing) {
  LoadTuning(4096);
  // Leaves halfway through the wait of about a second; the 2 s afterwards would let a surviving
  // wait finish and write the key.
  e->Advance(0.5);
  ASSERT_EQ(e->scenes().LoadNow("MainMenu"), "");
  e->Advance(2);
  EXPECT_FALSE(engine::Prefs().HasKey("Quality"));
  // Tells something only while neither the engine's starting rate nor this menu scene sets 60.
  EXPECT_NE(engine::Time::targetFrameRate(), 60);
}

}  // namespace
