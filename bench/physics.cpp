// Physics queries and the trigger step in a house-sized world: 30 rooms of
// 10 x 10 m on a 6 x 5 grid, each with four walls, a floor tile and five
// pieces of furniture (300 solid colliders), a triangle mesh ground under
// the house, 20 room volumes (triggers) and a player capsule with a body.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/math/Random.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace {
using engine::Vec3;

constexpr int kColumns = 6, kRows = 5;
constexpr float kRoom = 10.f;
// Layer numbers, not masks: queries shift 1 by them. Layer 0 holds the remaining furniture and the
// room volumes, and the player is on layer 8.
constexpr int kWall = 9, kGround = 7, kInteractable = 6, kBaby = 3;

class StayCounter : public engine::Component {
 public:
  int stays = 0;

 protected:
  void OnTriggerStay(engine::Collider&) override { ++stays; }
};

struct House {
  engine::Engine engine;
  engine::SceneObject* player = nullptr;
  std::vector<Vec3> origins, directions;

  // The fixed seed gives the same house and rays every run. Furniture and rays draw from one
  // sequence, so adding or removing a draw in the room loop changes every ray after it.
  House() {
    engine::Random random(7);
    auto& scene = engine.scenes().active();
    auto box = [&](const char* name, int layer, Vec3 at, Vec3 size) -> engine::SceneObject& {
      auto& o = scene.CreateObject(name);
      o.SetLayer(layer);
      o.transform().SetPosition(at);
      o.AddComponent<engine::BoxCollider>().size = size;
      return o;
    };
    int volumes = 0;
    for (int c = 0; c < kColumns; ++c) {
      for (int r = 0; r < kRows; ++r) {
        const Vec3 centre(c * kRoom, 0, r * kRoom);
        box("WallN", kWall, centre + Vec3(0, 1.5f, kRoom / 2), {kRoom, 3, 0.2f});
        box("WallS", kWall, centre + Vec3(0, 1.5f, -kRoom / 2), {kRoom, 3, 0.2f});
        box("WallE", kWall, centre + Vec3(kRoom / 2, 1.5f, 0), {0.2f, 3, kRoom});
        box("WallW", kWall, centre + Vec3(-kRoom / 2, 1.5f, 0), {0.2f, 3, kRoom});
        box("FloorTile", kGround, centre + Vec3(0, -0.05f, 0), {kRoom, 0.1f, kRoom});
        for (int f = 0; f < 5; ++f) {
          // Half the 1 m height puts the piece on the tile's top at y 0. Its far side reaches at
          // most 4 + 0.4 = 4.4 m from the centre, short of the wall's inner face at 4.9.
          Vec3 at = centre + Vec3(random.Range(-4.f, 4.f), 0.5f, random.Range(-4.f, 4.f));
          // Of the five pieces, 0 and 1 are interactable, 2 is on the baby layer, and 3 and 4 are
          // on layer 0.
          box("Furniture", f < 2 ? kInteractable : (f < 3 ? kBaby : 0), at, {0.8f, 1, 0.8f});
        }
        // Rooms are built column by column, so the 20 volumes fill columns 0 to 3 and leave
        // columns 4 and 5 without any. Each is 9.6 m wide, which keeps it 0.1 m inside the walls
        // and apart from its neighbours.
        if (volumes < 20) {
          auto& v = box("Volume", 0, centre + Vec3(0, 1.5f, 0), {kRoom - 0.4f, 3, kRoom - 0.4f});
          v.GetComponent<engine::BoxCollider>()->isTrigger = true;
          ++volumes;
        }
      }
    }
    auto& ground = scene.CreateObject("Ground");
    // Kept inactive until the layer, pose, scale and mesh are all set, so the collider becomes
    // active with its final shape.
    ground.SetActive(false);
    ground.SetLayer(kGround);
    ground.transform().SetPosition({kColumns * kRoom / 2, -0.2f, kRows * kRoom / 2});
    ground.transform().SetLocalScale({200, 1, 200});
    ground.AddComponent<engine::MeshCollider>().mesh = engine::Mesh::Primitive(engine::PrimitiveShape::Plane);
    ground.SetActive(true);

    player = &scene.CreateObject("Player");
    player->SetLayer(8);
    player->AddComponent<engine::Body>();
    player->AddComponent<engine::CapsuleCollider>();
    player->AddComponent<StayCounter>();
    player->transform().SetPosition({1, 1, 1});

    // Origins span x -4 to 54 and z -4 to 44 at y 1.6, within the outer walls. The horizontal part
    // of a direction has length 1, and y adds a slight slope, mostly downward.
    for (int i = 0; i < 256; ++i) {
      origins.emplace_back(random.Range(-4.f, kColumns * kRoom - 6.f), 1.6f, random.Range(-4.f, kRows * kRoom - 6.f));
      float a = random.Range(0.f, 6.2831853f);
      directions.emplace_back(std::sin(a), random.Range(-0.3f, 0.1f), std::cos(a));
    }
    engine.Frames(1);
  }
};

// Built on the first call and shared by the benchmarks after it, so the player's last position and
// its stay count carry over from one to the next.
House& TheHouse() {
  static House house;
  return house;
}

void Rays(benchmark::State& state, engine::LayerMask mask, float maxDistance) {
  House& h = TheHouse();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto hit = engine::Physics::Raycast(h.origins[i], h.directions[i], maxDistance, mask);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
    // Wraps after the 256 prepared rays, so random numbers are never drawn inside the timed loop.
    i = (i + 1) % h.origins.size();
  }
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Walls are not in this mask, so they neither stop a ray nor count as hits.
void BM_RayProbe(benchmark::State& state) {
  Rays(state, engine::LayerMask{(1u << kBaby) | (1u << kInteractable)}, 100.f);
}
BENCHMARK(BM_RayProbe);

void BM_RayEverything(benchmark::State& state) { Rays(state, engine::LayerMask::Everything(), 100.f); }
BENCHMARK(BM_RayEverything);

void BM_RayDownUnlimited(benchmark::State& state) {
  House& h = TheHouse();
  size_t i = 0;
  const engine::LayerMask ground{1u << kGround};
  for (auto _ : state) {
    // Starts at y 21.6 and points straight down. Every origin lies over the floor tiles, so the
    // ray meets a tile at y 0 with the mesh ground 0.2 m below it.
    auto hit = engine::Physics::Raycast(h.origins[i] + Vec3(0, 20, 0), {0, -1, 0}, engine::Physics::kInfinity, ground);
    benchmark::DoNotOptimize(hit);
    i = (i + 1) % h.origins.size();
  }
}
BENCHMARK(BM_RayDownUnlimited);

// One fixed step: every collider's pose taken, the player (moving each step)
// tested against the room volumes, hooks delivered.
void BM_TriggerStep(benchmark::State& state) {
  House& h = TheHouse();
  auto& world = *engine::PhysicsWorld::Current();
  float t = 0.f;
  for (auto _ : state) {
    t += 0.1f;
    // x runs from 0 to 52 and then jumps back, while z stays between 10 and 14, inside the second
    // row of rooms. At 0.1 m a step the player passes through that row's four volumes and then the
    // two rooms without one, so volumes are both entered and left.
    h.player->transform().SetPosition({std::fmod(t, kColumns * kRoom - 8.f), 1, 12.f + 2.f * std::sin(t)});
    world.FixedStep(0.02f);
  }
  state.counters["stays"] = h.player->GetComponent<StayCounter>()->stays;
}
BENCHMARK(BM_TriggerStep);

// The share of a step that only takes poses (nothing moved).
void BM_SyncTransforms(benchmark::State& state) {
  // Called for its effect alone: the house's engine has to exist before the current world is read,
  // even when a filter runs only this benchmark.
  TheHouse();
  auto& world = *engine::PhysicsWorld::Current();
  for (auto _ : state) world.SyncTransforms();
}
BENCHMARK(BM_SyncTransforms);

void BM_SweepCapsule(benchmark::State& state) {
  House& h = TheHouse();
  // Takes in walls, ground and layer 0, which leaves out the interactable and baby pieces.
  const engine::QueryFilter filter{engine::LayerMask{1u << kWall | 1u << kGround | 1u}, h.player};
  size_t i = 0;
  for (auto _ : state) {
    // Lowers the start from 1.6 to 1, half the capsule's 2 m. The sweep covers only about 0.1 m, a
    // short movement step rather than a long cast.
    Vec3 from = h.origins[i] - Vec3(0, 0.6f, 0);
    auto hit = engine::Physics::SweepCapsule({0.5f, 2.f}, from, from + h.directions[i] * 0.1f, filter);
    benchmark::DoNotOptimize(hit);
    i = (i + 1) % h.origins.size();
  }
}
BENCHMARK(BM_SweepCapsule);

void BM_CapsulePenetrations(benchmark::State& state) {
  House& h = TheHouse();
  const engine::QueryFilter filter{engine::LayerMask{1u << kWall | 1u << kGround | 1u}, h.player};
  // Declared outside the loop so that its storage can be reused from one query to the next.
  std::vector<engine::Penetration> out;
  size_t i = 0;
  for (auto _ : state) {
    int n = engine::Physics::CapsulePenetrations({0.5f, 2.f}, h.origins[i] - Vec3(0, 0.6f, 0), filter, out);
    benchmark::DoNotOptimize(n);
    i = (i + 1) % h.origins.size();
  }
}
BENCHMARK(BM_CapsulePenetrations);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
