#pragma once
// The screen the game draws on: its size in pixels, its density, the edges a
// notch or rounded corners take from it, and whether it may sleep. The window
// sets the size and the platform's dpi; headless runs keep 1280x720 unless a
// test sets another. settings/project.json may stand in for a phone's screen
// on desktop, where the display says nothing a phone would (every key
// optional):
//   "screen": {"dpi": 320, "safeInsets": [0, 0, 0, 0]}
// "dpi" replaces the display's (320: a 1280x720 window is a 640x360 dp
// phone); "safeInsets" are density-independent pixels kept clear at the
// left, top, right and bottom edges.
#include <nlohmann/json_fwd.hpp>

namespace engine {

// Density-independent pixels (dp) taken from each edge of the screen.
struct Insets {
  float left = 0.f;
  float top = 0.f;
  float right = 0.f;
  float bottom = 0.f;
  friend bool operator==(const Insets&, const Insets&) = default;
};

struct ScreenState {
  int width = 1280;
  int height = 720;
  float dpi = 96.f;
  bool dpiFromSettings = false;  // the project's "screen.dpi" holds; the platform's is not taken
  Insets safeInsets;             // dp; from the platform, or the project's stand-in
  int sleepTimeout = -2;         // seconds; kNeverSleep or kSystemSetting
};

class Screen {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  // A dp is a pixel at this many dots per inch, as on Android.
  static constexpr float kBaselineDpi = 160.f;
  // A screen whose shorter side has this many dp or more is a tablet's.
  static constexpr float kTabletDp = 600.f;

  static int width();
  static int height();
  static float dpi();
  static void SetSize(int width, int height, float dpi = 96.f);
  // Pixels per dp.
  static float density();
  // The shorter side in dp: the screen's width when held upright.
  static float smallestWidthDp();
  static bool tablet();
  static Insets safeInsets();
  static void SetSafeInsets(Insets dp);
  static int sleepTimeout();
  static void SetSleepTimeout(int seconds);

  // The project's "screen" section into `state`; throws std::runtime_error
  // naming the key at fault, and then changes nothing.
  static void LoadSettings(ScreenState& state, const nlohmann::json& section);
};

}  // namespace engine
