/*
 * Feeds malformed animator controllers to the engine and checks that each is refused with a
 * message pointing at the mistake. The first test parses JSON held in strings and calls FromJson
 * directly, which reports failure by throwing. The second goes through the resource cache, where
 * the same kind of failure turns into a null result and one logged error, so callers there never
 * see an exception.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/animation/AnimationTestTypes.h"

namespace {

using engine::AnimatorController;

// Broken controller files are rejected with a reason that points at the mistake.
TEST(ControllerFormat, BrokenFilesNameTheirMistake) {
  // The TestLamp cases need this first: with the type unknown they would fail on the component
  // name and never reach the checks on the field's type or its key values.
  animation_test::RegisterAnimationTestTypes();
  engine::Engine e;
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {R"({"states": []})", "at least one state"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "two states are named 'A'"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "no state 'B'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "trigger": "go"}]})",
       "no state 'B'"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "either a \"trigger\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "atEnd": true}]})",
       "leaves one named state"},
      {R"({"states": [{"name": "A", "clip": "animations/none"}]})", "no animation 'animations/none'"},
      {R"({"states": [{"name": "A", "speed": -1}]})", "at least 0"},
      {R"({"states": [{"name": "A"}], "trigers": []})", "no key 'trigers'"},
      {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "colour", "keys": [[0, 1]]}]}}]})",
       "'colour' is not position"},
      {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "Nope.x", "keys": [[0, 1]]}]}}]})",
       "no component type is named 'Nope'"},
      {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "TestLamp.label", "keys": [[0, 1]]}]}}]})",
       "not a float, colour or bool"},
      {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "TestLamp.tint", "keys": [[0, 1]]}]}}]})",
       "key at 0"},
      {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "position",
          "keys": [[0.5, [0, 0, 0]], [0.5, [1, 1, 1]]]}]}}]})",
       "must rise"},
      {R"({"states": [{"name": "A", "clip": {"length": 0.5, "tracks": [{"property": "active",
          "keys": [[0, true], [1, false]]}]}}]})",
       "ends before the last key"},
      {R"({"states": [{"name": "A", "clip": {"events": [{"time": 1}]}}]})", "an event is"},
  };
  for (const Case& c : cases) {
    try {
      // The JSON in every case must be well formed. A parse error from nlohmann is not a
      // std::runtime_error, so it would slip past the catch below and fail the test as an
      // unexpected exception.
      AnimatorController::FromJson(nlohmann::json::parse(c.json), e.resources());
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const std::runtime_error& err) {
      // Only a fragment of the message is matched, so wording around it may change as long as the
      // named mistake stays in.
      EXPECT_NE(std::string(err.what()).find(c.reason), std::string::npos) << err.what();
    }
  }
}

// Through the resource cache a broken controller is an error line and no resource.
TEST(ControllerFormat, BrokenResourceLoadsAsNothingWithAnErrorLine) {
  engine::EngineOptions o;
  o.content = HUSHABY_TEST_DIR "/animation/fixtures";
  engine::Engine e(o);
  // Capturing starts once the engine is built, so lines logged during its start-up are not counted
  // below.
  engine::LogCapture log;
  EXPECT_NE(e.resources().Load<AnimatorController>("animators/ghost"), nullptr);
  EXPECT_EQ(e.resources().Load<AnimatorController>("animators/broken"), nullptr);
  // One line for both loads together: the good controller must log nothing, and the broken one
  // must log exactly once.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("'animators/broken'"), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find("no state 'Nowhere'"), std::string::npos);
}

}  // namespace
