#pragma once
// Whether the torch is in the player's right hand. The gameplay controller
// owns that state; it installs `isTorchPicked` so that the hands can ask
// without depending on it. Until something is installed the torch counts as
// not taken.
#include <functional>

namespace hushaby {

struct TorchState {
  static inline std::function<bool()> isTorchPicked;

  static bool Picked() { return isTorchPicked && isTorchPicked(); }
};

}  // namespace hushaby
