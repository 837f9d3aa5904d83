// The project's stand-in for a phone's screen: density and safe-area insets
// as settings/project.json gives them, and a bad section refused whole.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"

namespace {
using engine::Insets;
using engine::ScreenState;

// Each row starts from a fresh ScreenState, so the 96 dpi and zero insets expected of a refused
// row are the defaults left untouched. With dpi 320 and only three insets, the 320 is valid by
// itself and still must not be stored.
TEST(ScreenSettings, TakeTheDensityAndInsetsOrRefuseTheWholeSection) {
  struct Case {
    const char* json;
    bool accepted;
    float dpi;
    Insets insets;
  };
  const Case cases[] = {
      {R"({})", true, 96.f, {}},
      {R"({"dpi": 320, "safeInsets": [44, 0, 0, 21]})", true, 320.f, {44.f, 0.f, 0.f, 21.f}},
      {R"({"dpi": 0})", false, 96.f, {}},
      {R"({"dpi": "high"})", false, 96.f, {}},
      {R"({"dpi": 320, "safeInsets": [44, 0, 0]})", false, 96.f, {}},
      {R"({"dpi": 320, "safeInsets": [-1, 0, 0, 0]})", false, 96.f, {}},
      {R"({"dpi": 320, "density": 2})", false, 96.f, {}},
      {R"([320])", false, 96.f, {}},
  };
  for (const Case& c : cases) {
    ScreenState s;
    bool accepted = true;
    try {
      engine::Screen::LoadSettings(s, nlohmann::json::parse(c.json));
    } catch (const std::runtime_error&) {
      accepted = false;
    }
    EXPECT_EQ(accepted, c.accepted) << c.json;
    EXPECT_EQ(s.dpi, c.dpi) << c.json;
    // An accepted section raises the flag only if it changed the density: {} is accepted but
    // leaves 96 and the flag false, while 320 raises it.
    EXPECT_EQ(s.dpiFromSettings, c.accepted && c.dpi != 96.f) << c.json;
    EXPECT_EQ(s.safeInsets, c.insets) << c.json;
  }
}

}  // namespace
