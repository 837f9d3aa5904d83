// The ad layer's share of a frame: a whole headless frame with nothing on
// screen, and with a banner, an MREC and a rewarded ad counting down, each
// kept in step with the overlay and laid out by the UI every frame.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/Services.h"
#include "services/ServicesTypes.h"

namespace {
using services::AdFormat;
using services::AdViewPosition;
using Load = services::LocalAdMediation::LoadOutcome;

engine::EngineOptions Options() {
  engine::Log::SetEcho(false);
  engine::EngineOptions o;
  o.seed = 1;
  return o;
}

void BM_FrameWithoutAds(benchmark::State& state) {
  engine::Engine e(Options());
  e.Frames(2);
  for (auto _ : state) e.Frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithoutAds)->Unit(benchmark::kMicrosecond);

void BM_FrameWithBannerMRecAndRewarded(benchmark::State& state) {
  engine::Engine e(Options());
  auto& ads = services::Services::Get().localAds();
  ads.settings().initializeDelay = 0;
  ads.settings().rewardedSeconds = 1e6;  // counting down for the whole run
  ads.settings().viewRefreshSeconds = 0;
  ads.Initialize();
  e.Frames(1);
  for (AdFormat f : {AdFormat::Banner, AdFormat::MRec, AdFormat::Rewarded}) ads.ScriptLoad(f, Load::Fill().After(0));
  ads.CreateBanner("banner", AdViewPosition::BottomCenter);
  ads.ShowBanner("banner");
  ads.CreateMRec("mrec", AdViewPosition::TopRight);
  ads.ShowMRec("mrec");
  ads.Load(AdFormat::Rewarded, "rewarded");
  e.Frames(2);
  ads.Show(AdFormat::Rewarded, "rewarded");
  e.Frames(2);
  if (!ads.overlay().fullScreen() || ads.overlay().views().size() != 2) state.SkipWithError("the ads are not up");
  for (auto _ : state) e.Frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithBannerMRecAndRewarded)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  services::RegisterServicesTypes();
  return bench::RunBenchmarks(argc, argv);
}
