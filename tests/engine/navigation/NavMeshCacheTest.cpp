// The navigation mesh kept in the user data folder: a load whose geometry
// and settings match the kept mesh uses it without building, and a stale or
// broken file is rebuilt over with one line, the routes the same either way.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/stat.h>

#include "NavFixture.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshCache.h"
#include "tests/support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Vec3;

// On either side of the divider, so the route has to bend and its corners say something about the
// mesh.
const Vec3 kLeft{-5, 0, 0}, kRight{5, 0, 2};

// Binary, so that no byte is changed on the way; a file that cannot be opened reads as empty.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held and closes it before returning, so the next load sees all the bytes.
void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A load of NavRooms with `data` as the user data folder: the route it gives
// across the divider (empty when none) and the log lines of the load.
struct Loaded {
  std::vector<Vec3> route;
  std::vector<std::string> infos, warnings, errors;
};

// Makes and destroys a whole engine, as separate runs of the game would, so only the file in the
// data folder can carry a mesh from one call to the next.
Loaded LoadRooms(const fs::path& data) {
  engine::EngineOptions options;
  options.sceneSearchPath = {navigation_test::kFixtures};
  options.dataDir = data;
  engine::Engine e(options);
  e.resources().AddRoot(navigation_test::kFixtures / "resources");
  // Made after the engine and read before the route is asked for, so it holds the lines of the
  // load alone.
  engine::LogCapture log;
  EXPECT_EQ(e.scenes().LoadNow("NavRooms"), "");
  Loaded out{{}, log.Texts(LogLevel::Info), log.Texts(LogLevel::Warning), log.Texts(LogLevel::Error)};
  engine::NavMeshPath path;
  if (engine::Navigation::CalculatePath(kLeft, kRight, engine::Navigation::kAllAreas, path)) out.route = path.corners();
  return out;
}

class NavMeshCacheTest : public testing::Test {
 protected:
  testsupport::TempDir data_;
  // Named after the scene it belongs to.
  fs::path file_ = data_.path() / "navmesh" / "NavRooms.navmesh";
  std::vector<Vec3> built_;  // the route over a mesh built without a cache

  void SetUp() override {
    built_ = LoadRooms({}).route;
    // Two corners would be a straight line and none a failed route; either would make the
    // comparisons with it worthless.
    ASSERT_GE(built_.size(), 3u) << "the route goes round the divider";
  }
  // Marks the kept file as old, so that a load that writes it shows.
  void Age() { fs::last_write_time(file_, fs::file_time_type::clock::now() - std::chrono::hours(24)); }
  bool Rewritten() const {
    return fs::last_write_time(file_) > fs::file_time_type::clock::now() - std::chrono::hours(1);
  }
};

TEST_F(NavMeshCacheTest, TheFirstLoadKeepsTheMeshAndLaterLoadsUseIt) {
  Loaded first = LoadRooms(data_.path());
  EXPECT_EQ(first.route, built_);
  ASSERT_TRUE(fs::exists(file_));
  EXPECT_TRUE(first.warnings.empty() && first.errors.empty());

  Age();
  Loaded again = LoadRooms(data_.path());
  EXPECT_EQ(again.route, built_);
  EXPECT_FALSE(Rewritten()) << "a kept mesh that matches is used, not built and stored again";
  // A matching file is used in silence, without even an info line.
  EXPECT_TRUE(again.infos.empty() && again.warnings.empty() && again.errors.empty());
}

TEST_F(NavMeshCacheTest, AStaleOrBrokenFileIsRebuiltWithOneLine) {
  // One way to spoil the file and the line it must cause. A file that is merely out of date is
  // normal and gets an info line; a damaged one gets a warning.
  struct Case {
    const char* name;
    std::function<void(std::string&)> spoil;
    LogLevel level;
    const char* says;
  } cases[] = {
      {"another geometry's key", [](std::string& b) { b[8] ^= 1; }, LogLevel::Info, "out of date"},
      {"an older format", [](std::string& b) { b[4] = 0; }, LogLevel::Info, "out of date"},
      {"cut short", [](std::string& b) { b.resize(b.size() / 2); }, LogLevel::Warning, "length is wrong"},
      {"a byte of the mesh changed", [](std::string& b) { b[b.size() / 2] ^= 0x5a; }, LogLevel::Warning, "checksum"},
      {"not a cache at all", [](std::string& b) { b = "hello"; }, LogLevel::Warning, "not a navigation mesh cache"},
  };
  LoadRooms(data_.path());
  const std::string good = Read(file_);
  for (const Case& c : cases) {
    // Each case starts from the good bytes, so damage does not pile up.
    std::string bytes = good;
    c.spoil(bytes);
    Write(file_, bytes);
    // After the write, which sets the file's time to now and would look like a rewrite by the
    // load.
    Age();
    Loaded l = LoadRooms(data_.path());
    EXPECT_EQ(l.route, built_) << c.name;
    EXPECT_TRUE(Rewritten()) << c.name;
    // Equal byte for byte, so the same input must always build and store the same data.
    EXPECT_EQ(Read(file_), good) << c.name << ": the mesh built again is stored over the file";
    const auto& lines = c.level == LogLevel::Info ? l.infos : l.warnings;
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << c.name << ": " << lines[0];
    EXPECT_NE(lines[0].find(file_.string()), std::string::npos) << lines[0];
    EXPECT_TRUE(l.errors.empty()) << c.name;
  }
}

TEST_F(NavMeshCacheTest, APipeOrALinkInItsPlaceIsNotReadAndTheLoadGoesOn) {
  LoadRooms(data_.path());
  const std::string good = Read(file_);
  const fs::path elsewhere = data_.path() / "elsewhere.navmesh";
  // A valid copy behind the link: a load that followed it would find a matching mesh and give no
  // warning, and the test would fail.
  Write(elsewhere, good);
  const std::function<void()> replacements[] = {
      [&] { ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0); },  // a load that read it would block for ever
      [&] { fs::create_symlink(elsewhere, file_); },
  };
  for (const auto& replace : replacements) {
    // Both mkfifo and create_symlink fail when the name is already taken.
    fs::remove(file_);
    replace();
    Loaded l = LoadRooms(data_.path());
    EXPECT_EQ(l.route, built_);
    ASSERT_EQ(l.warnings.size(), 1u);
    EXPECT_NE(l.warnings[0].find("broken"), std::string::npos) << l.warnings[0];
    // symlink_status looks at the link itself; following it would find the regular file behind it
    // and pass wrongly.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_))) << "the mesh built again replaces it";
    EXPECT_EQ(Read(file_), good);
  }
}

TEST_F(NavMeshCacheTest, TheKeyFollowsEveryInputAndDetourBytesAreChecked) {
  engine::NavMeshGeometry floor;
  // A square of 8 by 8 made of two triangles that face up, small enough to change one value at a
  // time.
  floor.vertices = {{-4, 0, -4}, {-4, 0, 4}, {4, 0, 4}, {4, 0, -4}};
  floor.indices = {0, 1, 2, 0, 2, 3};
  floor.areas = {0, 0};
  const engine::NavMeshSettings settings;
  const std::uint64_t key = engine::NavMeshCache::Key(floor, settings);
  engine::NavMeshGeometry moved = floor, otherArea = floor;
  // A single vertex moved by 0.001 must already change the key, or an outdated mesh would be used
  // for the new geometry.
  moved.vertices[2].x += 0.001f;
  otherArea.areas[1] = 3;
  engine::NavMeshSettings wider = settings;
  wider.agentRadius = 0.31f;
  EXPECT_NE(engine::NavMeshCache::Key(moved, settings), key);
  EXPECT_NE(engine::NavMeshCache::Key(otherArea, settings), key);
  EXPECT_NE(engine::NavMeshCache::Key(floor, wider), key);
  // The same input gives the same key again, without which no kept mesh would ever match.
  EXPECT_EQ(engine::NavMeshCache::Key(floor, settings), key);

  engine::NavMeshBuild built = engine::NavMesh::Build(floor, settings);
  ASSERT_NE(built.mesh, nullptr) << built.why;
  std::vector<unsigned char> bytes = built.mesh->Data();
  std::string why;
  auto back = engine::NavMesh::FromData(bytes, settings, why);
  ASSERT_NE(back, nullptr) << why;
  EXPECT_EQ(back->polygonCount(), built.mesh->polygonCount());
  // One byte short is enough to be refused, with a null result and a reason.
  bytes.pop_back();
  EXPECT_EQ(engine::NavMesh::FromData(bytes, settings, why), nullptr);
  EXPECT_NE(why.find("not a navigation mesh"), std::string::npos) << why;
}

}  // namespace
