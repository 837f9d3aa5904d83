/*
 * Drives an engine through text commands and checks the JSON answers and the engine's own state.
 * Most tests pass single lines to Execute; two feed a whole stream to Run, which writes one answer
 * per line. Commands that feed input take effect as frames run, so those tests issue a frames
 * command before they look at the result. A scene has to be loaded before its objects can be
 * named.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/QaConsole.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/device/Device.h"
#include "engine/input/InputSystem.h"
#include "tests/support/Probe.h"

namespace {
using Json = nlohmann::json;

// The console is built from the engine, so e has to stay declared above it: members are built in
// order and destroyed in reverse, which keeps the engine alive for the console's whole life.
struct Console : testing::Test {
  std::unique_ptr<engine::Engine> e = testsupport::MakeEngine("../engine/core/fixtures");
  app::QaConsole console{*e};
  Json Run(const std::string& line) { return console.Execute(line); }
};

TEST_F(Console, DrivesAScene) {
  EXPECT_EQ(Run("load Hierarchy")["ok"], true);
  auto r = Run("frames 3");
  EXPECT_EQ(r["frame"], 3);
  r = Run("step 0.5");
  // Half a second takes 30 frames here, that is 1/60 s each.
  EXPECT_EQ(r["frames"], 30);
  r = Run("object Root/Child");
  EXPECT_EQ(r["object"]["components"][0]["type"], "Probe");
  EXPECT_EQ(r["object"]["components"][0]["fields"]["label"], "child");
  EXPECT_EQ(Run("set Root#Probe.value 2.5")["value"], 2.5);
  EXPECT_EQ(Run("get Root#Probe.value")["value"], 2.5);
  EXPECT_EQ(Run("call Root#Probe Add 4")["ok"], true);
  // Add 4 on a fresh Probe leaves its count at 4, which shows that the call's argument arrived as
  // an int.
  EXPECT_EQ(Run("get Root#Probe.count")["value"], 4);
  EXPECT_EQ(Run("call Root SetActive false")["ok"], true);
  EXPECT_EQ(Run("tree")["scenes"]["active"]["objects"][0]["active"], false);
  EXPECT_EQ(Run("pref int Sound 1")["ok"], true);
  EXPECT_EQ(Run("pref get Sound")["value"], 1);
  EXPECT_EQ(Run("pref get Nothing")["value"], nullptr);
}

TEST_F(Console, BadCommandsAnswerAnErrorAndTheConsoleGoesOn) {
  Run("load Hierarchy");
  // The entries fail at different stages: an unknown command, an unknown scene, unparsable or
  // missing arguments, an object, component, field or operation that does not exist, and values of
  // the wrong type or range. Each has to answer ok false with an error string, not throw out of
  // Execute.
  const char* bad[] = {"jump",
                       "load Attic",
                       "frames ten",
                       "frames -2",
                       "step",
                       "object Nowhere",
                       "get Root.value",
                       "get Root#Probe.colour",
                       "get Root#Nope.value",
                       "set Root#Probe.value \"loud\"",
                       "set Root#Probe.value {",
                       "call Root#Probe Fly",
                       "call Root#Probe Add",
                       "pref int Sound 1.5",
                       "types Nope",
                       "timescale -1"};
  for (const char* line : bad) {
    Json r = Run(line);
    EXPECT_EQ(r["ok"], false) << line;
    EXPECT_TRUE(r["error"].is_string()) << line;
  }
  // The same console still works after all the refusals.
  EXPECT_EQ(Run("frames 1")["ok"], true);
}

TEST_F(Console, TypesDescribesEveryRegisteredTypeOrOne) {
  Json all = Run("types");
  ASSERT_EQ(all["ok"], true);
  // Points into all, so all has to stay alive and unchanged while probe is used.
  const Json* probe = nullptr;
  for (const Json& t : all["types"])
    if (t["name"] == "Probe") probe = &t;
  ASSERT_NE(probe, nullptr);
  // Asking for one type gives the same description as its entry in the full list.
  EXPECT_EQ(*probe, Run("types Probe")["type"]);
  EXPECT_EQ((*probe)["base"], "Component");
  // The index fixes the order too: value has to stay the second field of Probe, as Add has to stay
  // its second operation.
  EXPECT_EQ((*probe)["fields"][1],
            Json({{"name", "value"}, {"kind", "float"}, {"default", 0.0}, {"description", "a float to set and read"}}));
  EXPECT_EQ((*probe)["operations"][1], Json({{"name", "Add"}, {"parameters", Json::array({"int"})}}));
  // Defaults come from a fresh instance; an abstract base's from a type derived from it.
  auto field = [&](const char* type, const char* name) {
    // Kept in a named variable because the loop below walks a reference into it; a temporary
    // answer could be gone before the first field is read.
    const Json answer = Run(std::string("types ") + type);
    for (const Json& f : answer["type"]["fields"])
      if (f["name"] == name) return f;
    // A field that is not found gives null, so the comparisons below fail on it instead of
    // matching.
    return Json();
  };
  EXPECT_EQ(field("Light", "range")["default"], 10.0);
  EXPECT_EQ(field("Light", "range")["description"], "metres; point and spot lights");
  EXPECT_EQ(field("Text", "fontSize")["default"], 24.0);
  EXPECT_EQ(field("Control", "interactable")["default"], true);
  EXPECT_EQ(Run("types SceneObject")["type"]["operations"][0]["name"], "SetActive");
}

// The count on Log tells the pointer events apart. Going down adds 1 and letting go adds 110, so a
// full press adds 111: 0 to 111 by press, 112 after hold, 222 after release.
TEST(ConsoleInput, PressHoldAndReleaseGoThroughTheRealPointerPath) {
  auto e = testsupport::MakeEngine("fixtures");
  app::QaConsole console{*e};
  ASSERT_EQ(console.Execute("load Buttons")["ok"], true);
  auto count = [&] { return console.Execute("get Log#Probe.count")["value"].get<int>(); };
  EXPECT_EQ(console.Execute("press Canvas/Go")["ok"], true);
  console.Execute("frames 1");
  EXPECT_EQ(count(), 111);
  console.Execute("hold Canvas/Go");
  // Three frames under a held pointer still add just 1, so holding does not repeat the event.
  console.Execute("frames 3");
  EXPECT_EQ(count(), 112);
  console.Execute("release Canvas/Go");
  console.Execute("frames 1");
  EXPECT_EQ(count(), 222);
  // A blocking shade on top takes the touch.
  console.Execute("call Canvas/Shade SetActive true");
  console.Execute("frames 1");
  console.Execute("press Canvas/Go");
  console.Execute("frames 1");
  // Unchanged from before the press: the shade got the touch and the button none of it.
  EXPECT_EQ(count(), 222);
  EXPECT_EQ(console.Execute("press Log")["ok"], false) << "not on a canvas";
}

TEST(ConsoleInput, JoystickLookAndReachability) {
  auto e = testsupport::MakeEngine("fixtures");
  app::QaConsole console{*e};
  console.Execute("load Buttons");
  EXPECT_EQ(console.Execute("joystick 0 1")["ok"], true);
  console.Execute("frames 1");
  EXPECT_GT(engine::Input().move().y, 0.9f);
  console.Execute("joystick 0 0");
  console.Execute("look 1 0");
  console.Execute("frames 1");
  // Centring the stick brings move back to exactly zero, and turning the view does not leak into
  // it.
  EXPECT_EQ(engine::Input().move(), engine::Vec2(0.f));
  EXPECT_GT(engine::Input().look().x, 0.f);
  // 2 lies outside the stick's range and is refused, not clamped.
  EXPECT_EQ(console.Execute("joystick 2 0")["ok"], false);
  EXPECT_EQ(console.Execute("reachability none")["ok"], true);
  EXPECT_EQ(engine::Device::internetReachability(), engine::Reachability::NotReachable);
  EXPECT_EQ(console.Execute("reachability carrier")["ok"], true);
  EXPECT_EQ(engine::Device::internetReachability(), engine::Reachability::ViaCarrier);
  // The words none and carrier are understood, but wifi is not one of the command's words.
  EXPECT_EQ(console.Execute("reachability wifi")["ok"], false);
}

// Numbers beyond what the clock, the frame count or a store can take are
// refused, never half done and reported as done.
TEST_F(Console, NumbersBeyondWhatCanBeDoneAreRefusedAndNothingChanges) {
  Run("load Hierarchy");
  Run("pref float age 12");
  // Several values sit just past a type's limit. 4294967297 is 2^32 + 1 and would wrap to 1 in 32
  // bits; 2147483648 is one above the largest 32-bit int; 1e39 is a valid double but too large for
  // a float, and 1e400 is too large even for a double.
  const char* bad[] = {"timescale 1e14", "timescale nan", "timescale inf", "timescale 101",
                       "frames 4294967297", "frames 1e308", "frames nan", "frames 2.5",
                       "step 1e308", "step nan", "step inf", "step -1",
                       "pref float age nan", "pref float age inf", "pref float age 1e39",
                       "pref int Sound 1e308", "pref int Sound 2147483648", "log 1e308", "log -1",
                       "set Root#Probe.value 1e400", "set Root#Probe.value 1e308", "set Root#Probe.count 4294967297"};
  for (const char* line : bad) {
    Json r = Run(line);
    EXPECT_EQ(r["ok"], false) << line;
    EXPECT_TRUE(r["error"].is_string()) << line;
  }
  EXPECT_EQ(e->time().timeScale, 1.f);
  // None of the refused frames or step commands ran even one frame.
  EXPECT_EQ(e->time().frameCount, 0);
  // The age stored before the loop survives, and Sound, which was never stored successfully, has
  // no value.
  EXPECT_EQ(Run("pref get age")["value"], 12.0);
  EXPECT_EQ(Run("pref get Sound")["value"], nullptr);
  // The highest scale shown to work; 101 was refused above.
  EXPECT_EQ(Run("timescale 100")["ok"], true);
  EXPECT_EQ(Run("frames 2")["frame"], 2);
}

// Whatever bytes come in (a path, a stored key, a logged name), every
// answer is one line of valid JSON in valid UTF-8.
TEST_F(Console, AnswersAreValidUtf8JsonWhateverTheInput) {
  e->prefs().SetInt("bad\xFF\xFEkey", 1);
  engine::Log::Info("raw \xC0 bytes");
  // A value nested 100000 levels deep, which a parser that recurses per level could run out of
  // stack on. It has to come back as an ordinary error.
  std::string deep(100000, '[');
  std::istringstream in("load Hierarchy\nobject \xFF\xFE\nprefs\nlog 5\nset Root#Probe.value " + deep +
                        "\n\xFF\xFE\nframes 1\n");
  std::ostringstream out;
  EXPECT_EQ(console.Run(in, out), 0);
  std::istringstream lines(out.str());
  std::string line;
  std::vector<Json> answers;
  while (std::getline(lines, line)) {
    // Repairing a line that is already valid changes nothing, so equality shows the output needed
    // no repair.
    EXPECT_EQ(engine::ValidUtf8(line), line);
    answers.push_back(Json::parse(line));
  }
  // One answer for each of the seven input lines, so the indexes below match the order of the
  // commands, from load at 0 to the last frames at 6.
  ASSERT_EQ(answers.size(), 7u);
  EXPECT_EQ(answers[1]["ok"], false);
  // Each of the two invalid bytes became its own U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(answers[2]["prefs"]["bad\xEF\xBF\xBD\xEF\xBF\xBDkey"], 1);
  EXPECT_EQ(answers[4]["ok"], false);
  EXPECT_EQ(answers[6]["ok"], true);
}

TEST_F(Console, RunAnswersOneJsonLinePerCommand) {
  std::istringstream in("load Hierarchy\n# a comment\n\nframes 2\nnonsense\nquit\nframes 5\n");
  std::ostringstream out;
  EXPECT_EQ(console.Run(in, out), 0);
  std::istringstream lines(out.str());
  std::string line;
  std::vector<Json> answers;
  while (std::getline(lines, line)) answers.push_back(Json::parse(line));
  // Load, frames and nonsense answer. The comment, the blank line and quit write nothing, and the
  // frames 5 after quit is not run.
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[1]["frame"], 2);
  EXPECT_EQ(answers[2]["ok"], false);
}

}  // namespace
