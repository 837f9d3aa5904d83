/*
 * Serves the current engine's clock values to game code and guards changes to the time scale.
 * Inside a fixed step time() and deltaTime() switch to the fixed clock, so the same game code
 * works in both kinds of step, while the unscaled readings stay those of the frame.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
TimeState& state() { return Engine::Current().time(); }
}  // namespace

double Time::time() { return state().inFixedStep ? state().fixedTime : state().time; }
float Time::deltaTime() { return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime; }
double Time::unscaledTime() { return state().unscaledTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
double Time::realtimeSinceStartup() { return state().unscaledTime; }
float Time::timeScale() { return state().timeScale; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
long Time::frameCount() { return state().frameCount; }
int Time::targetFrameRate() { return state().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { state().targetFrameRate = fps; }

void Time::SetTimeScale(float scale) {
  // The range is tested in the positive and then negated because every comparison with NaN is
  // false; 0 and kMaxTimeScale themselves are accepted.
  if (!(scale >= 0.f && scale <= TimeState::kMaxTimeScale)) {
    Log::Error(fmt::format("Time scale {} is not allowed; it stays {}", scale, state().timeScale));
    return;
  }
  state().timeScale = scale;
}

}  // namespace engine
