/*
 * Sends named events, the user's identity and push messaging requests to the analytics service,
 * and logs how the requests end. InIt checks the service's dependencies and, when they are
 * available, runs InitializeFirebase, which sets the identity, registers the messaging handlers
 * and opens the gate isFirebaseInitialized. The game's events pass through that gate, mostly by
 * way of LogScreenEvent and LogLevelEvent; the examples and the messaging operations do not look
 * at it. Awake has to run before the start-up, since it fills the device id that becomes the user
 * id. Requests finish in continuations, so their methods return without a result.
 */
#include "analytics/VostrelAnalytics.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/device/Device.h"
#include "monetisation/AdManager.h"
#include "services/Services.h"

namespace hushaby {
namespace {

// Looked up anew on each call and not kept, so a call goes to the service that is current at that
// moment. This is why InitializeFirebase and OnDestroy compare addresses before they rely on the
// subscriptions.
services::Analytics& Service() { return services::Services::Get().analytics(); }

// Joins the messages with "; ", so "a" and "b" give "a; b". Without errors the result is empty,
// which InIt uses to leave out the brackets.
std::string ErrorTexts(const services::RequestOutcome& task) {
  std::string out;
  for (const services::RequestError& e : task.errors) out += (out.empty() ? "" : "; ") + e.message;
  return out;
}

}  // namespace

// InitializeFirebase hands this id to the service, so it must be set before InIt gets that far.
void VostrelAnalytics::Awake() { deviceId = engine::Device::deviceUniqueIdentifier(); }

// Takes back the two messaging handlers, which call into this object and must not outlive it.
void VostrelAnalytics::OnDestroy() {
  // Still null when InitializeFirebase has never run, in which case there is nothing to take back.
  if (!messagingService_) return;
  // The service may already be gone when the engine itself shuts down.
  engine::Engine* engine = engine::Engine::TryCurrent();
  services::Services* services = engine ? engine->Get<services::Services>() : nullptr;
  // The subscriptions belong to the instance that issued them, so they are returned only to that
  // one. The stored pointer may be stale by now; it is only compared, never followed.
  if (!services || &services->analytics() != messagingService_) return;
  services->analytics().Unsubscribe(messageSubscription_);
  services->analytics().Unsubscribe(tokenSubscription_);
  messagingService_ = nullptr;
}

// ---------------------------------------------------------------- events
//
// Every event below waits for the gate: until the start-up has completed,
// events are dropped, not queued.

void VostrelAnalytics::LogScreenEvent(const char* name) {
  // The one gate check for all screen, popup and mode events, whose methods add nothing but the
  // name.
  if (!isFirebaseInitialized) return;
  Service().LogEvent(name);
}

void VostrelAnalytics::Splash_Screen_Event() { LogScreenEvent("Splash_Screen"); }
void VostrelAnalytics::Main_Menu_Screen_Event() { LogScreenEvent("Main_Menu_Screen"); }
void VostrelAnalytics::Character_Selection_Screen_Event() { LogScreenEvent("Caharcter_Selection_Screen"); }
void VostrelAnalytics::Gameplay_Screen_Event() { LogScreenEvent("Gameplay_Screen"); }
void VostrelAnalytics::GameComplete_Screen_Event() { LogScreenEvent("GameComplete_Screen"); }
void VostrelAnalytics::GameFailed_Screen_Event() { LogScreenEvent("GameFailed_Screen"); }
void VostrelAnalytics::GamePaused_Screen_Event() { LogScreenEvent("GamePasued_Screen"); }
void VostrelAnalytics::Shop_Screen_Event() { LogScreenEvent("Shop_Screen"); }
void VostrelAnalytics::Setting_Screen_Event() { LogScreenEvent("Setting_Screen"); }
void VostrelAnalytics::Exit_Screen_Event() { LogScreenEvent("Exit_Screen"); }
void VostrelAnalytics::Garage_Screen_Event() { LogScreenEvent("Garage_Screen"); }
void VostrelAnalytics::LevelSelection_Screen_Event() { LogScreenEvent("LevelSelection_Screen"); }
void VostrelAnalytics::Mode_Screen_Event() { LogScreenEvent("Mode_Screen"); }
void VostrelAnalytics::Weather_Screen_Event() { LogScreenEvent("Weather_Screen"); }
void VostrelAnalytics::Enviorment_Screen_Event() { LogScreenEvent("Enviorment_Screen"); }
void VostrelAnalytics::Difficulity_Screen_Event() { LogScreenEvent("Difficulity_Screen"); }
void VostrelAnalytics::Loading_Screen_Event() { LogScreenEvent("Loading_Screen"); }

// From here the reported name differs from the method name in more than the ending:
// RateusPopUp_Event, for example, reports Rateus_PopUp_With_User_Event.
void VostrelAnalytics::No_InternetChecker_PopUp_Event() { LogScreenEvent("No_InternetChecker_PopUp_With_User_Event"); }
void VostrelAnalytics::RateusPopUp_Event() { LogScreenEvent("Rateus_PopUp_With_User_Event"); }
void VostrelAnalytics::Carrer_Modes_Event() { LogScreenEvent("Carrer_Mode"); }
void VostrelAnalytics::Cargo_Modes_Event() { LogScreenEvent("Cargo_Mode"); }

// "Level" + the 1-based level number + the suffix: index 0 is Level1Start.
void VostrelAnalytics::LogLevelEvent(int levelNumber, const char* suffix, bool writeLine) {
  // Widened before the addition, so the largest int does not overflow: 2147483647 gives
  // "Level2147483648Start". Index 4 with "Failed" gives "Level5Failed".
  const std::string name = fmt::format("Level{}{}", static_cast<std::int64_t>(levelNumber) + 1, suffix);
  if (!isFirebaseInitialized) return;
  Service().LogEvent(name);
  // Comes after the gate, so a line in the log means that the event was handed to the service.
  // Modes_End_Level_Event passes false and leaves no line.
  if (writeLine) DebugLog(name);
}

void VostrelAnalytics::Modes_Start_Level_Event(int LevelNumber) { LogLevelEvent(LevelNumber, "Start", true); }
void VostrelAnalytics::Level_Failed(int LevelNumber) { LogLevelEvent(LevelNumber, "Failed", true); }
void VostrelAnalytics::Modes_End_Level_Event(int LevelNumber) { LogLevelEvent(LevelNumber, "End", false); }

// The number goes out as given, without the 1 that LogLevelEvent adds: 4 is sent as level 4. It
// travels as a 64-bit integer, as in AnalyticsLevelUp.
void VostrelAnalytics::LevelNumber_Event(int levelnumber) {
  if (!isFirebaseInitialized) return;
  Service().LogEvent("level_up", {{"level", static_cast<std::int64_t>(levelnumber)}});
}

// Uses the event name, key and 32-bit type of AnalyticsScore, but waits for the gate.
void VostrelAnalytics::Score_Event(int score) {
  if (!isFirebaseInitialized) return;
  Service().LogEvent("post_score", {{"score", static_cast<std::int32_t>(score)}});
}

// The examples log whether or not the gate is open. Their fractions are
// single-precision values, widened.
void VostrelAnalytics::AnalyticsLogin() {
  DebugLog("Logging a login event.");
  Service().LogEvent("login");
}

void VostrelAnalytics::AnalyticsProgress() {
  DebugLog("Logging a progress event.");
  // Widening keeps the single-precision error, so the value sent is about 0.400000006 and not the
  // double 0.4.
  Service().LogEvent("progress", {{"percent", static_cast<double>(0.4f)}});
}

void VostrelAnalytics::AnalyticsScore() {
  DebugLog("Logging a post-score event.");
  Service().LogEvent("post_score", {{"score", std::int32_t{42}}});
}

void VostrelAnalytics::AnalyticsGroupJoin() {
  DebugLog("Logging a group join event.");
  Service().LogEvent("join_group", {{"group_id", "spoon_welders"}});
}

void VostrelAnalytics::AnalyticsLevelUp() {
  DebugLog("Logging a level up event.");
  // One event can carry parameters of different types; here a 64-bit integer, a text and a double.
  Service().LogEvent("level_up", {{"level", std::int64_t{5}},
                                  {"character", "mrspoon"},
                                  {"hit_accuracy", static_cast<double>(3.14f)}});
}

// ---------------------------------------------------------------- start-up

// Nothing is retried here: while AdManager::firebaseLoaded stays false, the
// connectivity check starts the whole ad start-up again when the network
// comes back.
void VostrelAnalytics::InIt() {
  // Without a network nothing is asked of the service, and the gate stays as it was.
  if (engine::Device::internetReachability() == engine::Reachability::NotReachable) return;
  // The rest of the start-up happens in the continuation, so a caller must not take the return of
  // InIt as a sign that events are now sent.
  Service().CheckAndFixDependencies().ContinueOnMainThread(
      {*this, [this](const services::RequestResult<services::DependencyStatus>& check) {
         // The value means something only for a completed check. A cancelled or failed one leaves
         // dependencyStatus as it was, UnavailableOther at first, and never reaches
         // InitializeFirebase.
         if (!check.completed()) {
           const std::string errors = ErrorTexts(check);
           engine::Log::Error(fmt::format("Could not resolve all Firebase dependencies: the check {}{}",
                                          check.cancelled() ? "was cancelled" : "failed",
                                          errors.empty() ? "" : " (" + errors + ")"));
           return;
         }
         // Kept before the test, so an unavailable status is stored as well as logged.
         dependencyStatus = check.value;
         if (dependencyStatus == services::DependencyStatus::Available) {
           InitializeFirebase();
         } else {
           engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                              services::DependencyStatusName(dependencyStatus));
         }
       }});
}

// Runs on each successful dependency check, possibly more than once. The identity and session
// settings are applied again each time, the handlers only for a new service instance. The gate
// opens last, so the first gated event finds the user id and properties already set.
void VostrelAnalytics::InitializeFirebase() {
  services::Analytics& analytics = Service();
  DebugLog("Enabling data collection.");
  analytics.SetAnalyticsCollectionEnabled(true);
  DebugLog("Set user properties.");
  analytics.SetUserProperty("sign_up_method", "Google");
  analytics.SetUserId(deviceId);
  analytics.SetSessionTimeoutDuration(std::chrono::minutes(30));
  // Once per service instance, however often the start-up succeeds: a
  // message is logged once.
  if (messagingService_ != &analytics) {
    // Remembers which instance holds the handlers. A second start-up on the same instance skips
    // this block, and OnDestroy needs the pointer to return the subscriptions.
    messagingService_ = &analytics;
    messageSubscription_ =
        analytics.OnMessageReceived({*this, [this](const services::Message& m) { OnMessageReceived(m); }});
    tokenSubscription_ = analytics.OnTokenReceived({*this, [this](const std::string& t) { OnTokenReceived(t); }});
  }
  // Outside the block above, so the topic is requested at each successful start-up. The outcome is
  // only logged: a failed subscription does not keep the gate shut.
  analytics.SubscribeToTopic(topic).ContinueOnMainThread(
      {*this, [this](const services::RequestResult<>& r) { LogTaskCompletion(r, "SubscribeAsync"); }});
  DebugLog("Firebase Messaging Initialized");
  analytics.RequestPermission().ContinueOnMainThread(
      {*this, [this](const services::RequestResult<>& r) { LogTaskCompletion(r, "RequestPermissionAsync"); }});
  // Does not wait for the topic or permission requests, whose outcomes may arrive later.
  isFirebaseInitialized = true;
  // Tells the ad manager that the start-up need not be repeated. Without a manager the gate opens
  // all the same.
  if (AdManager::Instance) AdManager::Instance->firebaseLoaded = true;
}

void VostrelAnalytics::DebugLog(const std::string& s) { engine::Log::Info(s); }

// Turns the outcome of a request into log lines that begin with the operation's name, such as
// "SubscribeAsync completed", and returns true for a completed request only. The callers in this
// class ignore the result.
bool VostrelAnalytics::LogTaskCompletion(const services::RequestOutcome& task, const std::string& operation) {
  if (task.cancelled()) {
    DebugLog(operation + " canceled.");
    return false;
  }
  if (task.failed()) {
    DebugLog(operation + " encounted an error.");
    // One line for each error, unlike ErrorTexts, which joins them into one.
    for (const services::RequestError& e : task.errors) {
      // Only errors with a messaging code get the "Error.<name>: " prefix; others are logged as
      // the bare message.
      const std::string prefix =
          e.messagingError ? fmt::format("Error.{}: ", services::MessagingErrorName(*e.messagingError)) : "";
      DebugLog(prefix + e.message);
    }
    return false;
  }
  if (task.completed()) {
    DebugLog(operation + " completed");
    return true;
  }
  // Reached when the request is neither cancelled, failed nor completed; it counts as not
  // completed and leaves no line.
  return false;
}

// ---------------------------------------------------------------- messaging

void VostrelAnalytics::OnMessageReceived(const services::Message& message) {
  DebugLog("Received a new message");
  // Each part is optional and logged only when present, so a message without a notification still
  // shows its sender, link and data.
  if (message.notification) {
    DebugLog("title: " + message.notification->title);
    DebugLog("body: " + message.notification->body);
    if (message.notification->android) DebugLog("android channel_id: " + message.notification->android->channelId);
  }
  if (!message.from.empty()) DebugLog("from: " + message.from);
  if (!message.link.empty()) DebugLog("link: " + message.link);
  if (!message.data.empty()) {
    DebugLog("data:");
    // Indented under "data:", so key "mode" with value "cargo" is written as "  mode: cargo".
    for (const auto& [key, value] : message.data) DebugLog("  " + key + ": " + value);
  }
}

// The token is neither logged nor kept.
void VostrelAnalytics::OnTokenReceived(const std::string&) { DebugLog("Received a registration token"); }

void VostrelAnalytics::ResetAnalyticsData() {
  DebugLog("Reset analytics data.");
  Service().ResetAnalyticsData();
}

// Unlike GetToken, this writes the fetched value to the log. The value is read only in the
// completed branch, since the other outcomes carry none to show.
void VostrelAnalytics::DisplayAnalyticsInstanceId() {
  Service().GetAnalyticsInstanceId().ContinueOnMainThread(
      {*this, [this](const services::RequestResult<std::string>& r) {
         if (r.cancelled()) {
           DebugLog("App instance ID fetch was canceled.");
         } else if (r.failed()) {
           DebugLog(fmt::format("Encounted an error fetching app instance ID {}", ErrorTexts(r)));
         } else if (r.completed()) {
           DebugLog(fmt::format("App instance ID: {}", r.value));
         }
       }});
}

// Reads the setting from the service, flips it and writes it back, so two calls restore the first
// state. No copy is kept in this object.
void VostrelAnalytics::ToggleTokenOnInit() {
  services::Analytics& analytics = Service();
  const bool enabled = !analytics.TokenRegistrationOnInitEnabled();
  analytics.SetTokenRegistrationOnInitEnabled(enabled);
  DebugLog(std::string("Set TokenRegistrationOnInitEnabled to ") + (enabled ? "True" : "False"));
}

// A second name for the same operation; both are registered below, so a change to
// ToggleTokenOnInit affects both.
void VostrelAnalytics::Toggle_Token_On_Init() { ToggleTokenOnInit(); }

// Uses the same topic as the start-up, so calling it after InitializeFirebase repeats that
// request.
void VostrelAnalytics::Subscribe() {
  Service().SubscribeToTopic(topic).ContinueOnMainThread(
      {*this, [this](const services::RequestResult<>& r) { LogTaskCompletion(r, "SubscribeAsync"); }});
}

// Gives up the topic that the start-up subscribed to. A later successful start-up subscribes to it
// again.
void VostrelAnalytics::Unsubscribe() {
  Service().UnsubscribeFromTopic(topic).ContinueOnMainThread(
      {*this, [this](const services::RequestResult<>& r) { LogTaskCompletion(r, "UnsubscribeAsync"); }});
}

// LogTaskCompletion is given the outcome and does not read the value, so the token itself stays
// out of the log.
void VostrelAnalytics::GetToken() {
  Service().GetToken().ContinueOnMainThread(
      {*this, [this](const services::RequestResult<std::string>& r) { LogTaskCompletion(r, "GetTokenAsync"); }});
}

void VostrelAnalytics::DeleteToken() {
  Service().DeleteToken().ContinueOnMainThread(
      {*this, [this](const services::RequestResult<>& r) { LogTaskCompletion(r, "DeleteTokenAsync"); }});
}

}  // namespace hushaby

// Publishes two fields and the callable operations by name. The topic, the dependency status and
// the two messaging handlers are not registered.
ENGINE_COMPONENT(hushaby::VostrelAnalytics, "VostrelAnalytics", engine::Component) {
  using A = hushaby::VostrelAnalytics;
  t.Field("deviceId", &A::deviceId, "the device's id, given to the analytics service as the user id");
  t.Field("isFirebaseInitialized", &A::isFirebaseInitialized, "the start-up has completed; no event is sent before");
  t.Op("Splash_Screen_Event", &A::Splash_Screen_Event);
  t.Op("Main_Menu_Screen_Event", &A::Main_Menu_Screen_Event);
  t.Op("Character_Selection_Screen_Event", &A::Character_Selection_Screen_Event);
  t.Op("Gameplay_Screen_Event", &A::Gameplay_Screen_Event);
  t.Op("GameComplete_Screen_Event", &A::GameComplete_Screen_Event);
  t.Op("GameFailed_Screen_Event", &A::GameFailed_Screen_Event);
  t.Op("GamePaused_Screen_Event", &A::GamePaused_Screen_Event);
  t.Op("Shop_Screen_Event", &A::Shop_Screen_Event);
  t.Op("Setting_Screen_Event", &A::Setting_Screen_Event);
  t.Op("Exit_Screen_Event", &A::Exit_Screen_Event);
  t.Op("Garage_Screen_Event", &A::Garage_Screen_Event);
  t.Op("LevelSelection_Screen_Event", &A::LevelSelection_Screen_Event);
  t.Op("Mode_Screen_Event", &A::Mode_Screen_Event);
  t.Op("Weather_Screen_Event", &A::Weather_Screen_Event);
  t.Op("Enviorment_Screen_Event", &A::Enviorment_Screen_Event);
  t.Op("Difficulity_Screen_Event", &A::Difficulity_Screen_Event);
  t.Op("Loading_Screen_Event", &A::Loading_Screen_Event);
  t.Op("No_InternetChecker_PopUp_Event", &A::No_InternetChecker_PopUp_Event);
  t.Op("RateusPopUp_Event", &A::RateusPopUp_Event);
  t.Op("Carrer_Modes_Event", &A::Carrer_Modes_Event);
  t.Op("Cargo_Modes_Event", &A::Cargo_Modes_Event);
  t.Op("Modes_Start_Level_Event", &A::Modes_Start_Level_Event);
  t.Op("Level_Failed", &A::Level_Failed);
  t.Op("Modes_End_Level_Event", &A::Modes_End_Level_Event);
  t.Op("LevelNumber_Event", &A::LevelNumber_Event);
  t.Op("Score_Event", &A::Score_Event);
  t.Op("AnalyticsLogin", &A::AnalyticsLogin);
  t.Op("AnalyticsProgress", &A::AnalyticsProgress);
  t.Op("AnalyticsScore", &A::AnalyticsScore);
  t.Op("AnalyticsGroupJoin", &A::AnalyticsGroupJoin);
  t.Op("AnalyticsLevelUp", &A::AnalyticsLevelUp);
  // The only operation here that can lead to an open gate; the gated events above send nothing
  // until it has succeeded.
  t.Op("InIt", &A::InIt);
  t.Op("DebugLog", &A::DebugLog);
  t.Op("ResetAnalyticsData", &A::ResetAnalyticsData);
  t.Op("DisplayAnalyticsInstanceId", &A::DisplayAnalyticsInstanceId);
  t.Op("ToggleTokenOnInit", &A::ToggleTokenOnInit);
  t.Op("Toggle_Token_On_Init", &A::Toggle_Token_On_Init);
  t.Op("Subscribe", &A::Subscribe);
  t.Op("Unsubscribe", &A::Unsubscribe);
  t.Op("GetToken", &A::GetToken);
  t.Op("DeleteToken", &A::DeleteToken);
}
