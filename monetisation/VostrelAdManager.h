#pragma once
// The game's side of the ad-mediation service: the delayed start-up that
// brings up attribution, ad mediation and analytics in turn; the set-up of
// each format once the service is initialised; loading with a back-off after
// failed loads; showing and hiding each format; the rewarded flow; and the
// revenue of every paid impression, reported to analytics and attribution.
//
// Scenes do not call it directly: they go through the AdManager facade, which
// catches and logs any failure.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "services/admediation/AdMediation.h"

namespace hushaby {

class AdManager;
class Ids;

class VostrelAdManager : public engine::Component {
 public:
  engine::Color BannerColor{0.f, 0.f, 0.f, 1.f};
  engine::Ref<hushaby::Ids> Ids;
  engine::Ref<hushaby::AdManager> AdManager;

 private:
  bool Skip = true;
  int Intertial_retryAttempt = 0;

 public:
  std::function<void()> Actionreward;

 private:
  int Rewarded_retryAttempt = 0;
  // The rewarded ads shown lately, each with its own action and earned flag,
  // found by the showing id its events carry: a reward that comes after its
  // ad closed still pays that ad, and never another.
  struct RewardedShowing {
    std::uint64_t id = 0;
    std::function<void()> action;
    bool earned = false;
    bool closed = false;
    int scene = 0;  // the scene loads done when it was shown: its action belongs to that scene
  };
  std::deque<RewardedShowing> rewardedShowings_;
  // The full-screen showings whose revenue was reported lately.
  std::deque<std::uint64_t> paidShowings_;
  // Per service instance, the registrations it already has (the initialised
  // handler, each format's handlers): registered once, whatever runs again.
  std::map<const void*, std::set<std::string, std::less<>>> registered_;

 public:
  // Start-up
  void InitliazedSDk();
  engine::Routine WaittoLoad();
  void InitializeAppOpenAds();
  void InitializeInterstitialAds();
  void Initialize_MainMenu_BannerAds();
  void InitializeMRecAds();
  void InitializeRewardedAds();
  void Initialize_GamePlay_BannerAds();

  // Display
  void Show_MainMenu_BannerAd();
  void Hide_MainMenu_BannerAd();
  void Show_GamePlay_BannerAd();
  void Hide_GamePlay_BannerAd();
  void ShowMRECAd();
  void HideMRECAd();
  void ShowIntertitialAd();
  void ShowRewardedAd(std::function<void()> Action);
  void ShowAppOpenAd();

  // Attribution reports of paid impressions, one per ad type.
  void Revenue_SolarEngine_Intertial(const std::string& adUnitId, const services::AdInfo& impressionData);
  void Revenue_SolarEngine_Banner(const std::string& adUnitId, const services::AdInfo& impressionData);
  void Revenue_SolarEngine_GBanner(const std::string& adUnitId, const services::AdInfo& impressionData);
  void Revenue_SolarEngine_AppOpen(const std::string& adUnitId, const services::AdInfo& impressionData);
  void Revenue_SolarEngine_Rewarded(const std::string& adUnitId, const services::AdInfo& impressionData);
  void Revenue_SolarEngine_MREC(const std::string& adUnitId, const services::AdInfo& impressionData);

 protected:
  void Start() override;

 private:
  // Also called by name, as delayed calls (registered through the friend below).
  void LoadInterstitial();
  void LoadRewardedAd();
  friend struct VostrelAdManagerByName;

  void OnSdkInitialized(const services::SdkConfiguration& configuration);
  void OnInterstitialLoadedEvent(const services::AdEventArgs& e);
  void OnInterstitialLoadFailedEvent(const services::AdEventArgs& e);
  void OnInterstitialHiddenEvent(const services::AdEventArgs& e);
  void OnInterstitialAdFailedToDisplayEvent(const services::AdEventArgs& e);
  void OnRewardedAdLoadedEvent(const services::AdEventArgs& e);
  void OnRewardedAdLoadFailedEvent(const services::AdEventArgs& e);
  void OnRewardedAdReceivedRewardEvent(const services::AdEventArgs& e);
  void OnRewardedAdHiddenEvent(const services::AdEventArgs& e);
  void OnRewardedAdFailedToDisplayEvent(const services::AdEventArgs& e);
  RewardedShowing* FindShowing(std::uint64_t id);
  void PayReward(const RewardedShowing& showing);
  void OnAppOpenDismissedEvent(const services::AdEventArgs& e);
  void OnBannerAdLoadedEvent(const services::AdEventArgs& e);
  void OnAdRevenuePaidEvent(const std::string& adUnitId, const services::AdInfo& impressionData);

  void Initilize_Solar_SDK();
  void attributionCallback(int code, const nlohmann::json& attribution);

  using EventHandler = void (VostrelAdManager::*)(const services::AdEventArgs&);
  using Reporter = void (VostrelAdManager::*)(const std::string&, const services::AdInfo&);
  void Subscribe(services::AdMediation& ads, services::AdFormat format, services::AdEvent event, EventHandler handler);
  // The analytics impression, then the format's attribution reporter.
  void SubscribeRevenue(services::AdMediation& ads, services::AdFormat format, Reporter reporter);
  // Both banners are one format: whichever banner set-up runs first registers them.
  void RegisterBannerHandlers(services::AdMediation& ads, Reporter reporter);
  void ReportImpression(const services::AdInfo& impressionData, int adType);
  // True the first time `what` is registered with this service instance.
  bool FirstRegistration(const services::AdMediation& ads, std::string_view what);
};

}  // namespace hushaby
