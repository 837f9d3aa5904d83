#pragma once
// The analytics and push-messaging service as the game sees it. The local
// stand-in is LocalAnalytics; a phone build puts a bridge to the vendor SDK
// behind this same interface.
//
// Events: a name and parameters, each a string, a 32-bit or 64-bit integer or
// a double. Names the real service would reject (over 40 characters, not
// starting with a letter, anything but letters, digits and underscores) are
// still logged, with a warning line. Asynchronous operations answer with a
// Request (Request.h); messages and tokens reach registered handlers on the
// main thread.
//
// A push message (also the shape of an inbox file, see Inbox.h):
//   from          the sender ("" when none)
//   link          an address ("" when none)
//   notification  optional: title, body and optional android { channel_id }
//   data          key/value strings, in key order
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/analytics/Request.h"
#include "services/core/Handler.h"

namespace services {

struct Parameter {
  using Value = std::variant<std::string, std::int32_t, std::int64_t, double>;

  std::string name;
  Value value;

  Parameter(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
  Parameter(std::string name, std::string_view value) : name(std::move(name)), value(std::string(value)) {}
  Parameter(std::string name, const char* value) : name(std::move(name)), value(std::string(value)) {}
  Parameter(std::string name, std::int32_t value) : name(std::move(name)), value(value) {}
  Parameter(std::string name, std::int64_t value) : name(std::move(name)), value(value) {}
  Parameter(std::string name, double value) : name(std::move(name)), value(value) {}
};

// The result of the dependency check; 0 means usable.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};
// "Available", "UnavailableOther", ...
const char* DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name);

struct AndroidNotification {
  std::string channelId;
};

struct Notification {
  std::string title;
  std::string body;
  std::optional<AndroidNotification> android;
};

struct Message {
  std::string from;
  std::string link;
  std::optional<Notification> notification;
  std::map<std::string, std::string> data;
};

// Why the real service would refuse an event name; nullopt when it would not.
std::optional<std::string> EventNameProblem(std::string_view name);

class Analytics {
 public:
  virtual ~Analytics() = default;

  virtual Request<DependencyStatus> CheckAndFixDependencies() = 0;

  // Analytics
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
  virtual void SetUserId(std::string_view userId) = 0;
  virtual void SetSessionTimeoutDuration(std::chrono::milliseconds timeout) = 0;
  virtual void LogEvent(std::string_view name, const std::vector<Parameter>& parameters = {}) = 0;
  // Forgets the user id, the user properties and the app instance id.
  virtual void ResetAnalyticsData() = 0;
  virtual Request<std::string> GetAnalyticsInstanceId() = 0;

  // Messaging
  virtual Subscription OnMessageReceived(Handler<const Message&> handler) = 0;
  virtual Subscription OnTokenReceived(Handler<const std::string&> handler) = 0;
  virtual void Unsubscribe(Subscription subscription) = 0;
  virtual Request<> SubscribeToTopic(std::string_view topic) = 0;
  virtual Request<> UnsubscribeFromTopic(std::string_view topic) = 0;
  virtual Request<> RequestPermission() = 0;
  virtual bool TokenRegistrationOnInitEnabled() const = 0;
  virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
  virtual Request<std::string> GetToken() = 0;
  virtual Request<> DeleteToken() = 0;
};

}  // namespace services
