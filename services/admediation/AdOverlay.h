#pragma once
// The ad layer of the local ad-mediation service: what each format puts on
// screen, for the UI to draw and for tests to read. It belongs to the service,
// not to a scene, so it survives scene loads.
//
//   banner        a strip at one of the nine positions, in its background
//                 colour; the ad fills it once loaded
//   MREC          a medium-rectangle box at one of the nine positions
//   interstitial  full screen, with a close control
//   app-open      full screen, with a close control
//   rewarded      full screen, with a close control and a countdown of
//                 real seconds; the reward is granted only when the
//                 countdown runs out, never when closed before
//
// The UI calls Close and Click on the full-screen ad, ClickView and
// CollapseView on a banner or MREC (a click expands the view's ad; collapsing
// returns to the game). Each answers false when there is nothing to act on.
// The service hears of every action and raises the matching events.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/admediation/AdMediation.h"
#include "services/core/Dispatcher.h"

namespace services {

class AdOverlay {
 public:
  struct View {
    AdFormat format = AdFormat::Banner;
    std::string adUnitId;
    AdViewPosition position = AdViewPosition::TopLeft;
    engine::Color background{0.f, 0.f, 0.f, 0.f};  // banners only
    bool loaded = false;                           // an ad fills the view
    bool expanded = false;
    std::string networkName;  // of the ad in it, for its label
  };
  struct FullScreen {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    double countdownSeconds = 0.0;  // rewarded only
    bool countdownDone = false;     // the reward is granted
    std::string networkName;
  };
  enum class Action { Clicked, Closed, CountdownEnded, ViewClicked, ViewCollapsed };
  using Listener = std::function<void(Action, AdFormat, const std::string& adUnitId)>;

 private:
  Dispatcher& dispatcher_;
  Listener listener_;
  std::vector<View> views_;  // on screen, in the order they were shown
  std::optional<FullScreen> fullScreen_;
  double countdownEnds_ = 0.0;
  Dispatcher::TaskId countdown_ = 0;

  friend class LocalAdMediation;

 public:
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  const std::vector<View>& views() const { return views_; }
  // The view of that unit if it is on screen.
  const View* view(AdFormat format, std::string_view adUnitId) const;
  const std::optional<FullScreen>& fullScreen() const { return fullScreen_; }
  // Real seconds until the rewarded countdown runs out; 0 when none runs.
  double countdownRemaining() const;

  bool Close();
  bool Click();
  bool ClickView(AdFormat format, std::string_view adUnitId);
  bool CollapseView(AdFormat format, std::string_view adUnitId);

 private:
  AdOverlay(Dispatcher& dispatcher, Listener listener);
  View* FindView(AdFormat format, std::string_view adUnitId);
  void PutView(View view);
  void RemoveView(AdFormat format, std::string_view adUnitId);
  void ShowFullScreen(AdFormat format, std::string adUnitId, double countdownSeconds, std::string networkName);
};

}  // namespace services
