#pragma once
// The ad unit of each format and what the ad-mediation service is started
// with. The defaults are placeholders; a release build sets the real values in
// its start-up scene. Nothing changes them at run time.
#include <string>

#include "engine/core/Component.h"

namespace hushaby {

class Ids : public engine::Component {
 public:
  std::string Applovin_Intertial_adUnitId = "YOUR_INTERTIAL_UNIT_ID";
  std::string Applovin_MainMenu_Banner_adUnitId = "YOUR_MainMenu_BANNER_AD_UNIT_ID";
  std::string Applovin_GamePlay_Banner_adUnitId = "YOUR_GamePlay_BANNER_AD_UNIT_ID";
  std::string Applovin_Mrec_adUnitId = "YOUR_MREC_AD_UNIT_ID";
  std::string AppOpen_adUnitId = "YOUR_AppOpen_AD_UNIT_ID";
  std::string Applovin_Rewarded_adUnitId = "YOUR_REWARDED_UNIT_ID";
  std::string Applovin_Max_SDKKey;
  std::string Applovin_Max_UserId;
};

}  // namespace hushaby
