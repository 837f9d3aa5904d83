#pragma once
// An engine that finds the render fixtures' scenes and resources.
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace render_test {

inline const std::string kFixtures = std::string(HUSHABY_TEST_DIR) + "/render/fixtures";

inline engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.sceneSearchPath = {kFixtures};
  return o;
}

// The engine's resources see the fixtures' resources first.
inline void AddFixtureResources(engine::Engine& e) { e.resources().AddRoot(kFixtures + "/resources"); }

// Whether some captured line holds `part`.
inline bool Mentions(const engine::LogCapture& log, std::string_view part) {
  for (const auto& line : log.lines())
    if (line.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace render_test
