// The analytics start-up: nothing without a network, the dependency check,
// the identity and messaging set-up that opens the event gate, request
// outcomes, and push messages.
#include <chrono>

#include "engine/device/Device.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;
using Scripted = services::LocalAnalytics::ScriptedRequest;
using Kind = services::LocalAnalytics::RequestKind;
using services::DependencyStatus;
using services::MessagingError;

// The start-up is not run here, so that a test can script answers or go offline first.
struct AnalyticsStartupTest : FacadeTest {
  void SetUp() override {
    StartEngine();
    LoadScene("Analytics");
  }
  // Three frames are enough for the check and the undelayed requests after it to be answered.
  // Answers must be scripted before this call.
  void InIt() {
    analytics->InIt();
    e->Frames(3);
  }
};

TEST_F(AnalyticsStartupTest, WithoutANetworkNoCheckIsMadeAndEventsStayDropped) {
  // Scripted before going offline as a probe: only a request that is really made uses it up. Had
  // the offline start-up asked, the online one below would get the normal answer and log no error.
  localAnalytics().Script(Kind::DependencyCheck, Scripted::Complete().With(DependencyStatus::UnavailableMissing));
  SetOnline(false);
  InIt();
  analytics->Gameplay_Screen_Event();
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
  EXPECT_FALSE(analytics->isFirebaseInitialized);
  EXPECT_EQ(EventNames(), Strings{});

  // The scripted answer is still waiting: the offline request never asked.
  SetOnline(true);
  InIt();
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            Strings{"Could not resolve all Firebase dependencies: UnavailableMissing"});
}

struct CheckCase {
  const char* name;
  Scripted check;
  std::string error;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
class FailedCheck : public AnalyticsStartupTest, public testing::WithParamInterface<CheckCase> {};

// The error list must match in full, so one failed check gives exactly one line. Both flags stay
// false and the event is dropped.
TEST_P(FailedCheck, IsAnErrorLineAndLeavesTheGateShut) {
  const CheckCase& c = GetParam();
  localAnalytics().Script(Kind::DependencyCheck, c.check);
  InIt();
  analytics->Gameplay_Screen_Event();
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), Strings{c.error});
  EXPECT_FALSE(analytics->isFirebaseInitialized);
  EXPECT_FALSE(facade->firebaseLoaded);
  EXPECT_EQ(EventNames(), Strings{});
}

// The three ways a check can go wrong: it completes with a bad status, it fails, or it is
// cancelled. The first is reported by the status name, the second with its error text in brackets.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedCheck,
    testing::Values(CheckCase{"Unavailable", Scripted::Complete().With(DependencyStatus::UnavailableUpdateRequired),
                              "Could not resolve all Firebase dependencies: UnavailableUpdateRequired"},
                    CheckCase{"RequestFailed", Scripted::Fail({{"play services missing"}}),
                              "Could not resolve all Firebase dependencies: the check failed (play services missing)"},
                    CheckCase{"RequestCancelled", Scripted::Cancel(),
                              "Could not resolve all Firebase dependencies: the check was cancelled"}),
    [](const testing::TestParamInfo<CheckCase>& i) { return i.param.name; });

TEST_F(AnalyticsStartupTest, ASuccessfulStartUpIdentifiesTheUserAndOpensTheGate) {
  InIt();
  // The complete list in order, so an added, missing or moved start-up line fails here.
  EXPECT_EQ(log.Texts(engine::LogLevel::Info),
            (Strings{"Enabling data collection.", "Set user properties.", "Firebase Messaging Initialized",
                     "Received a registration token", "SubscribeAsync completed", "RequestPermissionAsync completed"}));
  EXPECT_EQ(analytics->deviceId, engine::Device::deviceUniqueIdentifier());
  EXPECT_EQ(localAnalytics().userId(), analytics->deviceId);
  EXPECT_EQ(localAnalytics().userProperties(), (std::map<std::string, std::string>{{"sign_up_method", "Google"}}));
  EXPECT_EQ(localAnalytics().sessionTimeout(), std::chrono::minutes(30));
  EXPECT_EQ(localAnalytics().topics(), (std::set<std::string>{"TestTopic"}));
  EXPECT_TRUE(analytics->isFirebaseInitialized);
  EXPECT_TRUE(facade->firebaseLoaded);
  // The log may say that a token arrived but must not contain the token itself.
  EXPECT_FALSE(log.Contains(localAnalytics().token()));

  analytics->Gameplay_Screen_Event();
  EXPECT_EQ(EventNames(), Strings{"Gameplay_Screen"});
  // The row carries the device id, which shows that the user was identified before the event was
  // recorded.
  EXPECT_EQ(Query("SELECT user_id FROM events"), (Rows{{analytics->deviceId}}));
}

// The gate opens as the requests go out, not when they come back.
TEST_F(AnalyticsStartupTest, TheGateOpensWhateverBecomesOfTheSubscription) {
  // Two errors, one with a messaging code and one without, to cover both forms of the error line.
  // The delay of 5 seconds keeps the answer away while the gate is checked.
  localAnalytics().Script(Kind::SubscribeToTopic,
                          Scripted::Fail({{"topic refused", MessagingError::InvalidTopicName}, {"offline"}}).After(5));
  localAnalytics().Script(Kind::RequestPermission, Scripted::Cancel());
  InIt();
  EXPECT_TRUE(analytics->isFirebaseInitialized);
  EXPECT_FALSE(log.Contains("SubscribeAsync encounted an error."));
  // Just past the 5 second delay, so that the failure has been delivered.
  e->Advance(5.1);
  // The cancelled permission request has no delay and so comes first, although the subscription's
  // lines are named first in the filter. Only the error with a code gets the
  // `Error.InvalidTopicName: ` prefix.
  EXPECT_EQ(Lines({"SubscribeAsync encounted an error.", "Error.InvalidTopicName: topic refused", "offline",
                   "RequestPermissionAsync canceled."}),
            (Strings{"RequestPermissionAsync canceled.", "SubscribeAsync encounted an error.",
                     "Error.InvalidTopicName: topic refused", "offline"}));
}

// The two messages fill different parts, and a part that is not set must leave no line: the first
// has data but no sender, link or channel, and the second has those three but no `data:` heading.
TEST_F(AnalyticsStartupTest, APushMessageIsLoggedPartByPart) {
  InIt();
  // Drops the start-up's lines, as the list below must match the whole information log.
  log.Clear();
  services::Message quiet;
  quiet.notification = services::Notification{"The baby is awake", "Come back", std::nullopt};
  quiet.data = {{"level", "3"}, {"reason", "comeback"}};
  services::Message full;
  full.from = "/topics/TestTopic";
  full.link = "https://example.com/offer";
  full.notification = services::Notification{"Hush", "Now", services::AndroidNotification{"reminders"}};
  localAnalytics().Deliver(quiet);
  localAnalytics().Deliver(full);
  e->Frames(1);
  EXPECT_EQ(log.Texts(engine::LogLevel::Info),
            (Strings{"Received a new message", "title: The baby is awake", "body: Come back", "data:", "  level: 3",
                     "  reason: comeback",
                     // the second
                     "Received a new message", "title: Hush", "body: Now", "android channel_id: reminders",
                     "from: /topics/TestTopic", "link: https://example.com/offer"}));
}

// A start-up that succeeds twice does not log each message twice.
TEST_F(AnalyticsStartupTest, MessagingHandlersAreRegisteredOnce) {
  InIt();
  InIt();
  // Two of these lines prove that the second start-up ran through the messaging set-up, so the
  // single token line is not just the result of it being skipped.
  EXPECT_EQ(log.Count("Firebase Messaging Initialized"), 2u);
  EXPECT_EQ(log.Count("Received a registration token"), 1u);
  log.Clear();
  // An empty message logs only its heading, so a handler registered twice would show up as a
  // second line.
  localAnalytics().Deliver(services::Message{});
  e->Frames(1);
  EXPECT_EQ(log.Texts(engine::LogLevel::Info), Strings{"Received a new message"});
}

TEST_F(AnalyticsStartupTest, TheOperationsWithoutACallerLogTheirOutcome) {
  // Answers wait in order for each kind of request: the three id calls below get the value, the
  // failure and the cancellation in turn, while the DeleteToken answer is left for its own
  // request.
  localAnalytics().Script(Kind::GetAnalyticsInstanceId, Scripted::Complete().With(std::string("abc123")));
  localAnalytics().Script(Kind::GetAnalyticsInstanceId, Scripted::Fail({{"no id today"}}));
  localAnalytics().Script(Kind::GetAnalyticsInstanceId, Scripted::Cancel());
  localAnalytics().Script(Kind::DeleteToken, Scripted::Fail({{"no token", MessagingError::NoRegistrationToken}}));
  // The starting value is read rather than assumed. Two toggles must bring it back, and the
  // expected lines are built from it: starting from true they read False, then True.
  const bool onInit = localAnalytics().TokenRegistrationOnInitEnabled();
  analytics->DisplayAnalyticsInstanceId();
  analytics->DisplayAnalyticsInstanceId();
  analytics->DisplayAnalyticsInstanceId();
  analytics->ToggleTokenOnInit();
  analytics->Toggle_Token_On_Init();
  analytics->Subscribe();
  analytics->Unsubscribe();
  analytics->GetToken();
  analytics->DeleteToken();
  analytics->ResetAnalyticsData();
  e->Frames(2);
  EXPECT_EQ(localAnalytics().TokenRegistrationOnInitEnabled(), onInit);
  // The toggles and the reset log during the call, so `Reset analytics data.` precedes the request
  // outcomes although it was called last. The outcomes arrive in the frames after that, in the
  // order of the calls.
  EXPECT_EQ(log.Texts(engine::LogLevel::Info),
            (Strings{std::string("Set TokenRegistrationOnInitEnabled to ") + (onInit ? "False" : "True"),
                     std::string("Set TokenRegistrationOnInitEnabled to ") + (onInit ? "True" : "False"),
                     "Reset analytics data.", "App instance ID: abc123",
                     "Encounted an error fetching app instance ID no id today", "App instance ID fetch was canceled.",
                     "SubscribeAsync completed", "UnsubscribeAsync completed", "GetTokenAsync completed",
                     "DeleteTokenAsync encounted an error.", "Error.NoRegistrationToken: no token"}));
}

}  // namespace
