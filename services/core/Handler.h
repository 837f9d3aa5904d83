#pragma once
// Callbacks that belong to a game component. A service never calls back into
// a destroyed component: every callback the game hands a service is a
// Handler bound to its owner, and it is skipped once that owner is destroyed
// (a scene change, Destroy), even though the component's memory lives to the
// end of the frame. A handler that throws is logged as an error line and the
// service carries on.
//
//   ads.On(AdFormat::Interstitial, AdEvent::Hidden,
//          {*this, [this](const AdEventArgs&) { LoadInterstitial(); }});
//
// Registrations add up: registering the same thing twice calls it twice. The
// Subscription a registration returns removes it again (Unsubscribe of the
// service that gave it).
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace services {

struct Subscription {
  std::uint64_t id = 0;

  explicit operator bool() const { return id != 0; }
  friend bool operator==(Subscription, Subscription) = default;
};

template <class... Args>
class Handler {
  std::shared_ptr<engine::Lifeline> owner_;
  std::function<void(Args...)> call_;

 public:
  Handler() = default;
  template <class F>
  Handler(const engine::Component& owner, F&& call)
      : owner_(engine::LifelineOf(&owner)), call_(std::forward<F>(call)) {}

  // Set, and its owner not destroyed.
  bool alive() const { return owner_ && owner_->alive && call_; }

  // Calls it unless its owner is gone; false when it did not run.
  bool operator()(Args... args) const {
    if (!alive()) return false;
    try {
      call_(args...);
    } catch (const std::exception& e) {
      engine::Log::Error(fmt::format("A service callback failed: {}", e.what()));
    } catch (...) {
      engine::Log::Error("A service callback failed with an unknown exception");
    }
    return true;
  }
};

namespace detail {
inline std::uint64_t NextSubscriptionId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace detail

// The handlers registered for one notification.
template <class... Args>
class HandlerList {
  struct Entry {
    std::uint64_t id;
    Handler<Args...> handler;
  };
  std::vector<Entry> entries_;

 public:
  Subscription Add(Handler<Args...> handler) {
    Subscription s{detail::NextSubscriptionId()};
    entries_.push_back({s.id, std::move(handler)});
    return s;
  }

  bool Remove(Subscription s) {
    return std::erase_if(entries_, [&](const Entry& e) { return e.id == s.id; }) > 0;
  }

  // Calls every live handler, in registration order. One registered or
  // removed by a handler during the call is not called / no longer called.
  void Emit(Args... args) {
    std::erase_if(entries_, [](const Entry& e) { return !e.handler.alive(); });
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (Contains(e.id)) e.handler(args...);
    }
  }

  // Calls the one handler of `s`, if it is still registered and alive.
  bool EmitTo(Subscription s, Args... args) {
    for (const Entry& e : entries_)
      if (e.id == s.id) return Handler<Args...>(e.handler)(args...);
    return false;
  }

  // Live handlers.
  size_t size() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.handler.alive() ? 1 : 0;
    return n;
  }

 private:
  bool Contains(std::uint64_t id) const {
    for (const Entry& e : entries_)
      if (e.id == id) return true;
    return false;
  }
};

}  // namespace services
