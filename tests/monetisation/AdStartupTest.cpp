// The ad start-up and loading: the delayed start-up routine, the six format
// set-ups, handlers registered once per service, and the load back-off.
#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/core/Time.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;
using services::AdEvent;
using services::AdFormat;
using Load = services::LocalAdMediation::LoadOutcome;

struct AdStartupTest : FacadeTest {
  void SetUp() override {
    StartEngine();
    LoadScene("Facade");
    // Recording begins before any start-up, so the handler registrations and the first requests
    // are caught too.
    RecordAdCalls();
  }
  // The recorded calls other than handler registrations, from `first` on.
  Strings Requests(size_t first = 0) const {
    Strings out;
    // rfind with position 0 tests only the start of the text, so this drops OnInitialized and the
    // per-event registrations alike. Passing the size of `calls` taken before a step as `first`
    // leaves just the requests that step made.
    for (size_t i = first; i < recorded->calls.size(); ++i)
      if (recorded->calls[i].what.rfind("On", 0) != 0) out.push_back(recorded->calls[i].what);
    return out;
  }
  size_t Registrations() const { return recorded->Of("On").size(); }
};

TEST_F(AdStartupTest, AttributionAtTwoSecondsThenAdsThenAnalytics) {
  e->Frames(1);
  // Both waits are measured from here: attribution is absent at 1.9 s and present by 2.1 s, and
  // the ad service's Initialize is due at 2.5 s.
  const double start = e->time().time;
  integration->InitliazedSDk();
  e->Advance(1.9);
  EXPECT_FALSE(log.Contains("Start called"));
  e->Advance(0.2);
  EXPECT_TRUE(localAttribution().initialized());
  EXPECT_EQ(Lines({"Start called", "Start finished"}), (Strings{"Start called", "Start finished"}));
  EXPECT_TRUE(recorded->Of("Initialize").empty());

  e->Advance(0.5);
  // Two more frames leave the local service time to answer, since the checks below need the loads
  // filled and not merely requested.
  e->Frames(2);
  ASSERT_EQ(recorded->Of("Initialize").size(), 1u);
  EXPECT_NEAR(recorded->Of("Initialize")[0].time - start, 2.5, 1e-4);
  EXPECT_EQ(Requests(), (Strings{
                            "SetSdkKey sdk-key-1",
                            "SetUserId user-1",
                            "Initialize",
                            // the six set-ups, in order; both banners with a clear background
                            "Load APPOPEN open-1",
                            "Load INTER inter-1",
                            "CreateBanner menu-banner 7",
                            "SetBannerBackgroundColor menu-banner 0.2 0.4 0.6 0",
                            "CreateMRec mrec-1 3",
                            "Load REWARDED reward-1",
                            "CreateBanner play-banner 7",
                            "SetBannerBackgroundColor play-banner 0.2 0.4 0.6 0",
                        }));
  EXPECT_TRUE(analytics->isFirebaseInitialized);
  EXPECT_TRUE(facade->firebaseLoaded);
  EXPECT_TRUE(localAds().IsReady(AdFormat::Interstitial, "inter-1"));
  EXPECT_TRUE(localAds().IsReady(AdFormat::Rewarded, "reward-1"));
  EXPECT_TRUE(localAds().IsReady(AdFormat::AppOpen, "open-1"));
}

TEST_F(AdStartupTest, AttributionStartsWithTheBuildsAppKeyAndItsConfiguration) {
  StartUp();
  // Ordering by id shows that pre-initialise comes before initialise, both with the same key.
  EXPECT_EQ(Query("SELECT step, app_key FROM attribution_starts ORDER BY id"),
            (Rows{{"pre-initialise", "b9e2a06f1c8d7e3b"}, {"initialise", "b9e2a06f1c8d7e3b"}}));
  // The configurations are stored as JSON text, so both sides are compared as strings.
  // nlohmann::json sorts object keys, so the order written here is free, but the types count: 0
  // and false give different text.
  EXPECT_EQ(Query("SELECT config, remote_config FROM attribution_starts WHERE step = 'initialise'"),
            (Rows{{nlohmann::json{{"miniGameInitParams", nullptr},
                                  {"isDebugModel", false},
                                  {"logEnabled", true},
                                  {"isGDPRArea", true},
                                  {"isCoppaEnabled", false},
                                  {"isKidsAppEnabled", false},
                                  {"isEnable2GReporting", false},
                                  {"delayDeeplinkEnable", false},
                                  {"attAuthorizationWaitingInterval", 0},
                                  {"caid", nullptr},
                                  {"attributionCallback", true},
                                  {"initCompletedCallback", false}}
                       .dump(),
                   nlohmann::json{{"enable", true},
                                  {"mergeType", 0},
                                  {"customIDProperties", nullptr},
                                  {"customIDEventProperties", nullptr},
                                  {"customIDUserProperties", nullptr}}
                       .dump()}}));
}

// A second start-up, and the initialised notification it brings, set the
// formats up again but register no handler twice.
TEST_F(AdStartupTest, ARepeatedStartUpRegistersNothingTwice) {
  StartUp();
  // Only equality with the count after the second start-up matters, so a newly handled event needs
  // no change here.
  const size_t once = Registrations();
  EXPECT_EQ(recorded->Of("OnInitialized").size(), 1u);
  const size_t before = recorded->calls.size();

  StartUp();
  EXPECT_EQ(Registrations(), once);
  EXPECT_EQ(recorded->Of("OnInitialized").size(), 1u);
  EXPECT_EQ(recorded->Of("Initialize").size(), 2u);
  // The second run repeats all eleven requests, loads included, although the first run's ads were
  // already filled.
  EXPECT_EQ(Requests(before), (Strings{"SetSdkKey sdk-key-1", "SetUserId user-1", "Initialize",
                                       "Load APPOPEN open-1", "Load INTER inter-1", "CreateBanner menu-banner 7",
                                       "SetBannerBackgroundColor menu-banner 0.2 0.4 0.6 0", "CreateMRec mrec-1 3",
                                       "Load REWARDED reward-1", "CreateBanner play-banner 7",
                                       "SetBannerBackgroundColor play-banner 0.2 0.4 0.6 0"}));

  // The same rule seen from outside: a handler registered twice would log and store this one
  // banner impression twice. Clearing the log limits the count to this show.
  log.Clear();
  integration->Show_GamePlay_BannerAd();
  e->Frames(2);
  EXPECT_EQ(Count("ad_impression"), 1u);
  EXPECT_EQ(Query("SELECT count(*) FROM ad_impressions"), (Rows{{"1"}}));
}

TEST_F(AdStartupTest, AFailingAttributionStartUpIsLoggedAndTheRestGoesOn) {
  // A service that throws on start-up stands in for a vendor SDK that fails.
  struct Throwing : services::Attribution {
    // The throw comes from the first attribution call, so the empty Initialize below is there only
    // to complete the interface.
    void PreInitialize(std::string_view) override { throw std::runtime_error("attribution is down"); }
    void Initialize(std::string_view, const services::AttributionConfig&, const services::RemoteConfig&) override {}
    void TrackAdImpression(const services::ImpressionRecord&) override {}
  };
  svc().Use(std::make_unique<Throwing>());
  StartUp();
  // All three lines are asked for, so the missing "Start finished" shows that the exception cut
  // the attribution step short.
  EXPECT_EQ(Lines({"Start called", "attribution is down", "Start finished"}),
            (Strings{"Start called", "attribution is down"}));
  // The ad and analytics steps still run, so the exception ends within the attribution step and
  // not the whole routine.
  EXPECT_EQ(recorded->Of("Initialize").size(), 1u);
  EXPECT_TRUE(facade->firebaseLoaded);
}

// Back-off. Frames of a quarter second keep every time exact.
struct BackOffTest : AdStartupTest {
  // Game time of each failed load, in order, for each format.
  std::map<AdFormat, std::vector<double>> failures;

  // Repeats the base set-up instead of calling it, because the frame length has to be given when
  // the engine starts.
  void SetUp() override {
    engine::EngineOptions o;
    o.frameSeconds = 0.25;
    StartEngine(o);
    LoadScene("Facade");
    RecordAdCalls();
    // Registered before start-up so that the very first load's failure is noted as well.
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded})
      localAds().On(f, AdEvent::LoadFailed, {*facade, [this, f](const services::AdEventArgs&) {
                                               failures[f].push_back(e->time().time);
                                             }});
  }
  // Seconds from each failure to the load that followed it.
  std::vector<double> Delays(AdFormat format, const std::string& unit) {
    // Pairs each failure with the first load at or after it, whichever chain made that load, so
    // the result means a back-off only while a single chain runs. A failure with no later load
    // adds no entry, which leaves the list shorter than `failures`.
    std::vector<double> loads;
    for (const RecordingAds::Call& c : recorded->Of(fmt::format("Load {} {}", services::AdFormatLabel(format), unit)))
      loads.push_back(c.time);
    std::vector<double> delays;
    for (double failed : failures[format]) {
      auto next = std::find_if(loads.begin(), loads.end(), [&](double t) { return t >= failed; });
      if (next != loads.end()) delays.push_back(*next - failed);
    }
    return delays;
  }
  // Outcomes are used up one per load of the format; loads beyond the scripted ones fill.
  void Script(AdFormat format, int noFills) {
    for (int i = 0; i < noFills; ++i) localAds().ScriptLoad(format, Load::NoFill());
  }
  // The frame after the show puts the ad on screen, as Close needs one there; the frame after the
  // close lets the reload go out. A failed ASSERT leaves only this helper, and the calling test
  // goes on.
  void CloseInterstitial() {
    integration->ShowIntertitialAd();
    e->Frames(1);
    ASSERT_TRUE(localAds().overlay().Close());
    e->Frames(1);
  }
};

TEST_F(BackOffTest, DoublesUpToSixtyFourSecondsAndStartsOverAfterALoad) {
  // Seven failures show the limit twice: waits of 2, 4, 8, 16, 32, 64 and 64 s add up to 190 s,
  // within the 200 s advanced below. The eighth load fills, and the ninth is the one made after
  // the close.
  Script(AdFormat::Interstitial, 7);
  localAds().ScriptLoad(AdFormat::Interstitial, Load::Fill());
  localAds().ScriptLoad(AdFormat::Interstitial, Load::NoFill());
  StartUp();
  e->Advance(200);
  ASSERT_TRUE(localAds().IsReady(AdFormat::Interstitial, "inter-1"));
  CloseInterstitial();  // the load after the close fails: the next reload waits 2 s again
  e->Advance(3);
  EXPECT_EQ(Delays(AdFormat::Interstitial, "inter-1"), (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 2}));
  EXPECT_TRUE(localAds().IsReady(AdFormat::Interstitial, "inter-1"));
}

TEST_F(BackOffTest, EachFormatCountsItsOwnFailures) {
  Script(AdFormat::Rewarded, 3);
  Script(AdFormat::Interstitial, 1);
  StartUp();
  // The rewarded waits take 14 s, with one more second for the last load to fill. With a shared
  // count, the format failing second would start at 4 s instead of 2.
  e->Advance(2 + 4 + 8 + 1);
  EXPECT_EQ(Delays(AdFormat::Rewarded, "reward-1"), (std::vector<double>{2, 4, 8}));
  EXPECT_EQ(Delays(AdFormat::Interstitial, "inter-1"), (std::vector<double>{2}));
  EXPECT_TRUE(localAds().IsReady(AdFormat::Rewarded, "reward-1"));
}

// A reload still pending is not cancelled by another load: two chains run.
TEST_F(BackOffTest, ReloadChainsOverlap) {
  // Started up before scripting, so the first interstitial fills and can be shown; the four
  // failures are left for the loads after it.
  StartUp();
  Script(AdFormat::Interstitial, 4);
  CloseInterstitial();
  e->Frames(1);  // the load after the close fails: reload in 2 s
  // ASSERT, because the next line reads the first element.
  ASSERT_EQ(failures[AdFormat::Interstitial].size(), 1u);
  const double firstFailure = failures[AdFormat::Interstitial][0];
  e->Advance(1);
  // This load goes out at 1 s and fails a frame later, at 1.25 s. As the second failure in a row
  // it waits 4 s, so its reload is due at 5.25 s.
  integration->InitializeInterstitialAds();  // loads at once and fails: reload in 4 s
  e->Advance(6);
  std::vector<double> loads;
  for (const RecordingAds::Call& c : recorded->Of("Load INTER inter-1"))
    if (c.time >= firstFailure) loads.push_back(c.time - firstFailure);
  // 1: the set-up's own load; 2: the first chain; 1.25 + 4: the second.
  EXPECT_EQ(loads, (std::vector<double>{1, 2, 5.25}));
  // Failures fall at 0, 1.25, 2.25 and 5.5 s. The third one waits 8 s, so its reload would come at
  // 10.25 s, after the 7 s watched here.
  EXPECT_EQ(failures[AdFormat::Interstitial].size(), 4u);
}

TEST_F(BackOffTest, ReloadsWaitForGameTime) {
  Script(AdFormat::Interstitial, 1);
  StartUp();
  // Advance still runs frames at scale zero, but the reload's wait makes no progress in them.
  engine::Time::SetTimeScale(0);
  e->Advance(10);
  EXPECT_FALSE(localAds().IsReady(AdFormat::Interstitial, "inter-1"));
  // The check above is an EXPECT, so the scale is put back even if it fails. The 2.5 s that follow
  // cover the whole 2 s wait and the frame in which the load is answered.
  engine::Time::SetTimeScale(1);
  e->Advance(2.5);
  EXPECT_TRUE(localAds().IsReady(AdFormat::Interstitial, "inter-1"));
}

}  // namespace
