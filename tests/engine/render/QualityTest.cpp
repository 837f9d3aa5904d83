/*
 * Checks how quality levels are parsed, chosen and handed to the renderer. A choice made through
 * QualitySettings shows in its current level at once, while the renderer takes it over either
 * immediately or at the next scene load, depending on the second argument of SetLevel. The tests
 * therefore compare two sides: what QualitySettings reports and what the null renderer says was
 * applied. Each test builds its own engine first and works through the static settings afterwards.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/RenderFixtures.h"

namespace {
using engine::QualitySettings;

// Casting to a reference makes any other kind of renderer throw std::bad_cast, so a test cannot go
// on with a null pointer.
engine::NullRenderer& Null(engine::Engine& e) {
  return dynamic_cast<engine::NullRenderer&>(e.Get<engine::RenderSystem>()->renderer());
}

TEST(Quality, ProjectSettingsGiveFourNamedLevelsWithRisingCosts) {
  engine::Engine e;
  const auto& levels = QualitySettings::levels();
  ASSERT_GE(levels.size(), 4u);
  // Starts at 1 because each level is compared with the one before it; equal neighbours pass.
  for (size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GE(levels[i].shadowMapResolution, levels[i - 1].shadowMapResolution);
    EXPECT_GE(levels[i].particleBudget, levels[i - 1].particleBudget);
    EXPECT_FALSE(levels[i].name.empty());
  }
  // The renderer already holds the current level once the engine is built, with no scene loaded.
  EXPECT_EQ(Null(e).applied(), QualitySettings::current());
}

TEST(Quality, AnIndexOutsideTheLevelsIsRefusedAndLogged) {
  engine::Engine e;
  // Starting from level 1 tells a refusal from clamping: clamped, -1 would end at 0 and 4 at the
  // last level.
  ASSERT_TRUE(QualitySettings::SetLevel(1, true));
  // Taken after the accepted change, so that any further application must come from a refused
  // index.
  const int applications = Null(e).qualityApplications();
  for (int index : {-1, 4, INT_MAX, INT_MIN}) {
    engine::LogCapture log;
    EXPECT_FALSE(QualitySettings::SetLevel(index, true)) << index;
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u) << index;
    EXPECT_EQ(QualitySettings::level(), 1) << index;
  }
  EXPECT_EQ(Null(e).qualityApplications(), applications);
  for (int index = 0; index < 4; ++index) EXPECT_TRUE(QualitySettings::SetLevel(index, true)) << index;
}

TEST(Quality, ExpensiveChangesWaitForTheNextSceneUnlessAppliedAtOnce) {
  engine::Engine e(render_test::Options());
  const auto& levels = QualitySettings::levels();
  ASSERT_TRUE(QualitySettings::SetLevel(3, true));
  EXPECT_EQ(Null(e).applied(), levels[3]);

  // With false, QualitySettings moves to level 0 while the renderer stays on level 3, and the two
  // differ until a scene loads.
  ASSERT_TRUE(QualitySettings::SetLevel(0, false));
  EXPECT_EQ(QualitySettings::current(), levels[0]);  // the particle budget follows at once
  EXPECT_EQ(Null(e).applied(), levels[3]);
  EXPECT_EQ(e.Get<engine::RenderSystem>()->appliedQualityLevel(), 3);
  // Frames alone do not bring the waiting change to the renderer.
  e.Frames(2);
  EXPECT_EQ(Null(e).applied(), levels[3]);

  ASSERT_EQ(e.scenes().LoadNow("Plain"), "");
  EXPECT_EQ(Null(e).applied(), levels[0]);
}

TEST(Quality, VSyncCountOutsideZeroToFourIsRefused) {
  engine::Engine e;
  QualitySettings::SetVSyncCount(0);
  EXPECT_EQ(QualitySettings::vSyncCount(), 0);
  EXPECT_EQ(Null(e).vSyncCount(), 0);
  // Begins after the accepted 0, so the two errors belong to -1 and 5, the nearest values outside
  // the range.
  engine::LogCapture log;
  QualitySettings::SetVSyncCount(-1);
  QualitySettings::SetVSyncCount(5);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 2u);
  EXPECT_EQ(QualitySettings::vSyncCount(), 0);
}

TEST(Quality, TooFewLevelsInTheProjectFallBackToTheBuiltInOnes) {
  // Must exist before the engine, because the project's levels are read, and the error logged,
  // while the engine is being built.
  engine::LogCapture log;
  engine::EngineOptions o;
  o.content = render_test::kFixtures + "/broken-quality";
  engine::Engine e(o);
  // The built-in set replaces the project's three levels as a whole; they are not topped up to
  // four.
  EXPECT_EQ(QualitySettings::levels(), QualitySettings::BuiltInLevels());
  ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_TRUE(render_test::Mentions(log, "3 levels given, at least 4 are needed"));
}

// The cases cover a value out of range, a missing name, an unknown key, a wrong type and a default
// one past the last index (4 with levels 0 to 3). The message has to name the place, so that
// whoever edits the settings can find the entry.
TEST(Quality, ParseNamesTheFaultyEntry) {
  struct Case {
    const char* json;
    const char* fault;
  } cases[] = {
      {R"({"levels": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D", "renderScale": 9}]})",
       "levels[3].renderScale"},
      {R"({"levels": [{"name": "A"}, {"name": "B"}, {}, {"name": "D"}]})", "levels[2]: a level needs a \"name\""},
      {R"({"levels": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D", "shadows": 1}]})",
       "unknown key 'shadows'"},
      {R"({"default": 4, "levels": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}]})", "default"},
      {R"({"levels": {}})", "needs a list"},
      {R"({"levels": [{"name": "A", "trilinearFiltering": 0}, {"name": "B"}, {"name": "C"}, {"name": "D"}]})",
       "levels[0].trilinearFiltering: expected true or false"},
  };
  for (const Case& c : cases) {
    int defaultLevel = 0;
    try {
      QualitySettings::ParseLevels(nlohmann::json::parse(c.json), defaultLevel);
      // Reached only if ParseLevels returned normally. Malformed JSON would not pass for a fault
      // here either: nlohmann's parse error is no std::runtime_error and would escape the catch
      // below.
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
}

}  // namespace
