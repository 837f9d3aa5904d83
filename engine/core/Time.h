#pragma once
// Game time. Scaled time and frame time stop at time scale 0 (pause) and
// while the app is in the background; real time and real frame time never do. Headless runs and tests drive the engine
// on a manual clock, so they advance exactly the time they mean.
namespace engine {

struct TimeState {
  double time = 0.0;            // scaled seconds since start
  double unscaledTime = 0.0;    // real seconds since start, at the frame's start
  float deltaTime = 0.f;        // scaled seconds of this frame
  float unscaledDeltaTime = 0.f;
  float timeScale = 1.f;
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0.0;
  double fixedAccumulator = 0.0;
  float maximumDeltaTime = 1.f / 3.f;  // a long stall is not replayed as game time
  long frameCount = 0;
  int targetFrameRate = -1;     // -1: as fast as the display allows
  bool inFixedStep = false;
  // The app is in the background (Engine::SetSuspended): game time stands
  // whatever the time scale, real time goes on by the clock.
  bool suspended = false;

  // Beyond this a frame's fixed steps, tweens and animations stop meaning
  // anything (and a long frame would never end).
  static constexpr float kMaxTimeScale = 100.f;
};

class Time {
 public:
  // Inside a fixed step these read the fixed step's values.
  static double time();
  static float deltaTime();
  static double unscaledTime();
  static float unscaledDeltaTime();
  // Real time since start; on the manual clock the same as unscaledTime.
  static double realtimeSinceStartup();
  static float timeScale();
  // Values outside 0..kMaxTimeScale (and NaN) are logged and ignored.
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  static long frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace engine
