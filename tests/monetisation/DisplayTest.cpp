// Showing and hiding the formats through the facade: the app-open request
// with and without an ad ready, the banners that never share the screen, the
// MREC, and the interstitial that is shown only when ready and reloaded once
// closed.
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;
using services::AdFormat;
using Load = services::LocalAdMediation::LoadOutcome;

struct DisplayTest : FacadeTest {
  void SetUp() override {
    StartEngine();
    LoadScene("Facade");
    RecordAdCalls();
  }
  // The ad requests made since the last call, handler registrations aside.
  Strings Requests() {
    Strings out;
    for (const RecordingAds::Call& c : recorded->calls)
      if (c.what.rfind("On", 0) != 0) out.push_back(c.what);
    recorded->calls.clear();
    return out;
  }
  // What the ad layer has on screen: "BANNER menu-banner", ..., the full-screen ad last.
  Strings OnScreen() const {
    Strings out;
    for (const auto& v : localAds().overlay().views())
      out.push_back(fmt::format("{} {}", services::AdFormatLabel(v.format), v.adUnitId));
    if (const auto& full = localAds().overlay().fullScreen())
      out.push_back(fmt::format("{} {}", services::AdFormatLabel(full->format), full->adUnitId));
    return out;
  }
  services::LocalAdMediation& localAds() const { return services::Services::Get().localAds(); }
};

struct AppOpenCase {
  const char* name;
  bool adReady;
  Strings requests;
  Strings onScreen;
};
void PrintTo(const AppOpenCase& c, std::ostream* os) { *os << c.name; }
const AppOpenCase kAppOpenCases[] = {
    {"AdReady",
     true,
     {"HideMRec mrec-1", "HideBanner menu-banner", "Show APPOPEN open-1"},
     {"BANNER play-banner", "APPOPEN open-1"}},
    {"NoAd",
     false,
     {"Load APPOPEN open-1", "HideMRec mrec-1", "HideBanner play-banner", "ShowBanner menu-banner"},
     {"BANNER menu-banner"}},
};
class AppOpen : public DisplayTest, public testing::WithParamInterface<AppOpenCase> {};

// With the MREC and the gameplay banner up, as a scene may have left them.
TEST_P(AppOpen, ShowsTheAdOrElseTheMenuBanner) {
  const AppOpenCase& c = GetParam();
  if (!c.adReady) localAds().ScriptLoad(AdFormat::AppOpen, Load::NoFill());
  StartUp();
  facade->Applovin_Show_MREC_Ad();
  facade->Applovin_Show_GamePlay_Banner_Ad();
  e->Frames(1);
  Requests();

  facade->Applovin_Show_AppOpen_Ad();
  e->Frames(1);
  EXPECT_EQ(Requests(), c.requests);
  EXPECT_EQ(OnScreen(), c.onScreen);
}

INSTANTIATE_TEST_SUITE_P(Table, AppOpen, testing::ValuesIn(kAppOpenCases),
                         [](const testing::TestParamInfo<AppOpenCase>& i) { return i.param.name; });

TEST_F(DisplayTest, AClosedAppOpenAdBringsTheMenuBannerAndLoadsTheNext) {
  StartUp();
  facade->Applovin_Show_AppOpen_Ad();
  e->Frames(1);
  Requests();
  ASSERT_TRUE(localAds().overlay().Close());
  e->Frames(2);
  EXPECT_EQ(Requests(),
            (Strings{"Load APPOPEN open-1", "HideMRec mrec-1", "HideBanner play-banner", "ShowBanner menu-banner"}));
  EXPECT_EQ(OnScreen(), (Strings{"BANNER menu-banner"}));
  EXPECT_TRUE(localAds().IsReady(AdFormat::AppOpen, "open-1"));
}

// Each step, then what is on screen after it.
struct ViewStep {
  void (hushaby::AdManager::*operation)();
  Strings onScreen;
};
TEST_F(DisplayTest, TheTwoBannersNeverShareTheScreen) {
  using A = hushaby::AdManager;
  const ViewStep steps[] = {
      {&A::Applovin_Show_GamePlay_Banner_Ad, {"BANNER play-banner"}},
      {&A::Applovin_Show_MainMenu_Banner_Ad, {"BANNER menu-banner"}},
      {&A::Applovin_Show_MREC_Ad, {"BANNER menu-banner", "MREC mrec-1"}},
      {&A::Applovin_Show_GamePlay_Banner_Ad, {"MREC mrec-1", "BANNER play-banner"}},
      {&A::Applovin_Hide_MREC_Ad, {"BANNER play-banner"}},
      {&A::Applovin_Hide_GamePlay_Banner_Ad, {}},
      {&A::Applovin_Show_MainMenu_Banner_Ad, {"BANNER menu-banner"}},
      {&A::Applovin_Hide_MainMenu_Banner_Ad, {}},
  };
  StartUp();
  int i = 0;
  for (const ViewStep& step : steps) {
    (facade->*step.operation)();
    e->Frames(1);
    EXPECT_EQ(OnScreen(), step.onScreen) << "after step " << i;
    ++i;
  }
}

TEST_F(DisplayTest, AnInterstitialIsShownOnlyWhenReadyAndReloadedOnceClosed) {
  localAds().ScriptLoad(AdFormat::Interstitial, Load::NoFill());
  StartUp();
  Requests();
  facade->Applovin_Show_Intertial_Ad();
  EXPECT_EQ(Requests(), Strings{});

  e->Advance(2.5);  // the reload after the failure fills
  Requests();
  facade->Applovin_Show_Intertial_Ad();
  e->Frames(1);
  EXPECT_EQ(Requests(), (Strings{"Show INTER inter-1"}));
  EXPECT_EQ(OnScreen(), (Strings{"INTER inter-1"}));
  ASSERT_TRUE(localAds().overlay().Close());
  e->Frames(1);
  EXPECT_EQ(Requests(), (Strings{"Load INTER inter-1"}));
}

TEST_F(DisplayTest, AnInterstitialThatFailsToDisplayIsReloadedAtOnce) {
  StartUp();
  Requests();
  localAds().ScriptShow(AdFormat::Interstitial, services::LocalAdMediation::ShowOutcome::Fails());
  facade->Applovin_Show_Intertial_Ad();
  e->Frames(1);
  EXPECT_EQ(Requests(), (Strings{"Show INTER inter-1", "Load INTER inter-1"}));
  e->Frames(1);
  EXPECT_TRUE(localAds().IsReady(AdFormat::Interstitial, "inter-1"));
}

}  // namespace
