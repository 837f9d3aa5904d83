// The guide line: what it takes when it is created, where its ends sit, how
// often it follows the player, stopping and drawing by hand, and the goals it
// cannot show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "interaction/NavmeshPathDraw.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Vec3;
using hushaby::NavmeshPathDraw;

// Frames of 1/32 s keep the refresh sums exact: 0.125 s is the first frame at
// or after each 0.1 s.
constexpr double kFrame = 1.0 / 32.0;

class NavmeshPathDrawTest : public testing::Test {
 protected:
  engine::LogCapture log;
  std::unique_ptr<engine::Engine> e;

  void SetUp() override { Start({}); }
  void TearDown() override { engine::Time::SetTimeScale(1.f); }

  void Start(engine::EngineOptions o) {
    e.reset();
    o.sceneSearchPath = {testsupport::TestDir() / "fixtures"};
    e = std::make_unique<engine::Engine>(o);
    e->resources().AddRoot(testsupport::TestDir() / "fixtures" / "resources");
    e->SetFrameSeconds(kFrame);
    ASSERT_EQ(e->scenes().LoadNow("Guide"), "");
  }
  engine::SceneObject& Object(const std::string& path) { return *e->scenes().active().Find(path); }
  NavmeshPathDraw& Guide(const std::string& name = "Guide") { return *Object(name).GetComponent<NavmeshPathDraw>(); }
  engine::LineRenderer& Line(const std::string& name = "Guide") {
    return *Object(name).GetComponent<engine::LineRenderer>();
  }
  const std::vector<Vec3>& Points(const std::string& name = "Guide") { return Line(name).positions; }

  // The frames, of the next `count`, on which the line followed the guide:
  // the guide moves a little before each one.
  std::vector<int> RefreshFrames(int count, const std::string& name = "Guide") {
    std::vector<int> out;
    engine::Transform& guide = Object(name).transform();
    for (int frame = 1; frame <= count; ++frame) {
      guide.SetPosition(guide.position() + Vec3(0.01f, 0, 0));
      e->Frames(1);
      if (!Points(name).empty() && std::abs(Points(name).front().x - guide.position().x) < 1e-4f) out.push_back(frame);
    }
    return out;
  }
};

TEST_F(NavmeshPathDrawTest, CreationDrawsInWorldSpaceWithThePathMaterialUnlessTheLineHasOne) {
  EXPECT_TRUE(Line().useWorldSpace);
  EXPECT_EQ(Points().size(), 2u) << "drawn at creation";
  ASSERT_EQ(Line().materials.size(), 1u);
  EXPECT_EQ(Line().materials[0]->path(), "material/path_mat");
  ASSERT_EQ(Line("Styled").materials.size(), 1u);
  EXPECT_EQ(Line("Styled").materials[0]->path(), "material/chalk");

  // Content without the path material: the line keeps none, quietly.
  engine::EngineOptions bare;
  bare.content = testsupport::TestDir() / "fixtures";
  Start(bare);
  EXPECT_TRUE(Line().materials.empty());
  EXPECT_EQ(Points().size(), 2u);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

// A broken path material is one error line naming its file; the line keeps
// no material and is drawn.
TEST_F(NavmeshPathDrawTest, ABrokenPathMaterialIsOneErrorLineAndTheLineIsStillDrawn) {
  testsupport::TempDir content;
  std::filesystem::create_directories(content.path() / "resources" / "material");
  std::ofstream(content.path() / "resources" / "material" / "path_mat.json") << R"({"kind": "material", "color": [1,)";
  engine::EngineOptions broken;
  broken.content = content.path();
  log.Clear();
  Start(broken);
  EXPECT_TRUE(Line().materials.empty());
  EXPECT_EQ(Points().size(), 2u);
  const auto errors = log.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Resource 'material/path_mat' could not be loaded: "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("path_mat.json"), std::string::npos) << errors[0];
  e->Frames(10);
  EXPECT_EQ(Points().size(), 2u);
}

// Each end stands at the height of the ground object's origin below it, not
// on the surface the ray meets; with no ground below, at its own height.
TEST_F(NavmeshPathDrawTest, EndsSitAtTheGroundOriginsHeight) {
  struct Case {
    const char* what;
    engine::LayerMask ground;
    float startY, endY;
  };
  const Case cases[] = {
      {"the floor below both ends", engine::LayerMask{1u << 7}, -0.5f, -0.5f},
      {"no ground layer below", engine::LayerMask{0}, 1.2f, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Guide().groundLayers = c.ground;
    Guide().Draw();
    ASSERT_EQ(Points().size(), 2u);
    EXPECT_EQ(Points().front(), Vec3(-5, c.startY, 0));
    EXPECT_EQ(Points().back(), Vec3(5, c.endY, 2));
  }
}

TEST_F(NavmeshPathDrawTest, RefreshesOnTheFirstFrameAtOrAfterEachPeriodOfGameTime) {
  EXPECT_EQ(RefreshFrames(12), (std::vector<int>{4, 8, 12})) << "the count restarts from 0 at each refresh";

  engine::Time::SetTimeScale(0.f);
  EXPECT_EQ(RefreshFrames(12), std::vector<int>{});
  engine::Time::SetTimeScale(1.f);
  EXPECT_EQ(RefreshFrames(4), std::vector<int>{4});

  Guide().recalculationTime = 0.25f;
  EXPECT_EQ(RefreshFrames(16), (std::vector<int>{8, 16}));
}

// Stopped, the line stays empty and its count waits; only Draw brings it
// back, and the count goes on from where it stopped.
TEST_F(NavmeshPathDrawTest, StopEmptiesTheLineUntilDrawn) {
  EXPECT_EQ(RefreshFrames(6), std::vector<int>{4});  // 2 frames into the next period
  Guide().Stop();
  EXPECT_TRUE(Points().empty());
  Guide().destination = Object("InCloset").transform();
  Guide().destination = Object("Goal").transform();
  EXPECT_EQ(RefreshFrames(10), std::vector<int>{});
  EXPECT_TRUE(Points().empty());

  Guide().Draw();
  EXPECT_EQ(Points().size(), 2u);
  EXPECT_EQ(RefreshFrames(4), std::vector<int>{2});
}

TEST_F(NavmeshPathDrawTest, UnsetDestinationDrawsNothingUntilOneIsGiven) {
  EXPECT_TRUE(Points("Unset").empty());
  e->Frames(10);
  EXPECT_TRUE(Points("Unset").empty());

  // Draw without a destination changes nothing, not even a stop.
  Guide("Unset").Stop();
  Guide("Unset").Draw();
  Guide("Unset").destination = Object("Goal").transform();
  EXPECT_EQ(RefreshFrames(8, "Unset"), std::vector<int>{});

  // Its count ran while it had nothing to draw (2 frames past a period when
  // it stopped) and goes on from there.
  Guide("Unset").Draw();
  EXPECT_EQ(Points("Unset").size(), 2u);
  EXPECT_EQ(RefreshFrames(4, "Unset"), std::vector<int>{2});
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(NavmeshPathDrawTest, WithoutRecalculationOnlyDrawRedraws) {
  EXPECT_EQ(Points("Once").size(), 2u);
  EXPECT_EQ(RefreshFrames(12, "Once"), std::vector<int>{});
  Guide("Once").Draw();
  EXPECT_EQ(Points("Once").front().x, Object("Once").transform().position().x);
}

TEST_F(NavmeshPathDrawTest, GoalNoRouteReachesGivesAnEmptyLine) {
  for (const char* goal : {"InCloset", "Goal"}) {
    SCOPED_TRACE(goal);
    Guide().destination = Object(goal).transform();
    Guide().Draw();
    EXPECT_EQ(Points().empty(), std::string(goal) == "InCloset");
  }
  Object("Goal").transform().SetPosition({40, 0.6f, 2});  // far off the floor
  Guide().Draw();
  EXPECT_TRUE(Points().empty());
}

// A guide drawn once at creation stands on the floor even when the floor is
// declared after it: the scene's colliders are all in place before any
// object is created.
TEST_F(NavmeshPathDrawTest, AGuideDeclaredBeforeItsFloorStillStandsOnIt) {
  ASSERT_EQ(e->scenes().LoadNow("GuideFirst"), "");
  ASSERT_EQ(Points("Once").size(), 2u);
  EXPECT_EQ(Points("Once").front(), Vec3(-5, -0.5f, 0));
  EXPECT_EQ(Points("Once").back(), Vec3(5, -0.5f, 2));
  e->Frames(10);
  EXPECT_EQ(Points("Once").front(), Vec3(-5, -0.5f, 0));
}

}  // namespace
