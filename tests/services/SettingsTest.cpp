// <dataDir>/services.json and the services log file: good values are used,
// bad ones are error lines with the defaults kept, and a broken log file is
// moved aside without losing the session's records.
#include <fstream>

#include "tests/services/ServicesFixture.h"

namespace {
using namespace services;
using servicestest::ReadRows;
using servicestest::ServicesFixture;
using Strings = std::vector<std::string>;

// The JSON given to Start stands for services.json, and every value in it is read back from the
// service that owns its section.
TEST_F(ServicesFixture, EveryServiceReadsItsSection) {
  Start({{"seed", 9},
         {"ads",
          {{"initializeDelay", 2},
           {"fillRate", 0.25},
           {"loadLatency", 0.1},
           {"revenue", 0.01},
           {"rewardedSeconds", 5},
           {"viewRefreshSeconds", 0},
           {"networkName", "Test Net"},
           {"rewardLabel", "coins"},
           {"rewardAmount", 3},
           {"countryCode", "DE"}}},
         {"analytics",
          {{"dependencyStatus", 3},
           {"requestLatency", 0.2},
           {"inboxPollSeconds", 4},
           {"collectionEnabled", false},
           {"tokenRegistrationOnInit", false}}},
         {"attribution", {{"resultDelay", 7}, {"resultCode", 2}, {"data", nullptr}}}});
  const auto& a = ads().settings();
  EXPECT_EQ(a.initializeDelay, 2);
  EXPECT_EQ(a.fillRate, 0.25);
  // The comparison is exact, so the setting must stay a double: 0.1 narrowed to a float would no
  // longer be equal, while 0.25 would survive either way.
  EXPECT_EQ(a.loadLatency, 0.1);
  EXPECT_EQ(a.revenue, 0.01);
  EXPECT_EQ(a.rewardedSeconds, 5);
  EXPECT_EQ(a.viewRefreshSeconds, 0);
  EXPECT_EQ(a.networkName, "Test Net");
  EXPECT_EQ(a.rewardLabel, "coins");
  EXPECT_EQ(a.rewardAmount, 3);
  EXPECT_EQ(a.countryCode, "DE");
  const auto& n = analytics().settings();
  // The status was given as the number 3 and must come back as this enumerator; the UnknownStatus
  // row below covers a name that is refused.
  EXPECT_EQ(n.dependencyStatus, DependencyStatus::UnavailableMissing);
  EXPECT_EQ(n.requestLatency, 0.2);
  EXPECT_EQ(n.inboxPollSeconds, 4);
  EXPECT_FALSE(analytics().collectionEnabled());
  EXPECT_FALSE(analytics().TokenRegistrationOnInitEnabled());
  EXPECT_EQ(attribution().settings().resultDelay, 7);
  EXPECT_EQ(attribution().settings().resultCode, 2);
  EXPECT_TRUE(attribution().settings().data.is_null());
}

// One row of the table: the settings to start with, and the full text of the line expected at each
// level.
struct BadCase {
  const char* name;
  nlohmann::json settings;
  const char* error;    // nullptr: none
  const char* warning;  // nullptr: none
};
// GoogleTest finds this by argument-dependent lookup, so a failure shows the row's name instead of
// a dump of its contents.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
// Values that are known but unusable give an error, while keys nobody reads give only a warning.
// Keys are case-sensitive: "fillrate" is unknown although "fillRate" exists.
const BadCase kBad[] = {
    {"WrongType", {{"ads", {{"fillRate", "high"}}}}, "Service settings: \"ads.fillRate\" must be a number; its default is used",
     nullptr},
    {"OutOfRange", {{"ads", {{"fillRate", 1.5}}}},
     "Service settings: \"ads.fillRate\" must be from 0 to 1; its default is used", nullptr},
    {"UnknownStatus", {{"analytics", {{"dependencyStatus", "Fine"}}}},
     "Service settings: \"analytics.dependencyStatus\" must be a status name (\"Available\", \"UnavailableOther\", "
     "...) or 0 to 7; its default is used",
     nullptr},
    {"SectionNotAnObject", {{"ads", 3}}, "Service settings: \"ads\" must be an object; its defaults are used", nullptr},
    {"BadSeed", {{"seed", -1}}, "Service settings: \"seed\" must be a whole number from 0 to 4294967295; it is ignored",
     nullptr},
    {"MisspeltKey", {{"ads", {{"fillrate", 0.5}}}}, nullptr, "Service settings: unknown key \"ads.fillrate\" is ignored"},
    {"UnknownSection", {{"adverts", {}}}, nullptr, "Service settings: unknown key \"adverts\" is ignored"},
};
class BadSettings : public ServicesFixture, public testing::WithParamInterface<BadCase> {};

TEST_P(BadSettings, AreLoggedAndTheDefaultsKept) {
  // The capture has to exist before Start, because the lines under test are written during
  // start-up.
  engine::LogCapture log;
  Start(GetParam().settings);
  const Strings none;
  // Whole lists are compared, so a second line, or one at the wrong level, fails the row as surely
  // as a missing one.
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), GetParam().error ? Strings{GetParam().error} : none);
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning), GetParam().warning ? Strings{GetParam().warning} : none);
  // Taken from a fresh Settings, so the test still holds when the default changes. Both checks run
  // for every row, including those whose mistake lies elsewhere.
  EXPECT_EQ(ads().settings().fillRate, LocalAdMediation::Settings{}.fillRate);
  EXPECT_EQ(analytics().settings().dependencyStatus, DependencyStatus::Available);
}

// The lambda makes the row's name the end of the test's name, as in
// Table/BadSettings.AreLoggedAndTheDefaultsKept/WrongType. Names must therefore be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(Table, BadSettings, testing::ValuesIn(kBad),
                         [](const testing::TestParamInfo<BadCase>& i) { return i.param.name; });

TEST_F(ServicesFixture, ABrokenSettingsFileIsAnErrorLineAndEveryDefault) {
  e.reset();
  // The text stops before its two closing braces. The stream is a temporary, so the file is closed
  // by the end of this statement, before Start.
  std::ofstream(dir.path() / "services.json") << "{ \"ads\": { \"fillRate\": 0.1 ";
  engine::LogCapture log;
  Start();
  const Strings errors = log.Texts(engine::LogLevel::Error);
  // An ASSERT, since the next line indexes the list.
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 matches only at the start, so the reason after the bracket may vary.
  EXPECT_EQ(errors[0].rfind("The service settings could not be read (", 0), 0u) << errors[0];
  // The 0.1 stands before the break in the text, but nothing from a file that fails to parse may
  // be applied.
  EXPECT_EQ(ads().settings().fillRate, LocalAdMediation::Settings{}.fillRate);
}

TEST_F(ServicesFixture, CommentsAreAllowedInTheSettingsFile) {
  e.reset();
  // The newline ends the comment; without it the rest of the object would be part of the comment.
  // JSON itself has no comments, and nlohmann's parser rejects them unless told to skip them.
  std::ofstream(dir.path() / "services.json") << "{ // for QA\n \"ads\": { \"fillRate\": 0.1 } }";
  Start();
  EXPECT_EQ(ads().settings().fillRate, 0.1);
}

TEST_F(ServicesFixture, ABrokenLogFileIsMovedAsideAndANewOneKept) {
  e.reset();
  std::ofstream(dir.path() / "services.db") << "this is not a database, but it is long enough to look like one";
  engine::LogCapture log;
  Start();
  // Logged after the broken file was found, so it must land in the new file under the old name.
  analytics().LogEvent("after");
  const Strings errors = log.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("could not be read; moved to"), std::string::npos) << errors[0];
  EXPECT_EQ(ReadRows(dir.path() / "services.db", "SELECT name FROM events"), std::vector<Strings>{{"after"}});
  // The end of the new name varies, so files are counted by prefix. Exactly one means the broken
  // file was kept, not deleted.
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    aside += entry.path().filename().string().starts_with("services.db.broken-") ? 1 : 0;
  EXPECT_EQ(aside, 1);
}

// A plain TEST without the fixture, because the engine must start with default options and so no
// data folder.
TEST(ServicesWithoutADataFolder, KeepTheirLogInMemory) {
  engine::Engine e(engine::EngineOptions{});
  auto& s = Services::Get();
  s.localAnalytics().LogEvent("in_memory", {{"n", std::int64_t{1}}});
  EXPECT_TRUE(s.database().file().empty());
  EXPECT_TRUE(s.localAnalytics().inbox().folder().empty());
  const auto rows = s.database().Query("SELECT name FROM events");
  ASSERT_EQ(rows.size(), 1u);
  // std::get throws if the column holds another type, so this checks the type as well as the text.
  EXPECT_EQ(std::get<std::string>(rows[0][0]), "in_memory");
}

}  // namespace
