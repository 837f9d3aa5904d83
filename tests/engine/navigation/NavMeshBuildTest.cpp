/*
 * Builds navigation meshes from fixture scenes and from hand-made geometry and judges them mostly
 * by the routes they give. The scene tests change objects or settings, have the mesh built by a
 * load or by Rebuild(), and then look at the corners, the status and the log. The tests without a
 * scene fill a NavMeshGeometry and call NavMesh::Build directly, where a refusal comes back as a
 * null mesh with a reason. A straight route has two corners, so more than two means that something
 * stood in the way.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "NavFixture.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeBuilder.h"
#include "engine/geometry/Mesh.h"
#include "engine/geometry/Model.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GltfBuilder.h"

namespace {
using engine::LogLevel;
using engine::NavMeshPathStatus;
using engine::SceneObject;
using engine::Vec3;
using navigation_test::Describe;
using navigation_test::FirstCrossing;
using navigation_test::Footprint;
using navigation_test::NavigationTest;

// Asks for a route as it wakes, as the guide line does when it is created.
class NavAwakeProbe : public engine::Component {
 public:
  // Stays -1 if Awake never runs, which tells that apart from a route without corners.
  int corners = -1;

 protected:
  void Awake() override {
    engine::NavMeshPath path;
    engine::Navigation::CalculatePath({-3, 0, 0}, {3, 0, 2}, engine::Navigation::kAllAreas, path);
    corners = static_cast<int>(path.corners().size());
  }
};

}  // namespace

ENGINE_COMPONENT(NavAwakeProbe, "NavAwakeProbe", engine::Component) {}

namespace {

TEST_F(NavigationTest, TheMeshIsReadyBeforeAnyComponentWakes) {
  Load("NavAwake");
  // Two corners are the start and the end of a straight route. A mesh built after the components
  // woke would have left none.
  EXPECT_EQ(Object("Guide").GetComponent<NavAwakeProbe>()->corners, 2);
}

// NavSources.json: what a source takes and what it leaves out.
class SourcesTest : public NavigationTest {
 protected:
  // The straight line between them runs along z = 0, where the shapes stand, so a corner's z tells
  // how far the route swings aside.
  const Vec3 from_{-5, 0, 0}, to_{5, 0, 0};
  void SetUp() override { Load("NavSources"); }
};

TEST_F(SourcesTest, OnlySolidActiveMarkedGeometryBlocks) {
  ASSERT_TRUE(Route(from_, to_));
  EXPECT_EQ(path_.corners().size(), 2u) << "nothing on the way counts yet: " << Describe(path_);

  // One change to the scene that puts something in the way, and what the route must then do.
  struct Case {
    const char* what;
    std::function<void(engine::Scene&)> change;
    Footprint blocked;  // well inside what now stands in the way
    float detour;       // how far aside the route must swing: half the shape and most of the agent
  };
  const auto on = [](const char* path) { return [path](engine::Scene& s) { s.Find(path)->SetActive(true); }; };
  // A model of a unit box, in place of what a drawn object or a mesh collider has.
  testsupport::TempDir dir;
  // Written to a file and loaded back, so the cases use a model that came through the real loader.
  testsupport::GltfBuilder block;
  block.AddNode("Block", block.AddMesh("Block", *engine::Mesh::Primitive(engine::PrimitiveShape::Box)));
  block.Write(dir.path() / "block.glb");
  const std::shared_ptr<engine::Model> model = engine::Model::Load(dir.path() / "block.glb");
  const auto modelled = [&](const char* path, float height) {
    // Captures by copy: the function is called later from the table, when the parameters of this
    // call are gone, and it keeps its own share of the model.
    return [=](engine::Scene& s) {
      SceneObject& o = *s.Find(path);
      // What they had is emptied, so only the model can stand in the way.
      if (auto* r = o.GetComponent<engine::MeshRenderer>()) {
        r->mesh = std::make_shared<engine::Mesh>();
        r->SetModel(model);
      }
      if (auto* c = o.GetComponent<engine::MeshCollider>()) {
        c->mesh = nullptr;
        c->SetModel(model);
      }
      // The model is a unit box, so the scale alone gives it its height.
      o.transform().SetLocalScale({1, height, 1});
      o.SetActive(true);
    };
  };
  // Smaller than the shapes themselves, so a route that only brushes a rounded edge of the mesh is
  // not taken for a crossing.
  constexpr Footprint kMiddle{-0.3f, 0.3f, -0.3f, 0.3f};
  // Each detour is the shape's reach along z plus 0.2. A unit box turned by 45 degrees reaches
  // half its diagonal, 0.707, so the route must swing out by more than 0.907; the capsule lying
  // along z reaches 1, so more than 1.2.
  const Case cases[] = {
      {"a box turned and scaled", on("Obstacles/Box"), kMiddle, 0.707f + 0.2f},
      {"a sphere", on("Obstacles/Sphere"), kMiddle, 0.5f + 0.2f},
      {"an upright capsule", on("Obstacles/Capsule"), kMiddle, 0.5f + 0.2f},
      {"a capsule lying along z", on("Obstacles/LyingCapsule"), {-0.2f, 0.2f, -0.8f, 0.8f}, 1.f + 0.2f},
      {"a mesh collider", on("Obstacles/Mesh"), kMiddle, 0.5f + 0.2f},
      {"a drawn box without collider", on("Obstacles/Drawn"), kMiddle, 0.5f + 0.2f},
      {"a drawn model without collider", modelled("Obstacles/Drawn", 2.f), kMiddle, 0.5f + 0.2f},
      {"a model's mesh collider", modelled("Obstacles/Mesh", 2.f), kMiddle, 0.5f + 0.2f},
      {"a trigger made solid",
       [](engine::Scene& s) { s.Find("Obstacles/Trigger")->GetComponent<engine::BoxCollider>()->isTrigger = false; },
       {-3.3f, -2.7f, -0.3f, 0.3f}, 0.5f + 0.2f},
      {"a disabled collider enabled",
       [](engine::Scene& s) { s.Find("Obstacles/DisabledCollider")->GetComponent<engine::BoxCollider>()->SetEnabled(true); },
       {1.7f, 2.3f, -0.3f, 0.3f}, 0.5f + 0.2f},
      {"a disabled source enabled",
       [](engine::Scene& s) { s.Find("DisabledSource")->GetComponent<engine::NavMeshSource>()->SetEnabled(true); },
       {-1.8f, -1.2f, -0.3f, 0.3f}, 0.5f + 0.2f},
      {"a source made to cover its children",
       [](engine::Scene& s) { s.Find("OnlyItself")->GetComponent<engine::NavMeshSource>()->includeChildren = true; },
       {0.85f, 1.15f, -0.15f, 0.15f}, 0.3f + 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loaded afresh so that the change of the case before is undone and a single shape stands in
    // the way.
    ASSERT_EQ(engine_->scenes().LoadNow("NavSources"), "");
    c.change(engine_->scenes().active());
    // The load has already built a mesh without the change; it must be built again for the change
    // to count.
    engine::Navigation::Rebuild();
    ASSERT_TRUE(Route(from_, to_)) << Describe(path_);
    EXPECT_GT(path_.corners().size(), 2u) << Describe(path_);
    EXPECT_EQ(FirstCrossing(path_.corners(), c.blocked), -1) << Describe(path_);
    float aside = 0.f;
    // The largest distance from the straight line on either side, as the route may go round left
    // or right.
    for (const Vec3& corner : path_.corners()) aside = std::max(aside, std::abs(corner.z));
    EXPECT_GT(aside, c.detour) << Describe(path_);
  }
}

TEST_F(NavigationTest, AMeshIsRebuiltOnlyWhenAsked) {
  Load("NavRooms");
  const Vec3 left{-5, 0, 0}, right{5, 0, 2};
  ASSERT_TRUE(Route(left, right));
  // A copy, because the next Route call overwrites path_.
  const std::vector<Vec3> before = path_.corners();

  // The door closes the gap; the mesh stays as it was built.
  Object("House/Walls/Door").transform().SetPosition({0, 1, 5});
  // Several frames, to show that no later update picks up the moved door.
  engine_->Frames(10);
  ASSERT_TRUE(Route(left, right));
  EXPECT_EQ(path_.corners(), before);

  engine::Navigation::Rebuild();
  // A partial route counts as failure in the return value, though it still leaves a path that
  // leads part of the way.
  EXPECT_FALSE(Route(left, right));
  EXPECT_EQ(path_.status(), NavMeshPathStatus::Partial) << Describe(path_);

  // Far away from the gap, so the way is open again.
  Object("House/Walls/Door").transform().SetPosition({0, 1, 30});
  engine::Navigation::Rebuild();
  ASSERT_TRUE(Route(left, right));
  // Compared exactly: building twice from the same geometry must give the very same corners.
  EXPECT_EQ(path_.corners(), before);

  // Without its floor the scene keeps no mesh.
  log_.Clear();
  Object("House/Floor").SetActive(false);
  engine::Navigation::Rebuild();
  EXPECT_FALSE(engine::Navigation::HasMesh());
  EXPECT_FALSE(Route(left, right));
  EXPECT_EQ(log_.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(NavigationTest, ScenesWithoutWalkableGeometryHaveNoMeshAndWarnOnlyWhenTheyAskForOne) {
  // The number of warnings a load may give, and a part of the text when there is one. NavNone
  // expects silence; the others must say why they got no mesh.
  struct Case {
    const char* scene;
    size_t warnings;
    const char* says;
  };
  const Case cases[] = {
      {"NavNone", 0, ""},
      {"NavObstaclesOnly", 1, "no active NavMeshSource marks any"},
      {"NavSectionOnly", 1, "no active NavMeshSource marks any"},
      {"NavSteep", 1, "flat enough"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // Before the load, since the warnings come while the scene loads.
    log_.Clear();
    Load(c.scene);
    EXPECT_FALSE(engine::Navigation::HasMesh());
    const auto warnings = log_.Texts(LogLevel::Warning);
    // Must stop the test on a mismatch, because warnings[0] is read next.
    ASSERT_EQ(warnings.size(), c.warnings) << fmt::format("{}", fmt::join(warnings, "\n"));
    if (c.warnings) {
      EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
    }
    EXPECT_TRUE(log_.Texts(LogLevel::Error).empty());
    // Without a mesh a route request fails quietly and leaves an invalid path with no corners.
    EXPECT_FALSE(Route({0, 0, 0}, {1, 0, 1}));
    EXPECT_EQ(path_.status(), NavMeshPathStatus::Invalid);
    EXPECT_TRUE(path_.corners().empty());
  }
}

// NavDoorway.json with the settings of each case written in.
TEST_F(NavigationTest, SceneSettingsShapeTheMeshAndBadOnesKeepTheirDefaults) {
  nlohmann::json scene =
      engine::ResourceCache::ReadJson(navigation_test::kFixtures / "NavDoorway.json");
  testsupport::TempDir dir;
  // The settings as JSON text, the status of a route through the doorway, and the expected error.
  struct Case {
    const char* settings;
    NavMeshPathStatus status;
    const char* error;  // part of the one error line expected, or empty
  };
  // Partial means that the agent does not fit through the doorway: too wide at radius 0.6, too
  // tall at height 2.5. Coarse cells close it too, until a radius of 0.2 makes up for them. The
  // refused settings must still give Complete, which shows that the default took their place.
  const Case cases[] = {
      {R"({})", NavMeshPathStatus::Complete, ""},
      {R"({"agentRadius": 0.2})", NavMeshPathStatus::Complete, ""},
      {R"({"agentRadius": 0.6})", NavMeshPathStatus::Partial, ""},
      {R"({"agentHeight": 1.5})", NavMeshPathStatus::Complete, ""},
      {R"({"agentHeight": 2.5})", NavMeshPathStatus::Partial, ""},
      // Coarse cells: the doorway's edges round inwards and close it to the default agent.
      {R"({"cellSize": 0.2, "cellHeight": 0.1})", NavMeshPathStatus::Partial, ""},
      {R"({"cellSize": 0.2, "cellHeight": 0.1, "agentRadius": 0.2})", NavMeshPathStatus::Complete, ""},
      {R"({"agentRadius": -1})", NavMeshPathStatus::Complete, "settings.navigation.agentRadius: -1"},
      {R"({"agentRadius": "wide"})", NavMeshPathStatus::Complete, "settings.navigation.agentRadius: \"wide\""},
      {R"({"cellSize": 0.001})", NavMeshPathStatus::Complete, "settings.navigation.cellSize"},
      {R"({"maxSlope": 90})", NavMeshPathStatus::Complete, "settings.navigation.maxSlope"},
      {R"({"doorWidth": 1})", NavMeshPathStatus::Complete, "unknown key 'doorWidth'"},
      {R"([0.3])", NavMeshPathStatus::Complete, "must be an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // Replaces the whole section, so no setting of an earlier case stays behind.
    scene["settings"]["navigation"] = nlohmann::json::parse(c.settings);
    const auto file = dir.path() / "NavDoorway.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(file) << scene.dump(2);
    log_.Clear();
    Load(file.string());
    // The returned flag is not needed; the status below says more, telling Partial from Invalid.
    Route({-3, 0, 0}, {3, 0, 0});
    EXPECT_EQ(path_.status(), c.status) << Describe(path_);
    const auto errors = log_.Texts(LogLevel::Error);
    // True for any text that is not empty.
    if (*c.error) {
      ASSERT_EQ(errors.size(), 1u) << fmt::format("{}", fmt::join(errors, "\n"));
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
      // The line must also name the file the setting came from.
      EXPECT_NE(errors[0].find("NavDoorway.json"), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty()) << fmt::format("{}", fmt::join(errors, "\n"));
    }
  }
}

TEST(NavMeshSettings, CellHeightFollowsCellSizeUnlessGiven) {
  // Half the cell size when not given: 0.3 / 2 = 0.15. A given height stands as it is, and an
  // empty section equals the defaults.
  EXPECT_FLOAT_EQ(engine::NavMeshSettings::FromSection({{"cellSize", 0.3}}, "x").cellHeight, 0.15f);
  EXPECT_FLOAT_EQ(engine::NavMeshSettings::FromSection({{"cellSize", 0.3}, {"cellHeight", 0.1}}, "x").cellHeight, 0.1f);
  EXPECT_EQ(engine::NavMeshSettings::FromSection(nlohmann::json::object(), "x"), engine::NavMeshSettings{});
}

TEST(NavMesh, AGridTooBigForAPhoneIsRefused) {
  engine::NavMeshGeometry geometry;
  // A single flat plane stretched far out: few triangles, but a huge area to divide into cells.
  geometry.Add(*engine::Mesh::Primitive(engine::PrimitiveShape::Plane),
               glm::scale(engine::Mat4(1.f), {400.f, 1.f, 400.f}), 0);
  engine::NavMeshBuild built = engine::NavMesh::Build(geometry, {});
  EXPECT_FALSE(built.mesh);
  // Tells a refused size apart from geometry without any floor.
  EXPECT_FALSE(built.nothingWalkable);
  EXPECT_NE(built.why.find("raise cellSize"), std::string::npos) << built.why;
}

// Geometry Recast cannot take: each is refused with its reason before Recast
// sees it (a grid without cells or coordinates of 1e29 make it write outside
// its buffers), and the floor beside it still builds when it is only part.
struct BadGeometry {
  const char* name;
  Vec3 scale;     // of a walkable box at the origin
  Vec3 obstacle;  // where a 1 m obstacle box stands (beside the floor when zero)
  bool nothingWalkable;
  const char* why;
};

// Found by GoogleTest through the type's namespace; failures then show the name instead of raw
// bytes.
void PrintTo(const BadGeometry& c, std::ostream* os) { *os << c.name; }

const float kInf = std::numeric_limits<float>::infinity();
const BadGeometry kBadGeometry[] = {
    {"WalkableBoxNoWidth", {0, 0.1f, 12}, {}, true, "no walkable source has an upward face"},
    {"WalkableBoxNoDepth", {12, 0.1f, 0}, {}, true, "no walkable source has an upward face"},
    {"FloorNarrowerThanACell", {0.04f, 0.1f, 12}, {}, true, "narrower than one cell"},
    {"FloorPastTheWorld", {1e12f, 0.1f, 1e12f}, {}, false, "beyond 100000 m of the origin"},
    {"ObstacleFarAway", {12, 0.1f, 12}, {0, -1e29f, 0}, false, "e+29"},
    {"ObstacleAtInfinity", {12, 0.1f, 12}, {kInf, 0, 0}, false, "(inf, "},
};

// Runs the test below once for each row of the table.
class BadGeometries : public testing::TestWithParam<BadGeometry> {};

TEST_P(BadGeometries, AreRefusedWithTheirReason) {
  const BadGeometry& c = GetParam();
  const auto box = engine::Mesh::Primitive(engine::PrimitiveShape::Box);
  engine::NavMeshGeometry geometry;
  geometry.Add(*box, glm::scale(engine::Mat4(1.f), c.scale), 0);
  // A zero vector stands for "none given" and puts the obstacle at x = 20, clear of a floor 12 m
  // wide, which ends at x = 6.
  const Vec3 at = c.obstacle == Vec3(0.f) ? Vec3(20, 0, 0) : c.obstacle;
  geometry.Add(*box, glm::translate(engine::Mat4(1.f), at), engine::NavMeshGeometry::kObstacle);
  engine::NavMeshBuild built = engine::NavMesh::Build(geometry, {});
  EXPECT_FALSE(built.mesh);
  EXPECT_EQ(built.nothingWalkable, c.nothingWalkable);
  EXPECT_NE(built.why.find(c.why), std::string::npos) << built.why;
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, BadGeometries, testing::ValuesIn(kBadGeometry),
                         [](const testing::TestParamInfo<BadGeometry>& i) { return i.param.name; });

TEST(NavMesh, FlatTrianglesAmongTheFloorAreLeftOutAndTheRestBuilds) {
  const auto box = engine::Mesh::Primitive(engine::PrimitiveShape::Box);
  engine::NavMeshGeometry geometry;
  geometry.Add(*box, glm::scale(engine::Mat4(1.f), {12, 0.1f, 12}), 0);
  // It would stretch to z = 20, well past the real floor, which ends at z = 6.
  geometry.Add(*box, glm::scale(engine::Mat4(1.f), {0, 0.1f, 40}), 0);  // no width: no floor
  engine::NavMeshBuild built = engine::NavMesh::Build(geometry, {});
  ASSERT_TRUE(built.mesh) << built.why;
  engine::NavMeshPath path;
  EXPECT_TRUE(built.mesh->CalculatePath({-4, 0, -4}, {4, 0, 4}, engine::Navigation::kAllAreas, path));
  // z = 15 lies on the flat box alone. Had that counted as floor, this route would succeed.
  EXPECT_FALSE(built.mesh->CalculatePath({0, 0, -4}, {0, 0, 15}, engine::Navigation::kAllAreas, path));
}

TEST(NavMesh, MoreTrianglesThanAMeshIsBuiltFromAreRefused) {
  engine::NavMeshGeometry geometry;
  // Ordered so that the triangle faces up; one triangle used over and over is enough, as only the
  // count matters.
  geometry.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  // 2097152 + 1, the first count over the limit.
  const int count = (1 << 21) + 1;
  // Room for over six million indices at once, so the vector does not keep growing and copying.
  geometry.indices.reserve(3 * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) geometry.indices.insert(geometry.indices.end(), {0, 1, 2});
  // One area for each triangle, not for each vertex.
  geometry.areas.assign(static_cast<size_t>(count), 0);
  engine::NavMeshBuild built = engine::NavMesh::Build(geometry, {});
  EXPECT_FALSE(built.mesh);
  EXPECT_NE(built.why.find("2097153 triangles, more than the 2097152"), std::string::npos) << built.why;
}

TEST(NavMesh, MirroredGeometryStillFacesUp) {
  engine::NavMeshGeometry geometry;
  // A negative scale on one axis mirrors the plane and reverses the order of its corners. Taken as
  // they are, the triangles would face down and give no floor, so Add must make up for it.
  geometry.Add(*engine::Mesh::Primitive(engine::PrimitiveShape::Plane),
               glm::scale(engine::Mat4(1.f), {-6.f, 1.f, 6.f}), 0);
  engine::NavMeshBuild built = engine::NavMesh::Build(geometry, {});
  ASSERT_TRUE(built.mesh) << built.why;
  engine::NavMeshPath path;
  EXPECT_TRUE(built.mesh->CalculatePath({-2, 0, -2}, {2, 0, 2}, engine::Navigation::kAllAreas, path));
}

}  // namespace
