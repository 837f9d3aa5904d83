// Revenue: each paid impression becomes one "ad_impression" event and one
// attribution record with the format's ad type, before the analytics gate
// opens too; and the attribution result's log lines.
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;
using services::AdFormat;
using Load = services::LocalAdMediation::LoadOutcome;

// SetUp stops short of StartUp, so each test can first script the ad, analytics or attribution
// service and then call StartUp itself.
struct RevenueTest : FacadeTest {
  void SetUp() override {
    StartEngine();
    LoadScene("Facade");
  }
  // One row per stored event, thirteen columns wide. Parameters 0 to 3 give a name and a value
  // each, parameter 4 adds its type between the two, and parameter 5 ends the row; so column 3 is
  // the second parameter's value, column 5 the third's and column 10 the fifth's.
  Rows Impressions() {
    return Query(
        "SELECT json_extract(parameters, '$[0].name'), json_extract(parameters, '$[0].value'),"
        " json_extract(parameters, '$[1].name'), json_extract(parameters, '$[1].value'),"
        " json_extract(parameters, '$[2].name'), json_extract(parameters, '$[2].value'),"
        " json_extract(parameters, '$[3].name'), json_extract(parameters, '$[3].value'),"
        " json_extract(parameters, '$[4].name'), json_extract(parameters, '$[4].type'),"
        " json_extract(parameters, '$[4].value'),"
        " json_extract(parameters, '$[5].name'), json_extract(parameters, '$[5].value')"
        " FROM events WHERE name = 'ad_impression' ORDER BY id");
  }
  Rows Records() {
    return Query(
        "SELECT ad_platform, mediation_platform, ad_appid, ad_id, ad_type, ad_ecpm, currency_type, is_rendered,"
        " customProperties, checkId FROM ad_impressions ORDER BY id");
  }
};

// A null show marks the rewarded format, whose show call takes an action and so doesn't fit this
// pointer type. The label is expected in the analytics event, adType in the attribution record.
struct FormatCase {
  const char* name;
  void (hushaby::AdManager::*show)();
  const char* unit;
  const char* label;
  const char* adType;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of its raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
// The two banner rows share a label and an ad type, so only the unit tells them apart in the
// expected rows.
const FormatCase kFormats[] = {
    {"Interstitial", &hushaby::AdManager::Applovin_Show_Intertial_Ad, "inter-1", "INTER", "3"},
    {"AppOpen", &hushaby::AdManager::Applovin_Show_AppOpen_Ad, "open-1", "APPOPEN", "2"},
    {"MainMenuBanner", &hushaby::AdManager::Applovin_Show_MainMenu_Banner_Ad, "menu-banner", "BANNER", "5"},
    {"GamePlayBanner", &hushaby::AdManager::Applovin_Show_GamePlay_Banner_Ad, "play-banner", "BANNER", "5"},
    {"Mrec", &hushaby::AdManager::Applovin_Show_MREC_Ad, "mrec-1", "MREC", "10"},
    {"Rewarded", nullptr, "reward-1", "REWARDED", "1"},
};
class EachFormat : public RevenueTest, public testing::WithParamInterface<FormatCase> {};

// 0.0025 dollars: "value" 0.0025 to analytics, an eCPM of 2.5 to attribution.
TEST_P(EachFormat, ReportsOnePaidImpressionOnceToEach) {
  const FormatCase& c = GetParam();
  StartUp();
  // Drops what StartUp logged, so the count of exactly one below covers this showing alone.
  log.Clear();
  if (c.show) {
    (facade->*c.show)();
  } else {
    facade->Applovin_Show_Rewarded_Ad([] {});
  }
  e->Frames(2);
  // The whole result is compared, so a second impression fails the test just as a missing one
  // does.
  EXPECT_EQ(Impressions(), (Rows{{"ad_platform", "AppLovin", "ad_source", "Hushaby Local", "ad_unit_name", c.unit,
                                  "ad_format", c.label, "value", "double", "0.0025", "currency", "USD"}}));
  EXPECT_EQ(Records(), (Rows{{"Hushaby Local", "MAX", "NULL", std::string("local/") + c.unit, c.adType, "2.5", "USD",
                              "1", "NULL", "NULL"}}));
  EXPECT_EQ(log.Count("Intertial is working fine here and Firebase event"), 1u);
}

// The generated names become part of the test names, so each must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, EachFormat, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& i) { return i.param.name; });

// The ad information record names the unit and the network; the event's own
// unit argument is not used.
TEST_F(RevenueTest, TheImpressionComesFromTheAdInformationRecord) {
  localAds().ScriptLoad(AdFormat::Interstitial,
                        Load::Fill().With({"record-unit", "INTER", "Night Network", "night/42", 0.01}));
  StartUp();
  facade->Applovin_Show_Intertial_Ad();
  e->Frames(2);
  const Rows impressions = Impressions();
  // Fatal on purpose: the checks below index row 0, which must exist.
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(impressions[0][3], "Night Network");
  EXPECT_EQ(impressions[0][5], "record-unit");
  EXPECT_EQ(impressions[0][10], "0.01");
  // The revenue of 0.01 is recorded per thousand impressions: 0.01 * 1000 = 10.
  EXPECT_EQ(Query("SELECT ad_platform, ad_id, ad_ecpm FROM ad_impressions"),
            (Rows{{"Night Network", "night/42", "10"}}));
}

TEST_F(RevenueTest, ImpressionsAreReportedWhileTheAnalyticsGateIsShut) {
  localAnalytics().settings().dependencyStatus = services::DependencyStatus::UnavailableMissing;
  StartUp();
  // Guards the premise: with the gate open, the check below would prove nothing about a shut one.
  ASSERT_FALSE(analytics->isFirebaseInitialized);
  facade->Applovin_Show_MREC_Ad();
  e->Frames(2);
  // Compares the full list of event names, so any other event getting through would fail too.
  EXPECT_EQ(EventNames(), (Strings{"ad_impression"}));
}

struct AttributionCase {
  const char* name;
  int code;
  nlohmann::json data;
  Strings lines;
};
void PrintTo(const AttributionCase& c, std::ostream* os) { *os << c.name; }
// Both banners come to 146 characters, the length checked below: 65 + 18 + 63 here and 65 + 16 +
// 65 for the failure.
const std::string kSuccess = std::string(65, '.') + "Attribution Sucess" + std::string(63, '.');
const std::string kFail = std::string(65, '.') + "Attribution Fail" + std::string(65, '.');
// Null data leaves nothing after "attribution : ", while a map logs only its type text and not its
// entries. Code 0 selects the success banner, code 3 the failure one.
const AttributionCase kResults[] = {
    {"AttributedWithoutData",
     0,
     nullptr,
     {"[Attribution] errorCode : 0", "[Attribution] attribution : ", kSuccess}},
    {"FailedWithData",
     3,
     {{"channel_name", "Organic"}},
     {"[Attribution] errorCode : 3", "[Attribution] attribution : map<string, object>", kFail}},
};
class AttributionResult : public RevenueTest, public testing::WithParamInterface<AttributionCase> {};

TEST_P(AttributionResult, IsLoggedInThreeLines) {
  const AttributionCase& c = GetParam();
  // Scripted before StartUp, since the result's lines are read from the log straight after it.
  localAttribution().ScriptResult(services::LocalAttribution::Result::Of(c.code, c.data));
  StartUp();
  Strings lines;
  // Keeps the lines that begin with either prefix, in logged order, so the comparison checks their
  // sequence and ignores the rest of the startup output.
  for (const std::string& line : log.Texts(engine::LogLevel::Info))
    if (line.rfind("[Attribution]", 0) == 0 || line.rfind(".....", 0) == 0) lines.push_back(line);
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(lines.back().size(), 146u);
}

INSTANTIATE_TEST_SUITE_P(Table, AttributionResult, testing::ValuesIn(kResults),
                         [](const testing::TestParamInfo<AttributionCase>& i) { return i.param.name; });

}  // namespace
