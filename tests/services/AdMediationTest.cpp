// The local ad-mediation service: scripted and random loads, showing and
// closing each format, the rewarded countdown, banner and MREC views, and the
// overlay the UI draws.
#include "engine/core/Time.h"
#include "tests/services/ServicesFixture.h"

namespace {
using namespace services;
using servicestest::ServicesFixture;
using Load = LocalAdMediation::LoadOutcome;
using Show = LocalAdMediation::ShowOutcome;
using Timing = LocalAdMediation::RewardTiming;

// Listen walks this array, so a format missing here would have its events go unrecorded and the
// exact event lists below would not notice them.
constexpr AdFormat kAllFormats[] = {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded,
                                    AdFormat::AppOpen};

// One delivered event. Format and event come from the subscription that caught it, while args is a
// copy, so it can be inspected after the handler has returned.
struct Seen {
  AdFormat format;
  AdEvent event;
  AdEventArgs args;
};

// Every event of every format, in arrival order.
struct AdsFixture : ServicesFixture {
  // Last returns pointers into this vector, so they are good only until the next event is recorded
  // or the list is cleared.
  std::vector<Seen> seen;

  // Listening comes before Initialize so that nothing raised during start-up is missed. With no
  // initialise delay, one frame is enough for the service to be ready when the test body begins.
  // The half-second load latency equals 30 frames of 1/60 s, which the load tests count out.
  void SetUp() override {
    ServicesFixture::SetUp();
    Listen();
    ads().settings().initializeDelay = 0;
    ads().settings().loadLatency = 0.5;
    ads().Initialize();
    Frames(1);
  }
  // Walks the events by number, which relies on AdEvent running without gaps from 0 to Collapsed
  // as its last value. The RaisesEvent check is needed because subscribing to an event a format
  // never raises logs a warning.
  void Listen() {
    for (AdFormat f : kAllFormats)
      for (int ev = 0; ev <= static_cast<int>(AdEvent::Collapsed); ++ev)
        if (RaisesEvent(f, static_cast<AdEvent>(ev)))
          ads().On(f, static_cast<AdEvent>(ev), {*owner, [this, f, ev](const AdEventArgs& a) {
                                                   // The loop variables are captured by value, since
                                                   // the handler runs long after the loop has ended.
                                                   seen.push_back({f, static_cast<AdEvent>(ev), a});
                                                 }});
  }
  // Flattens the record to strings such as "INTER.Loaded", so one comparison checks the events,
  // their order and that no others came.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const Seen& s : seen) out.push_back(std::string(AdFormatLabel(s.format)) + "." + AdEventName(s.event));
    return out;
  }
  // Searches from the back, so with repeated events the newest one wins. The result is null when
  // the event never came, and callers test for that before reading it.
  const Seen* Last(AdEvent event) const {
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
      if (it->event == event) return &*it;
    return nullptr;
  }
  // Loads `unit` with a fill and waits for it.
  void Loaded(AdFormat format, const std::string& unit) {
    // After(0) replaces the fixture's half-second latency, so a single frame delivers the ad.
    ads().ScriptLoad(format, Load::Fill().After(0));
    ads().Load(format, unit);
    Frames(1);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(ads().IsReady(format, unit));
    // Drops the Loaded event, so that a test's expected list starts with what the show itself
    // raises.
    seen.clear();
  }
};

using Strings = std::vector<std::string>;

// Loading, per full-screen format.
struct LoadCase {
  // Becomes the last part of the generated test name, so it must be unique in its table and hold
  // only letters, digits and underscores.
  const char* name;
  AdFormat format;
  bool fills;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the case type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
const LoadCase kLoads[] = {
    {"InterstitialFills", AdFormat::Interstitial, true}, {"InterstitialNoFill", AdFormat::Interstitial, false},
    {"RewardedFills", AdFormat::Rewarded, true},         {"RewardedNoFill", AdFormat::Rewarded, false},
    {"AppOpenFills", AdFormat::AppOpen, true},           {"AppOpenNoFill", AdFormat::AppOpen, false},
};
class Loads : public AdsFixture, public testing::WithParamInterface<LoadCase> {};

TEST_P(Loads, AnswerAfterTheirLatencyAsScripted) {
  const LoadCase& c = GetParam();
  // The script is queued for the format and taken by that format's next load, so it has to be set
  // before Load is called.
  ads().ScriptLoad(c.format, c.fills ? Load::Fill() : Load::NoFill({kAdErrorNoFill, "No Fill"}));
  ads().Load(c.format, "unit-1");
  // Half a second at 60 frames a second is 30 frames: after 29 nothing may have arrived, and the
  // next one must bring the answer.
  Frames(29);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(ads().IsReady(c.format, "unit-1"));
  Frames(1);
  const std::string label = AdFormatLabel(c.format);
  // This is an ASSERT because seen[0] is read below and would be out of bounds on an empty list.
  ASSERT_EQ(Events(), Strings{label + (c.fills ? ".Loaded" : ".LoadFailed")});
  EXPECT_EQ(ads().IsReady(c.format, "unit-1"), c.fills);
  const AdEventArgs& a = seen[0].args;
  EXPECT_EQ(a.adUnitId, "unit-1");
  // The script gave no ad record, so these values are the service's own: the identifier and
  // placement are built from the requested unit, and the revenue is a fixed default.
  if (c.fills) {
    EXPECT_EQ(a.info.adUnitIdentifier, "unit-1");
    EXPECT_EQ(a.info.adFormat, label);
    EXPECT_EQ(a.info.networkName, "Hushaby Local");
    EXPECT_EQ(a.info.networkPlacement, "local/unit-1");
    EXPECT_DOUBLE_EQ(a.info.revenue, 0.0025);
  } else {
    EXPECT_EQ(a.error.code, kAdErrorNoFill);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Loads, testing::ValuesIn(kLoads),
                         [](const testing::TestParamInfo<LoadCase>& i) { return i.param.name; });

TEST_F(AdsFixture, ALoadWhileLoadingOrReadyAsksNothingMore) {
  ads().ScriptLoad(AdFormat::Interstitial, Load::Fill());
  // This second script is a tripwire. If a repeated Load made a new request, it would take the
  // NoFill and a LoadFailed event would show up in the list below.
  ads().ScriptLoad(AdFormat::Interstitial, Load::NoFill());
  ads().Load(AdFormat::Interstitial, "inter");
  ads().Load(AdFormat::Interstitial, "inter");
  Advance(1);
  // By now the ad is ready, so this call covers the second half of the rule; the one before it
  // came while the load was still running.
  ads().Load(AdFormat::Interstitial, "inter");
  Advance(1);
  EXPECT_EQ(Events(), Strings{"INTER.Loaded"});
  EXPECT_TRUE(ads().IsReady(AdFormat::Interstitial, "inter"));
}

TEST_F(AdsFixture, FormatsAndUnitsAreIndependent) {
  ads().ScriptLoad(AdFormat::Interstitial, Load::NoFill());
  ads().ScriptLoad(AdFormat::Rewarded, Load::Fill());
  // Both formats use the same unit name on purpose: readiness has to be kept per pair of format
  // and unit, and scripts per format, or one answer would leak into the other.
  ads().Load(AdFormat::Interstitial, "same");
  ads().Load(AdFormat::Rewarded, "same");
  Advance(1);
  EXPECT_FALSE(ads().IsReady(AdFormat::Interstitial, "same"));
  EXPECT_TRUE(ads().IsReady(AdFormat::Rewarded, "same"));
  EXPECT_FALSE(ads().IsReady(AdFormat::Rewarded, "other"));
}

TEST_F(AdsFixture, ScriptedRecordsAreHandedOnAsTheyAre) {
  // The reported unit differs from the one asked for, so the checks can tell the two apart:
  // args.adUnitId carries the requested name, while the info record passes through unchanged.
  AdInfo info{"reported-unit", "INTER", "SomeNetwork", "placement-9", 0.0125};
  ads().ScriptLoad(AdFormat::Interstitial, Load::Fill().After(0).With(info));
  ads().Load(AdFormat::Interstitial, "asked-unit");
  Frames(1);
  // Revenue is reported for a shown ad, so the record is followed through both the load and the
  // show.
  ads().Show(AdFormat::Interstitial, "asked-unit");
  Frames(1);
  const Seen* paid = Last(AdEvent::RevenuePaid);
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->args.adUnitId, "asked-unit");
  EXPECT_EQ(paid->args.info.adUnitIdentifier, "reported-unit");
  EXPECT_EQ(paid->args.info.networkPlacement, "placement-9");
  EXPECT_DOUBLE_EQ(paid->args.info.revenue, 0.0125);
}

// Builds its own engine, because AdsFixture initialises the service during SetUp. The temporary
// folder is declared before the engine, so it is destroyed after it and the data directory
// outlives its user.
TEST(AdMediationStartUp, ALoadBeforeTheServiceIsInitialisedFails) {
  testsupport::TempDir dir;
  engine::EngineOptions o;
  o.dataDir = dir.path();
  engine::Engine e(o);
  auto& owner = e.scenes().active().CreateObject("Owner").AddComponent<testsupport::Probe>();
  auto& ads = Services::Get().localAds();
  int code = 0;
  ads.On(AdFormat::Interstitial, AdEvent::LoadFailed, {owner, [&](const AdEventArgs& a) { code = a.error.code; }});
  ads.Load(AdFormat::Interstitial, "inter");
  // The failure arrives through the event like any other load result, so the engine has to run
  // before the code can be checked.
  e.Advance(2);
  EXPECT_EQ(code, kAdErrorNotInitialized);
  EXPECT_FALSE(ads.IsInitialized());
}

// Showing, per full-screen format.
struct ShowCase {
  const char* name;
  AdFormat format;
  // With nullopt the test skips both the load and the script, so Show meets a unit that has
  // nothing ready and must answer with kAdErrorNotReady.
  std::optional<Show> outcome;  // scripted; nullopt: not loaded at all
  Strings events;               // after the show and a close
  bool onScreen;
};
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }
// In the rewarded case that displays, the close comes one second in, before the countdown is over,
// so its list holds no ReceivedReward.
const ShowCase kShows[] = {
    {"InterstitialShownAndClosed", AdFormat::Interstitial, Show::Displays(),
     {"INTER.Displayed", "INTER.RevenuePaid", "INTER.Hidden"}, true},
    {"InterstitialFailsToDisplay", AdFormat::Interstitial, Show::Fails({-1, "broken"}), {"INTER.DisplayFailed"}, false},
    {"InterstitialNotLoaded", AdFormat::Interstitial, std::nullopt, {"INTER.DisplayFailed"}, false},
    {"AppOpenShownAndClosed", AdFormat::AppOpen, Show::Displays(),
     {"APPOPEN.Displayed", "APPOPEN.RevenuePaid", "APPOPEN.Hidden"}, true},
    {"AppOpenFailsToDisplay", AdFormat::AppOpen, Show::Fails({-1, "broken"}), {"APPOPEN.DisplayFailed"}, false},
    {"RewardedShownAndClosedEarly", AdFormat::Rewarded, Show::Displays(),
     {"REWARDED.Displayed", "REWARDED.RevenuePaid", "REWARDED.Hidden"}, true},
    {"RewardedFailsToDisplay", AdFormat::Rewarded, Show::Fails({-1, "broken"}), {"REWARDED.DisplayFailed"}, false},
    {"RewardedNotLoaded", AdFormat::Rewarded, std::nullopt, {"REWARDED.DisplayFailed"}, false},
};
class Shows : public AdsFixture, public testing::WithParamInterface<ShowCase> {};

// Runs the whole life of one ad: load, scripted show, close. Displayed or refused by its script,
// the ad must no longer be ready afterwards, so the next show needs a new load.
TEST_P(Shows, ReportAsScriptedAndSpendTheAd) {
  const ShowCase& c = GetParam();
  if (c.outcome) {
    Loaded(c.format, "unit");
    ads().ScriptShow(c.format, *c.outcome);
  }
  ads().Show(c.format, "unit");
  Frames(1);
  ASSERT_EQ(ads().overlay().fullScreen().has_value(), c.onScreen);
  if (c.onScreen) {
    EXPECT_EQ(ads().overlay().fullScreen()->format, c.format);
    EXPECT_EQ(ads().overlay().fullScreen()->adUnitId, "unit");
    Advance(1);
    EXPECT_TRUE(ads().overlay().Close());
    // Close takes effect on the overlay at once, but the frame is needed before Hidden can be
    // counted on in the record.
    Frames(1);
  }
  EXPECT_EQ(Events(), c.events);
  EXPECT_FALSE(ads().IsReady(c.format, "unit")) << "a shown or failed ad is spent";
  EXPECT_FALSE(ads().overlay().fullScreen());
  // For ads that did display, Last finds nothing and the check is skipped. The -1 is the code
  // given to Show::Fails in the table.
  if (const Seen* failed = Last(AdEvent::DisplayFailed)) {
    EXPECT_EQ(failed->args.error.code, c.outcome ? -1 : kAdErrorNotReady);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Shows, testing::ValuesIn(kShows),
                         [](const testing::TestParamInfo<ShowCase>& i) { return i.param.name; });

TEST_F(AdsFixture, AnAdClosedWhileThePauseHoldsStillReportsItsClose) {
  Loaded(AdFormat::Interstitial, "inter");
  ads().Show(AdFormat::Interstitial, "inter");
  // Set after the load and the show, so the ad is already up when game time stops. Closing must
  // still be reported, or a game that pauses during ads would wait for Hidden forever.
  engine::Time::SetTimeScale(0);
  Advance(3);
  ads().overlay().Close();
  Frames(1);
  EXPECT_EQ(Events(), (Strings{"INTER.Displayed", "INTER.RevenuePaid", "INTER.Hidden"}));
}

TEST_F(AdsFixture, ASecondFullScreenAdCannotCoverTheFirst) {
  // The order matters little here, as each Loaded call clears the record; only events from the two
  // shows remain.
  Loaded(AdFormat::Interstitial, "inter");
  Loaded(AdFormat::AppOpen, "open");
  ads().Show(AdFormat::Interstitial, "inter");
  // Called before any frame has run, so the service must count the first ad as showing from the
  // moment Show returns.
  ads().Show(AdFormat::AppOpen, "open");
  Frames(1);
  const Seen* failed = Last(AdEvent::DisplayFailed);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->format, AdFormat::AppOpen);
  EXPECT_EQ(failed->args.error.code, kAdErrorAlreadyShowing);
  // Unlike a show that fails by script, a refusal because of another ad does not use up the loaded
  // one, so it can be shown later without a new load.
  EXPECT_TRUE(ads().IsReady(AdFormat::AppOpen, "open")) << "the refused ad is kept";
  EXPECT_EQ(ads().overlay().fullScreen()->format, AdFormat::Interstitial);
}

TEST_F(AdsFixture, AClickOnTheAdIsReported) {
  Loaded(AdFormat::AppOpen, "open");
  ads().Show(AdFormat::AppOpen, "open");
  // No frame runs between Show and Click, so the ad must be on the overlay immediately. The events
  // still come out in order, with Clicked after Displayed and RevenuePaid.
  EXPECT_TRUE(ads().overlay().Click());
  Frames(1);
  EXPECT_EQ(Events(), (Strings{"APPOPEN.Displayed", "APPOPEN.RevenuePaid", "APPOPEN.Clicked"}));
  EXPECT_TRUE(ads().overlay().fullScreen()) << "a click leaves the ad on screen";
}

// The rewarded countdown: when the player closes the ad, in real seconds after it appeared.
struct RewardCase {
  const char* name;
  double closeAfter;
  // 0 stands for a paused game. Those cases must give the same lists as the running ones, since
  // the countdown follows real time.
  float timeScale;
  // Decides when a displayed ad grants its reward: as the countdown ends, after the close, or not
  // at all.
  Timing timing;
  Strings events;
};
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }
// The test sets a countdown of 10 seconds, so 9.5 and 5 close too early and 12 closes after the
// end. AfterClose grants even with a close at 5, but then the reward follows Hidden, so a game may
// not assume that Hidden is the last event.
const RewardCase kRewards[] = {
    {"ClosedEarlyGetsNoReward", 9.5, 1.f, Timing::Countdown, {"REWARDED.Displayed", "REWARDED.RevenuePaid", "REWARDED.Hidden"}},
    {"ClosedAfterTheCountdownGetsTheReward", 12, 1.f, Timing::Countdown,
     {"REWARDED.Displayed", "REWARDED.RevenuePaid", "REWARDED.ReceivedReward", "REWARDED.Hidden"}},
    {"TheCountdownRunsWhilePaused", 12, 0.f, Timing::Countdown,
     {"REWARDED.Displayed", "REWARDED.RevenuePaid", "REWARDED.ReceivedReward", "REWARDED.Hidden"}},
    {"ClosedEarlyWhilePausedGetsNoReward", 5, 0.f, Timing::Countdown,
     {"REWARDED.Displayed", "REWARDED.RevenuePaid", "REWARDED.Hidden"}},
    {"ARewardThatComesAfterTheClose", 5, 1.f, Timing::AfterClose,
     {"REWARDED.Displayed", "REWARDED.RevenuePaid", "REWARDED.Hidden", "REWARDED.ReceivedReward"}},
    {"ANetworkThatNeverGrants", 12, 1.f, Timing::Never, {"REWARDED.Displayed", "REWARDED.RevenuePaid", "REWARDED.Hidden"}},
};
class Rewards : public AdsFixture, public testing::WithParamInterface<RewardCase> {};

TEST_P(Rewards, AreGrantedOnlyWhenTheCountdownRunsOut) {
  const RewardCase& c = GetParam();
  // Pinned to 10 because the closing times in the table are chosen around it.
  ads().settings().rewardedSeconds = 10;
  Loaded(AdFormat::Rewarded, "rewarded");
  ads().ScriptShow(AdFormat::Rewarded, Show::Displays(c.timing));
  engine::Time::SetTimeScale(c.timeScale);
  ads().Show(AdFormat::Rewarded, "rewarded");
  // Read before any frame has run: the countdown starts full as soon as Show returns.
  EXPECT_DOUBLE_EQ(ads().overlay().countdownRemaining(), 10.0);
  Advance(c.closeAfter);
  ads().overlay().Close();
  // One frame covers both Hidden and, for AfterClose, the reward that follows it.
  Frames(1);
  EXPECT_EQ(Events(), c.events);
  if (const Seen* reward = Last(AdEvent::ReceivedReward)) {
    EXPECT_EQ(reward->args.reward.label, "reward");
    EXPECT_EQ(reward->args.reward.amount, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Rewards, testing::ValuesIn(kRewards),
                         [](const testing::TestParamInfo<RewardCase>& i) { return i.param.name; });

TEST_F(AdsFixture, TheRewardArrivesInTheFrameTheCountdownRunsOut) {
  // Two seconds are 120 frames. After 60 frames one second is left, after 119 the reward is still
  // due, and frame 120 must bring it.
  ads().settings().rewardedSeconds = 2;
  Loaded(AdFormat::Rewarded, "rewarded");
  ads().Show(AdFormat::Rewarded, "rewarded");
  Frames(60);
  // The remaining time comes from adding up steps of 1/60 s, which is not exact in binary, hence
  // the tolerance.
  EXPECT_NEAR(ads().overlay().countdownRemaining(), 1.0, 1e-6);
  Frames(59);
  EXPECT_FALSE(Last(AdEvent::ReceivedReward));
  EXPECT_FALSE(ads().overlay().fullScreen()->countdownDone);
  Frames(1);
  EXPECT_TRUE(Last(AdEvent::ReceivedReward));
  EXPECT_TRUE(ads().overlay().fullScreen()->countdownDone);
  // Compared exactly, so the remaining time has to stop at zero and not end slightly below or
  // above it.
  EXPECT_EQ(ads().overlay().countdownRemaining(), 0.0);
  EXPECT_TRUE(ads().overlay().fullScreen()) << "the player closes it";
}

// Fill rate and seed.
std::vector<bool> Fills(ServicesFixture& f, double fillRate, int loads) {
  // Settings go in before Initialize, and a zero delay and latency let each load finish within one
  // frame.
  f.ads().settings().initializeDelay = 0;
  f.ads().settings().loadLatency = 0;
  f.ads().settings().fillRate = fillRate;
  f.ads().Initialize();
  f.Frames(1);
  std::vector<bool> fills;
  for (int i = 0; i < loads; ++i) {
    // Every load gets a fresh unit. The ads are never shown, so a repeated unit would still be
    // ready and its Load would ask for nothing and make no new draw.
    const std::string unit = "unit-" + std::to_string(i);
    f.ads().Load(AdFormat::Interstitial, unit);
    f.Frames(1);
    fills.push_back(f.ads().IsReady(AdFormat::Interstitial, unit));
  }
  return fills;
}

// Each Start begins the random sequence again from its seed, so equal seeds must give the same 40
// answers and another seed a different list.
TEST_F(ServicesFixture, TheFillRateWithASeedIsRepeatable) {
  Start({{"seed", 42}});
  const std::vector<bool> first = Fills(*this, 0.5, 40);
  Start({{"seed", 42}});
  EXPECT_EQ(Fills(*this, 0.5, 40), first);
  Start({{"seed", 43}});
  EXPECT_NE(Fills(*this, 0.5, 40), first);
  const auto filled = std::count(first.begin(), first.end(), true);
  // About 20 of 40 loads should fill at a rate of one half; 11 to 29 are accepted. The seed is
  // fixed, so this cannot pass one day and fail the next.
  EXPECT_GT(filled, 10);
  EXPECT_LT(filled, 30);
}

// The ends of the range must hold without exception: at 0.0 no draw may count as a fill, and at
// 1.0 no draw may miss.
TEST_F(ServicesFixture, FillRatesOfNoneAndAllAreExact) {
  const std::vector<bool> none = Fills(*this, 0.0, 20);
  EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
  Start();
  const std::vector<bool> all = Fills(*this, 1.0, 20);
  EXPECT_EQ(std::count(all.begin(), all.end(), true), 20);
}

TEST_F(ServicesFixture, WithoutASeedInTheSettingsTheEngineSeedDecides) {
  // With no settings given, the seed comes from the second argument, the engine's own, and runs
  // must still repeat.
  Start(nullptr, 7);
  const std::vector<bool> first = Fills(*this, 0.5, 30);
  Start(nullptr, 7);
  EXPECT_EQ(Fills(*this, 0.5, 30), first);
}

// Banner and MREC views.
TEST_F(ServicesFixture, AViewCreatedBeforeStartUpLoadsOnceInitialised) {
  std::vector<AdEvent> events;
  ads().On(AdFormat::Banner, AdEvent::Loaded, {*owner, [&](const AdEventArgs&) { events.push_back(AdEvent::Loaded); }});
  ads().settings().loadLatency = 0.5;
  ads().ScriptLoad(AdFormat::Banner, Load::Fill());
  ads().CreateBanner("banner", AdViewPosition::BottomCenter);
  // Well over the half-second load latency, so the silence shows that the view is waiting for
  // initialisation, not merely loading. A full-screen Load at this stage would fail instead.
  Advance(2);
  EXPECT_TRUE(events.empty());
  ads().settings().initializeDelay = 1;
  ads().Initialize();
  // One second of initialise delay plus half a second of latency is exactly 1.5, so the view must
  // start its load as soon as the service is ready.
  Advance(1.5);
  EXPECT_EQ(events, std::vector<AdEvent>{AdEvent::Loaded});
}

TEST_F(AdsFixture, ABannerShowsAtItsPositionInItsColourAndPaysOncePerAd) {
  // Zero turns refreshing off, so the banner keeps a single ad and a second RevenuePaid could only
  // come from counting that ad twice.
  ads().settings().viewRefreshSeconds = 0;
  ads().ScriptLoad(AdFormat::Banner, Load::Fill());
  ads().CreateBanner("banner", AdViewPosition::BottomCenter);
  ads().SetBannerBackgroundColor("banner", {0.f, 0.f, 0.f, 0.f});
  EXPECT_TRUE(ads().overlay().views().empty()) << "created hidden";
  ads().ShowBanner("banner");
  const AdOverlay::View* view = ads().overlay().view(AdFormat::Banner, "banner");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->position, AdViewPosition::BottomCenter);
  EXPECT_EQ(view->background, (engine::Color{0.f, 0.f, 0.f, 0.f}));
  EXPECT_FALSE(view->loaded) << "the strip shows before its ad arrives";
  Advance(1);
  // The view is looked up again after the frames have run, in place of the earlier pointer.
  EXPECT_TRUE(ads().overlay().view(AdFormat::Banner, "banner")->loaded);
  EXPECT_EQ(Events(), (Strings{"BANNER.Loaded", "BANNER.RevenuePaid"}));
  // Hiding takes the view off the overlay but keeps its ad, so showing it again brings back the
  // same ad without a load or a second payment.
  ads().HideBanner("banner");
  EXPECT_FALSE(ads().overlay().view(AdFormat::Banner, "banner"));
  ads().ShowBanner("banner");
  Advance(1);
  EXPECT_EQ(Events(), (Strings{"BANNER.Loaded", "BANNER.RevenuePaid"})) << "the same ad is one impression";
}

TEST_F(AdsFixture, AViewOnScreenRefreshesAndEachNewAdPays) {
  ads().settings().viewRefreshSeconds = 10;
  // One script for each load in turn: the first ad, a refresh that finds nothing, and a refresh
  // that does.
  ads().ScriptLoad(AdFormat::MRec, Load::Fill());
  ads().ScriptLoad(AdFormat::MRec, Load::NoFill());
  ads().ScriptLoad(AdFormat::MRec, Load::Fill());
  ads().CreateMRec("mrec", AdViewPosition::Centered);
  ads().ShowMRec("mrec");
  Advance(1);
  EXPECT_EQ(Events(), (Strings{"MREC.Loaded", "MREC.RevenuePaid"}));
  // Ten seconds of interval and half a second of latency make 10.5, so each of these steps covers
  // one further refresh and its answer, but not two.
  Advance(10.5);
  EXPECT_EQ(Events(), (Strings{"MREC.Loaded", "MREC.RevenuePaid", "MREC.LoadFailed"}));
  EXPECT_TRUE(ads().overlay().view(AdFormat::MRec, "mrec")->loaded) << "a failed refresh keeps the ad shown";
  Advance(10.5);
  EXPECT_EQ(Events(), (Strings{"MREC.Loaded", "MREC.RevenuePaid", "MREC.LoadFailed", "MREC.Loaded", "MREC.RevenuePaid"}));
  ads().HideMRec("mrec");
  // Three full intervals pass while hidden, so a refresh that went on running would certainly
  // show.
  Advance(30);
  EXPECT_EQ(seen.size(), 5u) << "a hidden view does not refresh";
}

TEST_F(AdsFixture, AClickedViewExpandsAndCollapses) {
  ads().ScriptLoad(AdFormat::Banner, Load::Fill());
  ads().CreateBanner("banner", AdViewPosition::TopCenter);
  ads().ShowBanner("banner");
  Advance(1);
  seen.clear();
  EXPECT_TRUE(ads().overlay().ClickView(AdFormat::Banner, "banner"));
  EXPECT_TRUE(ads().overlay().view(AdFormat::Banner, "banner")->expanded);
  EXPECT_TRUE(ads().overlay().CollapseView(AdFormat::Banner, "banner"));
  // The first collapse already closed it, so this one returns false and must add no second
  // Collapsed event.
  EXPECT_FALSE(ads().overlay().CollapseView(AdFormat::Banner, "banner"));
  Frames(1);
  EXPECT_EQ(Events(), (Strings{"BANNER.Clicked", "BANNER.Expanded", "BANNER.Collapsed"}));
}

TEST_F(AdsFixture, TheAdLayerSurvivesASceneLoad) {
  ads().ScriptLoad(AdFormat::Banner, Load::Fill());
  ads().CreateBanner("banner", AdViewPosition::BottomCenter);
  ads().ShowBanner("banner");
  Loaded(AdFormat::Interstitial, "inter");
  ads().Show(AdFormat::Interstitial, "inter");
  // LoadNow returns an error text, and an empty one means the scene was loaded.
  ASSERT_EQ(e->scenes().LoadNow("Empty"), "");
  Advance(1);
  EXPECT_TRUE(ads().overlay().view(AdFormat::Banner, "banner"));
  EXPECT_TRUE(ads().overlay().fullScreen());
  // The new handler belongs to an object made after the scene load, to prove that the surviving ad
  // still reports to listeners of the new scene.
  auto& later = NewOwner("Later");
  bool hidden = false;
  ads().On(AdFormat::Interstitial, AdEvent::Hidden, {later, [&](const AdEventArgs&) { hidden = true; }});
  ads().overlay().Close();
  Frames(1);
  EXPECT_TRUE(hidden);
}

// Wrong calls are error lines, never a crash.
struct MisuseCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and must do all
  // their work through the mediation object.
  void (*call)(LocalAdMediation&);
  const char* line;
};
void PrintTo(const MisuseCase& c, std::ostream* os) { *os << c.name; }
// Each line is the full expected text. Positions are numbered 0 to 8, which makes 9 the first
// value out of range.
const MisuseCase kMisuses[] = {
    {"ShowingABannerNeverCreated", [](LocalAdMediation& a) { a.ShowBanner("nope"); },
     "Ad mediation: banner 'nope' was never created; nothing is shown"},
    {"ColouringABannerNeverCreated", [](LocalAdMediation& a) { a.SetBannerBackgroundColor("nope", {}); },
     "Ad mediation: banner 'nope' was never created; its colour is not set"},
    {"LoadingABanner", [](LocalAdMediation& a) { a.Load(AdFormat::Banner, "b"); },
     "Ad mediation: banner ads load themselves once created"},
    {"LoadingWithoutAUnit", [](LocalAdMediation& a) { a.Load(AdFormat::Rewarded, ""); },
     "Ad mediation: loading an ad needs an ad unit identifier"},
    {"APositionOutOfRange", [](LocalAdMediation& a) { a.CreateMRec("m", static_cast<AdViewPosition>(9)); },
     "Ad mediation: position 9 of MREC 'm' is not one of the nine; top left is used"},
};
class Misuses : public AdsFixture, public testing::WithParamInterface<MisuseCase> {};

TEST_P(Misuses, AreErrorLines) {
  // Capturing has to start before the call, since most of these errors could be logged during it.
  engine::LogCapture log;
  GetParam().call(ads());
  Advance(1);
  // Comparing the whole list also proves that a misuse is reported once and has no follow-up
  // errors in the second that passes.
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), Strings{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(Table, Misuses, testing::ValuesIn(kMisuses),
                         [](const testing::TestParamInfo<MisuseCase>& i) { return i.param.name; });

TEST_F(ServicesFixture, AHandlerForAnEventTheFormatNeverRaisesIsWarnedOf) {
  engine::LogCapture log;
  ads().On(AdFormat::Banner, AdEvent::Hidden, {*owner, [](const AdEventArgs&) {}});
  EXPECT_TRUE(log.Contains("Ad mediation: banner ads never raise Hidden; that handler will not be called"));
}

}  // namespace
