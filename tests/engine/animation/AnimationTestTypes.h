#pragma once
// The components the animation tests' fixture clips drive.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"

namespace animation_test {

// What a light or a material is to an animator: a component with float,
// colour and bool fields.
class TestLamp : public engine::Component {
 public:
  float intensity = 0.f;
  engine::Color tint;
  bool lit = false;
  std::string label;
};

class EventCounter : public engine::Component {
 public:
  std::vector<double> times;  // scaled time of each hit

  void Hit() { times.push_back(engine::Time::time()); }
};

// Before a test loads a fixture that names them.
void RegisterAnimationTestTypes();

}  // namespace animation_test
