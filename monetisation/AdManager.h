#pragma once
// The ad facade: the one entry point through which scenes ask for ads, and
// the holder of the shared monetisation and analytics references. It lives on
// the start-up object that survives every scene load; later scenes reach it
// through Instance and skip their call when Instance is null.
//
//   if (hushaby::AdManager::Instance) hushaby::AdManager::Instance->Applovin_Show_Intertial_Ad();
//   if (auto& ads = hushaby::AdManager::Instance) ads->VostrelAnalytics->GameComplete_Screen_Event();
//
// No failure inside the ad integration ever reaches a caller: every operation
// and reward callback logs the exception's text as an information line and
// returns.
#include <functional>

#include "analytics/VostrelAnalytics.h"
#include "engine/core/Component.h"
#include "monetisation/VostrelAdManager.h"
#include "services/admediation/AdMediation.h"

namespace hushaby {

class AdManager : public engine::Component {
 public:
  static engine::Ref<AdManager> Instance;
  engine::Ref<hushaby::VostrelAdManager> VostrelAdManager;
  engine::Ref<hushaby::VostrelAnalytics> VostrelAnalytics;
  bool firebaseLoaded = false;
  bool isInternetAvailable = false;
  services::AdViewPosition ApplovinBannerPositions = services::AdViewPosition::TopLeft;
  services::AdViewPosition ApplovinMRECPositions = services::AdViewPosition::TopLeft;

  void Applovin_Show_MainMenu_Banner_Ad();
  void Applovin_Hide_MainMenu_Banner_Ad();
  void Applovin_Show_GamePlay_Banner_Ad();
  void Applovin_Hide_GamePlay_Banner_Ad();
  void Applovin_Show_Intertial_Ad();
  void Applovin_Show_Rewarded_Ad(std::function<void()> action);
  void Applovin_Show_MREC_Ad();
  void Applovin_Hide_MREC_Ad();
  void Applovin_Show_AppOpen_Ad();

  void Reward_For_Applovin_Rewarded_AD(std::function<void()> action);
  void Reward_For_Applovin_Rewarded_AD_Skipped();
  void Reward_For_Applovin_Rewarded_AD_Failed();
  void Reward_For_Applovin_Rewarded_Intertial_AD();
  void Reward_For_Applovin_Rewarded_Intertial_AD_Skipped();
  void Reward_For_Applovin_Rewarded_Intertial_AD_Failed();

 protected:
  void Awake() override;

 private:
  void No_Video_Ad_Popup();
};

}  // namespace hushaby
