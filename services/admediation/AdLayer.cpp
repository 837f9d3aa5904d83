/*
 * Keeps the drawn ads and the input block in step with the local overlay. Each late update creates
 * the view if an ad needs one, syncs it, then decides whether the game's input is blocked.
 */
#include "services/admediation/AdLayer.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "services/Services.h"
#include "services/admediation/AdLayerView.h"

namespace services {
namespace {

bool CoversGame(const AdOverlay& overlay) {
  if (overlay.fullScreen()) return true;
  const auto& views = overlay.views();
  return std::any_of(views.begin(), views.end(), [](const AdOverlay::View& v) { return v.expanded; });
}

}  // namespace

AdLayer::AdLayer(engine::Engine& engine) : engine_(engine) {}

void AdLayer::LateUpdate() {
  Services* services = engine_.Get<Services>();
  if (!services) return;
  AdOverlay& overlay = services->localAds().overlay();
  AdLayerView* view = view_.get();
  if (!view && (overlay.fullScreen() || !overlay.views().empty())) view = &Build();
  if (view) view->Sync(overlay);
  // A disabled view counts as not covering, so input is not held back by a panel that is not on
  // screen.
  Block(view && view->isActiveAndEnabled() && CoversGame(overlay));
}

AdLayerView& AdLayer::Build() {
  engine::SceneObject& layer = engine_.scenes().persistent().CreateObject("AdLayer");
  AdLayerView& view = layer.AddComponent<AdLayerView>();
  view_ = &view;
  return view;
}

void AdLayer::Block(bool block) {
  if (block == blocking_) return;
  auto* input = engine_.Get<engine::InputSystem>();
  // Leaves blocking_ unchanged, so the request is tried again next frame.
  if (!input) return;
  blocking_ = block;
  input->SetBlocked(block);
}

}  // namespace services
