#pragma once
// Keeps the running tweens and advances them in frame step 7.
#include <memory>
#include <vector>

namespace engine {

struct TweenState;

class TweenSystem {
  std::vector<std::shared_ptr<TweenState>> tweens_;

 public:
  TweenSystem();
  ~TweenSystem();

  void Add(std::shared_ptr<TweenState> tween);
  void Advance(float deltaTime);
  void Clear();
  size_t count() const { return tweens_.size(); }
};

}  // namespace engine
