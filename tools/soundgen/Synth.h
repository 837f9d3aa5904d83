#pragma once
// The building blocks the clip recipes are made of: a seeded noise source,
// filters, envelopes and a few ways of laying sound into a buffer. Everything
// is deterministic, so every build writes the same files.
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int kRate = 22050;
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTau = 2.f * kPi;

using Buffer = std::vector<float>;

inline int Samples(float seconds) { return static_cast<int>(seconds * kRate + 0.5f); }
inline float TimeOf(int sample) { return static_cast<float>(sample) / kRate; }

// White noise in [-1, 1] (xorshift32).
class Noise {
  std::uint32_t state_;

 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  float operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.f - 1.f;
  }
  // Uniform in [lo, hi).
  float Range(float lo, float hi) { return lo + (hi - lo) * 0.5f * ((*this)() + 1.f); }
};

// One pole: smooths towards its input; `cutoff` in Hz.
class LowPass {
  float y_ = 0.f;
  float a_;

 public:
  explicit LowPass(float cutoff) : a_(1.f - std::exp(-kTau * cutoff / kRate)) {}
  void SetCutoff(float cutoff) { a_ = 1.f - std::exp(-kTau * cutoff / kRate); }
  float operator()(float x) { return y_ += a_ * (x - y_); }
};

class HighPass {
  LowPass low_;

 public:
  explicit HighPass(float cutoff) : low_(cutoff) {}
  float operator()(float x) { return x - low_(x); }
};

// Resonant band-pass (a biquad with 0 dB at its centre); the centre may move
// every sample.
class BandPass {
  float x1_ = 0.f, x2_ = 0.f, y1_ = 0.f, y2_ = 0.f;
  float b0_ = 0.f, a1_ = 0.f, a2_ = 0.f;
  float q_;

 public:
  BandPass(float centre, float q) : q_(q) { SetCentre(centre); }
  void SetCentre(float centre);
  float operator()(float x);
};

// A feedback comb: a cheap room for whispers and moans.
class Echo {
  Buffer line_;
  size_t at_ = 0;
  float feedback_;

 public:
  Echo(float seconds, float feedback) : line_(static_cast<size_t>(Samples(seconds)), 0.f), feedback_(feedback) {}
  float operator()(float x);
};

// 0 -> 1 over `attack`, then e-folds every `decay` seconds.
inline float Strike(float t, float attack, float decay) {
  if (t < 0.f) return 0.f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Rises over `in`, holds, falls over `out`, within `length`.
inline float Fade(float t, float length, float in, float out) {
  if (t < 0.f || t > length) return 0.f;
  float g = 1.f;
  if (t < in) g = t / in;
  if (t > length - out) g = std::min(g, (length - t) / out);
  return g;
}

// A sawtooth for voices and moans, its jump smoothed over one `step` (the
// phase advance per sample) so its harmonics do not fold back as whistles.
inline float Saw(float phase, float step) {
  const float t = phase - std::floor(phase);
  float edge = 0.f;
  if (t < step) {
    const float x = t / step;
    edge = x + x - x * x - 1.f;
  } else if (t > 1.f - step) {
    const float x = (t - 1.f) / step;
    edge = x * x + x + x + 1.f;
  }
  return 2.f * t - 1.f - edge;
}

// Scales so the loudest sample is `peak` (0..1).
void Normalize(Buffer& b, float peak);
// Makes a buffer of `length` + `overlap` samples loop: the tail past `length`
// is faded into the head, so the last sample leads into the first.
void FoldLoop(Buffer& b, int length, int overlap);
// Adds `sound` into `b` starting at sample `at`, wrapping round the end (for
// loops whose notes ring across the seam).
void AddWrapped(Buffer& b, const Buffer& sound, int at);

}  // namespace soundgen
