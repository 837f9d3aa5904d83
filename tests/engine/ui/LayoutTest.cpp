/*
 * Checks where a canvas puts its objects in screen pixels and how it works out its scale. The
 * first test loads a fixture scene, resizes the screen, runs a frame and compares the rects from
 * widgets, placements, hit testing and the draw list. The second builds a bare canvas and reads
 * its scale directly. The screen size is set through static calls, so each case sets its own
 * before reading anything.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace {
using engine::Rect;

// Compares within a thousandth of a pixel, since scaled positions are float products; the text
// names the object and screen that failed.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// The same scene on the reference screen and on a wider, denser phone screen:
// stretched panels follow the edges, anchored controls keep their corner and
// every size scales with the height.
TEST(Layout, PlacesTheSameSceneOnTwoScreens) {
  // Rects are in screen pixels. Action stays centred: (1280 - 200) / 2 = 540 on the first screen,
  // (1600 - 200) / 2 * 1.5 = 1050 on the second. Badge keeps 10 units from the right edge: 1280 -
  // 1270 = 10, then 2400 - 2385 = 15 pixels.
  struct Case {
    int width, height;
    Rect panel, action, badge, popup, close;
  } cases[] = {
      {1280,
       720,
       {20, 20, 1240, 680},
       {540, 600, 200, 80},
       {1170, 10, 100, 50},
       {540, 285, 200, 150},
       {720, 285, 20, 20}},
      // Scale 1.5; the canvas is 1600x720 units.
      {2400,
       1080,
       {30, 30, 2340, 1020},
       {1050, 900, 300, 120},
       {2235, 15, 150, 75},
       {1050, 427.5f, 300, 225},
       {1320, 427.5f, 30, 30}},
  };
  engine::Engine e(uitest::FixtureOptions());
  ASSERT_EQ(e.scenes().LoadNow("Layout"), "");
  // One engine serves both sizes, so the second case also shows that a loaded scene is laid out
  // again after a resize.
  for (const Case& c : cases) {
    engine::Screen::SetSize(c.width, c.height);
    e.Frames(1);
    const std::string screen = std::to_string(c.width) + "x" + std::to_string(c.height);
    ExpectRect(uitest::Find(e, "Canvas/Panel").GetComponent<engine::Widget>()->screenRect(), c.panel,
               "panel " + screen);
    ExpectRect(engine::PlacementOf(uitest::Find(e, "Canvas/Action"))->screen(), c.action, "action " + screen);
    ExpectRect(uitest::Find(e, "Canvas/Badge").GetComponent<engine::Widget>()->screenRect(), c.badge,
               "badge " + screen);
    ExpectRect(uitest::Find(e, "Canvas/Popup").GetComponent<engine::Widget>()->screenRect(), c.popup,
               "popup " + screen);
    ExpectRect(engine::PlacementOf(uitest::Find(e, "Canvas/Popup/Close"))->screen(), c.close, "close " + screen);
    // What the renderer reads agrees with what hit testing uses.
    auto* ui = e.Get<engine::UiSystem>();
    EXPECT_EQ(ui->HitTest(c.close.centre()).object.get(), &uitest::Find(e, "Canvas/Popup/Close")) << screen;
    const int popup = uitest::Find(e, "Canvas/Popup").GetComponent<engine::Widget>()->drawOrder();
    ASSERT_GE(popup, 0);
    const auto& element = ui->elements()[static_cast<size_t>(popup)];
    ExpectRect(element.screenRect, c.popup, "drawn popup " + screen);
    // Half the canvas scale: 0.5 at height 720 and 0.75 at 1080.
    EXPECT_FLOAT_EQ(element.pixelsPerUnit.x, 0.5f * static_cast<float>(c.height) / 720.f) << screen;
  }
}

// Match 0 follows the width and 1 the height. At 1920x720 the ratios to 1280x720 are 1.5 and 1,
// and the halfway blend is geometric: the square root of 1.5, about 1.225, not the average 1.25.
TEST(Layout, CanvasScaleBlendsWidthAndHeight) {
  struct Case {
    int width, height;
    engine::CanvasScaling scaling;
    float match;
    float expected;
  } cases[] = {
      {1280, 720, engine::CanvasScaling::ScaleWithScreenSize, 0.5f, 1.f},
      {2560, 1440, engine::CanvasScaling::ScaleWithScreenSize, 0.5f, 2.f},
      {1920, 720, engine::CanvasScaling::ScaleWithScreenSize, 0.f, 1.5f},
      {1920, 720, engine::CanvasScaling::ScaleWithScreenSize, 1.f, 1.f},
      {1920, 720, engine::CanvasScaling::ScaleWithScreenSize, 0.5f, std::sqrt(1.5f)},
      {1920, 720, engine::CanvasScaling::ConstantPixelSize, 0.5f, 2.f},
  };
  engine::Engine e;
  auto& canvas = e.scenes().active().CreateObject("Canvas").AddComponent<engine::Canvas>();
  // Counts only under ConstantPixelSize, where the last case expects 2; the first case still
  // expects 1.
  canvas.scaleFactor = 2.f;
  for (const Case& c : cases) {
    engine::Screen::SetSize(c.width, c.height);
    canvas.scaling = c.scaling;
    canvas.match = c.match;
    // No frame runs in between, so scale() has to follow the screen size and the fields at once.
    EXPECT_NEAR(canvas.scale(), c.expected, 1e-4f) << c.width << "x" << c.height << " match " << c.match;
  }
}

}  // namespace
