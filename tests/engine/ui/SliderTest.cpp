#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"

namespace {
using Notes = std::vector<std::string>;

TEST(Slider, ClampsAndRoundsTheValue) {
  struct Case {
    float min, max;
    bool whole;
    float set, expected;
  } cases[] = {
      // A progress bar 0..1: the loading screen reads the clamped value back.
      {0, 1, false, 0.37f, 0.37f},
      {0, 1, false, 1.2f, 1.f},
      {0, 1, false, -0.1f, 0.f},
      {0, 1, false, std::numeric_limits<float>::infinity(), 1.f},
      // Whole numbers round to the nearest, halves away from zero.
      {0, 10, true, 3.4f, 3.f},
      {0, 10, true, 3.6f, 4.f},
      {0, 10, true, 2.5f, 3.f},
      {0, 10, true, -2.f, 0.f},
      {0, 10, true, 12.f, 10.f},
      {-5, 5, true, -2.5f, -3.f},
      // Limits that are not whole: the value stays a whole number inside them.
      {0.5f, 3.5f, true, 3.6f, 3.f},
      {0.5f, 3.5f, true, 0.2f, 1.f},
      {0.2f, 0.8f, true, 0.7f, 0.2f},  // no whole number inside: the minimum
      // Limits the wrong way round hold the minimum.
      {5, 1, false, 3.f, 5.f},
  };
  engine::Engine e;
  auto& slider = e.scenes().active().CreateObject("Slider").AddComponent<engine::Slider>();
  for (const Case& c : cases) {
    slider.SetWholeNumbers(false);
    slider.SetMinValue(-100.f);
    slider.SetMaxValue(100.f);
    slider.SetMinValue(c.min);
    slider.SetMaxValue(c.max);
    slider.SetWholeNumbers(c.whole);
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expected)
        << "[" << c.min << ", " << c.max << "]" << (c.whole ? " whole" : "") << " set " << c.set;
  }
}

class SliderScene : public testing::Test {
 protected:
  engine::Engine e{uitest::FixtureOptions()};
  engine::Slider* age = nullptr;

  void SetUp() override {
    ASSERT_EQ(e.scenes().LoadNow("Sliders"), "");
    age = uitest::Find(e, "Canvas/Age").GetComponent<engine::Slider>();
    e.Frames(1);
  }
};

TEST_F(SliderScene, SceneValuesMeetTheSceneRangeWithoutAnEvent) {
  EXPECT_FLOAT_EQ(age->value(), 12.f);
  EXPECT_FLOAT_EQ(uitest::Find(e, "Canvas/Clamped").GetComponent<engine::Slider>()->value(), 100.f);
  EXPECT_EQ(uitest::TakeNotes(), Notes{});
}

TEST_F(SliderScene, ValueChangedRunsOnceForEachRealChange) {
  engine::LogCapture log;
  uitest::TakeNotes();
  age->SetValue(30.f);
  age->SetValue(30.2f);  // rounds to the same value
  age->SetValue(150.f);
  age->SetValue(200.f);  // clamped to where it already is
  age->SetValue(std::nanf(""));
  EXPECT_EQ(uitest::TakeNotes(), (Notes{"Age=30", "Age=100"}));
  EXPECT_FLOAT_EQ(age->value(), 100.f);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

// Dragging along the slider's rect sets the value; the fill and the handle follow.
TEST_F(SliderScene, DragSetsTheValueAndMovesTheVisuals) {
  uitest::TakeNotes();
  const engine::Rect r = engine::PlacementOf(age->object())->screen();
  engine::Input().PointerDown(0, {r.x + r.width * 0.25f, r.centre().y});
  e.Frames(1);
  EXPECT_FLOAT_EQ(age->value(), 26.f);                                    // 1 + 0.25 * 99, rounded
  engine::Input().PointerMove(0, {r.x + r.width + 300.f, r.centre().y});  // past the end
  e.Frames(1);
  EXPECT_FLOAT_EQ(age->value(), 100.f);
  engine::Input().PointerUp(0, {r.x + r.width + 300.f, r.centre().y});
  e.Frames(1);
  EXPECT_EQ(uitest::TakeNotes(), (Notes{"Age=26", "Age=100"}));
  auto* fill = uitest::Find(e, "Canvas/Age/Fill").GetComponent<engine::RectLayout>();
  auto* handle = uitest::Find(e, "Canvas/Age/Handle").GetComponent<engine::RectLayout>();
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.f);
  EXPECT_FLOAT_EQ(handle->anchorMin.x, 1.f);
  age->SetValue(1.f);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.f);
  EXPECT_FLOAT_EQ(handle->anchorMax.x, 0.f);
}

TEST_F(SliderScene, NonInteractableSliderIgnoresDrags) {
  age->interactable = false;
  uitest::Tap(e, uitest::CentreOf(e, "Canvas/Age"));
  EXPECT_FLOAT_EQ(age->value(), 12.f);
}

}  // namespace
