/*
 * Turns an enum value set on a component into a call on the analytics wrapper. The value indexes a
 * table of member function pointers, and OnEnable calls the chosen entry on the wrapper that
 * AdManager holds. The table must therefore keep the order of the enum's numbers, which is not the
 * order in which VostrelAnalytics declares its methods. The wrapper applies its own gate, so an
 * enable before the start-up has completed sends nothing.
 */
#include "analytics/ToolKit_Firebase_Events.h"

#include <iterator>

#include "analytics/VostrelAnalytics.h"
#include "engine/core/TypeBuilder.h"
#include "monetisation/AdManager.h"

namespace hushaby {
namespace {
using Events = ToolKit_Firebase_Events::Events;

// By value: the screen event each member reports.
constexpr void (VostrelAnalytics::*kScreenEvents[])() = {
    &VostrelAnalytics::Splash_Screen_Event,
    &VostrelAnalytics::Main_Menu_Screen_Event,
    &VostrelAnalytics::Garage_Screen_Event,
    &VostrelAnalytics::Character_Selection_Screen_Event,
    &VostrelAnalytics::Setting_Screen_Event,
    &VostrelAnalytics::Exit_Screen_Event,
    &VostrelAnalytics::Shop_Screen_Event,
    &VostrelAnalytics::LevelSelection_Screen_Event,
    &VostrelAnalytics::GamePaused_Screen_Event,
    &VostrelAnalytics::Gameplay_Screen_Event,
    &VostrelAnalytics::GameFailed_Screen_Event,
    &VostrelAnalytics::GameComplete_Screen_Event,
    &VostrelAnalytics::Mode_Screen_Event,
    &VostrelAnalytics::Weather_Screen_Event,
    &VostrelAnalytics::Enviorment_Screen_Event,
    &VostrelAnalytics::Difficulity_Screen_Event,
};

const bool events = engine::RegisterEnum<Events>(
    "ToolKit_Firebase_Events.Events",
    {{"SplashScreen", Events::SplashScreen},
     {"MenuScreen", Events::MenuScreen},
     {"GarageScreen", Events::GarageScreen},
     {"CharacterSelectionScreen", Events::CharacterSelectionScreen},
     {"SettingScreen", Events::SettingScreen},
     {"ExitScreen", Events::ExitScreen},
     {"ShopScreen", Events::ShopScreen},
     {"LevelScreen", Events::LevelScreen},
     {"PauseScreen", Events::PauseScreen},
     {"GameplayScreen", Events::GameplayScreen},
     {"GameOverScreen", Events::GameOverScreen},
     {"GameCompleteScreen", Events::GameCompleteScreen},
     {"ModeScreen", Events::ModeScreen},
     {"WeatherScreen", Events::WeatherScreen},
     {"EnviormentScreen", Events::EnviormentScreen},
     {"DifficulityScreen", Events::DifficulityScreen}},
    /*anyNumber=*/true);  // a value without a screen reports nothing (OnEnable)

}  // namespace

void ToolKit_Firebase_Events::OnEnable() {
  const auto value = static_cast<std::int32_t>(FirebaseEvents);
  // The registration admits any number, so both ends are checked before indexing. The table has 16
  // entries: 15 reports the Difficulity screen, while 16 and -1 return here.
  if (value < 0 || value >= static_cast<std::int32_t>(std::size(kScreenEvents))) return;
  // Without an ad manager, or with one that holds no wrapper, this enable goes unreported; the
  // next one tries again.
  if (!AdManager::Instance || !AdManager::Instance->VostrelAnalytics) return;
  (AdManager::Instance->VostrelAnalytics.get()->*kScreenEvents[value])();
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::ToolKit_Firebase_Events, "ToolKit_Firebase_Events", engine::Component) {
  t.Field("FirebaseEvents", &hushaby::ToolKit_Firebase_Events::FirebaseEvents,
          "the screen this object stands for, reported whenever it is enabled");
}
