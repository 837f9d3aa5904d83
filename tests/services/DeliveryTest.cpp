// How every service answers: on the main thread, in frame step 1, once its
// delay has passed on real time (also while the game is paused), and never to
// a component that has been destroyed.
#include <thread>

#include "engine/core/Lifecycle.h"
#include "engine/core/Time.h"
#include "tests/services/ServicesFixture.h"

namespace {
using namespace services;
using servicestest::ServicesFixture;
using testsupport::Probe;

// Starts one asynchronous answer of `delay` real seconds; `arrived` runs in it.
using Starter = void (*)(ServicesFixture& f, Probe& owner, double delay, std::function<void()> arrived);

struct DelayCase {
  const char* name;
  Starter start;
  float timeScale;
};
void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

// The handler is registered before Initialize, so it is in place whatever the delay.
void AdInitialised(ServicesFixture& f, Probe& owner, double delay, std::function<void()> arrived) {
  f.ads().settings().initializeDelay = delay;
  f.ads().OnInitialized({owner, [arrived](const SdkConfiguration&) { arrived(); }});
  f.ads().Initialize();
}

// Initialisation is finished first, with no delay and one frame, so that only the load is timed.
// The scripted outcome must be set before Load uses it.
void AdLoaded(ServicesFixture& f, Probe& owner, double delay, std::function<void()> arrived) {
  f.ads().settings().initializeDelay = 0;
  f.ads().Initialize();
  f.Frames(1);
  f.ads().ScriptLoad(AdFormat::Interstitial, LocalAdMediation::LoadOutcome::Fill().After(delay));
  f.ads().On(AdFormat::Interstitial, AdEvent::Loaded, {owner, [arrived](const AdEventArgs&) { arrived(); }});
  f.ads().Load(AdFormat::Interstitial, "inter");
}

void DependencyCheck(ServicesFixture& f, Probe& owner, double delay, std::function<void()> arrived) {
  f.analytics().settings().requestLatency = delay;
  f.analytics().CheckAndFixDependencies().ContinueOnMainThread(
      {owner, [arrived](const RequestResult<DependencyStatus>&) { arrived(); }});
}

// The key has to be well formed: a refused key is answered through this same callback and would be
// counted as an arrival.
void AttributionResult(ServicesFixture& f, Probe& owner, double delay, std::function<void()> arrived) {
  f.attribution().settings().resultDelay = delay;
  AttributionConfig config;
  config.attributionCallback = AttributionCallback(owner, [arrived](int, const nlohmann::json&) { arrived(); });
  f.attribution().Initialize("b9e2a06f1c8d7e3b", config, {});
}

const DelayCase kDelays[] = {
    {"AdInitialised", AdInitialised, 1.f},      {"AdInitialisedWhilePaused", AdInitialised, 0.f},
    {"AdLoaded", AdLoaded, 1.f},                {"AdLoadedWhilePaused", AdLoaded, 0.f},
    {"DependencyCheck", DependencyCheck, 1.f},  {"DependencyCheckWhilePaused", DependencyCheck, 0.f},
    {"DependencyCheckInSlowMotion", DependencyCheck, 0.25f},
    {"AttributionResult", AttributionResult, 1.f}, {"AttributionResultWhilePaused", AttributionResult, 0.f},
};

class Delays : public ServicesFixture, public testing::WithParamInterface<DelayCase> {};

// At 60 frames a second, 0.5 s is 30 frames: nothing may arrive in the first 29, and the answer
// must come in exactly the thirtieth, on the thread that runs the test.
TEST_P(Delays, ArriveOnTheMainThreadWhenTheirRealTimeIsUp) {
  engine::Time::SetTimeScale(GetParam().timeScale);
  long arrivedFrame = -1;
  std::thread::id thread;
  GetParam().start(*this, *owner, 0.5, [&] {
    arrivedFrame = engine::Time::frameCount();
    thread = std::this_thread::get_id();
  });
  // Read after the starter has returned, because AdLoaded runs a frame of its own before its delay
  // begins.
  const long start = engine::Time::frameCount();
  Frames(29);
  EXPECT_EQ(arrivedFrame, -1) << "arrived before half a second of real time";
  Frames(1);
  EXPECT_EQ(arrivedFrame, start + 30);
  EXPECT_EQ(thread, std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(Table, Delays, testing::ValuesIn(kDelays),
                         [](const testing::TestParamInfo<DelayCase>& i) { return i.param.name; });

TEST_F(ServicesFixture, AZeroDelayNeverAnswersInsideTheCall) {
  int calls = 0;
  analytics().settings().requestLatency = 0;
  auto request = analytics().CheckAndFixDependencies();
  request.ContinueOnMainThread({*owner, [&](const RequestResult<DependencyStatus>&) { ++calls; }});
  // Even with no latency the handler waits for a frame, so a caller can finish its own setup
  // before it is called.
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  // Continuing a finished request still waits for the next frame.
  request.ContinueOnMainThread({*owner, [&](const RequestResult<DependencyStatus>&) { ++calls; }});
  EXPECT_EQ(calls, 1);
  Frames(1);
  EXPECT_EQ(calls, 2);
}

// A handler registered by a component that is gone before the answer comes.
struct GoneCase {
  const char* name;
  Starter start;
  bool bySceneChange;  // else by Destroy
};
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

// Takes no delay: the message is delivered at once, but its handler is still waiting for the next
// frame when the owner goes.
void MessageHandler(ServicesFixture& f, Probe& owner, double, std::function<void()> arrived) {
  f.analytics().OnMessageReceived({owner, [arrived](const Message&) { arrived(); }});
  f.analytics().Deliver({});
}

// The latency is set first so that it is already in force when the handler is registered.
void TokenHandler(ServicesFixture& f, Probe& owner, double delay, std::function<void()> arrived) {
  f.analytics().settings().requestLatency = delay;
  f.analytics().OnTokenReceived({owner, [arrived](const std::string&) { arrived(); }});
}

// One frame completes the initialisation and the next the load, so there is an ad to show. Closing
// the overlay raises Hidden, and no frame runs after that, so the answer is still pending when the
// owner is destroyed.
void RewardedClosed(ServicesFixture& f, Probe& owner, double, std::function<void()> arrived) {
  f.ads().settings().initializeDelay = 0;
  f.ads().Initialize();
  f.ads().ScriptLoad(AdFormat::Rewarded, LocalAdMediation::LoadOutcome::Fill().After(0));
  f.Frames(1);
  f.ads().Load(AdFormat::Rewarded, "rewarded");
  f.Frames(1);
  f.ads().On(AdFormat::Rewarded, AdEvent::Hidden, {owner, [arrived](const AdEventArgs&) { arrived(); }});
  f.ads().Show(AdFormat::Rewarded, "rewarded");
  f.ads().overlay().Close();
}

const GoneCase kGone[] = {
    {"AdInitialisedAfterDestroy", AdInitialised, false},
    {"AdInitialisedAfterSceneChange", AdInitialised, true},
    {"AdLoadedAfterSceneChange", AdLoaded, true},
    {"RewardedClosedAfterDestroy", RewardedClosed, false},
    {"RequestAfterDestroy", DependencyCheck, false},
    {"RequestAfterSceneChange", DependencyCheck, true},
    {"MessageAfterSceneChange", MessageHandler, true},
    {"TokenAfterDestroy", TokenHandler, false},
    {"AttributionAfterSceneChange", AttributionResult, true},
};

class GoneOwners : public ServicesFixture, public testing::WithParamInterface<GoneCase> {};

TEST_P(GoneOwners, AreNeverCalledBack) {
  ASSERT_EQ(e->scenes().LoadNow("Listener"), "");
  engine::SceneObject* listener = e->scenes().active().Find("Listener");
  // The handlers belong to a component of the loaded scene, not to the fixture's owner, so either
  // way of removing it takes the handlers' owner along. The reference dangles from then on and
  // must not be used again.
  Probe& gone = *listener->GetComponent<Probe>();
  int calls = 0;
  // The longest wait is 0.1 s, about six frames. The starter returns before that, so the owner is
  // removed while the answer is under way.
  GetParam().start(*this, gone, 0.1, [&] { ++calls; });
  if (GetParam().bySceneChange) {
    ASSERT_EQ(e->scenes().LoadNow("Empty"), "");
  } else {
    engine::Destroy(*listener);
  }
  engine::LogCapture log;
  // Sixty frames, far beyond the delay, so a late call would show up. Dropping the answer must
  // also be silent: no error line is allowed.
  Advance(1.0);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, GoneOwners, testing::ValuesIn(kGone),
                         [](const testing::TestParamInfo<GoneCase>& i) { return i.param.name; });

TEST_F(ServicesFixture, AThrowingHandlerIsLoggedAndTheNextStillRuns) {
  bool second = false;
  ads().settings().initializeDelay = 0;
  // Registered first, so its exception would keep the second handler from running if it were not
  // caught for each handler separately.
  ads().OnInitialized({*owner, [](const SdkConfiguration&) { throw std::runtime_error("boom"); }});
  ads().OnInitialized({*owner, [&](const SdkConfiguration&) { second = true; }});
  ads().Initialize();
  engine::LogCapture log;
  Frames(1);
  EXPECT_TRUE(second);
  EXPECT_TRUE(log.Contains("A service callback failed: boom"));
}

TEST_F(ServicesFixture, AnUnsubscribedHandlerIsNotCalledAndRegistrationsAddUp) {
  int calls = 0;
  ads().settings().initializeDelay = 0;
  auto count = [&](const SdkConfiguration&) { ++calls; };
  const Subscription first = ads().OnInitialized({*owner, count});
  ads().OnInitialized({*owner, count});
  ads().Initialize();
  Frames(1);
  // The same callable with the same owner counts twice; registrations are not merged.
  EXPECT_EQ(calls, 2);
  ads().Unsubscribe(first);
  // Initialising again raises the event again. Only the second registration is left, so the count
  // goes from 2 to 3.
  ads().Initialize();
  Frames(1);
  EXPECT_EQ(calls, 3);
}

}  // namespace
