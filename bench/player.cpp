// The first-person controller in a furnished room: 10 x 10 m, four walls,
// a floor, twelve pieces of furniture and a room volume, inside a house of
// 3 x 3 such rooms (about 150 colliders). The player walks with the stick
// held forward while turning half a degree a frame, so it keeps running into
// furniture and walls and sliding along them. Each iteration is one whole
// 60 fps frame: input, the fixed steps it owes, Update, tweens.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Random.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/player/FirstPersonController.h"

namespace {
using engine::Vec3;

constexpr float kRoom = 10.f;

struct House {
  engine::Engine engine;
  engine::FirstPersonController* controller = nullptr;

  House() {
    engine::Random random(7);
    auto& scene = engine.scenes().active();
    auto box = [&](const char* name, Vec3 at, Vec3 size) -> engine::SceneObject& {
      auto& o = scene.CreateObject(name);
      o.transform().SetPosition(at);
      o.AddComponent<engine::BoxCollider>().size = size;
      return o;
    };
    for (int c = 0; c < 3; ++c) {
      for (int r = 0; r < 3; ++r) {
        const Vec3 centre(c * kRoom, 0, r * kRoom);
        box("Floor", centre + Vec3(0, -0.05f, 0), {kRoom, 0.1f, kRoom});
        box("WallN", centre + Vec3(0, 1.5f, kRoom / 2), {kRoom, 3, 0.2f});
        box("WallS", centre + Vec3(0, 1.5f, -kRoom / 2), {kRoom, 3, 0.2f});
        box("WallE", centre + Vec3(kRoom / 2, 1.5f, 0), {0.2f, 3, kRoom});
        box("WallW", centre + Vec3(-kRoom / 2, 1.5f, 0), {0.2f, 3, kRoom});
        for (int f = 0; f < 12; ++f) {
          const Vec3 size(random.Range(0.5f, 1.5f), random.Range(0.4f, 1.2f), random.Range(0.5f, 1.5f));
          box("Furniture", centre + Vec3(random.Range(-4.f, 4.f), size.y / 2, random.Range(-4.f, 4.f)), size);
        }
        box("Room", centre + Vec3(0, 1.5f, 0), {kRoom - 0.4f, 3, kRoom - 0.4f})
            .GetComponent<engine::BoxCollider>()
            ->isTrigger = true;
      }
    }
    auto& rig = scene.CreateObject("PlayerRig");
    rig.transform().SetPosition({kRoom, 0, kRoom});  // the middle room
    auto& body = rig.CreateChild("Body");
    body.SetTag("Player");
    body.AddComponent<engine::Body>();
    auto& capsule = body.AddComponent<engine::CapsuleCollider>();
    capsule.center = {0, 0.9f, 0};
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    auto& camera = body.CreateChild("Camera");
    camera.transform().SetLocalPosition({0, 1.6f, 0});
    controller = &body.AddComponent<engine::FirstPersonController>();
    controller->camera = &camera.transform();
    engine.Frames(1);
  }
};

void Walk(benchmark::State& state, bool enabled) {
  auto house = std::make_unique<House>();
  house->controller->SetEnabled(enabled);
  engine::InputSystem& input = *house->engine.Get<engine::InputSystem>();
  input.LoadBindings(nlohmann::json::parse(R"({"mouseLookSpeed": 1})"));
  input.KeyDown("W");
  for (auto _ : state) {
    input.MouseLook({0.5f, 0});
    house->engine.Frames(1);
  }
}

void BM_FrameWalking(benchmark::State& state) { Walk(state, true); }
BENCHMARK(BM_FrameWalking);

// The same frames with the controller switched off: what the rest costs.
void BM_FrameControllerOff(benchmark::State& state) { Walk(state, false); }
BENCHMARK(BM_FrameControllerOff);

void BM_FrameStanding(benchmark::State& state) {
  auto house = std::make_unique<House>();
  for (auto _ : state) house->engine.Frames(1);
}
BENCHMARK(BM_FrameStanding);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
