// What the platform layer decides without a window: how long a frame of the
// windowed main loop should last, and the window's start-up settings.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/PlatformSystem.h"

namespace {

using engine::FramePacer;

TEST(FramePacer, AFrameLastsWhatVSyncOrTheTargetFrameRateSays) {
  struct Case {
    int vSync, target, refresh;
    double seconds;
  } cases[] = {
      {0, 60, 144, 1.0 / 60},   // the game's own setting: 60 a second, no vertical sync
      {0, 30, 60, 1.0 / 30},
      {1, 30, 60, 1.0 / 60},    // vertical sync wins over the target
      {2, -1, 60, 2.0 / 60},
      {0, -1, 75, 1.0 / 75},    // no target: as fast as the display shows frames
      {0, -1, 0, 1.0 / 60},     // a display that does not say
  };
  for (const Case& c : cases)
    EXPECT_NEAR(FramePacer::FramePeriod(c.vSync, c.target, c.refresh), c.seconds, 1e-9)
        << c.vSync << " " << c.target << " " << c.refresh;
}

TEST(FramePacer, WaitsOutTheFrameButNeverCatchesUp) {
  using namespace std::chrono;
  const FramePacer::Clock::time_point start{};
  const double period = 0.02;
  const auto due = start + milliseconds(20);
  // Early: wait for the frame's end.
  EXPECT_EQ(FramePacer::NextStart(start, start + milliseconds(5), period, false), due);
  // Late: start the next frame now, not sooner than now.
  EXPECT_EQ(FramePacer::NextStart(start, start + milliseconds(35), period, false), start + milliseconds(35));
  // A swap that waited for the display ends just short of the period: no more waiting.
  EXPECT_EQ(FramePacer::NextStart(start, start + milliseconds(19), period, true), start + milliseconds(19));
  EXPECT_EQ(FramePacer::NextStart(start, start + milliseconds(10), period, true), due);
}

TEST(Platform, FaultyWindowSettingsAreLoggedAndTheRestApplies) {
  engine::EngineOptions o;
  o.content = HUSHABY_TEST_DIR "/platform/fixtures/BadWindow";
  engine::LogCapture log;
  engine::Engine e(o);
  const engine::WindowSettings s = engine::PlatformSystem::ReadWindowSettings(e);
  EXPECT_EQ(s.title, "Night");
  EXPECT_EQ(s.width, 1280);
  EXPECT_EQ(s.height, 720);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 3u);
  const std::string file = std::string(o.content / "settings" / "project.json");
  EXPECT_TRUE(log.Contains(
      file + ": window.width: expected a whole number of points in 1..16384, found 0; the default is used"));
  EXPECT_TRUE(log.Contains(file + ": window: unknown key 'colour'"));
  EXPECT_EQ(e.Get<engine::PlatformSystem>()->window(), nullptr) << "headless: no window";
}

}  // namespace
