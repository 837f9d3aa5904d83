#include "engine/core/Screen.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {
namespace {
ScreenState& state() { return Engine::Current().screen(); }
}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
float Screen::dpi() { return state().dpi; }

void Screen::SetSize(int width, int height, float dpi) {
  state().width = std::max(1, width);
  state().height = std::max(1, height);
  state().dpi = dpi > 0.f ? dpi : 96.f;
}

int Screen::sleepTimeout() { return state().sleepTimeout; }
void Screen::SetSleepTimeout(int seconds) { state().sleepTimeout = seconds; }

}  // namespace engine
