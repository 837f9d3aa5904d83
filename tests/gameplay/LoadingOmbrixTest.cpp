#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameplay/Loading_Ombrix.h"
#include "tests/support/EngineFixture.h"

namespace {

using hushaby::Loading_Ombrix;

// Frames of 1/8 s keep the fill's sums exact.
constexpr double kFrame = 0.125;

class LoadingOmbrixTest : public testing::Test {
 protected:
  std::unique_ptr<engine::Engine> e = testsupport::MakeEngine("fixtures");

  void SetUp() override {
    e->SetFrameSeconds(kFrame);
    ASSERT_EQ(e->scenes().LoadNow("Loading"), "");
    e->Frames(1);
  }
  engine::SceneObject& Panel(const char* name) {
    return *e->scenes().active().Find(std::string("Canvas/") + name);
  }
  Loading_Ombrix& Loading(const char* panel) { return *Panel(panel).GetComponent<Loading_Ombrix>(); }
  engine::Slider& Bar(const char* panel) { return *Loading(panel).progressBar; }
  // Frames until the load is asked for, at most `limit` seconds; the real
  // seconds that took.
  double RunUntilLoadRequested(double limit) {
    const int before = e->scenes().loadRequests();
    const double start = engine::Time::unscaledTime();
    while (e->scenes().loadRequests() == before && engine::Time::unscaledTime() - start < limit) e->Frames(1);
    return engine::Time::unscaledTime() - start;
  }
};

// The bar fills over the wait on real time, whatever the time scale, and
// the scene is asked for once, when the bar is full.
TEST_F(LoadingOmbrixTest, FillsOnRealTimeThenLoadsOnce) {
  struct Case {
    const char* panel;
    float timeScale;
  } cases[] = {{"LoadingPanel", 1.f}, {"LoadingPanel", 0.f}, {"BarOnlyPanel", 1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel) + " at time scale " + std::to_string(c.timeScale));
    SetUp();
    engine::LogCapture log;
    engine::Time::SetTimeScale(c.timeScale);
    const int requests = e->scenes().loadRequests();
    Loading(c.panel).LoadScene("Next", 6.f);
    EXPECT_TRUE(Panel(c.panel).activeSelf());
    EXPECT_LT(Bar(c.panel).value(), 0.05f) << "the enable step emptied the bar the scene left full";

    e->Advance(3.0 - kFrame);
    EXPECT_FLOAT_EQ(Bar(c.panel).value(), 0.5f);
    if (Loading(c.panel).percentageText) {
      EXPECT_EQ(Loading(c.panel).percentageText->text, "50%");
    }

    const double took = (3.0 - kFrame) + RunUntilLoadRequested(10.0);
    EXPECT_GE(took, 6.0);
    EXPECT_LE(took, 6.0 + 3 * kFrame);
    EXPECT_EQ(e->scenes().loadRequests(), requests + 1);
    EXPECT_FLOAT_EQ(Bar(c.panel).value(), 1.f);
    if (Loading(c.panel).percentageText) {
      EXPECT_EQ(Loading(c.panel).percentageText->text, "100%");
    }

    e->Frames(1);
    EXPECT_EQ(e->scenes().activeSceneName(), "Next");
    e->Advance(3.0);
    EXPECT_EQ(e->scenes().loadRequests(), requests + 1);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
    engine::Time::SetTimeScale(1.f);
  }
}

// A second call on the open panel runs a second fill alongside the first;
// each asks for its scene when its own fill is done. Here neither scene
// exists, so the panel stays up with a full bar.
TEST_F(LoadingOmbrixTest, SecondCallWhileOpenRunsItsOwnFill) {
  engine::LogCapture log;
  Loading_Ombrix& loading = Loading("LoadingPanel");
  const int requests = e->scenes().loadRequests();
  loading.LoadScene("Nowhere", 6.f);
  e->Advance(3.0);
  loading.LoadScene("Elsewhere", 6.f);

  const double first = 3.0 + RunUntilLoadRequested(10.0);
  EXPECT_NEAR(first, 6.0, 3 * kFrame);
  const double second = first + RunUntilLoadRequested(10.0);
  EXPECT_NEAR(second, 9.0, 3 * kFrame);
  EXPECT_EQ(e->scenes().loadRequests(), requests + 2);
  e->Advance(1.0);
  EXPECT_EQ(log.Count("Scene 'Nowhere' could not be loaded: it is not on the scene search path"), 1u);
  EXPECT_EQ(log.Count("Scene 'Elsewhere' could not be loaded: it is not on the scene search path"), 1u);
  EXPECT_TRUE(Panel("LoadingPanel").activeInHierarchy());
  EXPECT_FLOAT_EQ(Bar("LoadingPanel").value(), 1.f);
  EXPECT_EQ(e->scenes().activeSceneName(), "Loading");
}

TEST_F(LoadingOmbrixTest, WaitThatIsNoDurationLoadsAtOnce) {
  for (float wait : {-1.f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(wait);
    SetUp();
    engine::LogCapture log;
    Loading("LoadingPanel").LoadScene("Next", wait);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_LE(RunUntilLoadRequested(1.0), 2 * kFrame);
    e->Frames(1);
    EXPECT_EQ(e->scenes().activeSceneName(), "Next");
  }
}

}  // namespace
