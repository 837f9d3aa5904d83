/*
 * Checks what a scene turns into by the time it reaches the renderer: views, meshes, lights,
 * particles and lines gathered into one RenderFrame. The fixture loads "Lit" and asks the null
 * renderer to keep its frames; a test changes components, runs one more frame through Drawn and
 * reads the result. The last test does without the fixture, to show that nothing is gathered
 * unless asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/RenderFixtures.h"

namespace {
using engine::Color;
using engine::Vec3;

class Frame : public testing::Test {
 protected:
  engine::Engine e{render_test::Options()};
  // Points at the renderer held by the engine's RenderSystem, so it is valid only as long as the
  // engine.
  engine::NullRenderer* null = nullptr;

  void SetUp() override {
    render_test::AddFixtureResources(e);
    ASSERT_EQ(e.scenes().LoadNow("Lit"), "");
    null = dynamic_cast<engine::NullRenderer*>(&e.Get<engine::RenderSystem>()->renderer());
    ASSERT_NE(null, nullptr);
    // Needed before Drawn is called: without it lastFrame stays empty, and Drawn dereferences it
    // unchecked.
    null->keepFrames = true;
  }

  // Runs one frame so that changes made since the last one are included. The reference leads into
  // the renderer's own storage, so take a new one after each further frame.
  const engine::RenderFrame& Drawn() {
    e.Frames(1);
    return *null->lastFrame();
  }
};

TEST_F(Frame, HoldsWhatActiveEnabledComponentsShow) {
  e.Frames(30);  // long enough for the tears to start
  const engine::RenderFrame& f = Drawn();
  ASSERT_EQ(f.views.size(), 1u);
  // Should there be no main camera, the expected object is null, and the check fails instead of
  // crashing.
  EXPECT_EQ(f.views[0].object.get(), engine::Camera::main() ? &engine::Camera::main()->object() : nullptr);
  ASSERT_EQ(f.meshes.size(), 1u);
  EXPECT_EQ(f.meshes[0].color, (Color{0.5f, 0.f, 0.f, 1.f}));  // red material, tinted
  EXPECT_EQ(f.meshes[0].material->texture, "textures/cloth");
  ASSERT_EQ(f.lights.size(), 1u);  // the night light is switched off
  EXPECT_EQ(f.lights[0].type, engine::LightType::Spot);
  EXPECT_FLOAT_EQ(f.lights[0].intensity, 2.f);
  ASSERT_EQ(f.particles.size(), 1u);  // the ghost's emitter is on an inactive object
  EXPECT_EQ(f.particles[0].object->name(), "Tears");
  EXPECT_EQ(f.environment, e.Get<engine::RenderSystem>()->settings());
}

TEST_F(Frame, LinePointsReachTheFrameInWorldSpace) {
  auto* guide = e.scenes().active().Find("Guide");
  auto* line = guide->GetComponent<engine::LineRenderer>();
  {
    const auto& f = Drawn();
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].points, (std::vector<Vec3>{{1, 0, 0}, {1, 0, 2}}));  // object's frame, moved by +1 x
  }
  // The guide line: switched to world space, its points set to a path's corners.
  line->useWorldSpace = true;
  // The line has two points so far; the count is raised to three before the three corners are set.
  line->SetPositionCount(3);
  line->SetPositions({{0, 0, 0}, {2, 0, 0}, {2, 0, 5}});
  EXPECT_EQ(Drawn().lines[0].points, (std::vector<Vec3>{{0, 0, 0}, {2, 0, 0}, {2, 0, 5}}));
  // A line without points is left out of the frame altogether, not passed on as an empty entry.
  line->SetPositionCount(0);
  EXPECT_TRUE(Drawn().lines.empty());
}

TEST_F(Frame, LinePointIndicesOutsideTheLineAreLogged) {
  auto* line = e.scenes().active().Find("Guide")->GetComponent<engine::LineRenderer>();
  engine::LogCapture log;
  // With two points the valid indices are 0 and 1, so 2 is the first one past the end.
  line->SetPosition(2, {9, 9, 9});
  // Reading outside the line gives the zero vector besides the error.
  EXPECT_EQ(line->GetPosition(-1), Vec3(0.f));
  // A negative count is refused, not taken as zero: the line still has both points below.
  line->SetPositionCount(-3);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 3u);
  EXPECT_EQ(line->positionCount(), 2);
}

TEST(NullRenderer, GathersNoFrameUnlessAsked) {
  engine::Engine e(render_test::Options());
  render_test::AddFixtureResources(e);
  ASSERT_EQ(e.scenes().LoadNow("Lit"), "");
  e.Frames(3);
  auto& null = dynamic_cast<engine::NullRenderer&>(e.Get<engine::RenderSystem>()->renderer());
  // Even with three frames run, the renderer counts none as drawn.
  EXPECT_EQ(null.framesDrawn(), 0);
  EXPECT_FALSE(null.lastFrame().has_value());
}

}  // namespace
