#pragma once
// The game's whole saved state lives in the engine's preference store under
// these keys. Enabling the holder writes the first-run defaults.
#include <string_view>

#include "engine/core/Component.h"

namespace hushaby {

class SharedPrefs : public engine::Component {
 public:
  static constexpr std::string_view selectedLevel = "SelectedLevel";
  static constexpr std::string_view unlockLevels = "unlockLevels";
  static constexpr std::string_view isDefault = "IsDefault";
  static constexpr std::string_view playerCoins = "PlayerCoins";
  static constexpr std::string_view sound = "Sound";
  static constexpr std::string_view vibrate = "Vibrate";
  static constexpr std::string_view startScene = "StartScene";
  static constexpr std::string_view selectedChapter = "selectedChapter";
  static constexpr std::string_view quality = "quality";

  // Adds `val` to the integer under `name` (0 when absent). Sums wrap in two's
  // complement at the limits, as the store's AddInt does.
  static void AddIntegerValue(std::string_view name, int val);
  static void AddFloatValue(std::string_view name, float val);

 protected:
  void OnEnable() override;
};

}  // namespace hushaby
