// Hit testing a menu-sized UI: 200 widgets (100 buttons, each an image with
// a label) on five screens of one canvas, the last screen on top.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr int kScreens = 5;
constexpr int kButtonsPerScreen = 20;

engine::UiSystem& BuildMenu(engine::Engine& e) {
  auto& canvas = e.scenes().active().CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  for (int s = 0; s < kScreens; ++s) {
    auto& screen = canvas.CreateChild("Screen" + std::to_string(s));
    auto& group = screen.AddComponent<engine::UiGroup>();
    // Only the top screen blocks, as when the fader shows it.
    group.blocksPointer = s == kScreens - 1;
    for (int b = 0; b < kButtonsPerScreen; ++b) {
      auto& button = screen.CreateChild("Button" + std::to_string(b));
      auto& layout = button.AddComponent<engine::RectLayout>();
      layout.anchorMin = layout.anchorMax = layout.pivot = {0.f, 0.f};
      layout.size = {200.f, 80.f};
      layout.offset = {40.f + 240.f * static_cast<float>(b % 5), 40.f + 120.f * static_cast<float>(b / 5)};
      button.AddComponent<engine::Image>();
      button.AddComponent<engine::Button>();
      auto& label = button.CreateChild("Label");
      auto& labelLayout = label.AddComponent<engine::RectLayout>();
      labelLayout.anchorMin = {0.f, 0.f};
      labelLayout.anchorMax = {1.f, 1.f};
      labelLayout.size = {-20.f, -20.f};
      label.AddComponent<engine::Text>().text = "Level " + std::to_string(b + 1);
    }
  }
  e.Frames(1);
  return *e.Get<engine::UiSystem>();
}

// The element list the renderer reads, rebuilt once a frame.
void BM_Refresh(benchmark::State& state) {
  engine::Engine e;
  auto& ui = BuildMenu(e);
  for (auto _ : state) {
    ui.Refresh();
    benchmark::DoNotOptimize(ui.elements().data());
  }
  state.counters["elements"] = static_cast<double>(ui.elements().size());
}
BENCHMARK(BM_Refresh);

// One hit test: a refresh, then a walk from the front. A point over the top
// screen's last button and a point over no button.
void BM_HitTest(benchmark::State& state) {
  engine::Engine e;
  auto& ui = BuildMenu(e);
  const engine::Vec2 at = state.range(0) ? engine::Vec2{1100.f, 400.f} : engine::Vec2{1270.f, 710.f};
  for (auto _ : state) benchmark::DoNotOptimize(ui.HitTest(at));
}
BENCHMARK(BM_HitTest)->Arg(1)->Arg(0)->ArgName("onButton");

// A tap on a button: press and release, two hit tests and the button's events.
void BM_Tap(benchmark::State& state) {
  engine::Engine e;
  auto& ui = BuildMenu(e);
  const engine::Vec2 at{1100.f, 400.f};
  for (auto _ : state) {
    ui.PointerDown(0, at);
    ui.PointerUp(0, at);
  }
}
BENCHMARK(BM_Tap);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
