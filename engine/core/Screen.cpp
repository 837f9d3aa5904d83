/*
 * Gives static access to the screen values held by the current engine and turns pixels into dp.
 * The accessors go through Engine::Current() on each call and keep nothing here, while
 * LoadSettings touches only the ScreenState it is handed. SetSize and LoadSettings let only a
 * positive dpi through, which smallestWidthDp() relies on when it divides by density().
 */
#include "engine/core/Screen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace engine {
namespace {
ScreenState& state() { return Engine::Current().screen(); }

// std::max alone would let an infinite inset through, so anything not finite becomes 0, as
// negatives do.
float Clear(float dp) { return std::isfinite(dp) ? std::max(0.f, dp) : 0.f; }
}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
float Screen::dpi() { return state().dpi; }

// This writes dpi whatever dpiFromSettings says, so the caller has to choose which dpi to pass.
// Zero, negative and NaN fall back to 96.
void Screen::SetSize(int width, int height, float dpi) {
  state().width = std::max(1, width);
  state().height = std::max(1, height);
  state().dpi = dpi > 0.f ? dpi : 96.f;
}

float Screen::density() { return state().dpi / kBaselineDpi; }

// At 1280x720 and 96 dpi the density is 0.6, so this gives 720 / 0.6 = 1200 dp and tablet() is
// true.
float Screen::smallestWidthDp() {
  return static_cast<float>(std::min(state().width, state().height)) / density();
}

bool Screen::tablet() { return smallestWidthDp() >= kTabletDp; }

Insets Screen::safeInsets() { return state().safeInsets; }

void Screen::SetSafeInsets(Insets dp) {
  state().safeInsets = {Clear(dp.left), Clear(dp.top), Clear(dp.right), Clear(dp.bottom)};
}

int Screen::sleepTimeout() { return state().sleepTimeout; }
void Screen::SetSleepTimeout(int seconds) { state().sleepTimeout = seconds; }

void Screen::LoadSettings(ScreenState& out, const nlohmann::json& section) {
  if (!section.is_object()) throw std::runtime_error("\"screen\" must be an object");
  // Keys are applied to a copy, so a bad key after a good one leaves `out` untouched.
  ScreenState s = out;
  for (const auto& [key, v] : section.items()) {
    if (key == "dpi") {
      if (!v.is_number() || !(v.get<double>() >= 1.0 && v.get<double>() <= 4000.0))
        throw std::runtime_error(fmt::format("screen.dpi: expected dots per inch in 1..4000, found {}", v.dump()));
      s.dpi = v.get<float>();
      s.dpiFromSettings = true;
    } else if (key == "safeInsets") {
      // The number test is needed because nlohmann orders values of different types by type, so a
      // string would pass x >= 0.
      const bool fourSizes = v.is_array() && v.size() == 4 &&
                             std::all_of(v.begin(), v.end(), [](const auto& x) { return x.is_number() && x >= 0; });
      if (!fourSizes)
        throw std::runtime_error(fmt::format(
            "screen.safeInsets: expected [left, top, right, bottom] in dp, none negative, found {}", v.dump()));
      s.safeInsets = {v[0].template get<float>(), v[1].template get<float>(), v[2].template get<float>(),
                      v[3].template get<float>()};
    } else {
      throw std::runtime_error(fmt::format("screen: unknown key '{}'", key));
    }
  }
  out = s;
}

}  // namespace engine
