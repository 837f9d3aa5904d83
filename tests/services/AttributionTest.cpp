// The local attribution service: start-up records, the attribution result
// after start-up, and ad impression records beside the analytics events.
#include "tests/services/ServicesFixture.h"

namespace {
using namespace services;
using servicestest::ReadRows;
using servicestest::ServicesFixture;
using Strings = std::vector<std::string>;
using Rows = std::vector<Strings>;

// Sixteen characters, all of them 0-9 or a-f. The refused keys further down are this one with its
// length, case or last character changed.
constexpr const char* kAppKey = "b9e2d0a73123f84d";

// Start-up codes and attribution results land in separate lists, so a test can check that each
// callback came the right number of times and with what.
struct AttributionFixture : ServicesFixture {
  std::filesystem::path db() const { return dir.path() / "services.db"; }
  std::vector<std::pair<int, nlohmann::json>> results;
  std::vector<int> starts;

  // Both handlers are bound to the fixture's owner component and write into this fixture, so a
  // test only has to pass the config on and let frames run.
  AttributionConfig Config() {
    AttributionConfig c;
    c.logEnabled = true;
    c.isGDPRArea = true;
    c.attributionCallback =
        AttributionCallback(*owner, [this](int code, const nlohmann::json& data) { results.emplace_back(code, data); });
    c.initCompletedCallback = InitCompletedCallback(*owner, [this](int code) { starts.push_back(code); });
    return c;
  }
};

TEST_F(AttributionFixture, StartUpIsRecordedAndAnsweredAfterItsDelay) {
  attribution().settings().resultDelay = 3;
  attribution().PreInitialize(kAppKey);
  RemoteConfig remote;
  remote.enable = true;
  attribution().Initialize(kAppKey, Config(), remote);
  // The start-up callback does not wait for resultDelay: one frame is enough for code 0, while the
  // attribution result is still almost three seconds away.
  Frames(1);
  EXPECT_EQ(starts, std::vector<int>{0});
  // With the frame above this makes about 2.92 s, just short of the 3 s delay; the next 0.2 s
  // brings it to about 3.12 s.
  Advance(2.9);
  EXPECT_TRUE(results.empty());
  Advance(0.2);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, 0);
  EXPECT_EQ(results[0].second, attribution().settings().data);
  EXPECT_TRUE(attribution().initialized());
  // The two spellings of null differ: "NULL" is ReadRows' text for an SQL NULL, where there is no
  // value to extract, while "null" is json_type's answer for a key that is present and holds a
  // JSON null. The callback itself is recorded only as 1.
  const Rows rows = ReadRows(db(),
                             "SELECT step, app_key, json_extract(config, '$.isGDPRArea'),"
                             " json_extract(config, '$.attributionCallback'), json_type(config, '$.caid'),"
                             " json_extract(remote_config, '$.enable'), json_type(remote_config, '$.customIDProperties')"
                             " FROM attribution_starts ORDER BY id");
  EXPECT_EQ(rows, (Rows{{"pre-initialise", kAppKey, "NULL", "NULL", "NULL", "NULL", "NULL"},
                        {"initialise", kAppKey, "1", "1", "null", "1", "null"}}));
}

TEST_F(AttributionFixture, AScriptedResultAndAnAbsentMapAreHandedOn) {
  // The script carries a code and a delay but no data, so the handler must get a JSON null and not
  // the data from settings() that an unscripted start-up hands on.
  attribution().ScriptResult(LocalAttribution::Result::Of(0).After(0.5));
  attribution().Initialize(kAppKey, Config(), {});
  Advance(0.5);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, 0);
  EXPECT_TRUE(results[0].second.is_null());
}

struct KeyCase {
  const char* name;
  const char* key;
  const char* problem;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
// The last two keys have the right length, so only the character check can refuse them; UpperCase
// differs from the good key in nothing but its case.
const KeyCase kKeys[] = {
    {"Empty", "", "it is not 16 characters long"},
    {"TooLong", "b9e2d0a73123f84d0", "it is not 16 characters long"},
    {"UpperCase", "B9E2A06F1C8D7E3B", "it holds characters other than 0-9 and a-f"},
    {"NotHex", "b9e2a06f1c8d7e3g", "it holds characters other than 0-9 and a-f"},
};
class RefusedKeys : public AttributionFixture, public testing::WithParamInterface<KeyCase> {};

TEST_P(RefusedKeys, AreErrorLinesAndNeverReportedAsAttributed) {
  engine::LogCapture log;
  attribution().Initialize(GetParam().key, Config(), {});
  Advance(3);
  // Comparing the whole list also proves that the refusal is logged as an error once only.
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            Strings{std::string("Attribution: the app key '") + GetParam().key + "' is refused (" +
                    GetParam().problem + "); nothing is attributed"});
  // A refusal reaches both callbacks with the same code, so a caller waiting on either one is not
  // left hanging.
  EXPECT_EQ(starts, std::vector<int>{kAttributionKeyRefused});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, kAttributionKeyRefused);
  EXPECT_TRUE(results[0].second.is_null());
  EXPECT_FALSE(attribution().initialized());
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedKeys, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& i) { return i.param.name; });

TEST_F(AttributionFixture, ASecondStartUpIsIgnored) {
  attribution().PreInitialize(kAppKey);
  attribution().Initialize(kAppKey, Config(), {});
  // Capturing starts after the first start-up, so the line found below can only come from the
  // second one.
  engine::LogCapture log;
  attribution().Initialize(kAppKey, Config(), {});
  Advance(3);
  EXPECT_EQ(results.size(), 1u);
  EXPECT_TRUE(log.Contains("Attribution: already started; this start-up is ignored"));
  // One row from PreInitialize and one from the first Initialize; the ignored call leaves no
  // record.
  EXPECT_EQ(ReadRows(db(), "SELECT count(*) FROM attribution_starts"), (Rows{{"2"}}));
}

TEST_F(AttributionFixture, ImpressionsAreTypedRowsInTheSameLogAsTheEvents) {
  attribution().PreInitialize(kAppKey);
  attribution().Initialize(kAppKey, Config(), {});
  analytics().LogEvent("ad_impression", {{"value", 0.0025}});
  ImpressionRecord r;
  // The quote would end the string if this text were pasted into the SQL. Reading it back
  // unchanged shows it is stored as a plain value.
  r.ad_platform = "Net'; DROP TABLE ad_impressions; --";
  r.mediation_platform = "MAX";
  r.ad_id = "placement-1";
  r.ad_type = 5;
  r.ad_ecpm = 0.0025 * 1000;
  r.currency_type = "USD";
  r.is_rendered = true;
  attribution().TrackAdImpression(r);
  // Fields that were never set must be stored as SQL NULL, and typeof shows that numbers keep
  // their type: 0.0025 * 1000 is the real 2.5.
  EXPECT_EQ(ReadRows(db(),
                     "SELECT ad_platform, mediation_platform, ad_appid, ad_id, ad_type, typeof(ad_type), ad_ecpm,"
                     " typeof(ad_ecpm), currency_type, is_rendered, customProperties, checkId FROM ad_impressions"),
            (Rows{{r.ad_platform, "MAX", "NULL", "placement-1", "5", "integer", "2.5", "real", "USD", "1", "NULL",
                   "NULL"}}));
  // The event went to its own table, and the impression added no second row there.
  EXPECT_EQ(ReadRows(db(), "SELECT count(*) FROM events"), (Rows{{"1"}}));
}

TEST_F(AttributionFixture, AnImpressionBeforeStartUpIsRecordedWithAWarning) {
  engine::LogCapture log;
  ImpressionRecord r;
  r.customProperties = {{"k", "v"}};
  r.checkId = "c-1";
  attribution().TrackAdImpression(r);
  EXPECT_TRUE(log.Contains("Attribution: an ad impression before start-up; it is recorded anyway"));
  EXPECT_EQ(ReadRows(db(), "SELECT customProperties, checkId FROM ad_impressions"), (Rows{{R"({"k":"v"})", "c-1"}}));
}

}  // namespace
