/*
 * Checks SharedPrefs against the engine's preference store: the spelling of its keys, what its
 * enable step writes, and how its add helpers treat absent and extreme values. Loading the Boot
 * scene runs that enable step on the holder object, found there as "Prefs". The add helpers take
 * no store, yet their results are read back through e->prefs(), so an engine has to be alive when
 * they are called.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <variant>

#include "engine/core/Engine.h"
#include "gameplay/SharedPrefs.h"
#include "tests/support/EngineFixture.h"

namespace {

using hushaby::SharedPrefs;

// The keys are the saved games of every player: a renamed one loses them.
TEST(SharedPrefsTest, KeysAreTheStoredNames) {
  const std::pair<std::string_view, const char*> keys[] = {
      {SharedPrefs::selectedLevel, "SelectedLevel"}, {SharedPrefs::unlockLevels, "unlockLevels"},
      {SharedPrefs::isDefault, "IsDefault"},         {SharedPrefs::playerCoins, "PlayerCoins"},
      {SharedPrefs::sound, "Sound"},                 {SharedPrefs::vibrate, "Vibrate"},
      {SharedPrefs::startScene, "StartScene"},       {SharedPrefs::selectedChapter, "selectedChapter"},
      {SharedPrefs::quality, "quality"},
  };
  for (const auto& [constant, stored] : keys) EXPECT_EQ(constant, stored);
}

TEST(SharedPrefsTest, FreshInstallWritesTheFirstRunDefaultsOnly) {
  auto e = testsupport::MakeEngine("fixtures");
  ASSERT_EQ(e->scenes().LoadNow("Boot"), "");
  const auto all = e->prefs().All();
  const std::map<std::string, int> expected = {
      {"IsDefault", 1}, {"Sound", 1}, {"Vibrate", 1}, {"AppOpen", 0}, {"fromSplash", 1}};
  ASSERT_EQ(all.size(), expected.size()) << "every other key stays absent";
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(all.count(key));
    // std::get<int> throws if the key holds another type, so the stored type is checked along with
    // the value.
    EXPECT_EQ(std::get<int>(all.at(key)), value);
  }
}

// The player turned the sound off; the holder is enabled again, on the next
// start of the application and when its object is switched back on.
TEST(SharedPrefsTest, LaterEnableKeepsTheSettingsAndResetsTheStartUpMarks) {
  // Declared outside the block so the folder outlives the first engine, which is gone at the
  // closing brace before the second opens the same data.
  testsupport::TempDir data;
  {
    auto e = testsupport::MakeEngine("fixtures", data.path());
    ASSERT_EQ(e->scenes().LoadNow("Boot"), "");
    // Each value is the opposite of its first-run default, so a default written again would show.
    e->prefs().SetInt("Sound", 0);
    e->prefs().SetInt("AppOpen", 1);
    e->prefs().SetInt("fromSplash", 0);
  }
  auto e = testsupport::MakeEngine("fixtures", data.path());
  ASSERT_EQ(e->scenes().LoadNow("Boot"), "");
  EXPECT_EQ(e->prefs().GetInt("Sound"), 0);
  EXPECT_EQ(e->prefs().GetInt("Vibrate"), 1);
  EXPECT_EQ(e->prefs().GetInt("AppOpen"), 0);
  EXPECT_EQ(e->prefs().GetInt("fromSplash"), 1);

  // The load has already put this at 0; without a fresh 1 the check below would pass even if
  // re-enabling did nothing.
  e->prefs().SetInt("AppOpen", 1);
  engine::SceneObject& holder = *e->scenes().active().Find("Prefs");
  holder.SetActive(false);
  holder.SetActive(true);
  EXPECT_EQ(e->prefs().GetInt("AppOpen"), 0);
  EXPECT_EQ(e->prefs().GetInt("Sound"), 0);
}

TEST(SharedPrefsTest, AddsToStoredValues) {
  auto e = testsupport::MakeEngine("fixtures");
  struct Case {
    const char* what;
    int stored;  // absent when 0
    int add;
    int expected;
  } cases[] = {
      {"absent key", 0, 7, 7},
      {"negative", 3, -5, -2},
      {"past the largest int it wraps", INT_MAX, 1, INT_MIN},
      {"past the smallest int it wraps", INT_MIN, -1, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string key = std::string("k ") + c.what;
    // One engine serves all the cases, so each has its own key. A 0 leaves the key unwritten: 0 +
    // 7 gives 7.
    if (c.stored) e->prefs().SetInt(key, c.stored);
    SharedPrefs::AddIntegerValue(key, c.add);
    EXPECT_EQ(e->prefs().GetInt(key), c.expected);
  }

  SharedPrefs::AddFloatValue("age", 1.5f);
  SharedPrefs::AddFloatValue("age", 2.f);
  EXPECT_FLOAT_EQ(e->prefs().GetFloat("age"), 3.5f);
}

// The menu's chosen quality and the automatic tuning's are different keys.
TEST(SharedPrefsTest, QualityKeysAreCaseSensitive) {
  auto e = testsupport::MakeEngine("fixtures");
  e->prefs().SetInt(SharedPrefs::quality, 2);
  // Asked before "Quality" is written: a store that ignored case would find the other key here.
  EXPECT_FALSE(e->prefs().HasKey("Quality"));
  e->prefs().SetInt("Quality", 3);
  EXPECT_EQ(e->prefs().GetInt(SharedPrefs::quality), 2);
  EXPECT_EQ(e->prefs().GetInt("Quality"), 3);
}

}  // namespace
