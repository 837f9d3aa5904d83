/*
 * Drives the ad-mediation service from start-up through loading and showing to revenue reports.
 * InitliazedSDk starts a routine that brings up attribution and then the mediation, whose
 * initialised event runs the set-up of each format. The set-ups register handlers once and request
 * the first ads; the hidden and failure handlers then request the next ones. Rewarded showings are
 * kept in a short list, so that close and reward events pay an action at most once in whichever
 * order they arrive. Accepted revenue events go to both analytics and attribution.
 */
#include "monetisation/VostrelAdManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "monetisation/AdManager.h"
#include "monetisation/Ids.h"
#include "services/Services.h"

namespace hushaby {
using services::AdEvent;
using services::AdEventArgs;
using services::AdFormat;
using services::AdInfo;

namespace {

services::AdMediation& Ads() { return services::Services::Get().ads(); }

// Reload after the n-th failure in a row: 2^n seconds, at most 64.
constexpr int kLongestBackOffExponent = 6;
// Failure 1 waits 2 seconds, failure 3 waits 8, failure 6 waits 64, and failure 7 is clamped back
// to 6 and waits 64 again. Clamping the exponent first keeps a long run of failures from growing
// the delay without end.
float BackOffSeconds(int attempt) { return std::ldexp(1.f, std::clamp(attempt, 0, kLongestBackOffExponent)); }

// The attribution service's ad type codes.
constexpr int kRewardedType = 1;
constexpr int kAppOpenType = 2;
constexpr int kInterstitialType = 3;
constexpr int kBannerType = 5;
constexpr int kMrecType = 10;

// Bounds both the rewarded showings and the ids of paid showings; the oldest entry is dropped
// first.
constexpr size_t kShowingsKept = 8;  // a late reward comes seconds, not ads, later

// The attribution app key is a build setting, not code.
constexpr const char* kAppKeySetting = "attributionAppKey";

constexpr const char* kAttributionTag = "[Attribution] ";
// What the attribution data reads as in the log: its type, never its entries.
constexpr const char* kAttributionDataText = "map<string, object>";

std::string Framed(const char* words, int dotsAfter) {
  return std::string(65, '.') + words + std::string(dotsAfter, '.');
}

}  // namespace

// Delayed calls reach the loaders by name; they stay private otherwise.
struct VostrelAdManagerByName {
  static void LoadInterstitial(VostrelAdManager& m) { m.LoadInterstitial(); }
  static void LoadRewardedAd(VostrelAdManager& m) { m.LoadRewardedAd(); }
};

// Makes the banner background fully transparent while keeping its other channels. The banner
// set-ups pass this colour to the service, so it has to be in place before they run.
void VostrelAdManager::Start() { BannerColor.a = 0.f; }

// ---------------------------------------------------------------- start-up

void VostrelAdManager::InitliazedSDk() { StartRoutine(WaittoLoad()); }

// Brings the services up in order, with 2 seconds before attribution and another half second
// before the ads. An attribution failure is caught and logged here, so it cannot keep the ads from
// starting.
engine::Routine VostrelAdManager::WaittoLoad() {
  co_await engine::WaitForSeconds(2.0);
  try {
    Initilize_Solar_SDK();
  } catch (const std::exception& e) {
    engine::Log::Info(e.what());
  } catch (...) {
    engine::Log::Info("The attribution start-up failed with an unknown exception");
  }
  co_await engine::WaitForSeconds(0.5);
  services::AdMediation& ads = Ads();
  // The handler, the key and the user id all go in before Initialize, so an answer that comes at
  // once still finds its handler.
  if (FirstRegistration(ads, "initialised"))
    ads.OnInitialized({*this, [this](const services::SdkConfiguration& c) { OnSdkInitialized(c); }});
  ads.SetSdkKey(Ids->Applovin_Max_SDKKey);
  ads.SetUserId(Ids->Applovin_Max_UserId);
  ads.Initialize();
  // Analytics starts as soon as Initialize returns, without waiting for the mediation's
  // initialised event.
  hushaby::AdManager::Instance->VostrelAnalytics->InIt();
}

// The main-menu banner is set up before the gameplay one, and that order decides whose revenue
// reporter serves the shared banner format.
void VostrelAdManager::OnSdkInitialized(const services::SdkConfiguration&) {
  InitializeAppOpenAds();
  InitializeInterstitialAds();
  Initialize_MainMenu_BannerAds();
  InitializeMRecAds();
  InitializeRewardedAds();
  Initialize_GamePlay_BannerAds();
}

// A set-up run again (a repeated start-up or initialised notification)
// creates and loads again but registers nothing twice: every paid impression
// is reported once.
bool VostrelAdManager::FirstRegistration(const services::AdMediation& ads, std::string_view what) {
  // The insertion succeeds only for a name not yet in this service's set, so the first call
  // returns true and a repeat false. The sets are kept per service address, so a different service
  // object gets its own registrations.
  return registered_[&ads].emplace(what).second;
}

void VostrelAdManager::Subscribe(services::AdMediation& ads, AdFormat format, AdEvent event, EventHandler handler) {
  // The handler is a member-function pointer, wrapped here so that the service can call it like a
  // plain function on this component.
  ads.On(format, event, {*this, [this, handler](const AdEventArgs& e) { (this->*handler)(e); }});
}

// A full-screen ad is paid for once: a revenue event repeated for the same
// showing (a service that answers twice) reports nothing more.
void VostrelAdManager::SubscribeRevenue(services::AdMediation& ads, AdFormat format, Reporter reporter) {
  ads.On(format, AdEvent::RevenuePaid, {*this, [this, reporter](const AdEventArgs& e) {
           // A showing id of 0 cannot be told from another, so such events skip the duplicate
           // check and are all reported.
           if (e.info.showId != 0) {
             if (std::find(paidShowings_.begin(), paidShowings_.end(), e.info.showId) != paidShowings_.end()) {
               engine::Log::Info("An ad's revenue arrived again; it is reported once");
               return;
             }
             // Remembered before reporting. After ids 1 to 9 the list holds 2 to 9, so a repeat is
             // recognised among the last eight showings.
             paidShowings_.push_back(e.info.showId);
             while (paidShowings_.size() > kShowingsKept) paidShowings_.pop_front();
           }
           OnAdRevenuePaidEvent(e.adUnitId, e.info);
           (this->*reporter)(e.adUnitId, e.info);
         }});
}

// The events the game ignores (displayed, clicked, expanded, ...) are not
// subscribed to.
void VostrelAdManager::InitializeAppOpenAds() {
  services::AdMediation& ads = Ads();
  // May come before the registration because this format has no loaded or load-failed handler. A
  // failed load is not retried by timer; ShowAppOpenAd asks again when it finds no ad ready.
  ads.Load(AdFormat::AppOpen, Ids->AppOpen_adUnitId);
  if (!FirstRegistration(ads, "app-open")) return;
  Subscribe(ads, AdFormat::AppOpen, AdEvent::Hidden, &VostrelAdManager::OnAppOpenDismissedEvent);
  SubscribeRevenue(ads, AdFormat::AppOpen, &VostrelAdManager::Revenue_SolarEngine_AppOpen);
}

void VostrelAdManager::InitializeInterstitialAds() {
  services::AdMediation& ads = Ads();
  // The handlers go in before the first load, so its outcome is not missed and a failure starts
  // the back-off.
  if (FirstRegistration(ads, "interstitial")) {
    Subscribe(ads, AdFormat::Interstitial, AdEvent::Loaded, &VostrelAdManager::OnInterstitialLoadedEvent);
    Subscribe(ads, AdFormat::Interstitial, AdEvent::LoadFailed, &VostrelAdManager::OnInterstitialLoadFailedEvent);
    Subscribe(ads, AdFormat::Interstitial, AdEvent::Hidden, &VostrelAdManager::OnInterstitialHiddenEvent);
    Subscribe(ads, AdFormat::Interstitial, AdEvent::DisplayFailed,
              &VostrelAdManager::OnInterstitialAdFailedToDisplayEvent);
    SubscribeRevenue(ads, AdFormat::Interstitial, &VostrelAdManager::Revenue_SolarEngine_Intertial);
  }
  LoadInterstitial();
}

void VostrelAdManager::Initialize_MainMenu_BannerAds() {
  services::AdMediation& ads = Ads();
  const std::string& unit = Ids->Applovin_MainMenu_Banner_adUnitId;
  // Creation runs on every set-up, even a repeated one; only the handlers are guarded against
  // repetition.
  ads.CreateBanner(unit, hushaby::AdManager::Instance->ApplovinBannerPositions);
  ads.SetBannerBackgroundColor(unit, BannerColor);
  RegisterBannerHandlers(ads, &VostrelAdManager::Revenue_SolarEngine_Banner);
}

void VostrelAdManager::InitializeMRecAds() {
  services::AdMediation& ads = Ads();
  // The position comes from the AdManager field, while the banners read theirs through
  // AdManager::Instance, so both references must be set by the time the service is initialised.
  ads.CreateMRec(Ids->Applovin_Mrec_adUnitId, AdManager->ApplovinMRECPositions);
  if (!FirstRegistration(ads, "MREC")) return;
  SubscribeRevenue(ads, AdFormat::MRec, &VostrelAdManager::Revenue_SolarEngine_MREC);
}

void VostrelAdManager::InitializeRewardedAds() {
  services::AdMediation& ads = Ads();
  // Five events are needed here because the reward and the close arrive separately and either may
  // come first.
  if (FirstRegistration(ads, "rewarded")) {
    Subscribe(ads, AdFormat::Rewarded, AdEvent::Loaded, &VostrelAdManager::OnRewardedAdLoadedEvent);
    Subscribe(ads, AdFormat::Rewarded, AdEvent::LoadFailed, &VostrelAdManager::OnRewardedAdLoadFailedEvent);
    Subscribe(ads, AdFormat::Rewarded, AdEvent::Hidden, &VostrelAdManager::OnRewardedAdHiddenEvent);
    Subscribe(ads, AdFormat::Rewarded, AdEvent::DisplayFailed, &VostrelAdManager::OnRewardedAdFailedToDisplayEvent);
    Subscribe(ads, AdFormat::Rewarded, AdEvent::ReceivedReward, &VostrelAdManager::OnRewardedAdReceivedRewardEvent);
    SubscribeRevenue(ads, AdFormat::Rewarded, &VostrelAdManager::Revenue_SolarEngine_Rewarded);
  }
  LoadRewardedAd();
}

void VostrelAdManager::Initialize_GamePlay_BannerAds() {
  services::AdMediation& ads = Ads();
  const std::string& unit = Ids->Applovin_GamePlay_Banner_adUnitId;
  ads.CreateBanner(unit, hushaby::AdManager::Instance->ApplovinBannerPositions);
  ads.SetBannerBackgroundColor(unit, BannerColor);
  RegisterBannerHandlers(ads, &VostrelAdManager::Revenue_SolarEngine_GBanner);
}

void VostrelAdManager::RegisterBannerHandlers(services::AdMediation& ads, Reporter reporter) {
  // Both banners share one format and one registration name, so only the first caller's reporter
  // is subscribed and it serves both units. Registering the second as well would report each
  // banner impression twice.
  if (!FirstRegistration(ads, "banner")) return;
  Subscribe(ads, AdFormat::Banner, AdEvent::Loaded, &VostrelAdManager::OnBannerAdLoadedEvent);
  SubscribeRevenue(ads, AdFormat::Banner, reporter);
}

void VostrelAdManager::OnBannerAdLoadedEvent(const AdEventArgs&) { engine::Log::Info("I have a Banner Ad"); }

// ---------------------------------------------------------------- loading

void VostrelAdManager::LoadInterstitial() { Ads().Load(AdFormat::Interstitial, Ids->Applovin_Intertial_adUnitId); }

void VostrelAdManager::LoadRewardedAd() { Ads().Load(AdFormat::Rewarded, Ids->Applovin_Rewarded_adUnitId); }

// Ends the run of failures, so the next one starts again at 2 seconds.
void VostrelAdManager::OnInterstitialLoadedEvent(const AdEventArgs&) { Intertial_retryAttempt = 0; }

void VostrelAdManager::OnInterstitialLoadFailedEvent(const AdEventArgs&) {
  // Counted before the delay is computed, so the first failure waits 2 seconds rather than 1.
  ++Intertial_retryAttempt;
  Invoke("LoadInterstitial", BackOffSeconds(Intertial_retryAttempt));
}

void VostrelAdManager::OnRewardedAdLoadedEvent(const AdEventArgs&) { Rewarded_retryAttempt = 0; }

void VostrelAdManager::OnRewardedAdLoadFailedEvent(const AdEventArgs&) {
  // Counted apart from the interstitial's failures, so trouble with one format does not slow the
  // other's reloads.
  ++Rewarded_retryAttempt;
  Invoke("LoadRewardedAd", BackOffSeconds(Rewarded_retryAttempt));
}

// ---------------------------------------------------------------- display

void VostrelAdManager::Show_MainMenu_BannerAd() {
  // The other banner is hidden first, so the two are not on screen together.
  Hide_GamePlay_BannerAd();
  Ads().ShowBanner(Ids->Applovin_MainMenu_Banner_adUnitId);
}

void VostrelAdManager::Hide_MainMenu_BannerAd() { Ads().HideBanner(Ids->Applovin_MainMenu_Banner_adUnitId); }

void VostrelAdManager::Show_GamePlay_BannerAd() {
  Hide_MainMenu_BannerAd();
  Ads().ShowBanner(Ids->Applovin_GamePlay_Banner_adUnitId);
}

void VostrelAdManager::Hide_GamePlay_BannerAd() { Ads().HideBanner(Ids->Applovin_GamePlay_Banner_adUnitId); }

void VostrelAdManager::ShowMRECAd() { Ads().ShowMRec(Ids->Applovin_Mrec_adUnitId); }

void VostrelAdManager::HideMRECAd() { Ads().HideMRec(Ids->Applovin_Mrec_adUnitId); }

void VostrelAdManager::ShowIntertitialAd() {
  services::AdMediation& ads = Ads();
  const std::string& unit = Ids->Applovin_Intertial_adUnitId;
  // With no ad ready this simply returns. It requests no load, because the load-failed, hidden and
  // display-failed handlers already ask for the next one.
  if (ads.IsReady(AdFormat::Interstitial, unit)) ads.Show(AdFormat::Interstitial, unit);
}

void VostrelAdManager::ShowAppOpenAd() {
  services::AdMediation& ads = Ads();
  const std::string& unit = Ids->AppOpen_adUnitId;
  if (ads.IsReady(AdFormat::AppOpen, unit)) {
    // Clears the rectangle and the menu banner from the screen before the full-screen ad;
    // OnAppOpenDismissedEvent brings the banner back.
    HideMRECAd();
    Hide_MainMenu_BannerAd();
    ads.Show(AdFormat::AppOpen, unit);
  } else {
    // Requests an ad for a later call and leaves the screen as a dismissed ad would: rectangle
    // hidden, menu banner shown.
    ads.Load(AdFormat::AppOpen, unit);
    HideMRECAd();
    Show_MainMenu_BannerAd();
  }
}

void VostrelAdManager::OnAppOpenDismissedEvent(const AdEventArgs&) {
  // The ad just shown is used up, so the next one is requested at the close.
  Ads().Load(AdFormat::AppOpen, Ids->AppOpen_adUnitId);
  HideMRECAd();
  Show_MainMenu_BannerAd();
}

void VostrelAdManager::OnInterstitialHiddenEvent(const AdEventArgs&) { LoadInterstitial(); }

// Asks again at once; only failed loads go through the back-off.
void VostrelAdManager::OnInterstitialAdFailedToDisplayEvent(const AdEventArgs&) { LoadInterstitial(); }

// ---------------------------------------------------------------- rewarded flow
//
// Each shown ad has its own action and earned flag, kept by the id the
// service gives its showing (Actionreward and Skip follow the ad on screen).
// An ad that closes unearned takes the skipped path; a reward the network
// sends after that close still pays that ad's action, once. A reward for no
// ad we know of pays nothing, and neither does one that comes after the
// scene the ad was shown from was left: its action would reach that scene's
// destroyed components.

// A phone SDK's bridge may hand on events without our showing ids: such an
// event belongs to the one rewarded ad on screen, and to none when there is
// not exactly one.
VostrelAdManager::RewardedShowing* VostrelAdManager::FindShowing(std::uint64_t id) {
  // A non-zero id also matches a closed showing, which is how a late reward finds its ad. With id
  // 0 only open showings count: one open and one closed gives the open one, two open give null.
  // The result points into the list, so it must not be kept across a change to it.
  RewardedShowing* found = nullptr;
  for (RewardedShowing& s : rewardedShowings_) {
    if (id != 0 && s.id == id) return &s;
    if (id == 0 && !s.closed) {
      if (found) return nullptr;
      found = &s;
    }
  }
  return found;
}

void VostrelAdManager::ShowRewardedAd(std::function<void()> Action) {
  services::AdMediation& ads = Ads();
  const std::string& unit = Ids->Applovin_Rewarded_adUnitId;
  // Returning here drops the action: nothing is stored and no callback follows.
  if (!ads.IsReady(AdFormat::Rewarded, unit)) return;
  const std::uint64_t id = ads.Show(AdFormat::Rewarded, unit);
  // Overwritten by the next ad shown, which is why the record below keeps its own copy for a late
  // reward.
  Actionreward = std::move(Action);
  Skip = true;
  if (id == 0) return;  // refused at once; its display failure follows
  // Starts neither earned nor closed. The count of scene loads is stored as a stamp, so that
  // payment can tell whether the scene has changed since.
  rewardedShowings_.push_back({id, Actionreward, false, false, engine::Scenes().loadsDone()});
  while (rewardedShowings_.size() > kShowingsKept) rewardedShowings_.pop_front();
}

void VostrelAdManager::OnRewardedAdReceivedRewardEvent(const AdEventArgs& e) {
  RewardedShowing* showing = FindShowing(e.info.showId);
  // The earned flag is never cleared, so a second reward for the same showing stops here, whether
  // the first was paid at once or is still waiting for the close.
  if (!showing || showing->earned) {
    engine::Log::Info("A rewarded ad's reward arrived for no unpaid ad; it pays nothing");
    return;
  }
  engine::Log::Info("Used Gets a Reward");
  showing->earned = true;
  // While the ad is still open the reward is only noted; OnRewardedAdHiddenEvent pays it at the
  // close.
  if (!showing->closed) {
    Skip = false;
    return;
  }
  // Late: its ad already took the skipped path at its close.
  PayReward(*showing);
}

void VostrelAdManager::PayReward(const RewardedShowing& showing) {
  // An ad shown after 3 loads and rewarded after 4 fails this test, even if the same scene was
  // loaded again, because its components are new ones.
  if (showing.scene != engine::Scenes().loadsDone()) {
    engine::Log::Info("A rewarded ad's reward came after its scene was left; its action is not run");
    return;
  }
  // The facade takes the action by value, so the copy being run stays alive even if the action
  // shows another ad and this record is trimmed. It also catches whatever the action throws.
  AdManager->Reward_For_Applovin_Rewarded_AD(showing.action);
}

void VostrelAdManager::OnRewardedAdHiddenEvent(const AdEventArgs& e) {
  RewardedShowing* showing = FindShowing(e.info.showId);
  // Without this check a repeated close of an earned ad would run its action a second time.
  if (showing && showing->closed) {
    engine::Log::Info("A rewarded ad closed again; it pays nothing more");
    return;
  }
  // A close that matches no known showing counts as unearned and takes the skipped path.
  const bool earned = showing && showing->earned;
  // Set before either path runs, so a reward that arrives from now on is treated as late and paid
  // directly.
  if (showing) showing->closed = true;
  if (!earned) {
    AdManager->Reward_For_Applovin_Rewarded_AD_Skipped();
    engine::Log::Info("Ad has been Skipped");
  } else {
    PayReward(*showing);
    engine::Log::Info("Ad has been Closed");
  }
  // Back to the default for the next ad, which is requested whether or not this one paid.
  Skip = true;
  LoadRewardedAd();
}

// The ad never showed, so no reward can belong to it.
void VostrelAdManager::OnRewardedAdFailedToDisplayEvent(const AdEventArgs& e) {
  // Matches by showing id. A showing refused with id 0 was never stored, so there is nothing to
  // remove for it.
  std::erase_if(rewardedShowings_, [&](const RewardedShowing& s) { return s.id == e.info.showId; });
  // Reloads without back-off; the facade then shows the popup and keeps any failure of it from
  // coming back here.
  LoadRewardedAd();
  AdManager->Reward_For_Applovin_Rewarded_AD_Failed();
}

// ---------------------------------------------------------------- revenue

// Logged whether or not the analytics gate is open.
void VostrelAdManager::OnAdRevenuePaidEvent(const std::string&, const AdInfo& impressionData) {
  // Here the platform is fixed and the ad network goes under ad_source, whereas the attribution
  // record puts the network under ad_platform.
  services::Services::Get().analytics().LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                                                    {"ad_source", impressionData.networkName},
                                                                    {"ad_unit_name", impressionData.adUnitIdentifier},
                                                                    {"ad_format", impressionData.adFormat},
                                                                    {"value", impressionData.revenue},
                                                                    {"currency", "USD"}});
  // Logged for the paid events of every format, not only the interstitial's.
  engine::Log::Info("Intertial is working fine here and Firebase event");
}

// Builds the attribution record shared by all the revenue reporters, which differ only in the ad
// type code they pass.
void VostrelAdManager::ReportImpression(const AdInfo& impressionData, int adType) {
  services::ImpressionRecord record;
  record.ad_platform = impressionData.networkName;
  record.mediation_platform = "MAX";
  record.ad_appid = std::nullopt;
  record.ad_id = impressionData.networkPlacement;
  record.ad_type = adType;
  // eCPM is revenue per thousand impressions, so an impression that paid 0.002 is reported as 2.0.
  record.ad_ecpm = impressionData.revenue * 1000.0;
  record.currency_type = "USD";
  record.is_rendered = true;
  record.customProperties = nullptr;
  record.checkId = std::nullopt;
  services::Services::Get().attribution().TrackAdImpression(record);
}

// This and the reporters below share one signature because SubscribeRevenue takes them as
// member-function pointers; the ad unit id goes unused.
void VostrelAdManager::Revenue_SolarEngine_Intertial(const std::string&, const AdInfo& impressionData) {
  ReportImpression(impressionData, kInterstitialType);
}
void VostrelAdManager::Revenue_SolarEngine_Banner(const std::string&, const AdInfo& impressionData) {
  ReportImpression(impressionData, kBannerType);
}
void VostrelAdManager::Revenue_SolarEngine_GBanner(const std::string&, const AdInfo& impressionData) {
  ReportImpression(impressionData, kBannerType);
}
void VostrelAdManager::Revenue_SolarEngine_AppOpen(const std::string&, const AdInfo& impressionData) {
  ReportImpression(impressionData, kAppOpenType);
}
void VostrelAdManager::Revenue_SolarEngine_Rewarded(const std::string&, const AdInfo& impressionData) {
  ReportImpression(impressionData, kRewardedType);
}
void VostrelAdManager::Revenue_SolarEngine_MREC(const std::string&, const AdInfo& impressionData) {
  ReportImpression(impressionData, kMrecType);
}

// Starts attribution with the app key from the build settings. The key is given to PreInitialize
// first and then, with the full configuration, to Initialize; the outcome arrives later through
// attributionCallback.
void VostrelAdManager::Initilize_Solar_SDK() {
  engine::Log::Info("Start called");
  const nlohmann::json& build = engine::Engine::Current().buildSettings();
  const auto key = build.find(kAppKeySetting);
  // The type is tested before the conversion below, which would throw on a value that is not a
  // string. Returning here leaves attribution off, while WaittoLoad carries on with the ads.
  if (key == build.end() || !key->is_string()) {
    engine::Log::Error(fmt::format("Build settings: \"{}\" is missing or not a string; attribution is not started",
                                   kAppKeySetting));
    return;
  }
  const std::string appKey = key->get<std::string>();
  services::Attribution& attribution = services::Services::Get().attribution();
  attribution.PreInitialize(appKey);
  // Built before Initialize and passed inside the configuration, so it is in place when the result
  // arrives.
  services::AttributionCallback callback{*this, [this](int code, const nlohmann::json& data) {
                                           attributionCallback(code, data);
                                         }};
  services::AttributionConfig config;
  config.miniGameInitParams = nullptr;
  config.isDebugModel = false;
  config.logEnabled = true;
  // Fixed for every player; nothing here looks at the region.
  config.isGDPRArea = true;
  config.isCoppaEnabled = false;
  config.isKidsAppEnabled = false;
  config.isEnable2GReporting = false;
  config.delayDeeplinkEnable = false;
  config.attAuthorizationWaitingInterval = 0;
  config.caid = std::nullopt;
  config.attributionCallback = callback;
  config.initCompletedCallback = std::nullopt;
  services::RemoteConfig remote;
  remote.enable = true;
  remote.mergeType = 0;
  remote.customIDProperties = nullptr;
  remote.customIDEventProperties = nullptr;
  remote.customIDUserProperties = nullptr;
  attribution.Initialize(appKey, config, remote);
  // Means only that the calls returned, not that attribution succeeded.
  engine::Log::Info("Start finished");
}

// Logs the result without acting on it: code 0 counts as success and any other as failure. Null
// data is logged as empty text.
void VostrelAdManager::attributionCallback(int code, const nlohmann::json& attribution) {
  engine::Log::Info(fmt::format("{}errorCode : {}", kAttributionTag, code));
  engine::Log::Info(
      fmt::format("{}attribution : {}", kAttributionTag, attribution.is_null() ? "" : kAttributionDataText));
  // The success line ends in 63 dots and the failure line in 65; both begin with 65.
  engine::Log::Info(code == 0 ? Framed("Attribution Sucess", 63) : Framed("Attribution Fail", 65));
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::VostrelAdManager, "VostrelAdManager", engine::Component) {
  using hushaby::VostrelAdManager;
  using ByName = hushaby::VostrelAdManagerByName;
  t.Field("BannerColor", &VostrelAdManager::BannerColor,
          "the banners' background; its alpha is set to 0 on the first frame");
  t.Field("Ids", &VostrelAdManager::Ids, "the ad units, SDK key and user id");
  t.Field("AdManager", &VostrelAdManager::AdManager, "the facade whose MREC position and reward callbacks it uses");
  // ShowRewardedAd is absent from these operations because it takes an action, so it is reached
  // from code, through the facade.
  t.Op("InitliazedSDk", &VostrelAdManager::InitliazedSDk);
  t.Op("WaittoLoad", &VostrelAdManager::WaittoLoad);
  t.Op("InitializeAppOpenAds", &VostrelAdManager::InitializeAppOpenAds);
  t.Op("InitializeInterstitialAds", &VostrelAdManager::InitializeInterstitialAds);
  t.Op("Initialize_MainMenu_BannerAds", &VostrelAdManager::Initialize_MainMenu_BannerAds);
  t.Op("InitializeMRecAds", &VostrelAdManager::InitializeMRecAds);
  t.Op("InitializeRewardedAds", &VostrelAdManager::InitializeRewardedAds);
  t.Op("Initialize_GamePlay_BannerAds", &VostrelAdManager::Initialize_GamePlay_BannerAds);
  t.Op("Show_MainMenu_BannerAd", &VostrelAdManager::Show_MainMenu_BannerAd);
  t.Op("Hide_MainMenu_BannerAd", &VostrelAdManager::Hide_MainMenu_BannerAd);
  t.Op("Show_GamePlay_BannerAd", &VostrelAdManager::Show_GamePlay_BannerAd);
  t.Op("Hide_GamePlay_BannerAd", &VostrelAdManager::Hide_GamePlay_BannerAd);
  t.Op("ShowMRECAd", &VostrelAdManager::ShowMRECAd);
  t.Op("HideMRECAd", &VostrelAdManager::HideMRECAd);
  t.Op("ShowIntertitialAd", &VostrelAdManager::ShowIntertitialAd);
  t.Op("ShowAppOpenAd", &VostrelAdManager::ShowAppOpenAd);
  // The back-off handlers pass these two names to Invoke as strings, so renaming either here
  // without changing its handler would break that format's retry.
  t.Op("LoadInterstitial", &ByName::LoadInterstitial);
  t.Op("LoadRewardedAd", &ByName::LoadRewardedAd);
}
