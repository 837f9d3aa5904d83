#pragma once
// The ad layer on screen: a subsystem (frame order 490: after the game's
// updates, routines and tweens, before the UI lays out and draws) that keeps
// an AdLayerView in step with the local ad-mediation overlay every frame.
//
// The view lives on one object, "AdLayer", of the persistent scene, made when
// the first banner, MREC or full-screen ad appears, so no scene needs to
// carry it; it survives scene loads and is made again should anything destroy
// it. Its canvas sorts at kAdLayerSortOrder (30000, AdLayerView.h), above
// every canvas of the game: menus, HUD and popups keep their sort orders
// below it.
//
// While a full-screen ad (or an expanded banner or MREC) is up, the game's
// input is blocked: the layer's panel takes every touch, and keys, gamepad
// and sticks reach nothing (InputSystem::SetBlocked). The block ends in the
// frame the ad closes. A vendor bridge swapped in with Services::Use draws
// its own ads, so the local overlay stays empty and the layer never appears.
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace services {

class AdLayerView;

class AdLayer : public engine::Subsystem {
  engine::Engine& engine_;
  engine::Ref<AdLayerView> view_;
  bool blocking_ = false;  // this layer asked the input subsystem to block

 public:
  explicit AdLayer(engine::Engine& engine);

  // Null until the first ad appears (and after the layer was destroyed, until
  // the next frame with an ad).
  AdLayerView* view() const { return view_.get(); }

  void LateUpdate() override;

 private:
  AdLayerView& Build();
  void Block(bool block);
};

}  // namespace services
