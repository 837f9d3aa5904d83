#pragma once
// The device services of one engine: network reachability, system memory,
// the device's unique identifier, opening addresses and the request to quit.
// Game code reaches them through Device (Device.h).
//
// Reachability comes from the machine's interfaces, unless overridden: a
// run-time setting (SetReachabilityOverride; tests and the QA console) wins,
// then EngineOptions::offline (`--offline`) makes the device unreachable.
// Headless engines open no address: they record it (openedAddresses) unless a
// test gives them an opener; windowed ones start $HUSHABY_OPENER, else xdg-open.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Reachability.h"

namespace engine {

class DeviceServices : public Subsystem {
  Engine& engine_;
  std::optional<Reachability> reachabilityOverride_;
  std::optional<int> memoryOverride_;
  std::optional<std::string> deviceId_;
  std::string opener_;
  std::vector<std::string> opened_;
  std::vector<std::pair<pid_t, std::string>> openers_;  // running, with their address
  bool quitRequested_ = false;

 public:
  explicit DeviceServices(Engine& engine);
  ~DeviceServices() override;

  // Throws std::logic_error when there is no engine or it has no device services.
  static DeviceServices& Current();

  Reachability reachability() const;
  // nullopt: back to the machine's interfaces (and --offline).
  void SetReachabilityOverride(std::optional<Reachability> reachability);

  // Megabytes, as the system reports them, unless overridden.
  int systemMemorySize() const;
  void SetSystemMemoryOverride(std::optional<int> megabytes);

  // Made and saved on first use (DeviceId.h).
  const std::string& deviceUniqueIdentifier();

  // Refuses (logging the reason) what AddressFault refuses; records every
  // address it accepts and, with an opener, starts it.
  bool OpenURL(std::string_view address);
  const std::vector<std::string>& openedAddresses() const { return opened_; }
  // The program that opens addresses; empty: record only.
  const std::string& opener() const { return opener_; }
  void SetOpener(std::string program) { opener_ = std::move(program); }
  // Waits until every opener started so far has exited.
  void WaitForOpeners();

  // The main loop ends after the frame in which this was asked.
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  void PlatformEvents() override;

 private:
  void Reap(bool wait);
};

}  // namespace engine
