// The facade: one shared instance that outlives scene loads, and no failure
// of the ad integration ever reaching its caller.
#include <stdexcept>

#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;

// Logged by both the rewarded and the rewarded interstitial reward calls, and compared whole, so
// the text must match the facade's to the letter.
const std::string kReward = "I have Some Reward Due to Applovin RewardedIntertial AD";

struct AdManagerTest : FacadeTest {
  void SetUp() override { StartEngine(); }
};

TEST_F(AdManagerTest, SurvivesSceneLoadsAndALaterFacadeTakesOver) {
  LoadScene("Facade");
  // Kept apart because the next LoadScene points `facade` at the new scene's component.
  hushaby::AdManager* first = facade;
  EXPECT_EQ(hushaby::AdManager::Instance.get(), first);

  ASSERT_EQ(e->scenes().LoadNow("Elsewhere"), "");
  e->Frames(1);
  EXPECT_EQ(hushaby::AdManager::Instance.get(), first);
  EXPECT_EQ(first->object().scene(), &e->scenes().persistent());

  LoadScene("Facade");
  EXPECT_EQ(hushaby::AdManager::Instance.get(), facade);
  EXPECT_NE(facade, first);
  // The takeover moves only Instance: the earlier facade stays alive with its own integration.
  // ASSERT, since the next line reads through the pointer.
  ASSERT_FALSE(first->destroyed());
  EXPECT_EQ(first->VostrelAdManager.get(), first->object().GetComponent<hushaby::VostrelAdManager>());
}

// Every operation with the integration missing: the failure's text, then on.
TEST_F(AdManagerTest, EveryOperationLogsAMissingIntegrationAndReturns) {
  using A = hushaby::AdManager;
  LoadScene("LoneFacade");
  A& lone = *FindObject("Lone")->GetComponent<A>();
  // Only operations without arguments fit this table; the rewarded one takes an action and is
  // called separately below.
  void (A::*const operations[])() = {
      &A::Applovin_Show_MainMenu_Banner_Ad, &A::Applovin_Hide_MainMenu_Banner_Ad,
      &A::Applovin_Show_GamePlay_Banner_Ad, &A::Applovin_Hide_GamePlay_Banner_Ad,
      &A::Applovin_Show_Intertial_Ad,       &A::Applovin_Show_MREC_Ad,
      &A::Applovin_Hide_MREC_Ad,            &A::Applovin_Show_AppOpen_Ad,
  };
  const std::string missing = "AdManager.VostrelAdManager is not set (or its object was destroyed)";
  for (auto operation : operations) (lone.*operation)();
  bool ran = false;
  lone.Applovin_Show_Rewarded_Ad([&] { ran = true; });
  // Eight operations from the table and the rewarded one make nine identical lines; one more or
  // one fewer Info line fails the comparison.
  EXPECT_EQ(log.Texts(engine::LogLevel::Info), Strings(9, missing));
  EXPECT_FALSE(ran);
}

TEST_F(AdManagerTest, ARewardActionThatThrowsIsLoggedAfterTheRewardLine) {
  LoadScene("Facade");
  facade->Reward_For_Applovin_Rewarded_AD([] { throw std::runtime_error("no coins left"); });
  // A null action becomes an empty std::function, and calling that throws std::bad_function_call.
  // Its text differs between standard libraries, so the expected line is taken from what().
  facade->Reward_For_Applovin_Rewarded_AD(nullptr);
  const Strings lines = log.Texts(engine::LogLevel::Info);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], kReward);
  EXPECT_EQ(lines[1], "no coins left");
  EXPECT_EQ(lines[2], kReward);
  EXPECT_EQ(lines[3], std::bad_function_call().what());
}

TEST_F(AdManagerTest, TheRewardedInterstitialCallbacksOnlyLog) {
  LoadScene("Facade");
  facade->Reward_For_Applovin_Rewarded_Intertial_AD();
  facade->Reward_For_Applovin_Rewarded_Intertial_AD_Skipped();
  facade->Reward_For_Applovin_Rewarded_AD_Skipped();
  EXPECT_EQ(log.Texts(engine::LogLevel::Info),
            (Strings{kReward, "Skipped an Applovin Rewarded AD", "Skipped an Applovin Rewarded AD"}));
  // Called after the log comparison, so nothing it logs can count there; its result is looked for
  // in the active scene instead.
  facade->Reward_For_Applovin_Rewarded_Intertial_AD_Failed();
  EXPECT_NE(e->scenes().active().Find("NoVideo"), nullptr);
}

}  // namespace
