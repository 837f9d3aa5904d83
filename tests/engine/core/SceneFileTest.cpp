// Scene files: every kind of field value, references, prefabs with overrides,
// scene events, and the errors a broken scene is rejected with.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/TypeBuilder.h"
#include "engine/geometry/Mesh.h"
#include "tests/support/Probe.h"

namespace {
using engine::Engine;
using engine::Ref;
using engine::SceneObject;
using testsupport::Journal;
using testsupport::Probe;

enum class Mode { Quiet, Loud };

// Has one field for each kind of value a scene file can hold, so that a single component exercises
// all the readers.
class Wired : public engine::Component {
 public:
  Ref<SceneObject> target;
  Ref<engine::Transform> anchor;
  std::vector<Ref<engine::Transform>> spots;
  Ref<Probe> probe;
  engine::LayerMask mask;
  engine::Color tint;
  engine::Color32 tint32;
  // Differs from the Loud that the scene sets, so the test can tell a value that was read from one
  // left at its default.
  Mode mode = Mode::Quiet;
  engine::SceneEvent onUse;
  std::shared_ptr<engine::Prefab> templ;
};

}  // namespace

ENGINE_COMPONENT(Wired, "Wired", engine::Component) {
  // Maps the names used in scene files to the enum values. The type name given here also appears
  // in messages such as "Mode has no member 'Shouty'".
  engine::RegisterEnum<Mode>("Mode", {{"Quiet", Mode::Quiet}, {"Loud", Mode::Loud}});
  t.Field("target", &Wired::target, "an object reference");
  t.Field("anchor", &Wired::anchor, "a transform reference");
  t.Field("spots", &Wired::spots, "a list of transform references");
  t.Field("probe", &Wired::probe, "a component reference");
  t.Field("mask", &Wired::mask, "a layer mask");
  t.Field("tint", &Wired::tint, "a colour");
  t.Field("tint32", &Wired::tint32, "an 8-bit colour");
  t.Field("mode", &Wired::mode, "an enum");
  t.Field("onUse", &Wired::onUse, "a scene event");
  // The file key is "template", but the member needs another name because that word is reserved in
  // C++.
  t.Field("template", &Wired::templ, "a prefab resource");
}

namespace {

struct SceneFiles : testing::Test {
  std::unique_ptr<Engine> e = testsupport::MakeEngine("core/fixtures");
  void SetUp() override {
    // Scene files name components by type, so Wired has to be registered before a test loads a
    // scene that uses it.
    engine::RegisterComponent<Wired>();
    // Resource names are looked up relative to this directory, so "templates/Popup" lies beneath
    // it.
    e->resources().AddRoot(testsupport::TestDir() / "core/fixtures/resources");
    Journal().clear();
  }
  // Throws on a missing path, so the tests can chain calls on the result without null checks.
  SceneObject& Find(const char* path) {
    SceneObject* o = e->scenes().active().Find(path);
    if (!o) throw std::runtime_error(std::string("no ") + path);
    return *o;
  }
};

TEST_F(SceneFiles, EveryKindOfFieldIsWired) {
  ASSERT_EQ(e->scenes().LoadNow("Wiring"), "");
  auto& w = *Find("Holder").GetComponent<Wired>();
  // Compares addresses: the reference must point to the very object in the scene, not to an equal
  // copy.
  EXPECT_EQ(w.target.get(), &Find("Spot[1]"));
  EXPECT_EQ(w.anchor->position(), engine::Vec3(1, 2, 3));
  ASSERT_EQ(w.spots.size(), 2u);
  EXPECT_EQ(w.spots[1]->position(), engine::Vec3(4, 5, 6));
  EXPECT_EQ(w.probe.get(), Find("Lamp").GetComponent<Probe>());
  // A mask is the OR of one bit per layer, here layers 0, 6 and 3, which gives 73.
  EXPECT_EQ(w.mask.bits, (1u << 0) | (1u << 6) | (1u << 3));
  // An 8-bit channel of 128 becomes 128/255, about 0.502, not exactly one half.
  EXPECT_FLOAT_EQ(w.tint.g, 128.f / 255.f);
  EXPECT_FLOAT_EQ(w.tint.a, 128.f / 255.f);
  EXPECT_EQ(w.tint32, (engine::Color32{10, 20, 30, 255}));
  EXPECT_EQ(w.mode, Mode::Loud);
  ASSERT_TRUE(w.templ);
  EXPECT_EQ(Find("Holder").layer(), 6);
  EXPECT_EQ(Find("Holder").tag(), "Player");
  // The settings block is read back as plain JSON, without a registered type.
  EXPECT_EQ(e->scenes().active().settings()["example"]["answer"], 42);
}

TEST_F(SceneFiles, SceneEventCallsRunInOrder) {
  ASSERT_EQ(e->scenes().LoadNow("Wiring"), "");
  Journal().clear();
  auto& w = *Find("Holder").GetComponent<Wired>();
  ASSERT_TRUE(w.onUse.isSet());
  w.onUse.Invoke();
  // The event makes three calls. Ping and switching the lamp off each leave a journal line; Add
  // leaves none, so it is checked through the count below.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"lamp.Ping", "lamp.OnDisable"}));
  EXPECT_EQ(Find("Lamp").GetComponent<Probe>()->count, 5);
  EXPECT_FALSE(Find("Lamp").activeSelf());
}

TEST_F(SceneFiles, AnEventWhoseTargetIsGoneSkipsThatCallOnly) {
  ASSERT_EQ(e->scenes().LoadNow("Wiring"), "");
  auto& w = *Find("Holder").GetComponent<Wired>();
  // Removes the Probe but leaves the Lamp object. Ping and Add target the component and SetActive
  // targets the object, so only the first two lose their target. No frame runs before Invoke, so a
  // destroyed component counts as gone at once.
  engine::Destroy(*Find("Lamp").GetComponent<Probe>());
  engine::LogCapture log;
  w.onUse.Invoke();
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 2u);  // Ping and Add skipped
  EXPECT_FALSE(Find("Lamp").activeSelf());                  // SetActive still ran
}

TEST_F(SceneFiles, PrefabInstancesTakeOverrides) {
  ASSERT_EQ(e->scenes().LoadNow("Wiring"), "");
  SceneObject& front = Find("FrontDoor");
  EXPECT_EQ(front.transform().position(), engine::Vec3(0, 0, 5));
  EXPECT_EQ(front.GetComponent<Probe>()->label, "front");
  // An override for a component the prefab already has changes that one and does not add a second.
  EXPECT_EQ(front.GetComponents<Probe>().size(), 1u);
  EXPECT_FALSE(front.Find("Handle")->activeSelf());
  EXPECT_NE(front.Find("Extra"), nullptr);
  // A reference written in the prefab resolves inside its own instance.
  EXPECT_EQ(front.GetComponent<Wired>()->target.get(), front.Find("Handle"));
  // An instance without those overrides keeps the label "door", and its reference leads to its own
  // Handle and not to the one in FrontDoor.
  SceneObject& plain = Find("Door");
  EXPECT_EQ(plain.GetComponent<Probe>()->label, "door");
  EXPECT_EQ(plain.GetComponent<Wired>()->target.get(), plain.Find("Handle"));
  EXPECT_EQ(plain.Find("Handle")->transform().position(), engine::Vec3(0.4f, 1, 0));
}

TEST_F(SceneFiles, TemplatesInstantiateIntoTheActiveSceneAwake) {
  ASSERT_EQ(e->scenes().LoadNow("Wiring"), "");
  // Drops the hooks of the scene load, so only those of the popup remain to compare.
  Journal().clear();
  auto prefab = e->resources().Load<engine::Prefab>("templates/Popup");
  ASSERT_TRUE(prefab);
  SceneObject* popup = e->scenes().Instantiate(*prefab);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->scene(), &e->scenes().active());
  // Awake and OnEnable have run by the time Instantiate returns. There is no popup.Start because
  // no frame has run.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"popup.Awake", "popup.OnEnable"}));
  EXPECT_EQ(popup->GetComponent<Wired>()->target.get(), popup->Find("Close"));
}

TEST_F(SceneFiles, ResourcesOfAnotherKindReadAsNull) {
  EXPECT_FALSE(e->resources().Load<engine::Mesh>("templates/Popup"));
  EXPECT_TRUE(e->resources().Load<engine::Prefab>("Popup")) << "found by bare name";
  // Opened after the two lookups above, so that nothing they might log is counted.
  engine::LogCapture log;
  EXPECT_FALSE(e->resources().Load<engine::Prefab>("NotAPrefab"));
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  // A name that climbs out of the resource root gives null.
  EXPECT_FALSE(e->resources().Load<engine::Prefab>("../Wiring"));
  EXPECT_FALSE(e->resources().Load<engine::Prefab>("nothing/here"));
}

struct BadScene {
  const char* name;
  const char* json;
  const char* error;  // must appear in the message
};

void PrintTo(const BadScene& c, std::ostream* os) { *os << c.name; }

// The values in some rows are chosen with care. 4294967297 is 2^32 + 1, which would become 1 if
// cut to 32 bits. 1e308 is a valid double but beyond the range of float, while 1e30 fits a float
// and is refused only by the limit of one million. Rows that start with "Bad.json:" also pin the
// file name and, for nested objects, the path A/B.
const BadScene kBad[] = {
    {"ParseError", R"({"objects": [ {"name": "A", } ]})", "Bad.json: [json.exception.parse_error"},
    {"UnknownSceneKey", R"({"object": []})", "Bad.json: unknown key 'object'"},
    {"ObjectWithoutName", R"({"objects": [{"tag": "x"}]})", "an object needs a \"name\""},
    {"UnknownObjectKey", R"({"objects": [{"name": "A", "colour": 1}]})", "Bad.json: A: unknown key 'colour'"},
    {"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "A: unknown component type 'Nope'"},
    {"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "colour": 1}]}]})",
     "A: Probe has no field 'colour'"},
    {"WrongValueType", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "value": "x"}]}]})",
     "A: Probe.value: expected a number, found \"x\""},
    {"FractionForAnInt", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})",
     "Probe.count: expected a whole number within int"},
    {"UnknownObject", R"({"objects": [{"name": "A", "components": [{"type": "Wired", "target": "@B/C"}]}]})",
     "A: Wired.target: no object at '@B/C'"},
    {"NotAReference", R"({"objects": [{"name": "A", "components": [{"type": "Wired", "target": "B"}]}]})",
     "Wired.target: expected a reference starting with '@'"},
    {"MissingComponent", R"({"objects": [{"name": "A", "components": [{"type": "Wired", "probe": "@A"}]}]})",
     "Wired.probe: 'A' has no Probe"},
    {"UnknownOperation",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Wired",
         "onUse": [{"target": "@A", "component": "Probe", "operation": "Jump"}]}]}]})",
     "Wired.onUse: call [0]: Probe has no operation 'Jump'"},
    {"WrongArgumentCount",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Wired",
         "onUse": [{"target": "@A", "component": "Probe", "operation": "Add"}]}]}]})",
     "Add takes 1 argument(s), not 0"},
    {"WrongArgumentType",
     R"({"objects": [{"name": "A", "components": [{"type": "Wired",
         "onUse": [{"target": "@A", "operation": "SetActive", "args": ["yes"]}]}]}]})",
     "SetActive: argument: expected true or false"},
    {"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Attic"}]})", "A: no layer is named 'Attic'"},
    {"UnknownEnumMember", R"({"objects": [{"name": "A", "components": [{"type": "Wired", "mode": "Shouty"}]}]})",
     "Wired.mode: Mode has no member 'Shouty'"},
    {"UnknownPrefab", R"({"objects": [{"prefab": "NoSuchPrefab"}]})", "no prefab named 'NoSuchPrefab'"},
    {"MissingAsset", R"({"objects": [{"name": "A", "components": [{"type": "Wired", "template": "no/such"}]}]})",
     "Wired.template: no resource 'no/such'"},
    {"EnumNumberNotAMember", R"({"objects": [{"name": "A", "components": [{"type": "Wired", "mode": 99}]}]})",
     "Wired.mode: Mode has no member 99"},
    {"HugeFloat", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "value": 1e308}]}]})",
     "Probe.value: expected a number from -1e+06 to 1e+06, found 1e+308"},
    {"HugePosition", R"({"objects": [{"name": "A", "transform": {"position": [0, 1e30, 0]}}]})",
     "A: transform.position: expected a number from -1e+06 to 1e+06"},
    {"IntPastInt", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 4294967297}]}]})",
     "Probe.count: expected a whole number within int"},
    {"NameOfTheWrongType", R"({"name": 7, "objects": []})", "Bad.json: \"name\" must be a string, not number"},
    {"CallComponentOfTheWrongType",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Wired",
         "onUse": [{"target": "@A", "component": 3, "operation": "Add", "args": [1]}]}]}]})",
     "Wired.onUse: call [0]: expected a component type name"},
    {"NestedPathInError",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "value": []}]}]}]})",
     "Bad.json: A/B: Probe.value"},
};

class BrokenScenes : public SceneFiles, public testing::WithParamInterface<BadScene> {};

TEST_P(BrokenScenes, AreRejectedWholeWithFileObjectAndReason) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "Bad.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadNow opens it.
  std::ofstream(file) << GetParam().json;
  // A good scene has to be running first, to show that a failed load leaves it alone.
  ASSERT_EQ(e->scenes().LoadNow("Hierarchy"), "");
  // With the load hooks of Hierarchy removed, any entry after the failed load would come from the
  // broken scene or from tearing down the old one.
  Journal().clear();
  // LoadNow takes a file path as well as a scene name.
  std::string error = e->scenes().LoadNow(file.string());
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  // Nothing of the broken scene ran, and the old one plays on.
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(e->scenes().activeSceneName(), "Hierarchy");
  // The scene name alone would not prove that the old objects survived; root.Update in this frame
  // does.
  e->Frames(1);
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "root.Update"), Journal().end());
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenScenes, testing::ValuesIn(kBad),
                         [](const testing::TestParamInfo<BadScene>& i) { return i.param.name; });

TEST_F(SceneFiles, ALoadAskedDuringAFrameHappensAtTheNextFrame) {
  ASSERT_EQ(e->scenes().LoadNow("Hierarchy"), "");
  e->scenes().LoadScene("StartChain");
  // LoadScene only records the request. The active scene stays the same until the next frame
  // carries it out.
  EXPECT_EQ(e->scenes().activeSceneName(), "Hierarchy");
  e->Frames(1);
  EXPECT_EQ(e->scenes().activeSceneName(), "StartChain");
}

TEST_F(SceneFiles, AnUnknownSceneNameLogsAndThePlayGoesOn) {
  ASSERT_EQ(e->scenes().LoadNow("Hierarchy"), "");
  engine::LogCapture log;
  e->scenes().LoadScene("Attic");
  // The lookup fails here, inside the frame, so the failure can only be logged; LoadScene has
  // already returned.
  e->Frames(1);
  EXPECT_EQ(e->scenes().activeSceneName(), "Hierarchy");
  ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("'Attic'"), std::string::npos);
}

TEST_F(SceneFiles, PersistentObjectsSurviveLoadsAndRefsToTheRestDrop) {
  ASSERT_EQ(e->scenes().LoadNow("Persistent"), "");
  SceneObject& keeper = Find("Keeper");
  engine::DontDestroyOnLoad(*keeper.Find("Inner"));  // the whole root moves
  // From here on the test holds Refs and not raw pointers, since a Ref can tell after the load
  // whether its object still exists.
  Ref<Probe> kept = keeper.GetComponent<Probe>();
  Ref<Probe> local = Find("Local").GetComponent<Probe>();
  Ref<engine::Transform> localTransform = Find("Local").transform();
  e->scenes().LoadScene("Hierarchy");
  // The first frame performs the load; the second shows that the kept object also lives through an
  // ordinary frame.
  e->Frames(2);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->object().scene(), &e->scenes().persistent());
  EXPECT_NE(kept->object().Find("Inner"), nullptr);
  // A Ref to a destroyed object tests false, and using it with -> throws MissingReference instead
  // of reaching freed memory.
  EXPECT_FALSE(local);
  EXPECT_FALSE(localTransform);
  EXPECT_THROW(local->Ping(), engine::MissingReference);
  // Hierarchy has active Probes of its own, so the result shows the search order and not merely
  // that one was found.
  EXPECT_EQ(e->scenes().FindFirstActive<Probe>(), kept.get()) << "persistent scene comes first";
}

TEST_F(SceneFiles, ANullRefNamesTheFieldWhenDereferenced) {
  ASSERT_EQ(e->scenes().LoadNow("Hierarchy"), "");
  // Added in code, so no scene file has set its fields and target is still null.
  auto& w = Find("Root").AddComponent<Wired>();
  try {
    (void)w.target->name();
    // Reached only if the dereference did not throw. The test uses try and catch because it checks
    // the message, which names the component type and the field.
    FAIL();
  } catch (const engine::MissingReference& err) {
    EXPECT_STREQ(err.what(), "Wired.target is not set (or its object was destroyed)");
  }
}

TEST(Registry, ObjectAndComponentOperationsAreCallableByName) {
  auto e = testsupport::MakeEngine("core/fixtures");
  ASSERT_EQ(e->scenes().LoadNow("Hierarchy"), "");
  const engine::TypeInfo* probe = engine::TypeRegistry::Find("Probe");
  // Asserted because the checks below dereference the pointer.
  ASSERT_NE(probe, nullptr);
  EXPECT_NE(probe->FindOperation("SetEnabled"), nullptr) << "inherited from Component";
  // Operations of scene objects are kept in a type record of their own, apart from the component
  // types found by name.
  EXPECT_NE(engine::TypeRegistry::ObjectType().FindOperation("SetActive"), nullptr);
  EXPECT_EQ(probe->FindField("value")->typeName(), "float");
  // Tests only that a float setter is present for this field; it is not called.
  EXPECT_TRUE(probe->FindField("value")->setFloat);
}

}  // namespace
