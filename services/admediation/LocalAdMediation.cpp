/*
 * Simulates an ad network in process: it keeps one Unit per format and identifier, decides whether
 * loads fill, and turns calls and touches into timed events. A load runs from StartLoad through a
 * dispatcher timer to FinishLoad, which stores the ad and, for a view on screen, redraws it and
 * books the next refresh. Show hands a full-screen ad to the AdOverlay, whose actions come back
 * through OnOverlay. Code already running in a timer delivers at once with Emit, while public
 * calls and touches queue their events with Raise.
 */
#include "services/admediation/LocalAdMediation.h"

#include "engine/core/Log.h"
#include "services/core/SettingsFile.h"

namespace services {
namespace {
// Seconds in a day, the upper limit given for the delays and durations below.
constexpr double kDay = 86400.0;

const char* FormatWord(AdFormat format) {
  constexpr const char* kWords[] = {"banner", "MREC", "interstitial", "rewarded", "app-open"};
  // Indexed by the enum's value without a range check, so the words must stay in AdFormat's order.
  return kWords[static_cast<int>(format)];
}

AdEventArgs Args(std::string adUnitId, AdInfo info = {}, AdError error = {}, AdReward reward = {}) {
  return {std::move(adUnitId), std::move(info), std::move(error), std::move(reward)};
}

bool ValidUnit(std::string_view adUnitId, const char* operation) {
  if (!adUnitId.empty()) return true;
  engine::Log::Error(fmt::format("Ad mediation: {} needs an ad unit identifier", operation));
  return false;
}
}  // namespace

LocalAdMediation::Settings LocalAdMediation::Settings::Read(const nlohmann::json& file) {
  Settings s;
  SettingsSection in(file, "ads");
  in.Read("initializeDelay", s.initializeDelay, 0, kDay);
  // A probability, hence the range 0 to 1; StartLoad compares a random draw with it.
  in.Read("fillRate", s.fillRate, 0, 1);
  in.Read("loadLatency", s.loadLatency, 0, kDay);
  in.Read("revenue", s.revenue, 0, 1e6);
  in.Read("rewardedSeconds", s.rewardedSeconds, 0, kDay);
  in.Read("viewRefreshSeconds", s.viewRefreshSeconds, 0, kDay);
  in.Read("networkName", s.networkName);
  in.Read("rewardLabel", s.rewardLabel);
  in.Read("rewardAmount", s.rewardAmount, 0, 1'000'000);
  in.Read("countryCode", s.countryCode);
  return s;
}

LocalAdMediation::LocalAdMediation(Dispatcher& dispatcher, Settings settings, std::uint32_t seed)
    : dispatcher_(dispatcher),
      settings_(std::move(settings)),
      random_(seed),
      overlay_(dispatcher, [this](AdOverlay::Action a, AdFormat f, const std::string& u) { OnOverlay(a, f, u); }) {}

// Start-up

Subscription LocalAdMediation::OnInitialized(Handler<const SdkConfiguration&> handler) {
  return initializedHandlers_.Add(std::move(handler));
}

void LocalAdMediation::SetSdkKey(std::string_view sdkKey) { sdkKey_ = sdkKey; }

void LocalAdMediation::SetUserId(std::string_view userId) { userId_ = userId; }

void LocalAdMediation::Initialize() {
  // The vendor would refuse; the stand-in plays on so a build without keys still shows ads.
  if (sdkKey_.empty()) engine::Log::Warning("Ad mediation: initialising without an SDK key");
  dispatcher_.After(settings_.initializeDelay, [this] {
    // Set before the handlers run, so a Load or CreateBanner made inside one of them already
    // counts as initialised.
    initialized_ = true;
    initializedHandlers_.Emit(SdkConfiguration{true, settings_.countryCode});
    for (auto& [key, unit] : units_) {
      // Starts the views that were created too early to load. Full-screen units never have created
      // set, so they wait for an explicit Load; the other two tests keep a repeated Initialize
      // from loading a view twice.
      if (unit.created && !unit.loading && !unit.hasAd) StartLoad(key.first, key.second, unit);
    }
  });
}

// Banner and MREC views

void LocalAdMediation::CreateBanner(std::string_view adUnitId, AdViewPosition position) {
  CreateView(AdFormat::Banner, adUnitId, position);
}
void LocalAdMediation::ShowBanner(std::string_view adUnitId) { ShowView(AdFormat::Banner, adUnitId); }
void LocalAdMediation::HideBanner(std::string_view adUnitId) { HideView(AdFormat::Banner, adUnitId); }
void LocalAdMediation::CreateMRec(std::string_view adUnitId, AdViewPosition position) {
  CreateView(AdFormat::MRec, adUnitId, position);
}
void LocalAdMediation::ShowMRec(std::string_view adUnitId) { ShowView(AdFormat::MRec, adUnitId); }
void LocalAdMediation::HideMRec(std::string_view adUnitId) { HideView(AdFormat::MRec, adUnitId); }

void LocalAdMediation::SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color) {
  Unit* unit = Find(AdFormat::Banner, adUnitId);
  if (!unit || !unit->created) {
    engine::Log::Error(fmt::format("Ad mediation: banner '{}' was never created; its colour is not set", adUnitId));
    return;
  }
  unit->background = color;
  // A hidden banner only stores the colour; ShowView passes it to the overlay later.
  if (unit->onScreen) SyncView(AdFormat::Banner, std::string(adUnitId), *unit);
}

void LocalAdMediation::CreateView(AdFormat format, std::string_view adUnitId, AdViewPosition position) {
  if (!ValidUnit(adUnitId, "creating an ad view")) return;
  // The cast to unsigned lets one comparison catch both ends: 9 is above BottomRight, which is 8,
  // and -1 wraps to a huge number.
  if (static_cast<unsigned>(position) > static_cast<unsigned>(AdViewPosition::BottomRight)) {
    engine::Log::Error(fmt::format("Ad mediation: position {} of {} '{}' is not one of the nine; top left is used",
                                   static_cast<int>(position), FormatWord(format), adUnitId));
    position = AdViewPosition::TopLeft;
  }
  const std::string id(adUnitId);
  Unit& unit = units_[{format, id}];
  // The old view's refresh timer and drawing go first, since the assignment below overwrites the
  // task id needed to cancel the timer.
  dispatcher_.Cancel(unit.refresh);
  overlay_.RemoveView(format, id);
  Unit fresh;
  fresh.created = true;
  // Carried over so that a load still under way for the old view is recognised as stale. If the
  // count restarted at 0, the new view's first load would get serial 1 again and could be mistaken
  // for the old one.
  fresh.loadSerial = unit.loadSerial;
  fresh.position = position;
  unit = fresh;
  if (initialized_) StartLoad(format, id, unit);
}

void LocalAdMediation::ShowView(AdFormat format, std::string_view adUnitId) {
  Unit* unit = Find(format, adUnitId);
  if (!unit || !unit->created) {
    engine::Log::Error(fmt::format("Ad mediation: {} '{}' was never created; nothing is shown", FormatWord(format),
                                   adUnitId));
    return;
  }
  if (unit->onScreen) return;
  const std::string id(adUnitId);
  unit->onScreen = true;
  SyncView(format, id, *unit);
  // An ad that loaded while the view was hidden earns its impression now. The flag keeps hiding
  // and showing the same ad from being paid twice.
  if (unit->hasAd && !unit->impressionCounted) {
    unit->impressionCounted = true;
    Raise(format, AdEvent::RevenuePaid, Args(id, unit->info));
  } else if (!unit->hasAd && !unit->loading && initialized_) {
    StartLoad(format, id, *unit);
  }
  // If a load is running, FinishLoad books the refresh again and so replaces this timer.
  ScheduleRefresh(format, id, *unit);
}

void LocalAdMediation::HideView(AdFormat format, std::string_view adUnitId) {
  Unit* unit = Find(format, adUnitId);
  if (!unit || !unit->created) {
    engine::Log::Error(fmt::format("Ad mediation: {} '{}' was never created; nothing is hidden", FormatWord(format),
                                   adUnitId));
    return;
  }
  if (!unit->onScreen) return;
  const AdOverlay::View* view = overlay_.view(format, adUnitId);
  // The expanded flag lives only in the overlay's view, so it has to be read before RemoveView
  // discards it. The game thus hears Collapsed even when the view is hidden from code.
  if (view && view->expanded) Raise(format, AdEvent::Collapsed, Args(std::string(adUnitId), unit->info));
  unit->onScreen = false;
  overlay_.RemoveView(format, adUnitId);
  dispatcher_.Cancel(unit->refresh);
  unit->refresh = 0;
}

void LocalAdMediation::SyncView(AdFormat format, const std::string& adUnitId, const Unit& unit) {
  // PutView replaces the whole entry, so the expanded flag is copied from the old one; otherwise a
  // refresh or a colour change would collapse an open view.
  const AdOverlay::View* old = overlay_.view(format, adUnitId);
  overlay_.PutView({format, adUnitId, unit.position, unit.background, unit.hasAd, old && old->expanded,
                    unit.hasAd ? unit.info.networkName : std::string()});
}

void LocalAdMediation::ScheduleRefresh(AdFormat format, const std::string& adUnitId, Unit& unit) {
  // Cancelling first leaves at most one refresh timer per unit. Each timer fires once, and the
  // chain goes on because FinishLoad calls this again; an interval of 0 turns refreshing off.
  dispatcher_.Cancel(unit.refresh);
  unit.refresh = 0;
  if (settings_.viewRefreshSeconds <= 0 || !unit.onScreen) return;
  unit.refresh = dispatcher_.After(settings_.viewRefreshSeconds, [this, format, adUnitId] {
    // Looked up again by key when the timer fires, so no Unit pointer has to outlive this call.
    Unit* u = Find(format, adUnitId);
    if (!u) return;
    u->refresh = 0;
    if (u->onScreen && !u->loading) StartLoad(format, adUnitId, *u);
  });
}

// Loading

void LocalAdMediation::Load(AdFormat format, std::string_view adUnitId) {
  if (!IsFullScreen(format)) {
    engine::Log::Error(fmt::format("Ad mediation: {} ads load themselves once created", FormatWord(format)));
    return;
  }
  if (!ValidUnit(adUnitId, "loading an ad")) return;
  const std::string id(adUnitId);
  Unit& unit = units_[{format, id}];
  // hasAd stays true while a full-screen ad is on screen, so a Load during the showing is ignored
  // too; the next one can start after the close.
  if (unit.loading || unit.hasAd) return;
  StartLoad(format, id, unit);
}

// Settles the outcome now and delivers it after the latency. Before initialisation the load fails
// without using up a script; otherwise the format's oldest script decides, and with none left the
// fill rate does.
void LocalAdMediation::StartLoad(AdFormat format, const std::string& adUnitId, Unit& unit) {
  LoadOutcome outcome;
  if (!initialized_) {
    outcome.fills = false;
    outcome.error = {kAdErrorNotInitialized, "The ad-mediation service is not initialised"};
  } else if (auto& script = loadScripts_[format]; !script.empty()) {
    outcome = std::move(script.front());
    script.pop_front();
  } else {
    // The draw runs from 0 up to but not including 1, so a rate of 0.25 fills about one load in
    // four and a rate of 0 fills none.
    outcome.fills = std::uniform_real_distribution<double>(0.0, 1.0)(random_) < settings_.fillRate;
  }
  unit.loading = true;
  // FinishLoad accepts only the unit's latest serial, so starting another load makes earlier ones
  // void.
  const std::uint64_t serial = ++unit.loadSerial;
  dispatcher_.After(outcome.latency.value_or(settings_.loadLatency),
                    [this, format, adUnitId, serial, outcome] { FinishLoad(format, adUnitId, serial, outcome); });
}

void LocalAdMediation::FinishLoad(AdFormat format, const std::string& adUnitId, std::uint64_t serial,
                                  const LoadOutcome& outcome) {
  Unit* unit = Find(format, adUnitId);
  // A result from before the view was created again: had it been serial 3 and the new load serial
  // 4, it is dropped without any event.
  if (!unit || unit->loadSerial != serial) return;
  unit->loading = false;
  if (outcome.fills) {
    unit->hasAd = true;
    unit->impressionCounted = false;
    unit->info = outcome.info.value_or(MakeInfo(format, adUnitId));
    Emit(format, AdEvent::Loaded, Args(adUnitId, unit->info));
  } else {
    // A view keeps showing the ad it has when a refresh finds none.
    if (IsFullScreen(format)) unit->hasAd = false;
    Emit(format, AdEvent::LoadFailed, Args(adUnitId, {}, outcome.error));
  }
  // Full-screen ads wait for Show and hidden views for ShowView, so neither is drawn or given a
  // refresh timer here.
  if (IsFullScreen(format) || !unit->onScreen) return;
  SyncView(format, adUnitId, *unit);
  if (outcome.fills) {
    unit->impressionCounted = true;
    Emit(format, AdEvent::RevenuePaid, Args(adUnitId, unit->info));
  }
  // Reached after a failed load as well, so a refresh without fill is tried again one interval
  // later.
  ScheduleRefresh(format, adUnitId, *unit);
}

AdInfo LocalAdMediation::MakeInfo(AdFormat format, const std::string& adUnitId) const {
  // showId is left at its default of 0, since a loaded ad belongs to no showing yet.
  return {adUnitId, AdFormatLabel(format), settings_.networkName, "local/" + adUnitId, settings_.revenue};
}

// Full-screen display

bool LocalAdMediation::IsReady(AdFormat format, std::string_view adUnitId) const {
  const Unit* unit = Find(format, adUnitId);
  // hasAd is cleared only at the close, so onScreen must be tested too, or an ad being shown would
  // count as ready.
  return IsFullScreen(format) && unit && unit->hasAd && !unit->onScreen;
}

std::uint64_t LocalAdMediation::Show(AdFormat format, std::string_view adUnitId) {
  if (!IsFullScreen(format)) {
    engine::Log::Error(fmt::format("Ad mediation: {} ads are shown with their own show operation",
                                   FormatWord(format)));
    return 0;
  }
  if (!ValidUnit(adUnitId, "showing an ad")) return 0;
  const std::string id(adUnitId);
  Unit* unit = Find(format, adUnitId);
  if (!unit || !unit->hasAd || unit->onScreen) {
    AdInfo info = unit ? unit->info : AdInfo{};
    // The stored info may still carry the id of an earlier showing, which must not be attached to
    // this refusal.
    info.showId = 0;
    Raise(format, AdEvent::DisplayFailed, Args(id, info, {kAdErrorNotReady, "The ad is not ready"}));
    return 0;
  }
  // One full-screen slot serves all three formats. The refused ad keeps hasAd and can be shown
  // once the other is closed.
  if (overlay_.fullScreen()) {
    AdInfo info = unit->info;
    info.showId = 0;
    Raise(format, AdEvent::DisplayFailed,
          Args(id, info, {kAdErrorAlreadyShowing, "Another full-screen ad is on screen"}));
    return 0;
  }
  // Every event of this showing, up to a reward that comes after the close,
  // carries its id.
  unit->info.showId = ++lastShowId_;
  ShowOutcome outcome;
  if (auto& script = showScripts_[format]; !script.empty()) {
    outcome = std::move(script.front());
    script.pop_front();
  }
  if (!outcome.displays) {
    unit->hasAd = false;  // a failed ad is spent
    Raise(format, AdEvent::DisplayFailed, Args(id, unit->info, outcome.error));
    // Unlike the refusals above, a scripted failure returns a real id, the same one its
    // DisplayFailed event carries.
    return unit->info.showId;
  }
  unit->onScreen = true;
  // Remembered for OnOverlay, which grants the reward either at the end of the countdown or after
  // the close.
  unit->reward = outcome.reward;
  overlay_.ShowFullScreen(format, id, format == AdFormat::Rewarded ? settings_.rewardedSeconds : 0.0,
                          unit->info.networkName);
  // Queued rather than emitted, so the caller holds the returned id before a handler sees it.
  Raise(format, AdEvent::Displayed, Args(id, unit->info));
  Raise(format, AdEvent::RevenuePaid, Args(id, unit->info));
  return unit->info.showId;
}

void LocalAdMediation::OnOverlay(AdOverlay::Action action, AdFormat format, const std::string& adUnitId) {
  Unit* unit = Find(format, adUnitId);
  if (!unit) return;
  // A copy that includes the showId, so the event keeps the record of this showing whatever
  // happens to the unit before delivery.
  const AdEventArgs args = Args(adUnitId, unit->info);
  const AdReward reward{settings_.rewardLabel, settings_.rewardAmount};
  switch (action) {
    case AdOverlay::Action::Clicked: Raise(format, AdEvent::Clicked, args); break;
    case AdOverlay::Action::Closed:
      unit->onScreen = false;
      // The ad is spent: IsReady turns false and Load is accepted again.
      unit->hasAd = false;
      Raise(format, AdEvent::Hidden, args);
      if (format == AdFormat::Rewarded && unit->reward == RewardTiming::AfterClose)
        Raise(format, AdEvent::ReceivedReward, Args(adUnitId, unit->info, {}, reward));
      break;
    case AdOverlay::Action::CountdownEnded:  // inside the service's timer: at once
      // An early close cancels the countdown, so this case is not reached and no reward is given
      // here.
      if (unit->reward == RewardTiming::Countdown)
        Emit(format, AdEvent::ReceivedReward, Args(adUnitId, unit->info, {}, reward));
      break;
    case AdOverlay::Action::ViewClicked:
      Raise(format, AdEvent::Clicked, args);
      Raise(format, AdEvent::Expanded, args);
      break;
    case AdOverlay::Action::ViewCollapsed: Raise(format, AdEvent::Collapsed, args); break;
  }
}

// Events

Subscription LocalAdMediation::On(AdFormat format, AdEvent event, Handler<const AdEventArgs&> handler) {
  if (!RaisesEvent(format, event)) {
    engine::Log::Warning(fmt::format("Ad mediation: {} ads never raise {}; that handler will not be called",
                                     FormatWord(format), AdEventName(event)));
  }
  // Registered even after the warning, so the caller still gets a subscription to pass to
  // Unsubscribe.
  return handlers_[{format, event}].Add(std::move(handler));
}

void LocalAdMediation::Unsubscribe(Subscription subscription) {
  // A subscription does not say which list it came from, so the lists are tried in turn until one
  // removes it.
  if (initializedHandlers_.Remove(subscription)) return;
  for (auto& [key, list] : handlers_)
    if (list.Remove(subscription)) return;
}

void LocalAdMediation::Emit(AdFormat format, AdEvent event, const AdEventArgs& args) {
  // Uses find rather than the index operator, so an event nobody listens to adds no empty list.
  auto it = handlers_.find({format, event});
  if (it != handlers_.end()) it->second.Emit(args);
}

void LocalAdMediation::Raise(AdFormat format, AdEvent event, AdEventArgs args) {
  // The task owns its arguments, so the unit may change or load again before the event is
  // delivered.
  dispatcher_.After(0.0, [this, format, event, args = std::move(args)] { Emit(format, event, args); });
}

// Scripts and lookups

void LocalAdMediation::ScriptLoad(AdFormat format, LoadOutcome outcome) {
  // Scripts are queued per format, not per unit: the next load of any unit of that format takes
  // the oldest, including a view's automatic refresh.
  loadScripts_[format].push_back(std::move(outcome));
}

void LocalAdMediation::ScriptShow(AdFormat format, ShowOutcome outcome) {
  showScripts_[format].push_back(std::move(outcome));
}

// Raises a reward without looking at the unit, so it works for an ad long closed or never loaded.
// The caller supplies the showId that ties it to a showing.
void LocalAdMediation::DeliverLateReward(std::string_view adUnitId, std::uint64_t showId) {
  const std::string id(adUnitId);
  AdInfo info = MakeInfo(AdFormat::Rewarded, id);
  info.showId = showId;
  Raise(AdFormat::Rewarded, AdEvent::ReceivedReward,
        Args(id, info, {}, AdReward{settings_.rewardLabel, settings_.rewardAmount}));
}

LocalAdMediation::Unit* LocalAdMediation::Find(AdFormat format, std::string_view adUnitId) {
  // Looks up without inserting, so asking about an unknown identifier gives null and leaves no
  // empty unit behind; CreateView and Load are where units are added.
  auto it = units_.find({format, std::string(adUnitId)});
  return it == units_.end() ? nullptr : &it->second;
}

const LocalAdMediation::Unit* LocalAdMediation::Find(AdFormat format, std::string_view adUnitId) const {
  auto it = units_.find({format, std::string(adUnitId)});
  return it == units_.end() ? nullptr : &it->second;
}

}  // namespace services
