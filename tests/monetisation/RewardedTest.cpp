// The rewarded flow: a reward is paid only to the ad that earned it, once;
// a closed ad without its reward takes the skipped path; a failed display
// shows the "NoVideo" popup when the build has it.
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include "engine/ui/Button.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;
using services::AdFormat;
using Show = services::LocalAdMediation::ShowOutcome;
using Timing = services::LocalAdMediation::RewardTiming;

const std::string kReward = "I have Some Reward Due to Applovin RewardedIntertial AD";
const std::string kSkippedByFacade = "Skipped an Applovin Rewarded AD";
const Strings kFlowLines = {"Used Gets a Reward", kReward, kSkippedByFacade, "Ad has been Skipped",
                            "Ad has been Closed"};

struct RewardedTest : FacadeTest {
  std::map<std::string, int> paid;  // by ad

  void SetUp() override {
    StartEngine();
    LoadScene("Facade");
    RecordAdCalls();
    localAds().settings().rewardedSeconds = 1;
    StartUp();
    log.Clear();
  }
  // Shows a rewarded ad whose action counts in paid[name] and writes a line.
  void ShowAd(const std::string& name, Timing timing) {
    ASSERT_TRUE(localAds().IsReady(AdFormat::Rewarded, "reward-1")) << name;
    localAds().ScriptShow(AdFormat::Rewarded, Show::Displays(timing));
    facade->Applovin_Show_Rewarded_Ad([this, name] {
      ++paid[name];
      engine::Log::Info("paid " + name);
    });
    e->Frames(1);
  }
  // Lets the countdown run out (the reward, if it comes then), closes the ad
  // and waits for the next one to load.
  void WatchAndClose() {
    e->Advance(1.2);
    ASSERT_TRUE(localAds().overlay().Close());
    e->Frames(3);
  }
  Strings FlowLines(const Strings& extra = {}) const {
    Strings wanted = kFlowLines;
    wanted.insert(wanted.end(), extra.begin(), extra.end());
    return Lines(wanted);
  }
  size_t RewardedLoads() const { return recorded->Of("Load REWARDED reward-1").size(); }
};

TEST_F(RewardedTest, ClosedBeforeItsRewardTheAdIsSkipped) {
  const size_t loads = RewardedLoads();
  ShowAd("a", Timing::Never);
  WatchAndClose();
  EXPECT_EQ(FlowLines({"paid a"}), (Strings{kSkippedByFacade, "Ad has been Skipped"}));
  EXPECT_EQ(paid["a"], 0);
  EXPECT_EQ(RewardedLoads(), loads + 1);
}

TEST_F(RewardedTest, AnEarnedRewardPaysItsAdOnceAndTheNextAdStartsUnearned) {
  ShowAd("a", Timing::Countdown);
  WatchAndClose();
  EXPECT_EQ(FlowLines({"paid a"}), (Strings{"Used Gets a Reward", kReward, "paid a", "Ad has been Closed"}));
  EXPECT_EQ(paid["a"], 1);

  log.Clear();
  ShowAd("b", Timing::Never);
  WatchAndClose();
  EXPECT_EQ(FlowLines({"paid a", "paid b"}), (Strings{kSkippedByFacade, "Ad has been Skipped"}));
  EXPECT_EQ(paid, (std::map<std::string, int>{{"a", 1}}));
}

// The network sends this ad's reward only after its close: the skipped path
// runs at the close, then the late reward pays this ad, and never the next.
TEST_F(RewardedTest, ALateRewardPaysItsOwnAdOnce) {
  ShowAd("a", Timing::AfterClose);
  WatchAndClose();
  EXPECT_EQ(FlowLines({"paid a"}),
            (Strings{kSkippedByFacade, "Ad has been Skipped", "Used Gets a Reward", kReward, "paid a"}));
  EXPECT_EQ(paid["a"], 1);

  log.Clear();
  ShowAd("b", Timing::Never);
  WatchAndClose();
  EXPECT_EQ(FlowLines({"paid a", "paid b"}), (Strings{kSkippedByFacade, "Ad has been Skipped"}));
  EXPECT_EQ(paid, (std::map<std::string, int>{{"a", 1}}));
}

// A reward that comes only after the next ad is already on screen still
// belongs to the ad that earned it: it pays that one, not the ad showing.
TEST_F(RewardedTest, AStaleRewardNeverPaysAnotherAd) {
  recorded->calls.clear();
  ShowAd("a", Timing::Never);
  WatchAndClose();
  const std::uint64_t first = 1;  // the service's first showing
  ShowAd("b", Timing::Never);
  log.Clear();
  localAds().DeliverLateReward("reward-1", first);
  e->Frames(1);
  EXPECT_EQ(FlowLines({"paid a", "paid b"}), (Strings{"Used Gets a Reward", kReward, "paid a"}));
  WatchAndClose();
  EXPECT_EQ(paid, (std::map<std::string, int>{{"a", 1}})) << "b closed unearned";
  // The same reward again, or one for no showing we know, pays nothing.
  localAds().DeliverLateReward("reward-1", first);
  localAds().DeliverLateReward("reward-1", 999);
  e->Frames(1);
  EXPECT_EQ(paid, (std::map<std::string, int>{{"a", 1}}));
}

TEST_F(RewardedTest, AThrowingActionIsLoggedAndTheFlowGoesOn) {
  const size_t loads = RewardedLoads();
  localAds().ScriptShow(AdFormat::Rewarded, Show::Displays(Timing::Countdown));
  facade->Applovin_Show_Rewarded_Ad([] { throw std::runtime_error("the reward broke"); });
  e->Frames(1);
  WatchAndClose();
  EXPECT_EQ(FlowLines({"the reward broke"}),
            (Strings{"Used Gets a Reward", kReward, "the reward broke", "Ad has been Closed"}));
  EXPECT_EQ(RewardedLoads(), loads + 1);

  log.Clear();
  ShowAd("b", Timing::Never);
  WatchAndClose();
  EXPECT_EQ(FlowLines(), (Strings{kSkippedByFacade, "Ad has been Skipped"}));
}

TEST_F(RewardedTest, NoAdReadyDropsTheRequestAndKeepsTheLastAction) {
  ShowAd("a", Timing::Countdown);
  e->Advance(1.2);
  localAds().ScriptLoad(AdFormat::Rewarded, services::LocalAdMediation::LoadOutcome::NoFill());
  ASSERT_TRUE(localAds().overlay().Close());
  e->Frames(3);  // the load after the close fails
  ASSERT_FALSE(localAds().IsReady(AdFormat::Rewarded, "reward-1"));
  recorded->calls.clear();

  facade->Applovin_Show_Rewarded_Ad([this] { ++paid["b"]; });
  e->Frames(2);
  EXPECT_TRUE(recorded->Of("Show").empty());
  EXPECT_TRUE(localAds().overlay().fullScreen() == std::nullopt);
  integration->Actionreward();
  EXPECT_EQ(paid, (std::map<std::string, int>{{"a", 2}}));
}

TEST_F(RewardedTest, AFailedDisplayShowsTheNoVideoPopupAndPaysNothing) {
  const size_t loads = RewardedLoads();
  localAds().ScriptShow(AdFormat::Rewarded, Show::Fails());
  facade->Applovin_Show_Rewarded_Ad([this] { ++paid["a"]; });
  e->Frames(2);
  EXPECT_EQ(RewardedLoads(), loads + 1);
  engine::SceneObject* popup = e->scenes().active().Find("NoVideo");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->parent(), nullptr);
  EXPECT_TRUE(popup->activeInHierarchy());

  // Its close button removes it a quarter of a second later.
  auto* button = popup->Find("Panel/Close")->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  button->onClick.Invoke();
  e->Advance(0.2);
  EXPECT_NE(e->scenes().active().Find("NoVideo"), nullptr);
  e->Advance(0.1);
  EXPECT_EQ(e->scenes().active().Find("NoVideo"), nullptr);

  ShowAd("b", Timing::Never);
  WatchAndClose();
  EXPECT_EQ(FlowLines(), (Strings{kSkippedByFacade, "Ad has been Skipped"}));
  EXPECT_EQ(paid["a"], 0);
}

// A build without the popup template: the failure is logged, nothing shows.
struct BareBuildTest : FacadeTest {
  void SetUp() override {
    engine::EngineOptions o;
    o.content = testsupport::TestDir() / "fixtures" / "BareContent";
    StartEngine(o);
    LoadScene("Facade");
    StartUp();
  }
};

TEST_F(BareBuildTest, AFailedRewardedDisplayLogsThatThereIsNoPopup) {
  const size_t roots = e->scenes().active().roots().size();
  localAds().ScriptShow(AdFormat::Rewarded, Show::Fails());
  facade->Applovin_Show_Rewarded_Ad([] {});
  e->Frames(2);
  EXPECT_TRUE(log.Contains("There is no \"NoVideo\" popup template; no popup is shown"));
  EXPECT_EQ(e->scenes().active().roots().size(), roots);
}

// A build whose popup template is broken: one error line naming its file,
// nothing shows, and the game plays on.
TEST_F(FacadeTest, ABrokenNoVideoTemplateIsOneErrorLineAndNothingShows) {
  testsupport::TempDir content;
  std::filesystem::create_directories(content.path() / "settings");
  std::filesystem::copy_file(testsupport::TestDir() / "fixtures" / "BareContent" / "settings" / "build.json",
                             content.path() / "settings" / "build.json");
  std::filesystem::create_directories(content.path() / "resources");
  std::ofstream(content.path() / "resources" / "NoVideo.json") << R"({"kind": "prefab", "object": {"name": "NoVideo", )";
  engine::EngineOptions o;
  o.content = content.path();
  StartEngine(o);
  LoadScene("Facade");
  StartUp();
  const size_t roots = e->scenes().active().roots().size();
  log.Clear();
  localAds().ScriptShow(AdFormat::Rewarded, Show::Fails());
  facade->Applovin_Show_Rewarded_Ad([] {});
  e->Frames(2);
  const auto errors = log.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Resource 'NoVideo' could not be loaded: "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("NoVideo.json"), std::string::npos) << errors[0];
  EXPECT_TRUE(log.Contains("There is no \"NoVideo\" popup template; no popup is shown"));
  EXPECT_EQ(e->scenes().active().roots().size(), roots);
  const long frame = e->time().frameCount;
  e->Frames(10);
  EXPECT_EQ(e->time().frameCount, frame + 10);
}

// A bridge that hands on the service's rewarded reward and close events
// without the showing's id, as a phone SDK's may.
class IdDroppingAds : public RecordingAds {
  const engine::Component& owner_;

 public:
  IdDroppingAds(services::AdMediation& to, const engine::Component& owner) : RecordingAds(to), owner_(owner) {}
  services::Subscription On(AdFormat f, services::AdEvent ev,
                            services::Handler<const services::AdEventArgs&> h) override {
    const bool dropped =
        f == AdFormat::Rewarded && (ev == services::AdEvent::ReceivedReward || ev == services::AdEvent::Hidden);
    if (!dropped) return RecordingAds::On(f, ev, std::move(h));
    return RecordingAds::On(f, ev, {owner_, [h](const services::AdEventArgs& args) {
                                      services::AdEventArgs without = args;
                                      without.info.showId = 0;
                                      h(without);
                                    }});
  }
};

struct RewardedWithoutIdsTest : RewardedTest {
  void SetUp() override {
    StartEngine();
    LoadScene("Facade");
    auto bridge = std::make_unique<IdDroppingAds>(svc().localAds(), *integration);
    recorded = bridge.get();
    svc().Use(std::move(bridge));
    localAds().settings().rewardedSeconds = 1;
    StartUp();
    log.Clear();
  }
};

// With one rewarded ad on screen, a reward and a close without ids are that
// ad's: it pays once, and an unearned one still takes the skipped path.
TEST_F(RewardedWithoutIdsTest, EventsWithoutAnIdBelongToTheAdOnScreen) {
  ShowAd("a", Timing::Countdown);
  WatchAndClose();
  EXPECT_EQ(FlowLines({"paid a"}), (Strings{"Used Gets a Reward", kReward, "paid a", "Ad has been Closed"}));
  log.Clear();
  ShowAd("b", Timing::Never);
  WatchAndClose();
  EXPECT_EQ(FlowLines({"paid a", "paid b"}), (Strings{kSkippedByFacade, "Ad has been Skipped"}));
  // Nothing is on screen now: a reward without an id has no ad to pay.
  localAds().DeliverLateReward("reward-1", 0);
  e->Frames(1);
  EXPECT_EQ(paid, (std::map<std::string, int>{{"a", 1}}));
}

// An id we never gave out pays nothing, even while an ad is on screen.
TEST_F(RewardedTest, AnUnknownIdPaysNothingWhileAnAdIsOnScreen) {
  ShowAd("a", Timing::Never);
  localAds().DeliverLateReward("reward-1", 999);
  e->Frames(1);
  WatchAndClose();
  EXPECT_EQ(paid, (std::map<std::string, int>{}));
  EXPECT_TRUE(log.Contains("Ad has been Skipped"));
}

}  // namespace
