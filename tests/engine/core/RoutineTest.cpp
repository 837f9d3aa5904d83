// Routines: when waits end, what time they follow, and that they die with
// their runner.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "tests/support/Probe.h"

namespace {
using engine::Engine;
using engine::Routine;
using testsupport::Probe;

// Each test gets its own engine with StartChain loaded and one frame already run, so First is past
// its Start. The runner pointer is not owning: the scene owns the component, and a test that
// destroys it must not use the pointer afterwards.
struct Fixture : testing::Test {
  std::unique_ptr<Engine> e = testsupport::MakeEngine("core/fixtures");
  Probe* runner = nullptr;
  void SetUp() override {
    ASSERT_EQ(e->scenes().LoadNow("StartChain"), "");
    e->Frames(1);
    runner = e->scenes().active().Find("First")->GetComponent<Probe>();
  }
};

// Records the frame on which each step of the body runs.
Routine Steps(std::vector<long>& frames, std::function<engine::detail::WaitAwaiter()> wait, int count) {
  // Runs inside StartRoutine, before any wait, so a count of 3 gives up to four entries. The
  // vector is held by reference and must outlive the routine, while the wait function is copied
  // into the coroutine frame.
  frames.push_back(engine::Time::frameCount());
  for (int i = 0; i < count; ++i) {
    // Makes a fresh awaiter on each pass, so every wait is measured from the step that resumed the
    // body: 0, 6, 12, 18 and not four waits with one common start.
    co_await wait();
    frames.push_back(engine::Time::frameCount());
  }
}

struct WaitCase {
  const char* name;
  std::function<engine::detail::WaitAwaiter()> wait;
  float timeScale;
  // Holds fewer than four entries when a wait never ends: at time scale 0 a scaled wait leaves
  // just {0}.
  std::vector<long> frames;  // relative to the starting frame
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

// At 60 frames a second; the routine starts during frame 0.
const WaitCase kWaits[] = {
    {"NextFrame", [] { return engine::NextFrame(); }, 1.f, {0, 1, 2, 3}},
    {"ZeroSecondsStillYieldsAFrame", [] { return engine::WaitForSeconds(0); }, 1.f, {0, 1, 2, 3}},
    {"TenthOfASecondIsSixFrames", [] { return engine::WaitForSeconds(0.1); }, 1.f, {0, 6, 12, 18}},
    {"ScaledWaitStallsAtTimeScaleZero", [] { return engine::WaitForSeconds(0.1); }, 0.f, {0}},
    {"RealWaitGoesOnAtTimeScaleZero", [] { return engine::WaitForSecondsRealtime(0.1); }, 0.f, {0, 6, 12, 18}},
    {"HalfSpeedDoublesAScaledWait", [] { return engine::WaitForSeconds(0.1); }, 0.5f, {0, 12, 24, 36}},
    {"EndOfFrameOncePerFrame", [] { return engine::WaitForEndOfFrame(); }, 1.f, {0, 1, 2, 3}},
};

// Adds the parameter to the plain Fixture, so the table tests share its SetUp with the TEST_F
// tests.
class RoutineWaits : public Fixture, public testing::WithParamInterface<WaitCase> {};

// At 60 frames a second 0.1 s is 6 frames. At half speed each frame adds only 1/120 s of scaled
// time, so the same wait takes 12, while a realtime wait ignores the scale and still takes 6.
TEST_P(RoutineWaits, EndOnTheRightFrame) {
  const WaitCase& c = GetParam();
  std::vector<long> frames;
  engine::Time::SetTimeScale(c.timeScale);
  // SetUp has already run a frame, so the counter is not at zero and the recorded numbers are made
  // relative to this one.
  const long start = engine::Time::frameCount();
  runner->StartRoutine(Steps(frames, c.wait, 3));
  // Must exceed the longest row, whose last step falls on frame 36.
  e->Frames(40);
  for (long& f : frames) f -= start;
  EXPECT_EQ(frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineWaits, testing::ValuesIn(kWaits),
                         [](const testing::TestParamInfo<WaitCase>& i) { return i.param.name; });

// Counts once when started and once per frame after that, so n is k + 1 after k frames. It never
// returns by itself, and n must outlive it.
Routine Counter(int& n) {
  for (;;) {
    ++n;
    co_await engine::NextFrame();
  }
}

// In the table the routine starts between frames, so its first end of frame belongs to the next
// one. Started from Update, the end of the current frame is still ahead: the first two entries are
// equal and the third is one higher.
TEST_F(Fixture, EndOfFrameStartedDuringUpdateEndsInThatFrame) {
  std::vector<long> frames;
  runner->onUpdate = [&](Probe& p) {
    // Steps records its first entry during StartRoutine, so the vector is no longer empty on later
    // Updates and only one routine is started.
    if (frames.empty()) p.StartRoutine(Steps(frames, [] { return engine::WaitForEndOfFrame(); }, 2));
  };
  e->Frames(3);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_EQ(frames[2], frames[0] + 1);
}

TEST_F(Fixture, AReturnedRoutineDoesNotRunUntilStarted) {
  int n = 0;
  // Calling the coroutine only creates it suspended. The count stays 0 through three frames,
  // because no runner has been given the routine yet.
  Routine r = Counter(n);
  e->Frames(3);
  EXPECT_EQ(n, 0);
  runner->StartRoutine(std::move(r));
  EXPECT_EQ(n, 1);  // the body ran at once up to its first wait
}

TEST_F(Fixture, WaitUntilIsTestedOncePerFrameFromTheNextFrame) {
  int tests = 0;
  bool open = false;
  bool passed = false;
  // The variables come in as parameters, not captures. Reference parameters are kept in the
  // coroutine frame, whereas captures would live in the lambda object, a temporary that is gone by
  // the first resume. The inner lambda may capture by reference because the frame it refers to
  // lives as long as the wait.
  runner->StartRoutine([](int& t, bool& o, bool& p) -> Routine {
    co_await engine::WaitUntil([&] {
      ++t;
      return o;
    });
    p = true;
  }(tests, open, passed));
  // Starting the wait does not evaluate the condition; the first test comes with the next frame,
  // so three frames make three tests.
  EXPECT_EQ(tests, 0);
  e->Frames(3);
  EXPECT_EQ(tests, 3);
  open = true;
  e->Frames(1);
  EXPECT_EQ(tests, 4);
  EXPECT_TRUE(passed);
  e->Frames(2);
  // Once the condition has held it is dropped, so two more frames leave the count at 4.
  EXPECT_EQ(tests, 4);
}

// A local of this type in a coroutine reports when the frame is freed, since its destructor runs
// then. The flag must outlive the coroutine.
struct Tracker {
  bool* destroyed;
  ~Tracker() { *destroyed = true; }
};

// The loop has no exit, so the flag can only be set by the frame being destroyed from outside, not
// by the body finishing.
Routine Holds(bool& destroyed, int& n) {
  Tracker t{&destroyed};
  for (;;) {
    ++n;
    co_await engine::NextFrame();
  }
}

struct EndCase {
  const char* name;
  std::function<void(Engine&, Probe&)> end;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

const EndCase kEnds[] = {
    {"RunnerObjectSwitchedOff", [](Engine&, Probe& p) { p.object().SetActive(false); }},
    {"ParentOfRunnerSwitchedOff",
     [](Engine& e, Probe& p) {
       // The runner's own object is never switched off here; it becomes inactive only through its
       // parent, and that alone must end the routine.
       auto& parent = e.scenes().active().CreateObject("Parent");
       p.object().SetParent(&parent);
       parent.SetActive(false);
     }},
    {"RunnerObjectDestroyed", [](Engine&, Probe& p) { engine::Destroy(p.object()); }},
    {"RunnerComponentDestroyed", [](Engine&, Probe& p) { engine::Destroy(p); }},
    {"SceneReplaced", [](Engine& e, Probe&) { e.scenes().LoadScene("Hierarchy"); }},
    {"StopAllRoutines", [](Engine&, Probe& p) { p.StopAllRoutines(); }},
};

class RoutineEnds : public Fixture, public testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEnds, FrameFreedAndNeverResumed) {
  bool destroyed = false;
  int n = 0;
  runner->StartRoutine(Holds(destroyed, n));
  e->Frames(2);
  // One count at the start plus one for each of the two frames.
  ASSERT_EQ(n, 3);
  GetParam().end(*e, *runner);
  // Gives requests that wait for a frame, such as LoadScene, time to take effect. The count must
  // still be 3 afterwards, so the old scene's routine may not be resumed even once on the way out.
  e->Frames(3);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(e->routines().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineEnds, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<EndCase>& i) { return i.param.name; });

// Only the object's active state ends routines. With the component disabled the count still goes
// from 1 to 3 over two frames.
TEST_F(Fixture, DisablingTheRunnerComponentDoesNotStopItsRoutines) {
  int n = 0;
  runner->StartRoutine(Counter(n));
  runner->SetEnabled(false);
  e->Frames(2);
  EXPECT_EQ(n, 3);
}

TEST_F(Fixture, ARoutineMayRunOnAnotherComponent) {
  auto* other = &e->scenes().active().Find("Second")->AddComponent<Probe>();
  // Must come before StartRoutine, since a runner on an inactive object is refused.
  e->scenes().active().Find("Second")->SetActive(true);
  bool destroyed = false;
  int n = 0;
  other->StartRoutine(Holds(destroyed, n));
  runner->object().SetActive(false);  // not the runner: it goes on
  e->Frames(1);
  EXPECT_EQ(n, 2);
  other->object().SetActive(false);
  // No frame runs between the switch and this check, so the coroutine frame is freed within
  // SetActive itself.
  EXPECT_TRUE(destroyed);
}

TEST_F(Fixture, SwitchingOffItsOwnRunnerEndsTheRoutineSafely) {
  bool destroyed = false;
  int after = 0;
  runner->StartRoutine([](Probe& p, bool& d, int& a) -> Routine {
    Tracker t{&d};
    co_await engine::NextFrame();
    // The routine is running at this point, and destroying a coroutine that is not suspended is
    // undefined behaviour. The frame can therefore go only after the body reaches its next wait,
    // from which it is never resumed.
    p.object().SetActive(false);
    co_await engine::NextFrame();
    ++a;
  }(*runner, destroyed, after));
  e->Frames(3);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(after, 0);
}

TEST_F(Fixture, AnInactiveRunnerCannotStartARoutine) {
  engine::LogCapture log;
  runner->object().SetActive(false);
  int n = 0;
  runner->StartRoutine(Counter(n));
  // The body is not entered even as far as its first wait; the refusal shows up as one logged
  // error.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

Routine Inner(std::vector<std::string>& trace) {
  trace.push_back("inner start");
  // 0.05 s is three frames at 60 frames a second, which is what the test runs.
  co_await engine::WaitForSeconds(0.05);
  trace.push_back("inner end");
}

Routine Outer(std::vector<std::string>& trace) {
  trace.push_back("outer start");
  // Inner starts at once, within the same StartRoutine call, and Outer resumes in the frame in
  // which Inner ends, so no extra frame lies between "inner end" and "outer end".
  co_await Inner(trace);
  trace.push_back("outer end");
}

TEST_F(Fixture, AwaitingARoutineRunsItInside) {
  std::vector<std::string> trace;
  runner->StartRoutine(Outer(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start"}));
  e->Frames(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(Fixture, AThrowingRoutineIsLoggedAndEnds) {
  engine::LogCapture log;
  runner->StartRoutine([]() -> Routine {
    co_await engine::NextFrame();
    throw std::runtime_error("no baby");
  }());
  // The first frame resumes the body, which throws. The second would log another error if the
  // routine were still alive.
  e->Frames(2);
  ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("no baby"), std::string::npos);
  EXPECT_EQ(e->routines().count(), 0u);
}

TEST_F(Fixture, DelayedCallsRunByNameOnScaledTime) {
  engine::LogCapture log;
  runner->Invoke("Ping", 0.1f);
  runner->Invoke("NoSuchOperation", 0.1f);
  // Checked before any frame runs: an unknown name is reported by Invoke itself, not when the
  // delay ends.
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  testsupport::Journal().clear();
  engine::Time::SetTimeScale(0);
  e->Frames(20);
  // The frames may write other lines such as first.Update, so the search is for the Ping entry
  // alone.
  EXPECT_TRUE(testsupport::Journal().empty() ||
              std::find(testsupport::Journal().begin(), testsupport::Journal().end(), "first.Ping") ==
                  testsupport::Journal().end());
  engine::Time::SetTimeScale(1);
  // Six frames are 0.1 s. The twenty frames at time scale 0 counted for nothing towards the delay.
  e->Frames(6);
  EXPECT_EQ(std::count(testsupport::Journal().begin(), testsupport::Journal().end(), "first.Ping"), 1);
}

TEST_F(Fixture, DelayedCallsDieWithTheirComponent) {
  runner->Invoke("Ping", 0.05f);
  testsupport::Journal().clear();
  engine::Destroy(*runner);
  // Ten frames go well past the three that the 0.05 s delay needs.
  e->Frames(10);
  EXPECT_EQ(std::count(testsupport::Journal().begin(), testsupport::Journal().end(), "first.Ping"), 0);
}

TEST_F(Fixture, DestroyAfterADelayOnScaledTime) {
  engine::SceneObject& o = runner->object();
  engine::Ref<engine::SceneObject> ref(o);
  engine::Destroy(o, 0.25f);
  // 0.25 s is 15 frames. After 14 the object must still exist and after 16 it must be gone, so the
  // test does not depend on how rounding falls on the fifteenth.
  e->Frames(14);
  EXPECT_TRUE(ref);
  e->Frames(2);
  EXPECT_FALSE(ref);
}

}  // namespace
