#pragma once
// Sits on a screen or panel and reports that screen to analytics each time
// the object is switched on (the first time included); switching it off
// reports nothing.
#include <cstdint>

#include "engine/core/Component.h"

namespace hushaby {

class ToolKit_Firebase_Events : public engine::Component {
 public:
  enum class Events : std::int32_t {
    SplashScreen = 0,
    MenuScreen = 1,
    GarageScreen = 2,
    CharacterSelectionScreen = 3,
    SettingScreen = 4,
    ExitScreen = 5,
    ShopScreen = 6,
    LevelScreen = 7,
    PauseScreen = 8,
    GameplayScreen = 9,
    GameOverScreen = 10,
    GameCompleteScreen = 11,
    ModeScreen = 12,
    WeatherScreen = 13,
    EnviormentScreen = 14,
    DifficulityScreen = 15,
  };

  Events FirebaseEvents = Events::SplashScreen;

 protected:
  void OnEnable() override;
};

}  // namespace hushaby
