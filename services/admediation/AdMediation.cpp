/*
 * Turns formats and events into text and decides which format may raise which event. The text
 * lookups hold no state and depend on the declaration order of the enums.
 */
#include "services/admediation/AdMediation.h"

#include <array>

namespace services {
namespace {
using E = AdEvent;
constexpr E kViewEvents[] = {E::Loaded, E::LoadFailed, E::Clicked, E::RevenuePaid, E::Expanded, E::Collapsed};
constexpr E kFullScreenEvents[] = {E::Loaded, E::LoadFailed, E::Displayed,     E::Clicked,
                                   E::Hidden, E::RevenuePaid, E::DisplayFailed};

template <size_t N>
bool In(const E (&events)[N], E e) {
  for (E x : events)
    if (x == e) return true;
  return false;
}
}  // namespace

const char* AdFormatLabel(AdFormat format) {
  // Indexed by the enum's value, so the order must match AdFormat: Interstitial is 2 and gives
  // INTER. A value past the end makes at() throw.
  constexpr std::array<const char*, 5> kLabels = {"BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"};
  return kLabels.at(static_cast<size_t>(format));
}

const char* AdEventName(AdEvent event) {
  constexpr std::array<const char*, 10> kNames = {"Loaded", "LoadFailed",     "Displayed",   "Clicked",  "Hidden",
                                                  "DisplayFailed", "ReceivedReward", "RevenuePaid", "Expanded", "Collapsed"};
  return kNames.at(static_cast<size_t>(event));
}

bool IsFullScreen(AdFormat format) { return format != AdFormat::Banner && format != AdFormat::MRec; }

bool RaisesEvent(AdFormat format, AdEvent event) {
  if (!IsFullScreen(format)) return In(kViewEvents, event);
  // Tested before the shared list, which leaves this event out because interstitial and app-open
  // ads do not raise it.
  if (event == E::ReceivedReward) return format == AdFormat::Rewarded;
  return In(kFullScreenEvents, event);
}

}  // namespace services
