#pragma once
// The local stand-in for the attribution service. It keeps its records in
// the services log (Database.h), next to the analytics events:
//
//   attribution_starts  one row per pre-initialise and initialise:
//     id, time (UTC ISO 8601), real_time (engine real seconds),
//     step ("pre-initialise" | "initialise"), app_key,
//     config, remote_config (JSON objects of the records' fields; a callback
//     appears as true when set), NULL for a pre-initialise
//   ad_impressions      one row per tracked impression:
//     id, time, real_time, then the record's fields under their own names:
//     ad_platform, mediation_platform, ad_appid, ad_id, ad_type (INTEGER),
//     ad_ecpm (REAL), currency_type, is_rendered (INTEGER 0/1),
//     customProperties (JSON text), checkId; absent values are NULL
//
// Start-up: the init-completed callback follows Initialize at the next frame;
// the attribution callback follows `resultDelay` real seconds later with
// `resultCode` and `data` (or the next scripted result). An app key the real
// service would refuse is logged as an error line and answered with
// kAttributionKeyRefused and no data, on both callbacks; a later Initialize
// may try again. Once started, a repeated Initialize is ignored (a warning
// line). An impression tracked before start-up is recorded with a warning.
//
// Settings, section "attribution" of services.json:
//   resultDelay  seconds from Initialize to the attribution callback
//   resultCode   the code it carries (0: attributed)
//   data         the attribution data it carries (any JSON; null for none)
#include <deque>
#include <optional>

#include <nlohmann/json.hpp>

#include "services/attribution/Attribution.h"
#include "services/core/Database.h"
#include "services/core/Dispatcher.h"

namespace services {

inline constexpr int kAttributionKeyRefused = 1;

class LocalAttribution : public Attribution {
 public:
  struct Settings {
    double resultDelay = 2.0;
    int resultCode = 0;
    nlohmann::json data = {{"channel_name", "Organic"}, {"attribution_type", "organic"}};

    static Settings Read(const nlohmann::json& file);
  };
  struct Result {
    int code = 0;
    nlohmann::json data;
    std::optional<double> delay;  // default: settings

    static Result Of(int code, nlohmann::json data = nullptr) {
      Result r;
      r.code = code;
      r.data = std::move(data);
      return r;
    }
    Result After(double seconds) && {
      delay = seconds;
      return std::move(*this);
    }
  };

 private:
  Dispatcher& dispatcher_;
  Database& database_;
  Settings settings_;
  bool preInitialized_ = false;
  bool initialized_ = false;
  std::deque<Result> scripts_;

 public:
  LocalAttribution(Dispatcher& dispatcher, Database& database, Settings settings);
  LocalAttribution(const LocalAttribution&) = delete;
  LocalAttribution& operator=(const LocalAttribution&) = delete;

  void PreInitialize(std::string_view appKey) override;
  void Initialize(std::string_view appKey, const AttributionConfig& config, const RemoteConfig& remote) override;
  void TrackAdImpression(const ImpressionRecord& record) override;

  // The stand-in's own.
  Settings& settings() { return settings_; }
  // The next start-up answers with `result`.
  void ScriptResult(Result result);
  bool initialized() const { return initialized_; }
};

}  // namespace services
