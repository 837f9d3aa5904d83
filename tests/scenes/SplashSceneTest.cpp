// The splash scene the game starts in: it loads clean and wired, keeps the
// facade object across loads, shows the no-internet popup while offline, and
// fills its bar only online before it opens the main menu.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "tests/scenes/SceneChecks.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;

struct SplashScene : FacadeTest {
  void SetUp() override {
    engine::EngineOptions o;
    o.frameSeconds = 0.25;
    o.sceneSearchPath = {testsupport::TestDir() / "fixtures" / "standin"};  // a stand-in MainMenu
    StartEngine(o);
  }
  // The path must name an object in a loaded scene, since the result is dereferenced at once; an
  // inactive parent also makes this false.
  bool Shown(const std::string& path) { return FindObject(path)->activeInHierarchy(); }
};

TEST_F(SplashScene, IsTheStartSceneAndLoadsWired) {
  EXPECT_EQ(e->buildSettings().value("startScene", ""), "Splash");
  LoadScene("Splash");
  e->Frames(4);
  // The streamed message is evaluated only when the expectation fails, so index 0 is read only
  // when there is an error to show.
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
  EXPECT_EQ(scenetest::UnsetReferences(*e), std::vector<std::string>{});
  ASSERT_NE(facade, nullptr);
  EXPECT_TRUE(facade->object().scene()->persistent());
  EXPECT_EQ(facade->VostrelAdManager.get(), integration);
  EXPECT_EQ(facade->VostrelAnalytics.get(), analytics);
  EXPECT_EQ(e->prefs().GetInt("Sound"), 1) << "first-run defaults written";
}

TEST_F(SplashScene, OfflineItWaitsBehindThePopupAndOnlineItOpensTheMenu) {
  // Set before the load, so the splash is offline from its first frame and the bar has no chance
  // to start.
  SetOnline(false);
  LoadScene("Splash");
  e->Frames(2);
  auto* bar = FindObject("Canvas/BarFrame/Bar")->GetComponent<engine::Image>();
  EXPECT_TRUE(Shown("Canvas/NoInternet"));
  EXPECT_TRUE(Shown("Canvas/NoInternet/Panel/Retry"));
  EXPECT_FALSE(Shown("Canvas/Busy"));
  // Once online the menu opens within 4 + 3 = 7 seconds, so ten seconds offline tell a bar that
  // waits from one that is merely slow.
  e->Advance(10);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.f);
  EXPECT_EQ(e->scenes().activeSceneName(), "Splash");

  SetOnline(true);
  // Long enough for the bar to start but not to finish: bar points into the splash scene and is
  // read again below, so the menu must not have replaced that scene yet.
  e->Advance(4);
  EXPECT_FALSE(Shown("Canvas/NoInternet")) << "the next poll finds the network";
  EXPECT_GT(bar->fillAmount(), 0.f);
  e->Advance(3);
  EXPECT_EQ(e->scenes().activeSceneName(), "MainMenu");
  EXPECT_NE(hushaby::AdManager::Instance.get(), nullptr) << "the facade outlives the splash";
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

}  // namespace

namespace {

TEST(ReferenceCheck, NamesEveryUnsetReferenceButTheOnesThatMayStayUnset) {
  auto e = testsupport::MakeEngine("fixtures/standin");
  ASSERT_EQ(e->scenes().LoadNow("Unwired"), "");
  const std::vector<std::string> unset = scenetest::UnsetReferences(*e);
  EXPECT_EQ(unset.size(), 9u);  // Level1Manager's eight and the loading bar
  EXPECT_NE(std::find(unset.begin(), unset.end(), "Level#Level1Manager.door"), unset.end());
  EXPECT_NE(std::find(unset.begin(), unset.end(), "Level#Loading_Ombrix.progressBar"), unset.end());
  // The field sits on the same component as progressBar, so its absence from the list shows that
  // the exemption works field by field.
  EXPECT_EQ(std::find(unset.begin(), unset.end(), "Level#Loading_Ombrix.percentageText"), unset.end());
}

}  // namespace
