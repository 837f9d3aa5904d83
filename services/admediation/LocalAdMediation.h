#pragma once
// The local stand-in for the ad-mediation service: every ad unit fills from a
// seeded random source at the configured fill rate, after the configured
// latency; what it shows is the AdOverlay model. Tests script outcomes per
// format: a scripted outcome is used by the next load (or show) of that
// format, in the order scripted; without one the settings decide.
//
// Settings, section "ads" of services.json (defaults in Settings below):
//   initializeDelay     seconds from Initialize to the initialised notification
//   fillRate            share of loads that get an ad, 0 to 1
//   loadLatency         seconds from a load to its answer
//   revenue             US dollars one impression pays
//   rewardedSeconds     the rewarded countdown, real seconds
//   viewRefreshSeconds  a banner or MREC on screen loads a new ad this often; 0: never
//   networkName         the ad information record's network name
//   rewardLabel, rewardAmount  what ReceivedReward carries
//   countryCode         handed to the initialised handlers
//
// The ad information record of a loaded ad: the unit's identifier, the
// format's label, networkName, network placement "local/<unit>", revenue.
// A load before the initialised notification fails (kAdErrorNotInitialized);
// a banner or MREC created before it starts loading when it arrives.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "services/admediation/AdMediation.h"
#include "services/admediation/AdOverlay.h"
#include "services/core/Dispatcher.h"

namespace services {

class LocalAdMediation : public AdMediation {
 public:
  struct Settings {
    double initializeDelay = 1.0;
    double fillRate = 0.9;
    double loadLatency = 1.0;
    double revenue = 0.0025;
    double rewardedSeconds = 15.0;
    double viewRefreshSeconds = 30.0;
    std::string networkName = "Hushaby Local";
    std::string rewardLabel = "reward";
    int rewardAmount = 1;
    std::string countryCode = "GB";

    static Settings Read(const nlohmann::json& file);
  };
  // When the network grants a rewarded ad's reward.
  enum class RewardTiming { Countdown, AfterClose, Never };
  // Scripted outcomes read as sentences:
  //   ScriptLoad(AdFormat::Rewarded, LoadOutcome::NoFill().After(3));
  //   ScriptShow(AdFormat::Rewarded, ShowOutcome::Displays(RewardTiming::AfterClose));
  struct LoadOutcome {
    bool fills = true;
    AdError error{kAdErrorNoFill, "No Fill"};
    std::optional<double> latency;  // default: settings
    std::optional<AdInfo> info;     // default: built from the settings

    static LoadOutcome Fill() { return {}; }
    static LoadOutcome NoFill(AdError error = {kAdErrorNoFill, "No Fill"}) {
      LoadOutcome o;
      o.fills = false;
      o.error = std::move(error);
      return o;
    }
    LoadOutcome After(double seconds) && {
      latency = seconds;
      return std::move(*this);
    }
    LoadOutcome With(AdInfo record) && {
      info = std::move(record);
      return std::move(*this);
    }
  };
  struct ShowOutcome {
    bool displays = true;
    AdError error{kAdErrorDisplayFailed, "The ad could not be displayed"};
    RewardTiming reward = RewardTiming::Countdown;

    static ShowOutcome Displays(RewardTiming reward = RewardTiming::Countdown) {
      ShowOutcome o;
      o.reward = reward;
      return o;
    }
    static ShowOutcome Fails(AdError error = {kAdErrorDisplayFailed, "The ad could not be displayed"}) {
      ShowOutcome o;
      o.displays = false;
      o.error = std::move(error);
      return o;
    }
  };

 private:
  struct Unit {
    bool created = false;  // banner and MREC views
    bool loading = false;
    bool hasAd = false;
    bool onScreen = false;
    bool impressionCounted = false;
    std::uint64_t loadSerial = 0;  // an answer for an older load is dropped
    AdInfo info;
    AdViewPosition position = AdViewPosition::TopLeft;
    engine::Color background{0.f, 0.f, 0.f, 0.f};
    Dispatcher::TaskId refresh = 0;
    RewardTiming reward = RewardTiming::Countdown;
  };
  using Key = std::pair<AdFormat, std::string>;

  Dispatcher& dispatcher_;
  Settings settings_;
  std::mt19937 random_;
  AdOverlay overlay_;
  std::string sdkKey_;
  std::string userId_;
  bool initialized_ = false;
  HandlerList<const SdkConfiguration&> initializedHandlers_;
  std::map<std::pair<AdFormat, AdEvent>, HandlerList<const AdEventArgs&>> handlers_;
  std::map<Key, Unit> units_;
  std::uint64_t lastShowId_ = 0;
  std::map<AdFormat, std::deque<LoadOutcome>> loadScripts_;
  std::map<AdFormat, std::deque<ShowOutcome>> showScripts_;

 public:
  LocalAdMediation(Dispatcher& dispatcher, Settings settings, std::uint32_t seed);
  LocalAdMediation(const LocalAdMediation&) = delete;
  LocalAdMediation& operator=(const LocalAdMediation&) = delete;

  Subscription OnInitialized(Handler<const SdkConfiguration&> handler) override;
  void SetSdkKey(std::string_view sdkKey) override;
  void SetUserId(std::string_view userId) override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }

  void CreateBanner(std::string_view adUnitId, AdViewPosition position) override;
  void SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color) override;
  void ShowBanner(std::string_view adUnitId) override;
  void HideBanner(std::string_view adUnitId) override;
  void CreateMRec(std::string_view adUnitId, AdViewPosition position) override;
  void ShowMRec(std::string_view adUnitId) override;
  void HideMRec(std::string_view adUnitId) override;

  void Load(AdFormat format, std::string_view adUnitId) override;
  bool IsReady(AdFormat format, std::string_view adUnitId) const override;
  std::uint64_t Show(AdFormat format, std::string_view adUnitId) override;

  Subscription On(AdFormat format, AdEvent event, Handler<const AdEventArgs&> handler) override;
  void Unsubscribe(Subscription subscription) override;

  // The stand-in's own: settings (read at every use), scripts, the overlay.
  Settings& settings() { return settings_; }
  void Reseed(std::uint32_t seed) { random_.seed(seed); }
  void ScriptLoad(AdFormat format, LoadOutcome outcome);
  void ScriptShow(AdFormat format, ShowOutcome outcome);
  // A reward for an earlier showing of a rewarded unit arrives now (at the
  // next frame), as a slow network might send it.
  void DeliverLateReward(std::string_view adUnitId, std::uint64_t showId);
  AdOverlay& overlay() { return overlay_; }
  const std::string& sdkKey() const { return sdkKey_; }
  const std::string& userId() const { return userId_; }

 private:
  Unit* Find(AdFormat format, std::string_view adUnitId);
  const Unit* Find(AdFormat format, std::string_view adUnitId) const;
  void CreateView(AdFormat format, std::string_view adUnitId, AdViewPosition position);
  void ShowView(AdFormat format, std::string_view adUnitId);
  void HideView(AdFormat format, std::string_view adUnitId);
  void SyncView(AdFormat format, const std::string& adUnitId, const Unit& unit);
  void ScheduleRefresh(AdFormat format, const std::string& adUnitId, Unit& unit);
  void StartLoad(AdFormat format, const std::string& adUnitId, Unit& unit);
  void FinishLoad(AdFormat format, const std::string& adUnitId, std::uint64_t serial, const LoadOutcome& outcome);
  AdInfo MakeInfo(AdFormat format, const std::string& adUnitId) const;
  void OnOverlay(AdOverlay::Action action, AdFormat format, const std::string& adUnitId);
  // Now, inside a service task; Raise: at the next step 1.
  void Emit(AdFormat format, AdEvent event, const AdEventArgs& args);
  void Raise(AdFormat format, AdEvent event, AdEventArgs args);
};

}  // namespace services
