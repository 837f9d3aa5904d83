// The ad service as it may fail in the field: every call throwing, never
// answering, answering every event twice, answering out of order and after
// a scene change; and the network flapping every
// frame for ten minutes of game time. None of it reaches the player: frames
// go on, a reward is paid at most once, no handler is registered twice and
// no impression is reported twice.
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "tests/support/FacadeFixture.h"
#include "tests/support/Probe.h"

namespace {
using namespace facadetest;
using services::AdFormat;

enum class Fault { Throws, Silent, Twice };

std::string FaultName(Fault f) {
  static const char* const kNames[] = {"Throws", "NeverAnswers", "AnswersTwice"};
  return kNames[static_cast<int>(f)];
}

// The local service behind a fault. Handlers are kept alive by `owner`.
class FaultyAds : public RecordingAds {
  Fault fault_;
  const engine::Component& owner_;

  void Fail() const {
    if (fault_ == Fault::Throws) throw std::runtime_error("the ad service failed");
  }
  template <class... Args>
  services::Handler<Args...> Deliver(services::Handler<Args...> h) const {
    if (fault_ == Fault::Silent) return {};
    return {owner_, [h](Args... args) {
              h(args...);
              h(args...);
            }};
  }

 public:
  FaultyAds(services::AdMediation& to, Fault fault, const engine::Component& owner)
      : RecordingAds(to), fault_(fault), owner_(owner) {}

  services::Subscription OnInitialized(services::Handler<const services::SdkConfiguration&> h) override {
    Fail();
    return RecordingAds::OnInitialized(Deliver(std::move(h)));
  }
  void SetSdkKey(std::string_view k) override { Fail(), RecordingAds::SetSdkKey(k); }
  void SetUserId(std::string_view id) override { Fail(), RecordingAds::SetUserId(id); }
  void Initialize() override { Fail(), RecordingAds::Initialize(); }
  void CreateBanner(std::string_view u, services::AdViewPosition p) override { Fail(), RecordingAds::CreateBanner(u, p); }
  void ShowBanner(std::string_view u) override { Fail(), RecordingAds::ShowBanner(u); }
  void HideBanner(std::string_view u) override { Fail(), RecordingAds::HideBanner(u); }
  void CreateMRec(std::string_view u, services::AdViewPosition p) override { Fail(), RecordingAds::CreateMRec(u, p); }
  void ShowMRec(std::string_view u) override { Fail(), RecordingAds::ShowMRec(u); }
  void HideMRec(std::string_view u) override { Fail(), RecordingAds::HideMRec(u); }
  void Load(AdFormat f, std::string_view u) override { Fail(), RecordingAds::Load(f, u); }
  bool IsReady(AdFormat f, std::string_view u) const override {
    Fail();
    return RecordingAds::IsReady(f, u);
  }
  std::uint64_t Show(AdFormat f, std::string_view u) override {
    Fail();
    return RecordingAds::Show(f, u);
  }
  services::Subscription On(AdFormat f, services::AdEvent ev,
                            services::Handler<const services::AdEventArgs&> h) override {
    Fail();
    return RecordingAds::On(f, ev, Deliver(std::move(h)));
  }
};

struct FaultInjection : FacadeTest, testing::WithParamInterface<Fault> {
  void SetUp() override {
    StartEngine();
    LoadScene("Facade");
    localAds().settings().rewardedSeconds = 1;
    svc().Use(std::make_unique<FaultyAds>(svc().localAds(), GetParam(), *facade));
  }
};

TEST_P(FaultInjection, AFailingAdServiceNeverReachesThePlayer) {
  int paid = 0;
  EXPECT_NO_THROW({
    StartUp();
    facade->Applovin_Show_MainMenu_Banner_Ad();
    facade->Applovin_Show_MREC_Ad();
    facade->Applovin_Show_AppOpen_Ad();
    e->Advance(1.0);
    facade->Applovin_Show_Intertial_Ad();
    e->Advance(1.0);
    localAds().overlay().Close();
    facade->Applovin_Show_Rewarded_Ad([&] { ++paid; });
    e->Advance(1.5);
    localAds().overlay().Close();
    facade->Applovin_Hide_MREC_Ad();
    facade->Applovin_Hide_MainMenu_Banner_Ad();
    e->Advance(70.0);  // every load's back-off has come round
  });
  EXPECT_LE(paid, 1);
  // One interstitial, one rewarded and at most one app-open ad were shown.
  EXPECT_LE(std::stoi(Query("SELECT count(*) FROM ad_impressions WHERE ad_type IN (1, 2, 3)")[0][0]), 3);
  const long frame = e->time().frameCount;
  e->Frames(10);
  EXPECT_EQ(e->time().frameCount, frame + 10);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInjection, testing::Values(Fault::Throws, Fault::Silent, Fault::Twice),
                         [](const testing::TestParamInfo<Fault>& i) { return FaultName(i.param); });

// The service answering out of order: every answer is held back until
// Release, then handed on newest first, and each twice.
class ShuffledAds : public RecordingAds {
  const engine::Component& owner_;
  std::vector<std::function<void()>> held_;

  template <class... Args>
  services::Handler<Args...> Hold(services::Handler<Args...> h) {
    return {owner_, [this, h](Args... args) {
              held_.push_back([h, args...] {
                h(args...);
                h(args...);
              });
            }};
  }

 public:
  ShuffledAds(services::AdMediation& to, const engine::Component& owner) : RecordingAds(to), owner_(owner) {}

  services::Subscription OnInitialized(services::Handler<const services::SdkConfiguration&> h) override {
    return RecordingAds::OnInitialized(Hold(std::move(h)));
  }
  services::Subscription On(AdFormat f, services::AdEvent ev,
                            services::Handler<const services::AdEventArgs&> h) override {
    return RecordingAds::On(f, ev, Hold(std::move(h)));
  }
  void Release() {
    std::vector<std::function<void()>> now;
    now.swap(held_);
    for (auto it = now.rbegin(); it != now.rend(); ++it) (*it)();
  }
};

TEST_F(FacadeTest, AnswersOutOfOrderTwiceAndAfterASceneChangePayOnceAndReachNoDestroyedComponent) {
  using Show = services::LocalAdMediation::ShowOutcome;
  using Timing = services::LocalAdMediation::RewardTiming;
  StartEngine();
  LoadScene("Facade");
  localAds().settings().rewardedSeconds = 1;
  auto owned = std::make_unique<ShuffledAds>(svc().localAds(), *facade);
  ShuffledAds& ads = *owned;
  svc().Use(std::move(owned));
  const auto settle = [&] {
    for (int i = 0; i < 4; ++i) {
      e->Frames(1);
      ads.Release();
    }
  };
  integration->InitliazedSDk();
  e->Advance(2.5);
  settle();
  ASSERT_TRUE(localAds().IsReady(AdFormat::Rewarded, "reward-1"));

  // Earned, then closed: the close comes first, then the reward; both twice.
  int paid = 0;
  localAds().ScriptShow(AdFormat::Rewarded, Show::Displays(Timing::Countdown));
  facade->Applovin_Show_Rewarded_Ad([&] { ++paid; });
  e->Advance(1.2);
  ASSERT_TRUE(localAds().overlay().Close());
  settle();
  EXPECT_EQ(paid, 1);
  ASSERT_TRUE(localAds().IsReady(AdFormat::Rewarded, "reward-1"));

  // Shown from a scene that is left before any answer comes: the action, which
  // reaches that scene's component, never runs.
  auto& shop = e->scenes().active().CreateObject("Shop").AddComponent<testsupport::Probe>();
  localAds().ScriptShow(AdFormat::Rewarded, Show::Displays(Timing::Countdown));
  facade->Applovin_Show_Rewarded_Ad([&shop] { shop.Add(1); });
  e->Advance(1.2);
  ASSERT_TRUE(localAds().overlay().Close());
  ASSERT_EQ(e->scenes().LoadNow("Elsewhere"), "");
  e->Frames(1);  // the shop is freed
  log.Clear();
  settle();
  EXPECT_TRUE(log.Contains("A rewarded ad's reward came after its scene was left; its action is not run"));
  EXPECT_EQ(paid, 1);
  const long frame = e->time().frameCount;
  e->Frames(10);
  EXPECT_EQ(e->time().frameCount, frame + 10);
}

// Ten minutes of game time with the network going and coming every frame,
// and the ad start-up begun again at every poll of the connectivity check.
TEST_F(FacadeTest, ANetworkFlappingEveryFrameRegistersNothingTwiceAndReportsNothingTwice) {
  StartEngine();
  LoadScene("Facade");
  RecordAdCalls();
  SetOnline(false);
  const int frames = 10 * 60 * 60;
  for (int i = 0; i < frames; ++i) {
    SetOnline(i % 2 == 0);
    // What the connectivity check does at each of its polls that sees the
    // network: the ad start-up, again and again.
    if (i % 240 == 0) integration->InitliazedSDk();
    e->Frames(1);
    if (i % 600 == 0) facade->Applovin_Show_Intertial_Ad();
    if (i % 600 == 300) localAds().overlay().Close();
  }
  EXPECT_EQ(recorded->Of("OnInitialized").size(), 1u);
  std::map<std::string, int> registrations;
  for (const auto& call : recorded->Of("On ")) ++registrations[call.what];
  for (const auto& [what, n] : registrations) EXPECT_EQ(n, 1) << what;
  EXPECT_LE(std::stoul(Query("SELECT count(*) FROM ad_impressions WHERE ad_type = 3")[0][0]),
            recorded->Of("Show INTER").size());
  EXPECT_EQ(Query("SELECT count(*) FROM events WHERE name = 'ad_impression'"),
            Query("SELECT count(*) FROM ad_impressions"));
  SetOnline(true);
  const long frame = e->time().frameCount;
  e->Frames(10);
  EXPECT_EQ(e->time().frameCount, frame + 10);
}

}  // namespace
