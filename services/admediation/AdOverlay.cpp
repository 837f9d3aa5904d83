/*
 * Holds what is on screen, a list of views and at most one full-screen ad, and reports actions on
 * them to a single listener. The service puts views and ads in and the UI acts on them; a rewarded
 * ad also starts a dispatcher timer that reports the end of its countdown.
 */
#include "services/admediation/AdOverlay.h"

#include <algorithm>

namespace services {

AdOverlay::AdOverlay(Dispatcher& dispatcher, Listener listener)
    : dispatcher_(dispatcher), listener_(std::move(listener)) {}

const AdOverlay::View* AdOverlay::view(AdFormat format, std::string_view adUnitId) const {
  for (const View& v : views_)
    if (v.format == format && v.adUnitId == adUnitId) return &v;
  return nullptr;
}

AdOverlay::View* AdOverlay::FindView(AdFormat format, std::string_view adUnitId) {
  return const_cast<View*>(view(format, adUnitId));
}

double AdOverlay::countdownRemaining() const {
  if (!fullScreen_ || fullScreen_->format != AdFormat::Rewarded || fullScreen_->countdownDone) return 0.0;
  // Clamped because the clock can be past the end before the timer task has run.
  return std::max(0.0, countdownEnds_ - dispatcher_.now());
}

void AdOverlay::PutView(View view) {
  // Replacing in place keeps the view's spot in the show order; a new one goes to the end.
  if (View* v = FindView(view.format, view.adUnitId)) {
    *v = std::move(view);
  } else {
    views_.push_back(std::move(view));
  }
}

void AdOverlay::RemoveView(AdFormat format, std::string_view adUnitId) {
  std::erase_if(views_, [&](const View& v) { return v.format == format && v.adUnitId == adUnitId; });
}

void AdOverlay::ShowFullScreen(AdFormat format, std::string adUnitId, double countdownSeconds,
                               std::string networkName) {
  fullScreen_ = FullScreen{format, std::move(adUnitId), countdownSeconds, false, std::move(networkName)};
  if (format != AdFormat::Rewarded) return;
  countdownEnds_ = dispatcher_.now() + countdownSeconds;
  countdown_ = dispatcher_.After(countdownSeconds, [this] {
    countdown_ = 0;
    fullScreen_->countdownDone = true;
    listener_(Action::CountdownEnded, fullScreen_->format, fullScreen_->adUnitId);
  });
}

bool AdOverlay::Close() {
  if (!fullScreen_) return false;
  // The countdown task dereferences fullScreen_, so it must be cancelled before that is emptied.
  // Cancelling also means an early close never reports CountdownEnded.
  dispatcher_.Cancel(countdown_);
  countdown_ = 0;
  // Moved out first, so the listener finds no ad on screen and still gets a valid identifier.
  const FullScreen closed = std::move(*fullScreen_);
  fullScreen_.reset();
  listener_(Action::Closed, closed.format, closed.adUnitId);
  return true;
}

bool AdOverlay::Click() {
  if (!fullScreen_) return false;
  listener_(Action::Clicked, fullScreen_->format, fullScreen_->adUnitId);
  return true;
}

bool AdOverlay::ClickView(AdFormat format, std::string_view adUnitId) {
  View* v = FindView(format, adUnitId);
  // While expanded, a view refuses further clicks, so one expansion reports one click.
  if (!v || !v->loaded || v->expanded) return false;
  v->expanded = true;
  listener_(Action::ViewClicked, format, v->adUnitId);
  return true;
}

bool AdOverlay::CollapseView(AdFormat format, std::string_view adUnitId) {
  View* v = FindView(format, adUnitId);
  if (!v || !v->expanded) return false;
  v->expanded = false;
  listener_(Action::ViewCollapsed, format, v->adUnitId);
  return true;
}

}  // namespace services
