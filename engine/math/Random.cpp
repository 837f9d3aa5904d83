/*
 * Draws ints and floats from a seeded generator, with one shared instance seeded from the clock on
 * first use. An empty or reversed range returns its minimum without advancing the generator.
 */
#include "engine/math/Random.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace engine {

Random::Random(std::uint32_t seed) : generator_(seed) {}

void Random::Seed(std::uint32_t seed) { generator_.seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(generator_);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // uniform_real_distribution is half-open; widen by one step to include the top.
  std::uniform_real_distribution<float> d(
      minInclusive, std::nextafter(maxInclusive, std::numeric_limits<float>::max()));
  float v = d(generator_);
  return v > maxInclusive ? maxInclusive : v;
}

Random& Random::Shared() {
  static Random shared(static_cast<std::uint32_t>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
  return shared;
}

}  // namespace engine
