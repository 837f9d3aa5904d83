/*
 * Keeps the state of the filters and the echo line from sample to sample, and levels, folds and
 * wraps whole buffers in place.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>

namespace soundgen {

void BandPass::SetCentre(float centre) {
  // Stops the centre at 9922.5 Hz, below half the sample rate.
  const float w = kTau * std::min(centre, 0.45f * kRate) / kRate;
  const float alpha = std::sin(w) / (2.f * q_);
  const float a0 = 1.f + alpha;
  b0_ = alpha / a0;
  a1_ = -2.f * std::cos(w) / a0;
  a2_ = (1.f - alpha) / a0;
}

float BandPass::operator()(float x) {
  const float y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

float Echo::operator()(float x) {
  const float out = x + line_[at_] * feedback_;
  line_[at_] = out;
  at_ = (at_ + 1) % line_.size();
  return out;
}

void Normalize(Buffer& b, float peak) {
  float most = 0.f;
  for (float s : b) most = std::max(most, std::abs(s));
  // Silence stays silent; dividing by its peak would give NaN.
  if (most <= 0.f) return;
  for (float& s : b) s *= peak / most;
}

// Sample 0 becomes the old b[length], the natural successor of the last one kept. Needs `overlap`
// no greater than `length`.
void FoldLoop(Buffer& b, int length, int overlap) {
  for (int i = 0; i < overlap; ++i) {
    const float w = static_cast<float>(i) / overlap;
    b[static_cast<size_t>(i)] = b[static_cast<size_t>(i)] * w + b[static_cast<size_t>(length + i)] * (1.f - w);
  }
  b.resize(static_cast<size_t>(length));
}

void AddWrapped(Buffer& b, const Buffer& sound, int at) {
  const size_t n = b.size();
  for (size_t i = 0; i < sound.size(); ++i) b[(static_cast<size_t>(at) + i) % n] += sound[i];
}

}  // namespace soundgen
