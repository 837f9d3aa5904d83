// The connectivity check: a check at the first frame and every 4 seconds of
// real time, the no-internet popup and its report, the retry, and the ad and
// analytics start-up requested on each change to online until analytics has
// come up.
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "frontend/InternetChecker.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;

const std::string kPolled = "WaitConnection Is Repated every 4Second in Loop......";
const std::string kReport = "No_InternetChecker_PopUp_With_User_Event";

struct ConnectivityTest : FacadeTest {
  hushaby::InternetChecker* checker = nullptr;

  // Frames of a quarter second keep the 4 s rhythm exact.
  void Load(bool online) {
    engine::EngineOptions o;
    o.frameSeconds = 0.25;
    o.sceneSearchPath = {testsupport::TestDir() / "fixtures" / "startup"};
    StartEngine(o);
    LoadScene("Connectivity");
    checker = FindObject("Checker")->GetComponent<hushaby::InternetChecker>();
    SetOnline(online);
  }
  void Start(bool online) {
    Load(online);
    e->Frames(1);  // the first check
  }
  bool Shown(const char* path) { return FindObject(path)->activeSelf(); }
  // Popup, retry button, busy indicator.
  std::vector<bool> PopupState() { return {Shown("Popup"), Shown("Popup/Retry"), Shown("Busy")}; }
  // Analytics cannot start offline; the gate is opened by hand so that each
  // report can be counted.
  void CountReports() { analytics->isFirebaseInitialized = true; }
};

TEST_F(ConnectivityTest, OfflineFromTheStartThePopupShowsAndIsReportedAtEveryCheck) {
  Load(false);
  CountReports();
  e->Frames(1);
  EXPECT_EQ(PopupState(), (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(facade->isInternetAvailable);
  EXPECT_EQ(Count(kReport), 1u);
  EXPECT_EQ(log.Count(kPolled), 0u);
  e->Advance(4);
  e->Advance(4);
  EXPECT_EQ(Count(kReport), 3u);
  EXPECT_EQ(log.Count(kPolled), 2u);
  EXPECT_FALSE(log.Contains("Initialized called"));
}

TEST_F(ConnectivityTest, OnlineFromTheStartTheStartUpIsRequestedOnce) {
  Load(true);
  RecordAdCalls();
  e->Frames(1);
  const double firstCheck = e->time().time;
  EXPECT_EQ(PopupState(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(facade->isInternetAvailable);
  EXPECT_EQ(log.Count("Initialized called"), 1u);

  e->Advance(12);
  EXPECT_EQ(log.Count("Initialized called"), 1u);
  EXPECT_EQ(log.Count(kPolled), 3u);
  ASSERT_EQ(recorded->Of("Initialize").size(), 1u);
  EXPECT_DOUBLE_EQ(recorded->Of("Initialize")[0].time - firstCheck, 2.5);
  EXPECT_TRUE(facade->firebaseLoaded);
}

TEST_F(ConnectivityTest, ALostConnectionShowsThePopupOnlyAtTheSecondCheck) {
  Start(true);
  CountReports();
  SetOnline(false);
  e->Advance(4);  // first offline check: the flag only
  EXPECT_FALSE(facade->isInternetAvailable);
  EXPECT_EQ(PopupState(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(Count(kReport), 0u);
  e->Advance(4);
  EXPECT_EQ(PopupState(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Count(kReport), 1u);
}

TEST_F(ConnectivityTest, ARetryWhileOfflineShowsThePopupAgainTwoSecondsLater) {
  Start(false);
  CountReports();
  e->Advance(1);
  checker->RetryConnection();
  EXPECT_EQ(PopupState(), (std::vector<bool>{true, false, true}));
  e->Advance(1.75);
  EXPECT_EQ(PopupState(), (std::vector<bool>{true, false, true}));
  e->Advance(0.25);
  EXPECT_EQ(PopupState(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Count(kReport), 1u);
}

// The retry button is bound in the scene; the poll keeps its own rhythm.
TEST_F(ConnectivityTest, ARetryAfterTheNetworkCameBackClearsThePopup) {
  Start(false);
  e->Advance(1);
  SetOnline(true);
  FindObject("Popup/Retry")->GetComponent<engine::Button>()->onClick.Invoke();
  e->Advance(2);
  EXPECT_TRUE(facade->isInternetAvailable);
  EXPECT_EQ(PopupState(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(log.Count("Initialized called"), 1u);
  e->Advance(1);  // the poll's own check, at 4 s
  EXPECT_EQ(log.Count(kPolled), 1u);
  EXPECT_EQ(log.Count("Initialized called"), 1u);
}

// Analytics never comes up here (its dependency check fails), so each return
// of the network asks for the start-up again, once.
TEST_F(ConnectivityTest, TheStartUpIsRequestedOncePerReturnOfTheNetwork) {
  Start(false);
  localAnalytics().settings().dependencyStatus = services::DependencyStatus::UnavailableOther;
  const bool pattern[] = {true, true, true, false, false, true, true, false, true};
  for (bool online : pattern) {
    SetOnline(online);
    e->Advance(4);
  }
  EXPECT_FALSE(facade->firebaseLoaded);
  EXPECT_EQ(log.Count("Initialized called"), 3u);
}

TEST_F(ConnectivityTest, ChecksGoOnWhileTheGameIsPaused) {
  Load(false);
  CountReports();
  engine::Time::SetTimeScale(0);
  e->Frames(1);
  e->Advance(8);
  EXPECT_EQ(Count(kReport), 3u);
  SetOnline(true);
  e->Advance(4);
  EXPECT_TRUE(facade->isInternetAvailable);
}

}  // namespace
