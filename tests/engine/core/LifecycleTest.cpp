// The order of hooks (Lifecycle.h), as a table of small scenes and the steps
// taken on them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "tests/support/Probe.h"

namespace {
using engine::Engine;
using engine::SceneObject;
using testsupport::Journal;
using testsupport::Probe;

// Throws on a bad path, so a typo in a table row ends the test with that path instead of a null
// dereference.
SceneObject& Obj(Engine& e, const char* path) {
  SceneObject* o = e.scenes().active().Find(path);
  if (!o) throw std::runtime_error(std::string("no ") + path);
  return *o;
}
// GetComponent returns one Probe and is dereferenced unchecked, so the object must have one. On an
// object with two, such as Holder, this yields the enabled "on", and the other is reached through
// GetComponents.
Probe& P(Engine& e, const char* path) { return *Obj(e, path).GetComponent<Probe>(); }

struct Step {
  std::function<void(Engine&)> run;
  // Compared with the whole journal, so a hook that is missing, extra or out of order fails the
  // step. An empty list asserts that no hook ran.
  std::vector<std::string> expect;
};

struct Case {
  const char* name;
  const char* scene;  // fixture in tests/engine/core/fixtures
  // All steps of a case run on one engine, so each starts from the state the step before it left.
  std::vector<Step> steps;
};

void Frame(Engine& e) { e.Frames(1); }

// Each first step also covers the load. In the first case the load gives Awake and OnEnable for
// root and then for child, while the next frame runs both Starts before either Update. A first
// step that calls Frame and clears the journal has dropped those entries and checks only what
// follows.
const Case kCases[] = {
    {"LoadAwakesActiveObjectsParentFirst",
     "Hierarchy",
     {{[](Engine&) {}, {"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}},
      {Frame, {"root.Start", "child.Start", "root.Update", "child.Update"}},
      {Frame, {"root.Update", "child.Update"}}}},
    {"DisabledComponentGetsAwakeButNoFrameHooks",
     "DisabledComponent",
     {{[](Engine&) {}, {"on.Awake", "on.OnEnable", "off.Awake"}},
      {Frame, {"on.Start", "on.Update"}},
      {[](Engine& e) { P(e, "Holder").SetEnabled(true); }, {}},
      {[](Engine& e) { Obj(e, "Holder").GetComponents<Probe>()[1]->SetEnabled(true); }, {"off.OnEnable"}},
      {Frame, {"off.Start", "on.Update", "off.Update"}}}},
    {"InactiveAtLoadWakesOnFirstActivation",
     "InactiveAtLoad",
     {{[](Engine&) {}, {}},
      {Frame, {}},
      {[](Engine& e) { Obj(e, "Sleeper").SetActive(true); }, {"sleeper.Awake", "sleeper.OnEnable"}},
      {Frame, {"sleeper.Start", "sleeper.Update"}},
      {[](Engine& e) { Obj(e, "Sleeper").SetActive(false); }, {"sleeper.OnDisable"}},
      {[](Engine& e) { Obj(e, "Sleeper").SetActive(false); }, {}},
      {Frame, {}},
      {[](Engine& e) { Obj(e, "Sleeper").SetActive(true); }, {"sleeper.OnEnable"}},
      {Frame, {"sleeper.Update"}}}},
    {"ParentSwitchOffDisablesChildrenParentFirst",
     "Hierarchy",
     {{[](Engine& e) { Frame(e); Journal().clear(); Obj(e, "Root").SetActive(false); },
       {"root.OnDisable", "child.OnDisable"}},
      {[](Engine& e) { Obj(e, "Root/Child").SetActive(false); }, {}},
      {[](Engine& e) { Obj(e, "Root").SetActive(true); }, {"root.OnEnable"}},
      {[](Engine& e) { Obj(e, "Root/Child").SetActive(true); }, {"child.OnEnable"}}}},
    {"ReparentingUnderInactiveParentDisables",
     "Reparent",
     {{[](Engine& e) { Frame(e); Journal().clear(); Obj(e, "Mover").SetParent(&Obj(e, "Off")); },
       {"mover.OnDisable"}},
      {[](Engine& e) { Obj(e, "Off/Mover").SetParent(nullptr); }, {"mover.OnEnable"}}}},
    {"EnabledDuringStartStartsInTheSameStep",
     "StartChain",
     {{[](Engine& e) {
         // Second is switched on while the Start pass is still running, so its Awake, OnEnable and
         // Start all fit in before first.Update, and it gets an Update in that same frame.
         P(e, "First").onStart = [&e](Probe&) { Obj(e, "Second").SetActive(true); };
       },
       {"first.Awake", "first.OnEnable"}},
      {Frame, {"first.Start", "second.Awake", "second.OnEnable", "second.Start", "first.Update", "second.Update"}}}},
    {"EnabledDuringUpdateStartsNextFrame",
     "StartChain",
     {{[](Engine& e) {
         // By the time of an Update the Start pass is over, so Second wakes at once but gets its
         // Start on the next frame. The callback fires again on that frame, where SetActive(true)
         // on an active object adds no entry.
         P(e, "First").onUpdate = [&e](Probe&) { Obj(e, "Second").SetActive(true); };
       },
       {"first.Awake", "first.OnEnable"}},
      {Frame, {"first.Start", "first.Update", "second.Awake", "second.OnEnable"}},
      {Frame, {"second.Start", "first.Update", "second.Update"}}}},
    {"DisabledBeforeStartGetsItWhenEnabledAgain",
     "StartChain",
     {{[](Engine& e) { P(e, "First").SetEnabled(false); }, {"first.Awake", "first.OnEnable", "first.OnDisable"}},
      {Frame, {}},
      {[](Engine& e) { P(e, "First").SetEnabled(true); }, {"first.OnEnable"}},
      {Frame, {"first.Start", "first.Update"}}}},
    {"AddComponentOnActiveObjectWakesAtOnce",
     "StartChain",
     {{[](Engine& e) {
         // Gets First past its own Start, so that the later frame shows a Start for the added
         // Probe alone.
         Frame(e);
         Journal().clear();
         auto& p = Obj(e, "First").AddComponent<Probe>();
         p.label = "added";  // label is set after Awake ran, so the first lines name ""
       },
       {".Awake", ".OnEnable"}},
      {Frame, {"added.Start", "first.Update", "added.Update"}}}},
    {"DestroyDisablesThenDestroysAwokenOnly",
     "Hierarchy",
     {{[](Engine& e) { Frame(e); Journal().clear(); engine::Destroy(Obj(e, "Root")); },
       {"root.OnDisable", "child.OnDisable", "root.OnDestroy", "child.OnDestroy"}},
      {Frame, {}}}},
    {"DestroyNeverActiveObjectRunsNoHooks",
     "InactiveAtLoad",
     {{[](Engine& e) { engine::Destroy(Obj(e, "Sleeper")); }, {}}, {Frame, {}}}},
    {"SceneLoadDestroysTheOldScene",
     "Hierarchy",
     {{[](Engine& e) { Frame(e); Journal().clear(); e.scenes().LoadScene("StartChain"); }, {}},
      {Frame,
       {"root.OnDisable", "child.OnDisable", "root.OnDestroy", "child.OnDestroy", "first.Awake", "first.OnEnable",
        "first.Start", "first.Update"}}}},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure, not
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LifecycleOrder : public testing::TestWithParam<Case> {};

TEST_P(LifecycleOrder, HooksRunInTheDocumentedOrder) {
  const Case& c = GetParam();
  auto e = testsupport::MakeEngine("core/fixtures");
  // The journal is shared between tests, so entries left by an earlier case have to go before the
  // load writes its own.
  Journal().clear();
  // LoadNow returns an error text, empty on success. The assertion stops here because no step
  // makes sense without its scene.
  ASSERT_EQ(e->scenes().LoadNow(c.scene), "");
  for (size_t i = 0; i < c.steps.size(); ++i) {
    // Step 0 keeps the entries written by LoadNow, which is how the table checks load order. Later
    // steps start from an empty journal.
    if (i > 0) Journal().clear();
    c.steps[i].run(*e);
    // An EXPECT lets the remaining steps run after a mismatch, and the index tells which one
    // failed.
    EXPECT_EQ(Journal(), c.steps[i].expect) << "step " << i;
    Journal().clear();
  }
}

// Case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, LifecycleOrder, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Root throws in its Update, yet child.Update still follows. The entry root.Update is present
// because the Probe writes its line before it calls the callback.
TEST(Lifecycle, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
  auto e = testsupport::MakeEngine("core/fixtures");
  ASSERT_EQ(e->scenes().LoadNow("Hierarchy"), "");
  P(*e, "Root").onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
  engine::LogCapture log;
  Journal().clear();
  e->Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root.Start", "child.Start", "root.Update", "child.Update"}));
  // Asserted, not expected, since the next line indexes element 0.
  ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error)[0], "Probe on 'Root' threw in Update: boom");
}

// The child is destroyed from its parent's Update, before its own turn. It gets OnDisable and
// OnDestroy in that frame and no child.Update.
TEST(Lifecycle, DestroyedDuringUpdateIsNotUpdatedAgainThatFrame) {
  auto e = testsupport::MakeEngine("core/fixtures");
  ASSERT_EQ(e->scenes().LoadNow("Hierarchy"), "");
  // Uses up the Start hooks, so the frame under test holds only Update and the results of the
  // destruction.
  e->Frames(1);
  P(*e, "Root").onUpdate = [&](Probe&) { engine::Destroy(Obj(*e, "Root/Child")); };
  Journal().clear();
  e->Frames(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root.Update", "child.OnDisable", "child.OnDestroy"}));
}

}  // namespace
