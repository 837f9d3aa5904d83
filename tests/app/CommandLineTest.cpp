/*
 * Checks how a list of argument strings becomes the options of a run. The accepting tests parse
 * one full set of flags and compare the resulting fields, while the rejecting test walks a table
 * and expects std::invalid_argument for each entry. Parsing needs no engine, so the tests share no
 * state.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(CommandLine, ReadsTheHeadlessRun) {
  auto c = app::ParseCommandLine({"--headless", "--scene", "Gameplay", "--frames", "120", "--fps", "30",
                                  "--data-dir", "/tmp/x", "--seed", "7"});
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.scene, "Gameplay");
  EXPECT_EQ(c.frames, 120);
  EXPECT_EQ(c.fps, 30.0);
  EXPECT_EQ(c.dataDir, "/tmp/x");
  EXPECT_EQ(c.seed, 7u);
}

TEST(CommandLine, RejectsBadInputWithAMessage) {
  // Covers missing values, wrong types, out-of-range numbers, an unknown flag and flags that
  // exclude or need each other. For instance --from-level fails without --autoplay, and with it 0
  // and 5 fail, while 3 is accepted further down.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"}, {"--frames", "ten"}, {"--frames", "-1"}, {"--frames", "1.5"}, {"--fps", "0"},
      {"--seed", "-3"}, {"--colour"},   {"--scene"},
      {"--screenshot"}, {"--headless", "--screenshot", "a.png"}, {"--console", "--screenshot", "a.png"},
      {"--quality", "-1"}, {"--quality", "1.5"}, {"--camera-path"}, {"--frame-times"}, {"--command"},
      {"--autoplay", "--console"}, {"--autoplay", "--screenshot", "a.png"}, {"--from-level", "2"}, {"--trace"},
      {"--autoplay", "--from-level", "5"}, {"--autoplay", "--from-level", "0"}, {"--record-camera"}, {"--package"}};
  for (const auto& args : bad) {
    EXPECT_THROW(app::ParseCommandLine(args), std::invalid_argument) << args[0];
  }
}

TEST(CommandLine, ReadsTheScreenshotRun) {
  auto c = app::ParseCommandLine({"--scene", "Example", "--frames", "5", "--screenshot", "out.png"});
  EXPECT_FALSE(c.headless);
  EXPECT_EQ(c.frames, 5);
  EXPECT_EQ(c.screenshot, "out.png");
}

TEST(CommandLine, ReadsTheMeasuringFlags) {
  auto c = app::ParseCommandLine({"--quality", "3", "--camera-path", "path.txt", "--frame-times", "t.txt", "--command",
                                  "pref int StartScene 1", "--command", "frames 1"});
  EXPECT_EQ(c.quality, 3);
  EXPECT_EQ(c.cameraPath, "path.txt");
  EXPECT_EQ(c.frameTimes, "t.txt");
  // A repeated --command adds to the list in the order given, and each value is one argument,
  // spaces included.
  EXPECT_EQ(c.commands, (std::vector<std::string>{"pref int StartScene 1", "frames 1"}));
}

TEST(CommandLine, ReadsTheAutoplayFlags) {
  auto c = app::ParseCommandLine({"--headless", "--autoplay", "--seed", "4", "--from-level", "3", "--trace",
                                  "--record-camera", "cam.txt"});
  EXPECT_TRUE(c.autoplay);
  EXPECT_EQ(c.fromLevel, 3);
  EXPECT_TRUE(c.trace);
  EXPECT_EQ(c.recordCamera, "cam.txt");
  // Without the flag fromLevel stays empty, which differs from holding a number.
  EXPECT_FALSE(app::ParseCommandLine({"--autoplay"}).fromLevel) << "the menu's current level";
}

}  // namespace
