// The licence notices from the menu's Settings screen: the Licences button
// opens them at their index, Next pages into the notices, and the back action
// closes them back onto Settings.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "tests/scenes/ConsoleFixture.h"

namespace {

struct LicencesScreen : scenetest::ConsoleTest {
  void SetUp() override { StartAtTheMenu(); }
  std::string TextOf(const std::string& path) { return FindObject(path)->GetComponent<engine::Text>()->text; }
};

TEST_F(LicencesScreen, OpensFromSettingsPagesThroughTheNoticesAndGoesBack) {
  // The ad panel is closed only when it is up, so the test runs the same way with or without it.
  if (Shown("AdLayer/Panel")) Do("press AdLayer/Panel/Close");
  Do("frames 1");
  Do("press Canvas/AgeSelection/Box/Done");
  Do("frames 1");
  Do("press Canvas/Screens/Main/Settings");
  Do("step 1");
  ASSERT_EQ(TextOf("Canvas/Header/Title"), "Settings");

  const std::string panel = "Canvas/Screens/Settings/Notices";
  Do("press Canvas/Screens/Settings/Licences");
  Do("frames 1");
  ASSERT_TRUE(Shown(panel));
  // Kept as the text of the first page, to show further down that Next really changed the notice
  // and not just the page line.
  const std::string index = TextOf(panel + "/Box/Notice");
  EXPECT_NE(index.find("SDL2"), std::string::npos) << index;
  EXPECT_NE(index.find("DejaVu"), std::string::npos) << index;
  EXPECT_EQ(TextOf(panel + "/Box/Page"), "Licences  1 / 1");

  Do("press " + panel + "/Box/Next");
  Do("frames 1");
  // rfind from position 0 matches only at the start, so this is a prefix test: "Hushaby  1 / 3"
  // gives 0 and passes, "Licences  1 / 1" gives npos. The page total stays open, so a longer
  // notice does not break it.
  EXPECT_EQ(TextOf(panel + "/Box/Page").rfind("Hushaby  1 / ", 0), 0u) << TextOf(panel + "/Box/Page");
  EXPECT_NE(TextOf(panel + "/Box/Notice"), index);

  // A frame runs between key down and key up, so the press and the release are not handed over in
  // the same frame.
  Do("key down Escape");
  Do("frames 1");
  Do("key up Escape");
  Do("frames 1");
  EXPECT_FALSE(Shown(panel));
  EXPECT_TRUE(Shown("Canvas/Screens/Settings")) << "back closes the notices only";
  EXPECT_EQ(TextOf("Canvas/Header/Title"), "Settings");
  // The message with its [0] is evaluated only when the expectation fails, which means the list
  // has an entry to index.
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
}

}  // namespace
