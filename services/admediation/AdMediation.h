#pragma once
// The ad-mediation service as the game sees it: ad units by identifier, five
// formats, per-format events carrying the ad information record. The local
// stand-in is LocalAdMediation; a phone build puts a bridge to the vendor SDK
// behind this same interface.
//
// Every event is delivered asynchronously on the main thread (frame step 1,
// timed on real time, so also while the game is paused) to the handlers
// registered for its format; registrations name no ad unit, the event carries
// it. Which format raises which event:
//
// | event          | banner | MREC | interstitial | rewarded | app-open |
// |----------------|--------|------|--------------|----------|----------|
// | Loaded         |   x    |  x   |      x       |    x     |    x     |
// | LoadFailed     |   x    |  x   |      x       |    x     |    x     |
// | Displayed      |        |      |      x       |    x     |    x     |
// | Clicked        |   x    |  x   |      x       |    x     |    x     |
// | Hidden         |        |      |      x       |    x     |    x     |
// | DisplayFailed  |        |      |      x       |    x     |    x     |
// | ReceivedReward |        |      |              |    x     |          |
// | RevenuePaid    |   x    |  x   |      x       |    x     |    x     |
// | Expanded       |   x    |  x   |              |          |          |
// | Collapsed      |   x    |  x   |              |          |          |
//
// Life of a full-screen unit: Load -> Loaded (ready) or LoadFailed; Show of a
// ready unit -> Displayed, RevenuePaid (one impression), then Hidden when the
// player closes it; the ad is used up and the unit must be loaded again. A
// Show that cannot display (not ready, another full-screen ad on screen)
// raises DisplayFailed. A Load while the unit is loading or ready does
// nothing.
//
// Banner and MREC views load themselves once the service is initialised and
// refresh while on screen; every loaded ad that reaches the screen is one
// impression (RevenuePaid). A view is created hidden.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "services/core/Handler.h"

namespace services {

enum class AdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };

enum class AdEvent {
  Loaded,
  LoadFailed,
  Displayed,
  Clicked,
  Hidden,
  DisplayFailed,
  ReceivedReward,
  RevenuePaid,
  Expanded,
  Collapsed,
};

// Banner and MREC positions, numbered 0 to 8 in this order.
enum class AdViewPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};

// The ad information record of a loaded ad.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  // AdFormatLabel
  std::string networkName;
  std::string networkPlacement;
  double revenue = 0.0;  // US dollars for one impression
  // Which showing of a full-screen ad an event belongs to (what Show
  // returned); 0 for events of no showing (loads, banners).
  std::uint64_t showId = 0;
};

struct AdError {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

// What one event carries; `error` is set for LoadFailed and DisplayFailed,
// `reward` for ReceivedReward, `info` for every event of a loaded ad.
struct AdEventArgs {
  std::string adUnitId;
  AdInfo info;
  AdError error;
  AdReward reward;
};

// Handed to the initialised handlers.
struct SdkConfiguration {
  bool isSuccessfullyInitialized = false;
  std::string countryCode;
};

// Error codes the local service reports.
inline constexpr int kAdErrorNoFill = 204;
inline constexpr int kAdErrorNotInitialized = -5;
inline constexpr int kAdErrorNotReady = -24;
inline constexpr int kAdErrorAlreadyShowing = -23;
inline constexpr int kAdErrorDisplayFailed = -4205;

// "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN": the record's format text.
const char* AdFormatLabel(AdFormat format);
const char* AdEventName(AdEvent event);
// The table above.
bool RaisesEvent(AdFormat format, AdEvent event);
bool IsFullScreen(AdFormat format);

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // Start-up. The initialised notification follows Initialize (again after
  // every Initialize).
  virtual Subscription OnInitialized(Handler<const SdkConfiguration&> handler) = 0;
  virtual void SetSdkKey(std::string_view sdkKey) = 0;
  virtual void SetUserId(std::string_view userId) = 0;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;

  // Banner and MREC views. Creating a unit again replaces its view (hidden,
  // loading anew).
  virtual void CreateBanner(std::string_view adUnitId, AdViewPosition position) = 0;
  virtual void SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color) = 0;
  virtual void ShowBanner(std::string_view adUnitId) = 0;
  virtual void HideBanner(std::string_view adUnitId) = 0;
  virtual void CreateMRec(std::string_view adUnitId, AdViewPosition position) = 0;
  virtual void ShowMRec(std::string_view adUnitId) = 0;
  virtual void HideMRec(std::string_view adUnitId) = 0;

  // Full-screen formats: interstitial, rewarded, app-open.
  virtual void Load(AdFormat format, std::string_view adUnitId) = 0;
  virtual bool IsReady(AdFormat format, std::string_view adUnitId) const = 0;
  // Returns the id this showing's events carry in AdInfo::showId, or 0 when
  // the ad cannot be shown now (a display-failed event follows).
  virtual std::uint64_t Show(AdFormat format, std::string_view adUnitId) = 0;

  // Per-format events (the table above).
  virtual Subscription On(AdFormat format, AdEvent event, Handler<const AdEventArgs&> handler) = 0;
  virtual void Unsubscribe(Subscription subscription) = 0;
};

}  // namespace services
