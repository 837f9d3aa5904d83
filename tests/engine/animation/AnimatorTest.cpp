/*
 * Plays animator controllers on small fixture scenes and checks poses, state changes and events at
 * exact moments. Most tests load the Rig scene, give its animator a controller parsed from inline
 * JSON, set triggers and step the engine by a fixed frame length, then read the driven objects.
 * Clip events reach an EventCounter, whose list of hit times shows how often and when they fired.
 * Since playback follows the stepped clock and not real time, frame counts translate directly into
 * clip times.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/animation/AnimationTestTypes.h"

namespace {

using animation_test::EventCounter;
using animation_test::TestLamp;
using engine::Animator;
using engine::AnimatorController;
using engine::Vec3;

// Counts matching lines of any level; each comparison adds 0 or 1, so a line that holds the text
// twice still counts once.
size_t LinesWith(const engine::LogCapture& log, std::string_view text) {
  size_t n = 0;
  for (const auto& line : log.lines()) n += line.text.find(text) != std::string::npos;
  return n;
}

// Frames of 1/8 s keep clip times exact.
constexpr double kFrame = 0.125;

// Each test gets a new fixture and with it a new engine, so triggers, clock and scene do not carry
// over within e.
class AnimatorTest : public testing::Test {
 protected:
  engine::Engine e{Options()};

  // Static because it runs while e is still being built. Registering here puts the component types
  // in place before the engine exists, and so before a scene can name them.
  static engine::EngineOptions Options() {
    animation_test::RegisterAnimationTestTypes();
    engine::EngineOptions o;
    o.content = HUSHABY_TEST_DIR "/animation/fixtures";
    o.frameSeconds = kFrame;
    return o;
  }

  // LoadNow answers an empty string on success. A failed assertion leaves only this helper, not
  // the calling test.
  void Load(const char* scene) { ASSERT_EQ(e.scenes().LoadNow(scene), ""); }
  engine::SceneObject& Object(const char* path) {
    engine::SceneObject* o = e.scenes().active().Find(path);
    // A function that returns a reference cannot use ASSERT. The exception fails the test and
    // names the missing path.
    if (!o) throw std::runtime_error(std::string("no object ") + path);
    return *o;
  }
  Animator& RigAnimator() { return *Object("Rig").GetComponent<Animator>(); }
  TestLamp& Lamp() { return *Object("Rig/Lamp").GetComponent<TestLamp>(); }
  const std::vector<double>& Hits() { return Object("Counter").GetComponent<EventCounter>()->times; }

  std::shared_ptr<AnimatorController> Controller(const char* json) {
    return AnimatorController::FromJson(nlohmann::json::parse(json), e.resources());
  }
  // The rig playing `json` from the start of its default state.
  Animator& Rig(const char* json) {
    // The scene comes first: RigAnimator looks up the object in the active scene, and a later load
    // would replace the animator that was given the controller.
    Load("Rig");
    Animator& a = RigAnimator();
    a.controller = Controller(json);
    return a;
  }
};

// Idle has no clip, so it shows what happens when nothing drives the pose. Wave does not loop and
// has a track for each kind of target, with keys placed so that 0.5 s tells them apart. Rest
// carries one event, and "*" lets the idle trigger leave Wave and Rest alike.
const char* kWave = R"({
  "kind": "animator",
  "states": [
    {"name": "Idle"},
    {"name": "Wave", "clip": {"length": 1, "tracks": [
      {"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]},
      {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
      {"path": "Arm", "property": "scale", "interpolation": "step", "keys": [[0, [1, 1, 1]], [0.25, [2, 2, 2]]]},
      {"path": "Lamp", "property": "TestLamp.intensity", "interpolation": "smooth", "keys": [[0, 0], [1, 1]]},
      {"path": "Lamp", "property": "TestLamp.tint", "keys": [[0, "#000000"], [1, [1, 1, 1, 1]]]},
      {"path": "Lamp", "property": "TestLamp.lit", "keys": [[0, false], [0.5, true]]},
      {"path": "Lamp", "property": "TestLamp.enabled", "keys": [[0, true], [0.75, false]]},
      {"path": "Flag", "property": "active", "keys": [[0, true], [0.5, false]]}
    ]}},
    {"name": "Rest", "clip": {"length": 0.5, "events": [{"time": 0.1, "name": "Ping"}]}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Wave", "trigger": "wave"},
    {"from": "Wave", "to": "Rest", "atEnd": true},
    {"from": "*", "to": "Idle", "trigger": "idle"}
  ]
})";

TEST_F(AnimatorTest, TriggerMovesToTheStateWhoseClipDrivesEveryKindOfTrack) {
  Animator& a = Rig(kWave);
  e.Frames(2);
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_EQ(Object("Rig").transform().localPosition(), Vec3(0.f)) << "an empty state leaves the pose alone";

  a.SetTrigger("wave");
  // The frame that takes the trigger already plays its full 1/8 s in the new state, so four frames
  // give 0.5 s.
  e.Frames(4);  // half a second into Wave
  EXPECT_EQ(a.currentState(), "Wave");
  EXPECT_FLOAT_EQ(a.stateTime(), 0.5f);

  // Halfway through Wave the linear tracks give half their end value: 2 becomes 1 and 90 degrees
  // becomes 45. The stepped scale has passed its key at 0.25 s and holds 2. A key whose time is
  // exactly reached already counts, so lit is true and the flag is off, while the enabled key at
  // 0.75 s is still ahead.
  struct Case {
    const char* what;
    std::function<float()> read;
    float expected;
  } cases[] = {
      {"position, linear", [&] { return Object("Rig").transform().localPosition().y; }, 1.f},
      {"child rotation", [&] { return Object("Rig/Arm").transform().localEulerAngles().y; }, 45.f},
      {"child scale, stepped", [&] { return Object("Rig/Arm").transform().localScale().x; }, 2.f},
      {"float field, smooth", [&] { return Lamp().intensity; }, 0.5f},
      {"colour field", [&] { return Lamp().tint.g; }, 0.5f},
      {"bool field at its key", [&] { return Lamp().lit ? 1.f : 0.f; }, 1.f},
      {"component still enabled before its key", [&] { return Lamp().enabled() ? 1.f : 0.f; }, 1.f},
      {"active flag at its key", [&] { return Object("Rig/Flag").activeSelf() ? 1.f : 0.f; }, 0.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.read(), c.expected, 1e-4f) << c.what;

  // Two more frames land exactly on 0.75 s.
  e.Frames(2);
  EXPECT_FALSE(Lamp().enabled()) << "the enabled track switches the component off at 0.75 s";
}

TEST_F(AnimatorTest, AtEndHandsOverWithTheLeftoverTime) {
  Animator& a = Rig(kWave);
  a.SetTrigger("wave");
  e.Frames(8);  // exactly the end of Wave
  EXPECT_EQ(a.currentState(), "Rest");
  EXPECT_FLOAT_EQ(a.stateTime(), 0.f);
  EXPECT_NEAR(Object("Rig").transform().localPosition().y, 2.f, 1e-5f) << "Wave's last pose stays";
  EXPECT_TRUE(Hits().empty());
  e.Frames(1);
  // One frame takes Rest from 0 to 0.125 s, past the event at 0.1 s.
  EXPECT_EQ(Hits().size(), 1u) << "Rest's event at 0.1 s";

  // A long frame crosses the end of Wave and carries on into Rest.
  a.SetTrigger("idle");
  // Lets the idle trigger take effect first, so that wave finds the animator in Idle, the state
  // with a transition on it.
  e.Frames(1);
  a.SetTrigger("wave");
  e.SetFrameSeconds(0.3);
  e.Frames(4);  // 1.2 s: Wave ends at 1.0, 0.2 s into Rest
  EXPECT_EQ(a.currentState(), "Rest");
  EXPECT_NEAR(a.stateTime(), 0.2f, 1e-5f);
  // The 0.2 s carried into Rest also pass over its event at 0.1 s, which makes the second hit.
  EXPECT_EQ(Hits().size(), 2u);
}

TEST_F(AnimatorTest, TriggersTheStateCannotTakeAreDropped) {
  Animator& a = Rig(kWave);
  e.Frames(1);
  a.SetTrigger("wave");
  e.Frames(1);
  ASSERT_EQ(a.currentState(), "Wave");
  a.SetTrigger("wave");  // Wave has no transition on it
  // This frame uses up the trigger that Wave cannot take.
  e.Frames(1);
  a.SetTrigger("idle");
  e.Frames(1);
  EXPECT_EQ(a.currentState(), "Idle") << "the dropped trigger must not replay once back in Idle";
  // A second frame, because a leftover wave trigger might be taken only after Idle has been
  // entered.
  e.Frames(1);
  EXPECT_EQ(a.currentState(), "Idle");
}

// An event fires once per pass of playback over its time, however the
// frames fall.
TEST_F(AnimatorTest, EventsFireOncePerPassOverTheirTime) {
  // The expected counts follow from the total time played. Looping 16 frames of 0.125 s gives 2 s:
  // an event at 0 fires on entering, at 1 s and at 2 s, so three times, while an event at the end
  // fires at 1 s and 2 s, so twice. Ten frames of 0.3 s give 3 s and pass 0.5, 1.5 and 2.5, though
  // no frame ends on those times.
  struct Case {
    const char* what;
    bool loop;
    float eventTime;
    double frame;
    int frames;
    size_t expected;
  } cases[] = {
      {"frames meet the time", false, 0.5f, 0.125, 20, 1},
      {"a frame jumps over it", false, 0.5f, 0.3, 10, 1},
      {"at the end of a clip that stops", false, 1.f, 0.125, 20, 1},
      {"at the start, on entering", false, 0.f, 0.125, 20, 1},
      {"looping, three passes", true, 0.5f, 0.125, 24, 3},
      {"looping, long frames", true, 0.5f, 0.3, 10, 3},
      {"looping at 0: every pass start", true, 0.f, 0.125, 16, 3},
      {"looping at the end: every pass end", true, 1.f, 0.125, 16, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Doubled braces come out as single ones in the JSON, and fmt writes the bool as true or
    // false, which JSON accepts as it is.
    const std::string json = fmt::format(
        R"({{"states": [{{"name": "Go", "clip": {{"length": 1, "loop": {},
              "events": [{{"time": {}, "name": "Ping"}}]}}}}]}})",
        c.loop, c.eventTime);
    // Loading again gives a new counter, so each case counts from zero.
    Load("Rig");
    RigAnimator().controller = Controller(json.c_str());
    e.SetFrameSeconds(c.frame);
    e.Frames(c.frames);
    EXPECT_EQ(Hits().size(), c.expected);
  }
}

TEST_F(AnimatorTest, EventFiresInTheFrameThatReachesItsTime) {
  Rig(R"({"states": [{"name": "Go", "clip": {"length": 1, "events": [{"time": 0.5, "name": "Ping"}]}}]})");
  // Hits hold the engine's clock, not clip time, so the start is subtracted. Four frames of 1/8 s
  // make exactly 0.5, which allows the strict comparison.
  const double start = e.time().time;
  e.Frames(3);
  EXPECT_TRUE(Hits().empty());
  e.Frames(1);
  ASSERT_EQ(Hits().size(), 1u);
  EXPECT_DOUBLE_EQ(Hits()[0] - start, 0.5);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsPoseAndGoesOnFromThere) {
  Animator& a = Rig(kWave);
  a.SetTrigger("wave");
  e.Frames(2);
  const float y = Object("Rig").transform().localPosition().y;
  ASSERT_NEAR(y, 0.5f, 1e-5f);

  // Had time gone on while switched off, these six frames would have taken Wave from 0.25 s to its
  // end.
  a.SetEnabled(false);
  e.Frames(6);
  EXPECT_EQ(Object("Rig").transform().localPosition().y, y);
  EXPECT_FLOAT_EQ(a.stateTime(), 0.25f);
  // The system no longer counts the animator while it is disabled.
  EXPECT_EQ(e.Get<engine::AnimationSystem>()->count(), 0u);

  a.SetEnabled(true);
  e.Frames(2);
  // 0.25 s before plus 0.25 s now is the middle of Wave, so y is 1. A restart from zero would give
  // 0.5.
  EXPECT_NEAR(Object("Rig").transform().localPosition().y, 1.f, 1e-5f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesPoseEventsAndTriggers) {
  Animator& a = Rig(kWave);
  a.SetTrigger("wave");
  e.Frames(2);
  const float y = Object("Rig").transform().localPosition().y;

  engine::Time::SetTimeScale(0.f);
  // Wave can take this trigger, but frames in which no time passes must neither act on it nor drop
  // it.
  a.SetTrigger("idle");
  e.Frames(10);
  EXPECT_EQ(Object("Rig").transform().localPosition().y, y);
  EXPECT_EQ(a.currentState(), "Wave") << "the trigger waits for time to move";
  EXPECT_FLOAT_EQ(a.stateTime(), 0.25f);

  engine::Time::SetTimeScale(1.f);
  e.Frames(1);
  EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTest, UnknownTriggerIsLoggedOnceAndIgnored) {
  Animator& a = Rig(kWave);
  // Capturing starts after the rig is loaded, so messages from loading do not count.
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    a.SetTrigger("Wave");  // triggers are case-sensitive
    e.Frames(1);
  }
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_EQ(LinesWith(log, "has no trigger 'Wave'"), 1u);
  EXPECT_EQ(a.currentState(), "Idle");
  // The earlier mistakes leave the animator able to take a valid trigger.
  a.SetTrigger("wave");
  e.Frames(1);
  EXPECT_EQ(a.currentState(), "Wave");
}

TEST_F(AnimatorTest, TransitionDurationBlendsFromThePoseOfTheMoment) {
  // Up holds a constant height of 2, so all movement seen here comes from the blend and not from
  // the clip.
  Animator& a = Rig(R"({
    "states": [{"name": "Down"},
               {"name": "Up", "clip": {"tracks": [{"property": "position", "keys": [[0, [0, 2, 0]]]}]}}],
    "transitions": [{"from": "Down", "to": "Up", "trigger": "up", "duration": 0.5}]})");
  e.Frames(1);
  a.SetTrigger("up");
  e.Frames(2);
  // Two frames are 0.25 s, half of the 0.5 s blend, so y is halfway from 0 to 2.
  EXPECT_NEAR(Object("Rig").transform().localPosition().y, 1.f, 1e-5f);
  e.Frames(2);
  EXPECT_NEAR(Object("Rig").transform().localPosition().y, 2.f, 1e-5f);
}

TEST_F(AnimatorTest, MissingTargetIsLoggedOnceAndTheOtherTracksPlay) {
  // Made before the rig, so the messages are caught whether they come while loading or while
  // playing.
  engine::LogCapture log;
  // The first track names an object that does not exist, the second an object without the
  // component, and the third is sound and has to play regardless.
  Animator& a = Rig(R"({"states": [{"name": "Go", "clip": {"loop": true, "tracks": [
    {"path": "Leg", "property": "position", "keys": [[0, [0, 0, 0]], [1, [1, 0, 0]]]},
    {"path": "Arm", "property": "TestLamp.intensity", "keys": [[0, 0], [1, 1]]},
    {"property": "position", "keys": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}]}}]})");
  // 2.5 s of a looping clip, so an error logged per frame or per pass would show up as more than
  // one line.
  e.Frames(20);
  EXPECT_EQ(LinesWith(log, "'Leg', which is not a child"), 1u);
  EXPECT_EQ(LinesWith(log, "'Rig/Arm' has no TestLamp"), 1u);
  EXPECT_GT(Object("Rig").transform().localPosition().x, 0.f);
  EXPECT_EQ(a.currentState(), "Go");
}

// The end of a cut scene, wired in the scene: a clip event switches the cut
// scene off, fires a trigger on another object's animator and enables a
// third animator that starts disabled and then flickers a light.
TEST_F(AnimatorTest, ClipEventDrivesOtherObjectsThroughSceneCalls) {
  Load("CutScene");
  auto& bulb = *Object("Bulb").GetComponent<TestLamp>();
  // 15 frames are 1.875 s, the last moment before the event at 2 s.
  e.Frames(15);
  EXPECT_TRUE(Object("CutScene").activeSelf());
  EXPECT_FLOAT_EQ(bulb.intensity, 0.8f) << "a disabled animator leaves the scene's value";

  e.Frames(1);  // 2 s: the event
  EXPECT_FALSE(Object("CutScene").activeSelf());
  EXPECT_EQ(Hits().size(), 1u);
  EXPECT_TRUE(Object("Bulb").GetComponent<Animator>()->enabled());

  e.Frames(1);
  EXPECT_EQ(Object("Ghost").GetComponent<Animator>()->currentState(), "Attack");
  std::vector<float> seen;
  for (int i = 0; i < 4; ++i) {
    // Read before stepping, so the first value belongs to the frame that already ran above.
    seen.push_back(bulb.intensity);
    e.Frames(1);
  }
  // Each frame plays 1/8 s and then shows the pose: the stepped keys in turn,
  // the first pass ending back at the top.
  EXPECT_EQ(seen, (std::vector<float>{0.1f, 0.9f, 0.f, 1.f}));
  // With these, 13 frames have passed since the event.
  e.Frames(8);
  EXPECT_EQ(Hits().size(), 1u) << "the cut scene's animator is off with its object";
}

}  // namespace
