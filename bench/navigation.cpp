// Path queries over a house-sized navigation mesh, and building that mesh: a
// 24 x 18 m house of 4 x 3 rooms of 6 x 6 m, each inner wall with a 1 m
// doorway, four pieces of furniture per room and one turning obstacle, all
// box colliders under NavMeshSource obstacles over one walkable floor.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/BoxCollider.h"

namespace {
using engine::Vec3;

constexpr int kColumns = 4, kRows = 3;
constexpr float kRoom = 6.f, kWallHeight = 2.8f, kThick = 0.2f, kDoor = 1.f;

struct House {
  engine::Engine engine;
  std::vector<Vec3> spots;  // a free spot in each room, for varied queries

  House() {
    auto& scene = engine.scenes().active();
    auto& house = scene.CreateObject("House");
    house.AddComponent<engine::NavMeshSource>();
    auto box = [](engine::SceneObject& parent, Vec3 at, Vec3 size) {
      auto& o = parent.CreateChild("Box");
      o.transform().SetPosition(at);
      o.AddComponent<engine::BoxCollider>().size = size;
    };
    const float width = kColumns * kRoom, depth = kRows * kRoom;
    box(house, {width / 2, -0.1f, depth / 2}, {width, 0.2f, depth});

    auto& walls = house.CreateChild("Walls");
    walls.AddComponent<engine::NavMeshSource>().role = engine::NavMeshRole::Obstacle;
    const float y = kWallHeight / 2;
    // Outer walls, then each inner wall line split around a doorway per room.
    box(walls, {width / 2, y, 0}, {width, kWallHeight, kThick});
    box(walls, {width / 2, y, depth}, {width, kWallHeight, kThick});
    box(walls, {0, y, depth / 2}, {kThick, kWallHeight, depth});
    box(walls, {width, y, depth / 2}, {kThick, kWallHeight, depth});
    const float piece = (kRoom - kDoor) / 2;
    for (int c = 1; c < kColumns; ++c)
      for (int r = 0; r < kRows; ++r)
        for (float from : {r * kRoom, r * kRoom + piece + kDoor})
          box(walls, {c * kRoom, y, from + piece / 2}, {kThick, kWallHeight, piece});
    for (int r = 1; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        for (float from : {c * kRoom, c * kRoom + piece + kDoor})
          box(walls, {from + piece / 2, y, r * kRoom}, {piece, kWallHeight, kThick});

    // Furniture against the walls and in the middle of each room, clear of the doorways.
    engine::Random random(11);
    for (int c = 0; c < kColumns; ++c) {
      for (int r = 0; r < kRows; ++r) {
        const Vec3 corner(c * kRoom, 0, r * kRoom);
        const float jitter = random.Range(-0.3f, 0.3f);
        box(walls, corner + Vec3(1.3f, 0.3f, 1.0f + jitter), {2.f, 0.6f, 1.5f});            // bed
        box(walls, corner + Vec3(4.5f + jitter, 1.f, 0.5f), {1.5f, 2.f, 0.6f});             // wardrobe
        box(walls, corner + Vec3(3.0f + jitter, 0.4f, 3.6f), {1.2f, 0.8f, 0.8f});           // table
        box(walls, corner + Vec3(0.6f, 0.45f, 4.8f + jitter), {0.5f, 0.9f, 0.5f});          // chair
        spots.push_back(corner + Vec3(4.6f, 0, 4.8f));
      }
    }
    auto& turning = walls.CreateChild("Turning");
    turning.transform().SetPosition({9, 1, 9});
    turning.transform().SetEulerAngles({0, 30, 0});
    turning.AddComponent<engine::BoxCollider>().size = {1.5f, 2.f, 0.3f};

    engine::Navigation::Rebuild();
  }
};

House& TheHouse() {
  static House house;
  return house;
}

// Corner room to the opposite corner room: the longest route in the house.
void BM_PathAcrossHouse(benchmark::State& state) {
  House& house = TheHouse();
  engine::NavMeshPath path;
  const Vec3 from{0.8f, 0, 3.f}, to{kColumns * kRoom - 0.8f, 0, kRows * kRoom - 3.f};
  if (!engine::Navigation::CalculatePath(from, to, engine::Navigation::kAllAreas, path)) {
    state.SkipWithError("no route across the house");
    return;
  }
  for (auto _ : state) {
    engine::Navigation::CalculatePath(from, to, engine::Navigation::kAllAreas, path);
    benchmark::DoNotOptimize(path.corners().data());
  }
  state.counters["corners"] = static_cast<double>(path.corners().size());
  state.counters["polygons"] = house.engine.Get<engine::NavMeshSystem>()->mesh()->polygonCount();
}
BENCHMARK(BM_PathAcrossHouse);

// Routes between every pair of rooms, one pair per iteration.
void BM_PathBetweenRooms(benchmark::State& state) {
  House& house = TheHouse();
  engine::NavMeshPath path;
  std::vector<std::pair<Vec3, Vec3>> pairs;
  for (const Vec3& a : house.spots)
    for (const Vec3& b : house.spots)
      if (&a != &b) pairs.emplace_back(a, b);
  size_t i = 0, found = 0, asked = 0;
  for (auto _ : state) {
    const auto& [from, to] = pairs[i];
    found += engine::Navigation::CalculatePath(from, to, engine::Navigation::kAllAreas, path);
    ++asked;
    i = (i + 1) % pairs.size();
  }
  if (found != asked) state.SkipWithError("a room could not be reached");
}
BENCHMARK(BM_PathBetweenRooms);

// Gathering the house's colliders and building its mesh, as a scene load does.
void BM_BuildHouseMesh(benchmark::State& state) {
  TheHouse();
  for (auto _ : state) engine::Navigation::Rebuild();
  if (!engine::Navigation::HasMesh()) state.SkipWithError("no mesh");
}
BENCHMARK(BM_BuildHouseMesh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
