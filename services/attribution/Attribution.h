#pragma once
// The attribution and ad-revenue service as the game sees it: started with
// the game's app key and a configuration record, it attributes the install
// to a campaign (answered once, after start-up, through the configuration's
// attribution callback) and records every ad impression it is told of. The
// local stand-in is LocalAttribution; a phone build puts a bridge to the
// vendor SDK behind this same interface.
//
// App key: 16 lowercase hexadecimal characters. Absent values are nullopt or
// a JSON null.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/core/Handler.h"

namespace services {

// Called with the result code (0: attributed) and the attribution data (an
// object, or null when there is none).
using AttributionCallback = Handler<int, const nlohmann::json&>;
// Called with the start-up result code (0: started).
using InitCompletedCallback = Handler<int>;

struct AttributionConfig {
  nlohmann::json miniGameInitParams;
  bool isDebugModel = false;
  bool logEnabled = false;
  bool isGDPRArea = false;
  bool isCoppaEnabled = false;
  bool isKidsAppEnabled = false;
  bool isEnable2GReporting = false;
  bool delayDeeplinkEnable = false;
  int attAuthorizationWaitingInterval = 0;
  std::optional<std::string> caid;
  std::optional<AttributionCallback> attributionCallback;
  std::optional<InitCompletedCallback> initCompletedCallback;
};

struct RemoteConfig {
  bool enable = false;
  int mergeType = 0;  // 0: the service's default merge
  nlohmann::json customIDProperties;
  nlohmann::json customIDEventProperties;
  nlohmann::json customIDUserProperties;
};

struct ImpressionRecord {
  std::string ad_platform;
  std::string mediation_platform;
  std::optional<std::string> ad_appid;
  std::string ad_id;
  int ad_type = 0;
  double ad_ecpm = 0.0;  // revenue per thousand impressions
  std::string currency_type;
  bool is_rendered = false;
  nlohmann::json customProperties;
  std::optional<std::string> checkId;
};

// Why the service would refuse an app key; nullopt when it would not.
std::optional<std::string> AppKeyProblem(std::string_view appKey);

class Attribution {
 public:
  virtual ~Attribution() = default;

  virtual void PreInitialize(std::string_view appKey) = 0;
  virtual void Initialize(std::string_view appKey, const AttributionConfig& config, const RemoteConfig& remote) = 0;
  virtual void TrackAdImpression(const ImpressionRecord& record) = 0;
};

}  // namespace services
