// The local analytics and messaging service: events in the services log with
// typed parameters, names the real service would refuse, scripted requests,
// tokens, topics and the messaging inbox.
#include <fstream>

#include "tests/services/ServicesFixture.h"

namespace {
using namespace services;
using servicestest::ReadRows;
using servicestest::ServicesFixture;
using testsupport::Probe;
using Scripted = LocalAnalytics::ScriptedRequest;
using Kind = LocalAnalytics::RequestKind;
using Strings = std::vector<std::string>;
using Rows = std::vector<Strings>;

struct AnalyticsFixture : ServicesFixture {
  std::filesystem::path db() const { return dir.path() / "services.db"; }
  // The column text is pasted straight into the query, which lets tests pass JSON expressions as
  // well as names. Rows come back in the order they were logged, as text, with an SQL null reading
  // as "NULL".
  Rows Events(const std::string& columns = "name") {
    return ReadRows(db(), "SELECT " + columns + " FROM events ORDER BY id");
  }
};

// Each parameter type lands as a typed value and reads back exactly.
struct ParameterCase {
  const char* name;
  Parameter parameter;
  const char* type;      // the type tag
  const char* jsonType;  // how SQLite sees the value
  const char* value;     // read back as text
};
void PrintTo(const ParameterCase& c, std::ostream* os) { *os << c.name; }
// The large integer is 2^53 + 1, which a double would round to 9007199254740992, so it shows that
// integers never pass through floating point. The widened 0.4f keeps its float error, and 2.0 must
// stay a real number and not turn into the integer 2.
const ParameterCase kParameters[] = {
    {"String", {"ad_platform", "AppLovin"}, "string", "text", "AppLovin"},
    {"Int32", {"score", std::int32_t{-42}}, "int32", "integer", "-42"},
    {"Int64BeyondDoublePrecision", {"level", std::int64_t{9007199254740993}}, "int64", "integer", "9007199254740993"},
    {"Double", {"value", 0.0025}, "double", "real", "0.0025"},
    {"WidenedFloat", {"percent", static_cast<double>(0.4f)}, "double", "real", "0.400000005960464"},
    {"WholeDouble", {"value", 2.0}, "double", "real", "2.0"},
};
class Parameters : public AnalyticsFixture, public testing::WithParamInterface<ParameterCase> {};

TEST_P(Parameters, LandInTheLogAsTypedValues) {
  const ParameterCase& c = GetParam();
  // The row is read right after this call with no frame in between, so LogEvent must have written
  // it by the time it returns.
  analytics().LogEvent("typed", {c.parameter});
  const Rows rows = Events(
      "name, json_extract(parameters, '$[0].name'), json_extract(parameters, '$[0].type'),"
      " json_type(parameters, '$[0].value'), json_extract(parameters, '$[0].value')");
  // An ASSERT, because rows[0] is read next.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (Strings{"typed", c.parameter.name, c.type, c.jsonType, c.value}));
}

INSTANTIATE_TEST_SUITE_P(Table, Parameters, testing::ValuesIn(kParameters),
                         [](const testing::TestParamInfo<ParameterCase>& i) { return i.param.name; });

TEST_F(AnalyticsFixture, ParametersKeepTheirOrderAndEventsTheirTimeAndUser) {
  // The id and the property are set once but must appear on both events, as each row stores the
  // user's state at the time of logging.
  analytics().SetUserId("device-1");
  analytics().SetUserProperty("sign_up_method", "Google");
  // Gives the real_time column something to show: two seconds have passed, and the query asks for
  // more than 1.9.
  Advance(2);
  analytics().LogEvent("ad_impression", {{"ad_platform", "AppLovin"}, {"ad_source", "Net"}, {"value", 0.0025},
                                         {"currency", "USD"}});
  analytics().LogEvent("Level1Start");
  // The subquery joins the parameter names in stored order; without parameters there is nothing to
  // join and it yields NULL, as for Level1Start. In the LIKE pattern each underscore matches any
  // one character, so only the shape of the time is checked: date, T, time with milliseconds, Z.
  const Rows rows = Events(
      "name, (SELECT group_concat(json_extract(value, '$.name'), ',') FROM json_each(parameters)), user_id,"
      " user_properties, real_time > 1.9, time LIKE '____-__-__T__:__:__.___Z'");
  EXPECT_EQ(rows, (Rows{{"ad_impression", "ad_platform,ad_source,value,currency", "device-1",
                         R"({"sign_up_method":"Google"})", "1", "1"},
                        {"Level1Start", "NULL", "device-1", R"({"sign_up_method":"Google"})", "1", "1"}}));
}

TEST_F(AnalyticsFixture, HostileNamesAndValuesAreStoredVerbatim) {
  // If names were pasted into the SQL, this one would end the statement and drop the table. It
  // must be stored as plain text.
  const std::string name = "x'); DROP TABLE events; --";
  const std::string value = R"(it's "quoted"; DELETE FROM events; \ 	)";
  engine::LogCapture log;
  analytics().LogEvent(name, {{value, value}});
  // A second event shows that the table still exists and accepts rows.
  analytics().LogEvent("after");
  const Rows rows = Events("name, json_extract(parameters, '$[0].name'), json_extract(parameters, '$[0].value')");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (Strings{name, value, value}));
  EXPECT_EQ(rows[1][0], "after");
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

// Names the real service would refuse: still logged, with a warning line.
struct NameCase {
  const char* name;
  std::string eventName;
  // Holds only the reason, which the test sets into the full warning text.
  const char* problem;  // nullptr: a good name
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
// 40 and 41 characters test both sides of the length limit. A name with two problems lists both,
// joined by "; ", while the empty name reports only the missing first letter.
const NameCase kNames[] = {
    {"FortyOneCharacters", std::string(41, 'a'), "it is longer than 40 characters"},
    {"FortyCharactersIsFine", std::string(40, 'a'), nullptr},
    {"LeadingDigit", "1Level_Start", "it does not start with a letter"},
    {"LeadingUnderscore", "_start", "it does not start with a letter"},
    {"Hyphen", "level-start", "it holds characters other than letters, digits and underscores"},
    {"Space", "level start", "it holds characters other than letters, digits and underscores"},
    {"Empty", "", "it does not start with a letter"},
    {"DigitAndHyphen", "9-lives", "it does not start with a letter; it holds characters other than letters, digits and underscores"},
    {"TheGamesOwnOddName", "GamePasued_Screen", nullptr},
};
class Names : public AnalyticsFixture, public testing::WithParamInterface<NameCase> {};

TEST_P(Names, AreLoggedAndWarnedOfWhenTheServiceWouldRefuseThem) {
  const NameCase& c = GetParam();
  engine::LogCapture log;
  analytics().LogEvent(c.eventName);
  // The row must be there for good and bad names alike; the warning never stops the logging.
  EXPECT_EQ(Events(), (Rows{{c.eventName}}));
  // Stays empty for a good name, so the comparison at the end also proves that no needless warning
  // is logged.
  Strings warnings;
  if (c.problem) {
    warnings.push_back("Analytics event '" + c.eventName + "' would be refused by the analytics service (" +
                       c.problem + "); it is logged anyway");
  }
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning), warnings);
}

INSTANTIATE_TEST_SUITE_P(Table, Names, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NameCase>& i) { return i.param.name; });

TEST_F(AnalyticsFixture, WithDataCollectionOffEventsAreDropped) {
  // Events logged while collection is off are discarded and not held back: turning it on again
  // brings only the later one.
  analytics().SetAnalyticsCollectionEnabled(false);
  analytics().LogEvent("dropped");
  analytics().SetAnalyticsCollectionEnabled(true);
  analytics().LogEvent("kept");
  EXPECT_EQ(Events(), (Rows{{"kept"}}));
}

TEST_F(AnalyticsFixture, ANonFiniteDoubleIsLoggedAsNullWithAWarning) {
  engine::LogCapture log;
  // JSON has no way to write NaN, so the value becomes null while the event itself is kept.
  analytics().LogEvent("odd", {{"value", std::numeric_limits<double>::quiet_NaN()}});
  // The lower-case "null" is json_type's name for a JSON null. A missing value would be an SQL
  // null and read as "NULL".
  EXPECT_EQ(Events("json_type(parameters, '$[0].value')"), (Rows{{"null"}}));
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(AnalyticsFixture, ResetForgetsTheUserAndMakesANewInstanceId) {
  std::string first, second;
  analytics().SetUserId("device-1");
  analytics().SetUserProperty("sign_up_method", "Google");
  analytics().GetAnalyticsInstanceId().ContinueOnMainThread(
      {*owner, [&](const RequestResult<std::string>& r) { first = r.value; }});
  // The first request has to finish before the reset, or both requests could end up reporting the
  // same new id.
  Advance(1);
  analytics().ResetAnalyticsData();
  analytics().GetAnalyticsInstanceId().ContinueOnMainThread(
      {*owner, [&](const RequestResult<std::string>& r) { second = r.value; }});
  Advance(1);
  analytics().LogEvent("after_reset");
  EXPECT_EQ(first.size(), 32u);
  EXPECT_NE(first, second);
  // After a reset both columns are SQL nulls; the properties do not turn into an empty JSON
  // object.
  EXPECT_EQ(Events("user_id, user_properties"), (Rows{{"NULL", "NULL"}}));
}

// Scripted request outcomes, as the game's completion logger sees them.
struct RequestCase {
  const char* name;
  Scripted outcome;
  RequestStatus status;
  Strings errors;  // "<code name>: <message>" or just the message
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
// The second case mixes an error without a messaging code and one with it, so that both forms of
// Describe's output are covered and their order is checked.
const RequestCase kRequests[] = {
    {"Completes", Scripted::Complete(), RequestStatus::Completed, {}},
    {"FailsWithInnerErrors",
     Scripted::Fail({{"The network is down"}, {"Token refused", MessagingError::NoRegistrationToken}}),
     RequestStatus::Failed,
     {"The network is down", "NoRegistrationToken: Token refused"}},
    {"FailsWithAnUnknownMessagingError", Scripted::Fail({{"?", MessagingError::Unknown}}), RequestStatus::Failed,
     {"Unknown: ?"}},
    {"IsCancelled", Scripted::Cancel(), RequestStatus::Cancelled, {}},
};
class Requests : public AnalyticsFixture, public testing::WithParamInterface<RequestCase> {};

// Puts the code's name before the message only where the error carries one, which is the form the
// expected lists use.
Strings Describe(const RequestOutcome& r) {
  Strings out;
  for (const RequestError& e : r.errors)
    out.push_back(e.messagingError ? std::string(MessagingErrorName(*e.messagingError)) + ": " + e.message : e.message);
  return out;
}

TEST_P(Requests, FinishAsScriptedForEveryKind) {
  const RequestCase& c = GetParam();
  using Start = std::function<void(LocalAnalytics&, Probe&, std::optional<RequestOutcome>&)>;
  // Makes a handler that stores the result in the caller's variable. It holds a reference to that
  // variable, which must therefore still exist when the request finishes.
  auto keep = [](std::optional<RequestOutcome>& into) {
    return [&into](const RequestOutcome& r) { into = r; };
  };
  // Pairs each kind with the call that starts it, because a script is chosen by kind while the
  // requests are separate methods. A new kind is tested only once it has an entry here.
  const std::pair<Kind, Start> kinds[] = {
      {Kind::DependencyCheck, [&](LocalAnalytics& a, Probe& o, auto& into) {
         a.CheckAndFixDependencies().ContinueOnMainThread({o, keep(into)});
       }},
      {Kind::SubscribeToTopic, [&](LocalAnalytics& a, Probe& o, auto& into) {
         a.SubscribeToTopic("TestTopic").ContinueOnMainThread({o, keep(into)});
       }},
      {Kind::UnsubscribeFromTopic, [&](LocalAnalytics& a, Probe& o, auto& into) {
         a.UnsubscribeFromTopic("TestTopic").ContinueOnMainThread({o, keep(into)});
       }},
      {Kind::RequestPermission, [&](LocalAnalytics& a, Probe& o, auto& into) {
         a.RequestPermission().ContinueOnMainThread({o, keep(into)});
       }},
      {Kind::GetToken, [&](LocalAnalytics& a, Probe& o, auto& into) {
         a.GetToken().ContinueOnMainThread({o, keep(into)});
       }},
      {Kind::DeleteToken, [&](LocalAnalytics& a, Probe& o, auto& into) {
         a.DeleteToken().ContinueOnMainThread({o, keep(into)});
       }},
      {Kind::GetAnalyticsInstanceId, [&](LocalAnalytics& a, Probe& o, auto& into) {
         a.GetAnalyticsInstanceId().ContinueOnMainThread({o, keep(into)});
       }},
  };
  for (const auto& [kind, start] : kinds) {
    // Adds the kind's number to any failure message, as all kinds run inside one test.
    SCOPED_TRACE(static_cast<int>(kind));
    std::optional<RequestOutcome> outcome;
    // After is called on an rvalue, so each round works on its own copy and leaves the shared case
    // untouched for the next kind.
    Scripted scripted = c.outcome;
    analytics().Script(kind, std::move(scripted).After(1.5));
    start(analytics(), *owner, outcome);
    // The scripted latency is 1.5 seconds: at 1.4 nothing may have come, and at 1.6 the result
    // must be there.
    Advance(1.4);
    EXPECT_FALSE(outcome) << "finished before its latency";
    Advance(0.2);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, c.status);
    EXPECT_EQ(Describe(*outcome), c.errors);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Requests, testing::ValuesIn(kRequests),
                         [](const testing::TestParamInfo<RequestCase>& i) { return i.param.name; });

TEST_F(AnalyticsFixture, ARequestScriptedToHangNeverFinishes) {
  analytics().Script(Kind::DependencyCheck, Scripted::Hang());
  // No handler is attached; the returned request is kept so that its status can be read after a
  // minute.
  auto request = analytics().CheckAndFixDependencies();
  Advance(60);
  EXPECT_EQ(request.status(), RequestStatus::Pending);
}

TEST_F(ServicesFixture, TheDependencyCheckAnswersTheConfiguredStatus) {
  Start({{"analytics", {{"dependencyStatus", "UnavailableOther"}}}});
  // Starts at a value other than the configured one, so the check fails if the handler never runs.
  DependencyStatus status = DependencyStatus::Available;
  analytics().CheckAndFixDependencies().ContinueOnMainThread(
      {*owner, [&](const RequestResult<DependencyStatus>& r) { status = r.value; }});
  Advance(1);
  EXPECT_EQ(status, DependencyStatus::UnavailableOther);
  EXPECT_STREQ(DependencyStatusName(status), "UnavailableOther");
  // A value given by script takes precedence over the status from the settings.
  analytics().Script(Kind::DependencyCheck, Scripted::Complete().With(DependencyStatus::Available));
  analytics().CheckAndFixDependencies().ContinueOnMainThread(
      {*owner, [&](const RequestResult<DependencyStatus>& r) { status = r.value; }});
  Advance(1);
  EXPECT_EQ(status, DependencyStatus::Available);
}

TEST_F(AnalyticsFixture, TopicsTheServiceWouldRefuseFailWithTheirCode) {
  std::optional<RequestOutcome> good, bad;
  analytics().SubscribeToTopic("TestTopic").ContinueOnMainThread({*owner, [&](const RequestOutcome& r) { good = r; }});
  analytics().SubscribeToTopic("no spaces/here").ContinueOnMainThread({*owner, [&](const RequestOutcome& r) { bad = r; }});
  Advance(1);
  // Both must have arrived, since the optionals are dereferenced below.
  ASSERT_TRUE(good && bad);
  EXPECT_TRUE(good->completed());
  EXPECT_EQ(Describe(*bad), Strings{"InvalidTopicName: Invalid topic name 'no spaces/here'"});
  // The refused topic must not be recorded, even though its request went through the same call.
  EXPECT_EQ(analytics().topics(), std::set<std::string>{"TestTopic"});
  analytics().UnsubscribeFromTopic("TestTopic");
  Advance(1);
  EXPECT_TRUE(analytics().topics().empty());
}

// Tokens.
TEST_F(AnalyticsFixture, WithRegistrationOnStartATokenHandlerGetsTheToken) {
  Strings tokens;
  // Subscribing is all this test does: the token is then registered unasked and reaches the
  // handler within the second.
  analytics().OnTokenReceived({*owner, [&](const std::string& t) { tokens.push_back(t); }});
  Advance(1);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0], analytics().token());
  EXPECT_EQ(tokens[0].size(), 64u);
  // A new token after deletion reaches every token handler.
  analytics().DeleteToken();
  // Lets the deletion finish first, so that the GetToken below has to make a new token and cannot
  // return the old one.
  Advance(1);
  std::string got;
  analytics().GetToken().ContinueOnMainThread({*owner, [&](const RequestResult<std::string>& r) { got = r.value; }});
  Advance(1);
  // One token from the start and one made by GetToken. The new one goes both to the standing
  // handler and to the request that asked for it.
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_NE(tokens[1], tokens[0]);
  EXPECT_EQ(got, tokens[1]);
}

TEST_F(AnalyticsFixture, WithoutRegistrationOnStartNoTokenComesUnasked) {
  EXPECT_TRUE(analytics().TokenRegistrationOnInitEnabled());
  // Switched off before any time passes, since registration would otherwise deliver a token during
  // the wait.
  analytics().SetTokenRegistrationOnInitEnabled(false);
  int tokens = 0;
  analytics().OnTokenReceived({*owner, [&](const std::string&) { ++tokens; }});
  Advance(5);
  EXPECT_EQ(tokens, 0);
  // Asking outright still works with the setting off, and the token reaches the handler although
  // the request's own result is ignored.
  analytics().GetToken();
  Advance(1);
  EXPECT_EQ(tokens, 1);
}

// The messaging inbox.
struct InboxFixture : AnalyticsFixture {
  std::vector<Message> received;
  std::filesystem::path inbox() const { return dir.path() / "inbox"; }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next frame looks at the folder. A file stream does not create directories, so the inbox must
  // already exist.
  void Drop(const std::string& file, const std::string& text) { std::ofstream(inbox() / file) << text; }
  // Left to each test and not done in SetUp, because messages wait until a handler exists and one
  // test depends on that.
  void Listen() {
    analytics().OnMessageReceived({*owner, [this](const Message& m) { received.push_back(m); }});
  }
};

TEST_F(InboxFixture, AMessageFileIsDeliveredOnceOnTheMainThreadAndRemoved) {
  Listen();
  Drop("1.json", R"({
    "from": "/topics/TestTopic",
    "link": "https://example.com/offer",
    "notification": {"title": "The baby", "body": "is awake", "android": {"channel_id": "reminders"}},
    "data": {"b": "2", "a": "1"}
  })");
  // Long enough for the inbox to be looked at once.
  Advance(1.1);
  ASSERT_EQ(received.size(), 1u);
  const Message& m = received[0];
  EXPECT_EQ(m.from, "/topics/TestTopic");
  EXPECT_EQ(m.link, "https://example.com/offer");
  ASSERT_TRUE(m.notification);
  EXPECT_EQ(m.notification->title, "The baby");
  EXPECT_EQ(m.notification->body, "is awake");
  ASSERT_TRUE(m.notification->android);
  EXPECT_EQ(m.notification->android->channelId, "reminders");
  // The file lists "b" before "a", but a map is sorted by key, so the order in the file plays no
  // part.
  EXPECT_EQ(m.data, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  EXPECT_FALSE(std::filesystem::exists(inbox() / "1.json"));
  // Several more looks at the folder must not deliver the message again.
  Advance(5);
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(InboxFixture, MessagesArriveInNameOrderAndOnlyFromJsonFiles) {
  Listen();
  // Written before a.json, so that arrival by name can be told apart from arrival by time of
  // writing.
  Drop("b.json", R"({"from": "second"})");
  Drop("a.json", R"({"from": "first", "data": {}})");
  // A writer can use such a name while the file is still incomplete. It must be neither read nor
  // removed, and the same goes for the hidden file after it.
  Drop("c.json.tmp", R"({"from": "half written"})");
  Drop(".d.json", R"({"from": "hidden"})");
  Advance(1.1);
  Strings from;
  for (const Message& m : received) from.push_back(m.from);
  EXPECT_EQ(from, (Strings{"first", "second"}));
  // A message without a "notification" object has none at all, as opposed to one with empty
  // fields.
  EXPECT_FALSE(received[1].notification);
  EXPECT_TRUE(std::filesystem::exists(inbox() / "c.json.tmp"));
}

struct BrokenCase {
  const char* name;
  const char* text;
  // Only a part of the logged line, as the test searches for it inside the full error.
  const char* reason;
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
// The first fails in the parser and the others are valid JSON of the wrong shape. A wrong type is
// reported with its full path, such as "data.level".
const BrokenCase kBroken[] = {
    {"NotJson", "{ nope", "parse error"},
    {"NotAnObject", "[1, 2]", "a message must be a JSON object"},
    {"TitleNotAString", R"({"notification": {"title": 5}})", "\"notification.title\" must be a string"},
    {"DataValueNotAString", R"({"data": {"level": 3}})", "\"data.level\" must be a string"},
};
class BrokenMessages : public InboxFixture, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenMessages, AreMovedAsideAndTheOthersStillArrive) {
  Listen();
  // The broken file sorts first, so the good message arrives only if the scan carries on after a
  // failure.
  Drop("1.json", GetParam().text);
  Drop("2.json", R"({"from": "fine"})");
  engine::LogCapture log;
  Advance(1.1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].from, "fine");
  EXPECT_FALSE(std::filesystem::exists(inbox() / "1.json"));
  // Renaming takes the file out of the *.json set, so it is reported once and not again at each
  // look, while its content stays for inspection.
  EXPECT_TRUE(std::filesystem::exists(inbox() / "1.json.broken"));
  const Strings errors = log.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  // The line is checked in pieces because the parser's own wording makes up part of it.
  EXPECT_NE(errors[0].find("Inbox message 1.json is broken ("), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("moved to 1.json.broken"), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenMessages, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenCase>& i) { return i.param.name; });

TEST_F(InboxFixture, MessagesWaitForAHandlerAndReachEveryHandlerOnce) {
  Drop("1.json", R"({"from": "early"})");
  // Enters by a direct call, not through the folder, and must wait for a handler just like the
  // file does.
  analytics().Deliver(Message{"direct", "", std::nullopt, {}});
  Advance(3);
  EXPECT_TRUE(std::filesystem::exists(inbox() / "1.json")) << "kept until someone listens";
  Listen();
  int second = 0;
  // Added before any frame runs after Listen, so both handlers are in place when the waiting
  // messages go out.
  analytics().OnMessageReceived({*owner, [&](const Message&) { ++second; }});
  Advance(1.1);
  Strings from;
  for (const Message& m : received) from.push_back(m.from);
  // The directly delivered message had been waiting inside the service, so it comes before the one
  // still to be read from the folder.
  EXPECT_EQ(from, (Strings{"direct", "early"}));
  // Two messages, each seen once by this handler: delivery to the first handler does not use a
  // message up.
  EXPECT_EQ(second, 2);
}

}  // namespace
