#pragma once
// The local stand-in for the analytics and messaging service. Every event is
// appended to the services log (Database.h), table `events`:
//
//   id               INTEGER PRIMARY KEY
//   time             TEXT     UTC, ISO 8601 with milliseconds
//   real_time        REAL     engine real seconds since start
//   name             TEXT     as given, even when the real service would refuse it
//   parameters       TEXT     JSON array, in the order given, of
//                             {"name": ..., "type": "string"|"int32"|"int64"|"double", "value": ...}
//                             (the value a JSON string, integer or real; a NaN or
//                             infinite double is null, with a warning line)
//   user_id          TEXT     NULL until set
//   user_properties  TEXT     JSON object, NULL when none
//
// With data collection off, events are dropped (as the real service does).
// Requests answer after `requestLatency` real seconds, unless scripted (Script):
// the next request of that kind then finishes as scripted. Unscripted, the
// dependency check answers `dependencyStatus`; a topic name the real service
// refuses fails with InvalidTopicName; everything else completes. Tokens and
// the app instance id are made up from the seeded random source.
//
// Messages come from the inbox (Inbox.h), polled every `inboxPollSeconds` of
// real time, or from Deliver. They wait until a message handler is registered
// and then reach every handler once. With token registration on start, each
// token handler gets the current token after `requestLatency`; a token made
// by GetToken after DeleteToken reaches every token handler.
//
// Settings, section "analytics" of services.json:
//   dependencyStatus         name ("Available", "UnavailableOther", ...) or number 0 to 7
//   requestLatency           seconds
//   inboxPollSeconds         seconds
//   collectionEnabled        the data collection flag at start
//   tokenRegistrationOnInit  the register-token-on-start setting at start
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "services/analytics/Analytics.h"
#include "services/analytics/Inbox.h"
#include "services/core/Database.h"
#include "services/core/Dispatcher.h"

namespace services {

class LocalAnalytics : public Analytics {
 public:
  struct Settings {
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    double requestLatency = 0.5;
    double inboxPollSeconds = 1.0;
    bool collectionEnabled = true;
    bool tokenRegistrationOnInit = true;

    static Settings Read(const nlohmann::json& file);
  };
  enum class RequestKind {
    DependencyCheck,
    SubscribeToTopic,
    UnsubscribeFromTopic,
    RequestPermission,
    GetToken,
    DeleteToken,
    GetAnalyticsInstanceId,
  };
  //   Script(RequestKind::SubscribeToTopic,
  //          ScriptedRequest::Fail({{"no network"}, {"refused", MessagingError::Unknown}}).After(2));
  struct ScriptedRequest {
    RequestStatus status = RequestStatus::Completed;  // Pending: never finishes
    std::vector<RequestError> errors;
    std::optional<double> latency;                     // default: settings
    std::optional<DependencyStatus> dependencyStatus;  // the dependency check's value
    std::optional<std::string> text;                   // a token or instance id

    static ScriptedRequest Complete() { return {}; }
    static ScriptedRequest Fail(std::vector<RequestError> errors) {
      ScriptedRequest r;
      r.status = RequestStatus::Failed;
      r.errors = std::move(errors);
      return r;
    }
    static ScriptedRequest Cancel() {
      ScriptedRequest r;
      r.status = RequestStatus::Cancelled;
      return r;
    }
    static ScriptedRequest Hang() {
      ScriptedRequest r;
      r.status = RequestStatus::Pending;
      return r;
    }
    ScriptedRequest After(double seconds) && {
      latency = seconds;
      return std::move(*this);
    }
    ScriptedRequest With(DependencyStatus status) && {
      dependencyStatus = status;
      return std::move(*this);
    }
    ScriptedRequest With(std::string value) && {
      text = std::move(value);
      return std::move(*this);
    }
  };

 private:
  Dispatcher& dispatcher_;
  Database& database_;
  Settings settings_;
  std::mt19937 random_;
  Inbox inbox_;
  double nextPoll_ = 0.0;
  bool collectionEnabled_;
  std::string userId_;
  std::map<std::string, std::string> userProperties_;
  std::chrono::milliseconds sessionTimeout_{std::chrono::minutes(30)};
  bool tokenOnInit_;
  std::string token_;
  std::string instanceId_;
  std::set<std::string> topics_;
  HandlerList<const Message&> messageHandlers_;
  HandlerList<const std::string&> tokenHandlers_;
  std::deque<Message> waiting_;
  std::map<RequestKind, std::deque<ScriptedRequest>> scripts_;

 public:
  // `inboxFolder` empty: no inbox.
  LocalAnalytics(Dispatcher& dispatcher, Database& database, Settings settings, std::uint32_t seed,
                 std::filesystem::path inboxFolder);
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

  Request<DependencyStatus> CheckAndFixDependencies() override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void SetUserId(std::string_view userId) override;
  void SetSessionTimeoutDuration(std::chrono::milliseconds timeout) override;
  void LogEvent(std::string_view name, const std::vector<Parameter>& parameters = {}) override;
  void ResetAnalyticsData() override;
  Request<std::string> GetAnalyticsInstanceId() override;

  Subscription OnMessageReceived(Handler<const Message&> handler) override;
  Subscription OnTokenReceived(Handler<const std::string&> handler) override;
  void Unsubscribe(Subscription subscription) override;
  Request<> SubscribeToTopic(std::string_view topic) override;
  Request<> UnsubscribeFromTopic(std::string_view topic) override;
  Request<> RequestPermission() override;
  bool TokenRegistrationOnInitEnabled() const override { return tokenOnInit_; }
  void SetTokenRegistrationOnInitEnabled(bool enabled) override { tokenOnInit_ = enabled; }
  Request<std::string> GetToken() override;
  Request<> DeleteToken() override;

  // The stand-in's own: settings (read at every use), scripts, state for tests.
  Settings& settings() { return settings_; }
  void Script(RequestKind kind, ScriptedRequest outcome);
  // A message as if it had come through the inbox.
  void Deliver(Message message);
  // Frame step 1, before the dispatcher: polls the inbox when due, hands waiting messages on.
  void Poll();
  bool collectionEnabled() const { return collectionEnabled_; }
  const std::string& userId() const { return userId_; }
  const std::map<std::string, std::string>& userProperties() const { return userProperties_; }
  std::chrono::milliseconds sessionTimeout() const { return sessionTimeout_; }
  const std::set<std::string>& topics() const { return topics_; }
  const std::string& token() const { return token_; }
  const Inbox& inbox() const { return inbox_; }

 private:
  // The next outcome of `kind`: scripted, or completed after the usual latency.
  ScriptedRequest Next(RequestKind kind);
  template <class T, class OnComplete>
  Request<T> Answer(RequestKind kind, OnComplete onComplete);
  Request<> TopicRequest(RequestKind kind, std::string topic);
  std::string MakeId(int hexDigits);
  void DeliverWaiting();
};

}  // namespace services
