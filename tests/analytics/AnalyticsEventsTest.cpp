// The events the game logs: exact names, the gate that drops them until the
// start-up has completed, level names counted from 1, parameter types, and
// the screens that report themselves when shown.
#include "analytics/ToolKit_Firebase_Events.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;
using A = hushaby::VostrelAnalytics;

// The gate is left shut, so each test decides whether and when to open it.
struct EventsTest : FacadeTest {
  void SetUp() override {
    StartEngine();
    LoadScene("Analytics");
  }
  // The start-up needs frames to finish, and it writes information lines of its own. Clearing the
  // log afterwards lets a test compare the whole log with what its events wrote.
  void OpenGate() {
    analytics->InIt();
    e->Frames(2);
    ASSERT_TRUE(analytics->isFirebaseInitialized);
    log.Clear();
  }
  // json_each turns the stored parameter array into one row per parameter, giving name, type and
  // value as text; an event with three parameters yields three rows in array order. Events that
  // share the name follow one another by id. The name is spliced into the SQL, so it must not
  // contain a quote.
  Rows Parameters(const std::string& event) {
    return Query(
        "SELECT json_extract(p.value, '$.name'), json_extract(p.value, '$.type'), json_extract(p.value, '$.value')"
        " FROM events, json_each(events.parameters) AS p WHERE events.name = '" +
        event + "' ORDER BY events.id, p.key");
  }
};

struct NamedEvent {
  void (A::*operation)();
  const char* name;
};
// The names are compared letter for letter, including spellings such as `Caharcter` and
// `GamePasued`. Several do not follow from the operation's name, so the table spells out each one.
const NamedEvent kNamedEvents[] = {
    {&A::Splash_Screen_Event, "Splash_Screen"},
    {&A::Main_Menu_Screen_Event, "Main_Menu_Screen"},
    {&A::Character_Selection_Screen_Event, "Caharcter_Selection_Screen"},
    {&A::Gameplay_Screen_Event, "Gameplay_Screen"},
    {&A::GameComplete_Screen_Event, "GameComplete_Screen"},
    {&A::GameFailed_Screen_Event, "GameFailed_Screen"},
    {&A::GamePaused_Screen_Event, "GamePasued_Screen"},
    {&A::Shop_Screen_Event, "Shop_Screen"},
    {&A::Setting_Screen_Event, "Setting_Screen"},
    {&A::Exit_Screen_Event, "Exit_Screen"},
    {&A::Garage_Screen_Event, "Garage_Screen"},
    {&A::LevelSelection_Screen_Event, "LevelSelection_Screen"},
    {&A::Mode_Screen_Event, "Mode_Screen"},
    {&A::Weather_Screen_Event, "Weather_Screen"},
    {&A::Enviorment_Screen_Event, "Enviorment_Screen"},
    {&A::Difficulity_Screen_Event, "Difficulity_Screen"},
    {&A::Loading_Screen_Event, "Loading_Screen"},
    {&A::No_InternetChecker_PopUp_Event, "No_InternetChecker_PopUp_With_User_Event"},
    {&A::RateusPopUp_Event, "Rateus_PopUp_With_User_Event"},
    {&A::Carrer_Modes_Event, "Carrer_Mode"},
    {&A::Cargo_Modes_Event, "Cargo_Mode"},
};

// Every operation is called twice, first with the gate shut and then, for the table's events, with
// it open.
TEST_F(EventsTest, ScreenPopupAndModeEventsCarryTheirExactNamesOnceTheGateIsOpen) {
  for (const NamedEvent& event : kNamedEvents) (analytics->*event.operation)();
  analytics->Modes_Start_Level_Event(0);
  analytics->Level_Failed(0);
  analytics->Modes_End_Level_Event(0);
  analytics->LevelNumber_Event(3);
  analytics->Score_Event(3);
  EXPECT_EQ(EventNames(), Strings{});
  // A shut gate also holds back the information line that a level start or failure writes, not
  // only the event.
  EXPECT_FALSE(log.Contains("Level1Start"));
  EXPECT_FALSE(log.Contains("Level1Failed"));

  OpenGate();
  // The list holds only the second round. An event that was queued while the gate was shut and
  // sent on opening would make the recorded names longer and fail the comparison.
  Strings expected;
  for (const NamedEvent& event : kNamedEvents) {
    (analytics->*event.operation)();
    expected.push_back(event.name);
  }
  EXPECT_EQ(EventNames(), expected);
  EXPECT_EQ(Query("SELECT count(*) FROM events WHERE parameters != '[]'"), (Rows{{"0"}}));
}

// `index` counts from 0 and `event` holds the name counted from 1.
struct LevelCase {
  const char* name;
  void (A::*operation)(int);
  int index;
  const char* event;
  bool logged;  // also written to the information log
};
// GoogleTest finds this by argument type and prints the case's name in failure messages instead of
// its raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
// Index 0 gives Level1, 3 gives Level4, and 9 gives Level10, which also covers a number of two
// digits. Level ends are recorded as events but write no information line.
const LevelCase kLevels[] = {
    {"FirstStart", &A::Modes_Start_Level_Event, 0, "Level1Start", true},
    {"FirstFailed", &A::Level_Failed, 0, "Level1Failed", true},
    {"FirstEnd", &A::Modes_End_Level_Event, 0, "Level1End", false},
    {"TenthStart", &A::Modes_Start_Level_Event, 9, "Level10Start", true},
    {"FourthEnd", &A::Modes_End_Level_Event, 3, "Level4End", false},
};
class LevelEvents : public EventsTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(LevelEvents, CountLevelsFromOne) {
  const LevelCase& c = GetParam();
  OpenGate();
  (analytics->*c.operation)(c.index);
  EXPECT_EQ(EventNames(), Strings{c.event});
  // The whole information log is compared, so a case with `logged` false fails on any line at all.
  EXPECT_EQ(log.Texts(engine::LogLevel::Info), c.logged ? Strings{c.event} : Strings{});
}

INSTANTIATE_TEST_SUITE_P(Table, LevelEvents, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<LevelCase>& i) { return i.param.name; });

TEST_F(EventsTest, ParameterEventsCarryTypedValues) {
  OpenGate();
  analytics->LevelNumber_Event(7);
  analytics->Score_Event(120);
  // The level is passed on as given: 7 stays 7, without the step from 0 to 1 that the level names
  // make. Level and score differ in integer width.
  EXPECT_EQ(Parameters("level_up"), (Rows{{"level", "int64", "7"}}));
  EXPECT_EQ(Parameters("post_score"), (Rows{{"score", "int32", "120"}}));
}

// The examples skip the gate and log a line first.
TEST_F(EventsTest, TheExampleEventsAreNotGated) {
  analytics->AnalyticsLogin();
  analytics->AnalyticsProgress();
  analytics->AnalyticsScore();
  analytics->AnalyticsGroupJoin();
  analytics->AnalyticsLevelUp();
  EXPECT_EQ(EventNames(), (Strings{"login", "progress", "post_score", "join_group", "level_up"}));
  EXPECT_EQ(log.Texts(engine::LogLevel::Info),
            (Strings{"Logging a login event.", "Logging a progress event.", "Logging a post-score event.",
                     "Logging a group join event.", "Logging a level up event."}));
  // The event's value began as a float, and 0.4f widened to double is 0.4000000059604645, not 0.4.
  // The expected text is made from the same widened value.
  EXPECT_EQ(Parameters("progress"), (Rows{{"percent", "double", fmt::format("{}", static_cast<double>(0.4f))}}));
  EXPECT_EQ(Parameters("post_score"), (Rows{{"score", "int32", "42"}}));
  EXPECT_EQ(Parameters("join_group"), (Rows{{"group_id", "string", "spoon_welders"}}));
  EXPECT_EQ(Parameters("level_up"), (Rows{{"level", "int64", "5"},
                                          {"character", "string", "mrspoon"},
                                          {"hit_accuracy", "double", fmt::format("{}", static_cast<double>(3.14f))}}));
}

// Screens reporting themselves.
struct ScreensTest : EventsTest {
  // The base set-up comes first because it starts the engine and loads the scene with `analytics`,
  // which must survive this second load. LoadNow returns an error text, so empty means success.
  void SetUp() override {
    EventsTest::SetUp();
    ASSERT_EQ(e->scenes().LoadNow("Screens"), "");
  }
  // Find's result is used unchecked, so `screen` must name an object in the scene, `Unknown`
  // included. The frame gives the shown screen time to report.
  void Show(const char* screen, bool on) {
    e->scenes().active().Find(screen)->SetActive(on);
    e->Frames(1);
  }
};

TEST_F(ScreensTest, AScreenReportsEachTimeItIsShown) {
  OpenGate();
  Show("Pause", true);
  Show("Pause", false);
  Show("Pause", true);
  Show("GameOver", true);
  Show("Menu", true);
  Show("Unknown", true);  // no such screen: nothing
  // Hiding Pause adds nothing and showing it again reports again, so six calls give four events.
  EXPECT_EQ(EventNames(), (Strings{"GamePasued_Screen", "GamePasued_Screen", "GameFailed_Screen", "Main_Menu_Screen"}));
}

TEST_F(ScreensTest, BeforeTheStartUpNothingReachesTheService) {
  Show("Pause", true);
  EXPECT_EQ(EventNames(), Strings{});
}

// Plain TEST, without the fixture, so that no AdManager exists and the screen has nobody to report
// to.
TEST(ScreensWithoutFacade, ReportNothing) {
  auto e = testsupport::MakeEngine("fixtures");
  ASSERT_EQ(e->scenes().LoadNow("Screens"), "");
  engine::LogCapture log;
  e->scenes().active().Find("Pause")->SetActive(true);
  e->Frames(1);
  EXPECT_FALSE(hushaby::AdManager::Instance);
  // The count comes back as the integer alternative of Value, and variants are equal only when
  // they hold the same alternative, hence the explicit int64.
  EXPECT_EQ(services::Services::Get().database().Query("SELECT count(*) FROM events")[0][0],
            services::Database::Value(std::int64_t{0}));
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

}  // namespace
