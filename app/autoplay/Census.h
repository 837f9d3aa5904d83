#pragma once
// How much the engine holds at this moment: live scene objects (both loaded
// scenes), routines, tweens and delayed calls. Runs that come back to the
// same place must come back to the same counts.
#include <cstddef>

namespace engine {
class Engine;
}

namespace autoplay {

struct Census {
  size_t objects = 0;
  size_t routines = 0;
  size_t tweens = 0;
  size_t delayedCalls = 0;

  static Census Of(engine::Engine& engine);
  friend bool operator==(const Census&, const Census&) = default;
};

}  // namespace autoplay
