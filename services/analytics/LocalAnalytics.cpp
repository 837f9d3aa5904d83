/*
 * Plays the analytics and messaging service locally: events become database rows, requests are
 * answered through the dispatcher after a delay, and messages come from the inbox folder or from
 * Deliver. Requests go through Answer, which takes the next scripted outcome for that kind and
 * applies its effect on tokens, topics or ids when the answer is due, not when the call is made.
 * Messages gather in one queue, which Poll empties into the handlers, so Poll has to be called
 * regularly. Tokens and instance ids are made on first need from the seeded random source.
 */
#include "services/analytics/LocalAnalytics.h"

#include <cmath>

#include "engine/core/Log.h"
#include "services/core/SettingsFile.h"

namespace services {
namespace {
using nlohmann::json;
constexpr double kDay = 86400.0;
// Tolerance in seconds when comparing poll times, so rounding in the clock does not put a due poll
// off to the next call.
constexpr double kEpsilon = 1e-7;

constexpr const char* kEventsTable = R"(
  CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY,
    time TEXT NOT NULL,
    real_time REAL NOT NULL,
    name TEXT NOT NULL,
    parameters TEXT NOT NULL,
    user_id TEXT,
    user_properties TEXT
  ))";
// The column order here must match the order of the values LogEvent passes to Run.
constexpr const char* kInsertEvent =
    "INSERT INTO events (time, real_time, name, parameters, user_id, user_properties) VALUES (?, ?, ?, ?, ?, ?)";

// The characters the messaging service allows in a topic name.
bool ValidTopic(std::string_view topic) {
  // An empty topic is refused as well as one over 900 bytes.
  if (topic.empty() || topic.size() > 900) return false;
  for (char c : topic) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    std::string_view("-_.~%").find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

// The type is stored beside the value because JSON numbers do not tell int32 from int64: level 3
// becomes {"name":"level","type":"int32","value":3}.
json ParameterJson(std::string_view event, const Parameter& p) {
  json out = {{"name", p.name}};
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string>) {
          out["type"] = "string";
          out["value"] = v;
        } else if constexpr (std::is_same_v<V, std::int32_t>) {
          out["type"] = "int32";
          out["value"] = v;
        } else if constexpr (std::is_same_v<V, std::int64_t>) {
          out["type"] = "int64";
          out["value"] = v;
        } else {
          out["type"] = "double";
          // JSON cannot express NaN or infinity, so null is stored and the parameter keeps its
          // name and type.
          if (std::isfinite(v)) {
            out["value"] = v;
          } else {
            engine::Log::Warning(fmt::format("Analytics event '{}': parameter '{}' is not a finite number; null is logged",
                                             event, p.name));
            out["value"] = nullptr;
          }
        }
      },
      p.value);
  return out;
}

}  // namespace

LocalAnalytics::Settings LocalAnalytics::Settings::Read(const json& file) {
  Settings s;
  SettingsSection in(file, "analytics");
  if (const json* v = in.Find("dependencyStatus")) {
    std::optional<DependencyStatus> status;
    if (v->is_string()) status = DependencyStatusFromName(v->get<std::string>());
    // The range is tested on a double before narrowing to int. Narrowing first could turn a huge
    // number such as 4294967297 into 1, a valid status.
    if (v->is_number_integer() && v->get<double>() >= 0 && v->get<double>() <= 7)
      status = static_cast<DependencyStatus>(v->get<int>());
    if (status) {
      s.dependencyStatus = *status;
    } else {
      // A rejected value leaves the default status from Settings in place.
      in.Reject("dependencyStatus", "must be a status name (\"Available\", \"UnavailableOther\", ...) or 0 to 7");
    }
  }
  in.Read("requestLatency", s.requestLatency, 0, kDay);
  in.Read("inboxPollSeconds", s.inboxPollSeconds, 0, kDay);
  in.Read("collectionEnabled", s.collectionEnabled);
  in.Read("tokenRegistrationOnInit", s.tokenRegistrationOnInit);
  return s;
}

LocalAnalytics::LocalAnalytics(Dispatcher& dispatcher, Database& database, Settings settings, std::uint32_t seed,
                               std::filesystem::path inboxFolder)
    : dispatcher_(dispatcher),
      database_(database),
      settings_(settings),
      random_(seed),
      inbox_(std::move(inboxFolder)),
      collectionEnabled_(settings.collectionEnabled),
      tokenOnInit_(settings.tokenRegistrationOnInit) {
  // The table is defined at construction, before LogEvent can insert into it.
  database_.Define(kEventsTable);
}

// Requests

LocalAnalytics::ScriptedRequest LocalAnalytics::Next(RequestKind kind) {
  // Each scripted outcome serves one request, oldest first; with none queued, a
  // default-constructed one is used.
  auto& script = scripts_[kind];
  if (script.empty()) return {};
  ScriptedRequest next = std::move(script.front());
  script.pop_front();
  return next;
}

// Shared path of the requests: the request is returned at once and finished later by a dispatcher
// task. onComplete fills in the value and makes the state change, and runs only for a completed
// outcome, so a scripted failure or cancellation changes no token, topic or id.
template <class T, class OnComplete>
Request<T> LocalAnalytics::Answer(RequestKind kind, OnComplete onComplete) {
  // Taken at the call, so scripts match requests in the order they are made, even if their
  // latencies make them finish in another order.
  ScriptedRequest outcome = Next(kind);
  RequestAnswer<T> answer(dispatcher_);
  // A scripted Pending schedules nothing, which leaves the request unanswered; tests can use it
  // for a service that does not reply.
  if (outcome.status != RequestStatus::Pending) {
    // The task runs after this function has returned, so it captures copies of the answer, outcome
    // and callback rather than references.
    dispatcher_.After(outcome.latency.value_or(settings_.requestLatency), [answer, outcome, onComplete] {
      RequestResult<T> result;
      result.status = outcome.status;
      result.errors = outcome.errors;
      // Must come before Finish: onComplete sets the value and may still turn the result into a
      // failure, as TopicRequest does.
      if (result.completed()) onComplete(result, outcome);
      answer.Finish(std::move(result));
    });
  }
  return answer.request();
}

void LocalAnalytics::Script(RequestKind kind, ScriptedRequest outcome) { scripts_[kind].push_back(std::move(outcome)); }

Request<DependencyStatus> LocalAnalytics::CheckAndFixDependencies() {
  return Answer<DependencyStatus>(RequestKind::DependencyCheck, [this](auto& result, const ScriptedRequest& s) {
    // Without a scripted status, the setting is read when the answer is due.
    result.value = s.dependencyStatus.value_or(settings_.dependencyStatus);
  });
}

Request<> LocalAnalytics::SubscribeToTopic(std::string_view topic) {
  // The view is copied into a string because the caller's text may be gone by the time the answer
  // is due.
  return TopicRequest(RequestKind::SubscribeToTopic, std::string(topic));
}

Request<> LocalAnalytics::UnsubscribeFromTopic(std::string_view topic) {
  return TopicRequest(RequestKind::UnsubscribeFromTopic, std::string(topic));
}

Request<> LocalAnalytics::TopicRequest(RequestKind kind, std::string topic) {
  return Answer<Done>(kind, [this, kind, topic](auto& result, const ScriptedRequest&) {
    // A bad name fails the request at answer time, after the normal latency, and leaves topics_
    // untouched.
    if (!ValidTopic(topic)) {
      result.status = RequestStatus::Failed;
      result.errors = {{fmt::format("Invalid topic name '{}'", topic), MessagingError::InvalidTopicName}};
    } else if (kind == RequestKind::SubscribeToTopic) {
      topics_.insert(topic);
    } else {
      topics_.erase(topic);
    }
  });
}

Request<> LocalAnalytics::RequestPermission() {
  return Answer<Done>(RequestKind::RequestPermission, [](auto&, const ScriptedRequest&) {});
}

Request<std::string> LocalAnalytics::GetToken() {
  return Answer<std::string>(RequestKind::GetToken, [this](auto& result, const ScriptedRequest& s) {
    // Kept so that handlers hear of a token only when it changes. A scripted text replaces the
    // token, otherwise the current one is returned, and an empty one is replaced by 64 new hex
    // digits.
    const std::string before = token_;
    if (s.text) token_ = *s.text;
    if (token_.empty()) token_ = MakeId(64);
    result.value = token_;
    // Runs inside onComplete, so token handlers are notified before the request itself finishes.
    if (token_ != before) tokenHandlers_.Emit(token_);
  });
}

Request<> LocalAnalytics::DeleteToken() {
  // Handlers are not told of the deletion; the next GetToken without a scripted text makes a new
  // token and announces that.
  return Answer<Done>(RequestKind::DeleteToken, [this](auto&, const ScriptedRequest&) { token_.clear(); });
}

Request<std::string> LocalAnalytics::GetAnalyticsInstanceId() {
  return Answer<std::string>(RequestKind::GetAnalyticsInstanceId, [this](auto& result, const ScriptedRequest& s) {
    if (s.text) instanceId_ = *s.text;
    // The id stays the same across calls until ResetAnalyticsData clears it or a script replaces
    // it.
    if (instanceId_.empty()) instanceId_ = MakeId(32);
    result.value = instanceId_;
  });
}

std::string LocalAnalytics::MakeId(int hexDigits) {
  std::uniform_int_distribution<int> digit(0, 15);
  std::string id;
  // Each digit draws from random_, so every id made also shifts the ids that follow for a given
  // seed.
  for (int i = 0; i < hexDigits; ++i) id += "0123456789abcdef"[digit(random_)];
  return id;
}

// Analytics

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled_ = enabled; }

void LocalAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
  userProperties_[std::string(name)] = std::string(value);
}

void LocalAnalytics::SetUserId(std::string_view userId) { userId_ = userId; }

void LocalAnalytics::SetSessionTimeoutDuration(std::chrono::milliseconds timeout) {
  // Zero is accepted; a negative duration keeps the previous value.
  if (timeout.count() < 0) {
    engine::Log::Error(fmt::format("Analytics: a session time-out of {} ms is not allowed; it stays {} ms",
                                   timeout.count(), sessionTimeout_.count()));
    return;
  }
  sessionTimeout_ = timeout;
}

void LocalAnalytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
  // Checked before the collection switch, so a bad name is reported even while collection is off.
  if (auto problem = EventNameProblem(name)) {
    engine::Log::Warning(fmt::format(
        "Analytics event '{}' would be refused by the analytics service ({}); it is logged anyway", name, *problem));
  }
  if (!collectionEnabled_) return;
  json params = json::array();
  for (const Parameter& p : parameters) params.push_back(ParameterJson(name, p));
  // No user id is stored as SQL NULL, not as an empty string; the same goes for having no user
  // properties below.
  Database::Value user = userId_.empty() ? Database::Value(nullptr) : Database::Value(userId_);
  Database::Value properties = nullptr;
  if (!userProperties_.empty()) properties = json(userProperties_).dump();
  database_.Run(kInsertEvent, {UtcTimestamp(), dispatcher_.now(), std::string(name), params.dump(), user, properties});
}

void LocalAnalytics::ResetAnalyticsData() {
  // The messaging token and the topics are not part of this reset.
  userId_.clear();
  userProperties_.clear();
  instanceId_.clear();
}

// Messaging

Subscription LocalAnalytics::OnMessageReceived(Handler<const Message&> handler) {
  return messageHandlers_.Add(std::move(handler));
}

Subscription LocalAnalytics::OnTokenReceived(Handler<const std::string&> handler) {
  const Subscription s = tokenHandlers_.Add(std::move(handler));
  // A new handler gets the current token, made now if there is none, after the usual latency.
  // EmitTo addresses this subscription, so handlers registered earlier are not called again.
  if (tokenOnInit_) {
    dispatcher_.After(settings_.requestLatency, [this, s] {
      if (token_.empty()) token_ = MakeId(64);
      tokenHandlers_.EmitTo(s, token_);
    });
  }
  return s;
}

void LocalAnalytics::Unsubscribe(Subscription subscription) {
  // The caller does not say which list a subscription belongs to, so the token list is tried when
  // the message list did not have it.
  if (!messageHandlers_.Remove(subscription)) tokenHandlers_.Remove(subscription);
}

void LocalAnalytics::Deliver(Message message) { waiting_.push_back(std::move(message)); }

void LocalAnalytics::Poll() {
  const double now = dispatcher_.now();
  // The folder is not read while nobody listens, so files stay on disk until a handler exists.
  // With a poll interval of 2, a read at 10.0 makes the next one due at 12.0.
  if (messageHandlers_.size() > 0 && now + kEpsilon >= nextPoll_) {
    // Counted from now, not from the missed due time, so a long pause leads to one read instead of
    // several in a row.
    nextPoll_ = now + settings_.inboxPollSeconds;
    for (Message& m : inbox_.Take()) waiting_.push_back(std::move(m));
  }
  // Outside the timer check, so messages queued by Deliver do not wait for the next folder read.
  DeliverWaiting();
}

void LocalAnalytics::DeliverWaiting() {
  // The handler count is tested again for each message because a handler may unsubscribe during
  // Emit; what is left stays queued for a later handler.
  while (!waiting_.empty() && messageHandlers_.size() > 0) {
    // Moved out and popped before Emit, so a handler may call Deliver; its message joins the end
    // of the queue and goes out in this same loop.
    const Message m = std::move(waiting_.front());
    waiting_.pop_front();
    messageHandlers_.Emit(m);
  }
}

}  // namespace services
