#pragma once
// What the ad layer draws, kept in step with the ad overlay by Sync (the
// AdLayer subsystem calls it every frame, before the UI lays out). Its object
// carries the layer's canvas, sorted at kAdLayerSortOrder; below it:
//
//   Views/Banner    one per banner on screen, at its position: a 320x50
//                   strip on a phone, 728x90 on a tablet (Screen::tablet),
//                   in the banner's background colour, across the whole
//                   width at top centre and bottom centre
//   Views/MRec      one per MREC on screen: a 300x250 box at its position
//     Creative      the ad once loaded: an "Ad" badge and the network's
//                   name; a touch clicks it (AdOverlay::ClickView)
//   Panel           up while a full-screen ad is (or a banner or MREC is
//                   expanded): a dark panel over everything that takes every
//                   touch, so nothing underneath is pressed
//     Creative      the ad, with its badge, network and format; a touch
//                   clicks it (AdOverlay::Click)
//     Countdown     rewarded only: "Reward in 5", "Reward in 4", ... on real
//                   time, then "Reward granted" in green
//     Close         top right, at any time: closes the ad (AdOverlay::Close;
//                   early, a rewarded ad forfeits its reward) or collapses
//                   the expanded view (AdOverlay::CollapseView); the phone's
//                   back key (input action kBackAction) presses it too
//
// Units are the screen's density-independent pixels (Screen::density), as
// ad networks size their views. Views keeps out of the screen's unsafe edges
// (Screen::safeInsets), and the close control and the countdown stand clear
// of them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "services/admediation/AdOverlay.h"

namespace engine {
class Canvas;
class Image;
class RectLayout;
class SceneObject;
class Text;
}  // namespace engine

namespace services {

// Game canvases stay below this.
inline constexpr int kAdLayerSortOrder = 30000;
// The input action of the phone's back key (settings/input.json).
inline constexpr const char* kBackAction = "Back";

class AdLayerView : public engine::Component {
 public:
  void Sync(const AdOverlay& overlay);
  // The size of a banner or an MREC on this screen, in dp.
  static engine::Vec2 ViewSize(AdFormat format);
  // The banner or MREC drawn for that unit, or null.
  engine::SceneObject* ViewObject(AdFormat format, std::string_view adUnitId) const;

 protected:
  void Awake() override;

 private:
  struct Drawn {
    AdFormat format;
    std::string adUnitId;
    engine::Ref<engine::SceneObject> root;
    engine::Ref<engine::RectLayout> layout;
    engine::Ref<engine::Image> strip;
    engine::Ref<engine::SceneObject> creative;
    engine::Ref<engine::RectLayout> creativeLayout;
    engine::Ref<engine::Text> network;
  };
  // What the panel shows, and so what its close control does.
  enum class Covering { None, FullScreen, Expanded };

  std::vector<Drawn> views_;
  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<engine::SceneObject> viewsRoot_;
  engine::Ref<engine::SceneObject> panel_;
  engine::Ref<engine::SceneObject> panelCreative_;
  engine::Ref<engine::SceneObject> close_;
  engine::Ref<engine::RectLayout> closeLayout_;
  engine::Ref<engine::Text> panelNetwork_;
  engine::Ref<engine::Text> panelFormat_;
  engine::Ref<engine::SceneObject> countdown_;
  engine::Ref<engine::RectLayout> countdownLayout_;
  engine::Ref<engine::Image> countdownBack_;
  engine::Ref<engine::Text> countdownText_;
  Covering covering_ = Covering::None;
  AdFormat coveredFormat_ = AdFormat::Interstitial;
  std::string coveredUnit_;

  void Build();
  bool Intact() const;
  Drawn BuildView(const AdOverlay::View& view);
  static bool ViewIntact(const Drawn& drawn);
  void SyncViews(const AdOverlay& overlay);
  void SyncPanel(const AdOverlay& overlay);
  void OnClick(engine::SceneObject& at, std::function<void()> action);
  void ClosePressed();
  void CreativePressed();
};

}  // namespace services
