#pragma once
// A seedable random source. The engine's shared one is seeded from the clock
// unless the command line or a test gives a seed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  std::mt19937 generator_;

 public:
  explicit Random(std::uint32_t seed = 5489u);

  void Seed(std::uint32_t seed);
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive], both ends possible.
  float Range(float minInclusive, float maxInclusive);

  static Random& Shared();
};

}  // namespace engine
