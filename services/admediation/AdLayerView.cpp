/*
 * Draws the local overlay's ads as UI objects and passes presses on them back to the overlay.
 * Awake prepares the canvas and builds an empty root for banners and MRECs plus one hidden panel,
 * shared by full-screen ads and expanded views. Sync then copies the overlay's state into these
 * objects, rebuilding them first if a piece is gone. A press changes only the overlay; the next
 * Sync shows the result. What the panel covers is kept in covering_, coveredFormat_ and
 * coveredUnit_, which the press handlers read.
 */
#include "services/admediation/AdLayerView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "services/Services.h"

ENGINE_COMPONENT(services::AdLayerView, "AdLayerView", engine::Component) {}

namespace services {
namespace {
using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// The look, in one place.
constexpr Color kClear{0.f, 0.f, 0.f, 0.f};
constexpr Color kShade{0.02f, 0.02f, 0.04f, 0.88f};
constexpr Color kCreative{0.15f, 0.17f, 0.23f, 1.f};
constexpr Color kBadge{0.99f, 0.78f, 0.18f, 1.f};
constexpr Color kBadgeInk{0.1f, 0.08f, 0.02f, 1.f};
constexpr Color kInk{0.95f, 0.95f, 0.97f, 1.f};
constexpr Color kSubtleInk{0.7f, 0.73f, 0.8f, 1.f};
constexpr Color kPill{0.f, 0.f, 0.f, 0.65f};
constexpr Color kGranted{0.16f, 0.6f, 0.32f, 0.95f};
constexpr Color kCloseFace{0.96f, 0.96f, 0.96f, 0.95f};
constexpr Color kCloseInk{0.08f, 0.08f, 0.1f, 1.f};

// Where each of the nine positions sits on screen, in AdViewPosition order;
// a banner at top or bottom centre is a strip across the whole width.
struct Spot {
  Vec2 anchor;
  bool acrossWidth;
};
// Anchors run from 0 at the left and top to 1 at the right and bottom, so {0.5, 1} is bottom
// centre. In the middle row the screen's centre comes first, before the left and right edges.
const Spot kSpots[] = {
    {{0.f, 0.f}, false},  {{0.5f, 0.f}, true},    {{1.f, 0.f}, false},  //
    {{0.5f, 0.5f}, false}, {{0.f, 0.5f}, false},  {{1.f, 0.5f}, false},  //
    {{0.f, 1.f}, false},  {{0.5f, 1.f}, true},    {{1.f, 1.f}, false},
};

// The standard sizes, in dp: a phone's banner, a tablet's (Screen::tablet),
// the medium rectangle.
constexpr Vec2 kPhoneBanner{320.f, 50.f};
constexpr Vec2 kTabletBanner{728.f, 90.f};
constexpr Vec2 kMRec{300.f, 250.f};
// Where the close control and the countdown sit, clear of the panel's corners.
constexpr float kPanelMargin = 10.f;
// SyncPanel indexes this by the numeric value of AdFormat, so a format added or moved there needs
// the same change here.
const char* const kFormatNames[] = {"Banner ad", "MREC ad", "Interstitial ad", "Rewarded ad", "App-open ad"};

const Spot& SpotOf(AdViewPosition position) {
  const auto i = static_cast<size_t>(position);
  // A position outside the table falls back to the top-left corner.
  return i < std::size(kSpots) ? kSpots[i] : kSpots[0];
}

std::string NetworkLabel(const std::string& networkName) {
  return networkName.empty() ? "Advertisement" : networkName;
}

std::string CountdownLabel(const AdOverlay::FullScreen& ad, double remaining) {
  if (ad.countdownDone) return "Reward granted";
  // Whole seconds, rounded up: "Reward in 1" until it runs out.
  return fmt::format("Reward in {}", std::max(1, static_cast<int>(std::ceil(remaining))));
}

AdOverlay& Overlay() { return Services::Get().localAds().overlay(); }

engine::RectLayout& Place(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                          Vec2 offset = {0.f, 0.f}) {
  auto& layout = o.AddComponent<engine::RectLayout>();
  layout.anchorMin = anchorMin;
  layout.anchorMax = anchorMax;
  layout.pivot = pivot;
  layout.size = size;
  layout.offset = offset;
  return layout;
}

engine::RectLayout& FillParent(SceneObject& o, Vec2 inset = {0.f, 0.f}) {
  // With anchors at the parent's edges, size is the difference from the parent's own size, hence
  // the negative: an inset of 30 gives -60, which leaves 30 free on each side.
  return Place(o, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, -2.f * inset);
}

engine::Image& Paint(SceneObject& o, Color color, bool catchesPointer = true) {
  auto& image = o.AddComponent<engine::Image>();
  image.color = color;
  image.raycastTarget = catchesPointer;
  return image;
}

engine::Text& Write(SceneObject& o, std::string text, float size, Color color) {
  auto& label = o.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = size;
  label.color = color;
  label.alignment = engine::TextAlignment::Centre;
  return label;
}

// The yellow "Ad" mark in the creative's top-left corner.
void Badge(SceneObject& creative, Vec2 size, float margin) {
  SceneObject& badge = creative.CreateChild("Badge");
  Place(badge, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, size, {margin, margin});
  // Does not catch the pointer, so the badge's image does not take presses meant for the creative
  // under it.
  Paint(badge, kBadge, false);
  Write(badge.CreateChild("Text"), "Ad", size.y * 0.75f, kBadgeInk);
}

}  // namespace

void AdLayerView::Awake() {
  auto* canvas = object().GetComponent<engine::Canvas>();
  if (!canvas) canvas = &object().AddComponent<engine::Canvas>();
  canvas->sortOrder = kAdLayerSortOrder;
  // One layout unit is one dp: the canvas scales by the screen density, so at density 2 a 320 by
  // 50 banner covers 640 by 100 pixels.
  canvas->scaling = engine::CanvasScaling::ConstantPixelSize;
  canvas->scaleFactor = engine::Screen::density();
  canvas_ = canvas;
  Build();
}

// Views first, so the panel covers them.
void AdLayerView::Build() {
  // The entries refer to objects under the previous root. Dropping them makes the next SyncViews
  // build each view again under the new one.
  views_.clear();
  SceneObject& views = object().CreateChild("Views");
  // Only the banners' root keeps to the safe area. The panel fills the whole screen, so SyncPanel
  // adds the insets to its close control and countdown itself.
  FillParent(views).safeArea = true;
  viewsRoot_ = &views;

  SceneObject& panel = object().CreateChild("Panel");
  FillParent(panel);
  Paint(panel, kShade);
  auto& group = panel.AddComponent<engine::UiGroup>();
  group.blocksPointer = true;
  group.acceptsInput = true;
  panel_ = &panel;

  SceneObject& creative = panel.CreateChild("Creative");
  // A size of zero adds nothing to the anchors, so the creative takes 80% of the panel's width and
  // 68% of its height.
  Place(creative, {0.1f, 0.16f}, {0.9f, 0.84f}, {0.5f, 0.5f}, {0.f, 0.f});
  Paint(creative, kCreative);
  OnClick(creative, [this] { CreativePressed(); });
  panelCreative_ = &creative;
  Badge(creative, {30.f, 18.f}, 8.f);
  SceneObject& network = creative.CreateChild("Network");
  Place(network, {0.f, 0.f}, {1.f, 0.6f}, {0.5f, 0.5f}, {-32.f, 0.f});
  panelNetwork_ = &Write(network, "", 30.f, kInk);
  SceneObject& format = creative.CreateChild("Format");
  Place(format, {0.f, 0.6f}, {1.f, 0.85f}, {0.5f, 0.5f}, {-32.f, 0.f});
  panelFormat_ = &Write(format, "", 16.f, kSubtleInk);

  SceneObject& countdown = panel.CreateChild("Countdown");
  countdownLayout_ = &Place(countdown, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {150.f, 32.f});
  countdownBack_ = &Paint(countdown, kPill, false);
  countdownText_ = &Write(countdown.CreateChild("Text"), "", 16.f, kInk);
  countdown_ = &countdown;

  SceneObject& close = panel.CreateChild("Close");
  closeLayout_ = &Place(close, {1.f, 0.f}, {1.f, 0.f}, {1.f, 0.f}, {40.f, 40.f});
  Paint(close, kCloseFace);
  OnClick(close, [this] { ClosePressed(); });
  // The Button exists only because OnClick has just added it, so this has to stay after that call.
  close.GetComponent<engine::Button>()->pressAction = kBackAction;
  Write(close.CreateChild("Text"), "\u00d7", 30.f, kCloseInk);
  close_ = &close;

  panel.SetActive(false);
  // Until SyncPanel finds something to cover, a press on the panel's controls does nothing.
  covering_ = Covering::None;
}

// Covers the fixed pieces that the sync reads without a check. The canvas is left out because Sync
// tests it separately, and each banner or MREC has its own test in ViewIntact, so losing one does
// not rebuild the whole layer.
bool AdLayerView::Intact() const {
  return viewsRoot_ && panel_ && panelCreative_ && close_ && closeLayout_ && panelNetwork_ && panelFormat_ &&
         countdown_ && countdownLayout_ && countdownBack_ && countdownText_;
}

// A piece destroyed from outside (a QA command, a stray Destroy) is built
// again rather than read through.
void AdLayerView::Sync(const AdOverlay& overlay) {
  if (!Intact()) {
    engine::Log::Warning("Ad layer: part of it was destroyed; it is built again");
    // Both roots go even if only one is damaged, since Build makes both and a survivor would be
    // left as a duplicate.
    if (SceneObject* views = viewsRoot_.get()) engine::Destroy(*views);
    if (SceneObject* panel = panel_.get()) engine::Destroy(*panel);
    Build();
  }
  // The window may have moved to another screen, or the stand-in changed.
  if (engine::Canvas* canvas = canvas_.get()) canvas->scaleFactor = engine::Screen::density();
  SyncViews(overlay);
  SyncPanel(overlay);
}

// Asked again on every sync, so a banner changes between 320 by 50 and 728 by 90 when
// Screen::tablet() changes. Full-screen formats have no size here, as the panel shows them.
Vec2 AdLayerView::ViewSize(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return engine::Screen::tablet() ? kTabletBanner : kPhoneBanner;
    case AdFormat::MRec: return kMRec;
    default: return {0.f, 0.f};
  }
}

// Format and ad unit together identify a view. The result is null both for a view that is not
// drawn and for one whose root was destroyed since the last sync.
SceneObject* AdLayerView::ViewObject(AdFormat format, std::string_view adUnitId) const {
  for (const Drawn& d : views_)
    if (d.format == format && d.adUnitId == adUnitId) return d.root.get();
  return nullptr;
}

// ---------------------------------------------------------------- banners, MRECs

AdLayerView::Drawn AdLayerView::BuildView(const AdOverlay::View& view) {
  // The root is the strip that gets placed on screen, and the creative sits centred inside it at
  // the ad's own size. Position, colour and network name are left for SyncViews, which fills them
  // in right after this returns.
  const AdFormat format = view.format;
  SceneObject& root = viewsRoot_->CreateChild(format == AdFormat::Banner ? "Banner" : "MRec");
  Drawn d{format, view.adUnitId, &root, &root.AddComponent<engine::RectLayout>(), &Paint(root, kClear, false), {}, {}, {}};

  SceneObject& creative = root.CreateChild("Creative");
  const Vec2 centre{0.5f, 0.5f};
  d.creativeLayout = &Place(creative, centre, centre, centre, ViewSize(format));
  Paint(creative, kCreative);
  // Captures copies of the format and unit, not the Drawn entry, because entries move or vanish as
  // views_ changes while the button lives on.
  OnClick(creative, [format, unit = view.adUnitId] { Overlay().ClickView(format, unit); });
  Badge(creative, {22.f, 14.f}, 4.f);
  SceneObject& network = creative.CreateChild("Network");
  FillParent(network, {30.f, 0.f});
  d.network = &Write(network, "", format == AdFormat::Banner ? 16.f : 20.f, kInk);
  d.creative = &creative;
  return d;
}

bool AdLayerView::ViewIntact(const Drawn& d) {
  return d.root && d.layout && d.strip && d.creative && d.creativeLayout && d.network;
}

// Views the overlay no longer shows go; new ones are added after the others,
// as the overlay lists them.
void AdLayerView::SyncViews(const AdOverlay& overlay) {
  std::erase_if(views_, [&](const Drawn& d) {
    // A view that lost a piece is treated like one no longer shown: its remains are destroyed and
    // its entry dropped, and the loop below builds it again in the same pass if the overlay still
    // lists it.
    if (ViewIntact(d) && overlay.view(d.format, d.adUnitId)) return false;
    if (SceneObject* root = d.root.get()) engine::Destroy(*root);
    return true;
  });
  for (const AdOverlay::View& v : overlay.views()) {
    auto it = std::find_if(views_.begin(), views_.end(),
                           [&](const Drawn& d) { return d.format == v.format && d.adUnitId == v.adUnitId; });
    // This reference holds for one turn of the loop only, since a later emplace_back may move the
    // entries.
    Drawn& d = it != views_.end() ? *it : views_.emplace_back(BuildView(v));
    const Spot& spot = SpotOf(v.position);
    const bool across = v.format == AdFormat::Banner && spot.acrossWidth;
    const Vec2 size = ViewSize(v.format);
    d.creativeLayout->size = size;
    // A strip is anchored from 0 to 1 across, so its width of 0 means the parent's full width: a
    // phone banner at top centre gets size {0, 50} with the 320 wide creative in its middle. Other
    // views use one point as both anchor and pivot, which sets an MREC at {1, 1} flush in the
    // bottom-right corner.
    d.layout->anchorMin = across ? Vec2{0.f, spot.anchor.y} : spot.anchor;
    d.layout->anchorMax = across ? Vec2{1.f, spot.anchor.y} : spot.anchor;
    d.layout->pivot = spot.anchor;
    d.layout->size = across ? Vec2{0.f, size.y} : size;
    d.layout->offset = {0.f, 0.f};
    // Only what shows takes touches: an empty strip without a colour lets them through.
    d.strip->color = v.format == AdFormat::Banner ? v.background : kClear;
    d.strip->raycastTarget = d.strip->color.a > 0.f;
    // Before its ad has loaded, a view keeps its strip, with any background colour, but shows no
    // creative.
    d.creative->SetActive(v.loaded);
    d.network->text = NetworkLabel(v.networkName);
  }
}

// ---------------------------------------------------------------- the panel

void AdLayerView::SyncPanel(const AdOverlay& overlay) {
  const auto& ad = overlay.fullScreen();
  const auto& views = overlay.views();
  const auto expanded = std::find_if(views.begin(), views.end(), [](const AdOverlay::View& v) { return v.expanded; });
  // A full-screen ad takes the panel before an expanded view. If both are present, the expanded
  // one appears on the first sync after the ad is gone.
  covering_ = ad ? Covering::FullScreen : expanded != views.end() ? Covering::Expanded : Covering::None;
  panel_->SetActive(covering_ != Covering::None);
  // Has to come before the reads below: past this point either ad is set or expanded points at a
  // view.
  if (covering_ == Covering::None) return;
  const engine::Insets safe = engine::Screen::safeInsets();
  // The close control hangs from the top-right corner, so its x offset is negative: with a right
  // inset of 0 and a top inset of 44 it is {-10, 54}.
  closeLayout_->offset = {-kPanelMargin - safe.right, kPanelMargin + safe.top};
  countdownLayout_->offset = {kPanelMargin + safe.left, kPanelMargin + safe.top};

  coveredFormat_ = ad ? ad->format : expanded->format;
  coveredUnit_ = ad ? ad->adUnitId : expanded->adUnitId;
  panelNetwork_->text = NetworkLabel(ad ? ad->networkName : expanded->networkName);
  panelFormat_->text = kFormatNames[static_cast<int>(coveredFormat_)];
  const bool rewarded = ad && ad->format == AdFormat::Rewarded;
  countdown_->SetActive(rewarded);
  // The other formats have their countdown hidden, so its old text and colour can stay until the
  // next rewarded ad.
  if (!rewarded) return;
  countdownText_->text = CountdownLabel(*ad, overlay.countdownRemaining());
  countdownBack_->color = ad->countdownDone ? kGranted : kPill;
}

// Acts on what the last sync put on the panel. An expanded view is collapsed, not closed, so its
// banner or MREC can remain on screen.
void AdLayerView::ClosePressed() {
  switch (covering_) {
    case Covering::FullScreen: Overlay().Close(); break;
    case Covering::Expanded: Overlay().CollapseView(coveredFormat_, coveredUnit_); break;
    case Covering::None: break;
  }
}

// An expanded view is already what a click opens.
void AdLayerView::CreativePressed() {
  if (covering_ == Covering::FullScreen) Overlay().Click();
}

// Adds a Button whose click event holds this single call, so it is meant to run once per object.
// The action ignores the target it is handed and works from its own captures; the object,
// component and path describe the call to the event system.
void AdLayerView::OnClick(SceneObject& at, std::function<void()> action) {
  auto& button = at.AddComponent<engine::Button>();
  engine::SceneEvent::Call call;
  call.object = &at;
  call.component = this;
  call.onComponent = true;
  call.description = at.path();
  call.invoke = [action = std::move(action)](engine::OpTarget) { action(); };
  button.onClick = engine::SceneEvent({std::move(call)});
}

}  // namespace services
