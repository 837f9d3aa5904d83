/*
 * Records start-ups and ad impressions as database rows and plays back a configured or scripted
 * attribution result through the dispatcher. Initialize does most of the work: it writes its row,
 * judges the key, picks the result and queues the callbacks, which capture copies of what they
 * need. Calls out of order are logged as warnings but still carried out; only a start-up after a
 * successful one is turned away.
 */
#include "services/attribution/LocalAttribution.h"

#include "engine/core/Log.h"
#include "services/core/SettingsFile.h"

namespace services {
namespace {
using nlohmann::json;

// IF NOT EXISTS keeps rows from earlier runs, but it also means that a column added here does not
// reach a table that already exists.
constexpr const char* kTables = R"(
  CREATE TABLE IF NOT EXISTS attribution_starts (
    id INTEGER PRIMARY KEY,
    time TEXT NOT NULL,
    real_time REAL NOT NULL,
    step TEXT NOT NULL,
    app_key TEXT NOT NULL,
    config TEXT,
    remote_config TEXT
  );
  CREATE TABLE IF NOT EXISTS ad_impressions (
    id INTEGER PRIMARY KEY,
    time TEXT NOT NULL,
    real_time REAL NOT NULL,
    ad_platform TEXT,
    mediation_platform TEXT,
    ad_appid TEXT,
    ad_id TEXT,
    ad_type INTEGER,
    ad_ecpm REAL,
    currency_type TEXT,
    is_rendered INTEGER,
    customProperties TEXT,
    checkId TEXT
  ))";
// The placeholders are filled by position, so a change of column order must be repeated in the
// value lists of both PreInitialize and Initialize.
constexpr const char* kInsertStart =
    "INSERT INTO attribution_starts (time, real_time, step, app_key, config, remote_config) VALUES (?, ?, ?, ?, ?, ?)";
constexpr const char* kInsertImpression =
    "INSERT INTO ad_impressions (time, real_time, ad_platform, mediation_platform, ad_appid, ad_id, ad_type, ad_ecpm,"
    " currency_type, is_rendered, customProperties, checkId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// An absent string becomes NULL, while one that is present but empty stays an empty string.
Database::Value Text(const std::optional<std::string>& s) {
  return s ? Database::Value(*s) : Database::Value(nullptr);
}

// Without the null check, dump() would store the four-letter text null instead of an SQL NULL.
Database::Value JsonText(const json& j) { return j.is_null() ? Database::Value(nullptr) : Database::Value(j.dump()); }

json ConfigJson(const AttributionConfig& c) {
  return {{"miniGameInitParams", c.miniGameInitParams},
          {"isDebugModel", c.isDebugModel},
          {"logEnabled", c.logEnabled},
          {"isGDPRArea", c.isGDPRArea},
          {"isCoppaEnabled", c.isCoppaEnabled},
          {"isKidsAppEnabled", c.isKidsAppEnabled},
          {"isEnable2GReporting", c.isEnable2GReporting},
          {"delayDeeplinkEnable", c.delayDeeplinkEnable},
          {"attAuthorizationWaitingInterval", c.attAuthorizationWaitingInterval},
          {"caid", c.caid ? json(*c.caid) : json(nullptr)},
          {"attributionCallback", c.attributionCallback.has_value()},
          {"initCompletedCallback", c.initCompletedCallback.has_value()}};
}

json RemoteJson(const RemoteConfig& r) {
  return {{"enable", r.enable},
          {"mergeType", r.mergeType},
          {"customIDProperties", r.customIDProperties},
          {"customIDEventProperties", r.customIDEventProperties},
          {"customIDUserProperties", r.customIDUserProperties}};
}
}  // namespace

LocalAttribution::Settings LocalAttribution::Settings::Read(const json& file) {
  Settings s;
  SettingsSection in(file, "attribution");
  in.Read("resultDelay", s.resultDelay, 0, 86400);
  in.Read("resultCode", s.resultCode, -1'000'000, 1'000'000);
  in.Read("data", s.data);
  return s;
}

LocalAttribution::LocalAttribution(Dispatcher& dispatcher, Database& database, Settings settings)
    : dispatcher_(dispatcher), database_(database), settings_(std::move(settings)) {
  database_.Define(kTables);
}

void LocalAttribution::ScriptResult(Result result) { scripts_.push_back(std::move(result)); }

void LocalAttribution::PreInitialize(std::string_view appKey) {
  // A bad key is only logged here: the row is still written and the flag still set, and Initialize
  // checks the key again for itself.
  if (auto problem = AppKeyProblem(appKey))
    engine::Log::Error(fmt::format("Attribution: the app key '{}' would be refused ({})", appKey, *problem));
  preInitialized_ = true;
  database_.Run(kInsertStart,
                {UtcTimestamp(), dispatcher_.now(), "pre-initialise", std::string(appKey), nullptr, nullptr});
}

void LocalAttribution::Initialize(std::string_view appKey, const AttributionConfig& config,
                                  const RemoteConfig& remote) {
  // The flag is set only by an accepted key, so a start-up after a refused one passes this check
  // and writes another row.
  if (initialized_) {
    engine::Log::Warning("Attribution: already started; this start-up is ignored");
    return;
  }
  if (!preInitialized_) engine::Log::Warning("Attribution: started without pre-initialising");
  // Written before the key is judged, so refused attempts leave a row too.
  database_.Run(kInsertStart, {UtcTimestamp(), dispatcher_.now(), "initialise", std::string(appKey),
                               ConfigJson(config).dump(), RemoteJson(remote).dump()});
  const auto problem = AppKeyProblem(appKey);
  if (problem) {
    engine::Log::Error(fmt::format("Attribution: the app key '{}' is refused ({}); nothing is attributed", appKey,
                                   *problem));
  } else if (config.logEnabled) {
    engine::Log::Info(fmt::format("Attribution: started with app key {}", appKey));
  }
  initialized_ = !problem;

  Result result{settings_.resultCode, settings_.data, std::nullopt};
  // A script is used up by any start-up that gets this far, even one with a refused key or without
  // an attribution callback.
  if (!scripts_.empty()) {
    result = std::move(scripts_.front());
    scripts_.pop_front();
  }
  // Only the code and data are replaced; a scripted delay survives. With a refused key, a result
  // scripted with After(5) still arrives after 5 seconds, carrying code 1 and null data.
  if (problem) result.code = kAttributionKeyRefused, result.data = nullptr;
  const int startCode = problem ? kAttributionKeyRefused : 0;
  if (config.initCompletedCallback)
    dispatcher_.After(0.0, [done = *config.initCompletedCallback, startCode] { done(startCode); });
  if (config.attributionCallback) {
    // A scripted delay of 0 counts as set, so it is used instead of the default 2.0 seconds.
    dispatcher_.After(result.delay.value_or(settings_.resultDelay),
                      [callback = *config.attributionCallback, result] { callback(result.code, result.data); });
  }
}

void LocalAttribution::TrackAdImpression(const ImpressionRecord& r) {
  if (!initialized_) engine::Log::Warning("Attribution: an ad impression before start-up; it is recorded anyway");
  database_.Run(kInsertImpression,
                {UtcTimestamp(), dispatcher_.now(), r.ad_platform, r.mediation_platform, Text(r.ad_appid), r.ad_id,
                 static_cast<std::int64_t>(r.ad_type), r.ad_ecpm, r.currency_type,
                 static_cast<std::int64_t>(r.is_rendered ? 1 : 0), JsonText(r.customProperties), Text(r.checkId)});
}

}  // namespace services
