#pragma once
// The screen the game draws on: its size in pixels and density, and whether
// it may sleep. The window sets the size; headless runs keep 1280x720 unless
// a test sets another.
namespace engine {

struct ScreenState {
  int width = 1280;
  int height = 720;
  float dpi = 96.f;
  int sleepTimeout = -2;  // seconds; kNeverSleep or kSystemSetting
};

class Screen {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  static int width();
  static int height();
  static float dpi();
  static void SetSize(int width, int height, float dpi = 96.f);
  static int sleepTimeout();
  static void SetSleepTimeout(int seconds);
};

}  // namespace engine
