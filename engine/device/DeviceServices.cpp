/*
 * Answers device queries from an override first and from the system otherwise, and starts and
 * tracks the processes that open addresses. OpenURL adds each started child to openers_, and Reap
 * takes it out once it has ended: PlatformEvents polls without blocking, WaitForOpeners blocks,
 * and the destructor polls one last time. Quit only sets a flag that the owner of the loop reads.
 */
#include "engine/device/DeviceServices.h"

#include <sys/sysinfo.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/device/DeviceId.h"
#include "engine/device/Opener.h"

namespace engine {
namespace {

// An empty result puts OpenURL in record-only mode. A variable that is set but empty counts as
// unset.
std::string DefaultOpener(const EngineOptions& options) {
  if (options.headless) return {};
  const char* chosen = std::getenv("HUSHABY_OPENER");
  return chosen && *chosen ? chosen : "xdg-open";
}

}  // namespace

DeviceServices::DeviceServices(Engine& engine) : engine_(engine), opener_(DefaultOpener(engine.options())) {}

// Openers still running are left to finish on their own.
DeviceServices::~DeviceServices() { Reap(false); }

DeviceServices& DeviceServices::Current() {
  auto* device = Engine::Current().Get<DeviceServices>();
  if (!device) throw std::logic_error("the engine has no device services");
  return *device;
}

Reachability DeviceServices::reachability() const {
  if (reachabilityOverride_) return *reachabilityOverride_;
  if (engine_.options().offline) return Reachability::NotReachable;
  return ReachabilityOf(MachineInterfaces());
}

void DeviceServices::SetReachabilityOverride(std::optional<Reachability> reachability) {
  reachabilityOverride_ = reachability;
}

int DeviceServices::systemMemorySize() const {
  if (memoryOverride_) return *memoryOverride_;
  struct sysinfo info {};
  if (sysinfo(&info) != 0) {
    Log::Error("The system memory size could not be read");
    return 0;
  }
  // totalram counts units of mem_unit bytes, so the product is taken in 64 bits: 2097152 units of
  // 4096 bytes are 8589934592 bytes, which gives 8192.
  const unsigned long long bytes = static_cast<unsigned long long>(info.totalram) * info.mem_unit;
  return static_cast<int>(bytes / (1024ull * 1024ull));
}

void DeviceServices::SetSystemMemoryOverride(std::optional<int> megabytes) { memoryOverride_ = megabytes; }

const std::string& DeviceServices::deviceUniqueIdentifier() {
  // Kept after the first call, since without a data folder each load would produce a different
  // identifier.
  if (!deviceId_) deviceId_ = LoadOrCreateDeviceId(engine_.options().dataDir);
  return *deviceId_;
}

bool DeviceServices::OpenURL(std::string_view address) {
  if (std::string fault = AddressFault(address); !fault.empty()) {
    Log::Error(fmt::format("The address '{}' is not opened: {}", address, fault));
    return false;
  }
  // Recorded before the start is tried, so an address whose opener fails to start is listed as
  // well.
  opened_.emplace_back(address);
  if (opener_.empty()) {
    Log::Info(fmt::format("Address recorded, not opened (no opener): {}", address));
    return true;
  }
  std::string error;
  const pid_t pid = StartOpener(opener_, std::string(address), error);
  if (pid < 0) {
    Log::Error(fmt::format("The address '{}' could not be opened: {}", address, error));
    return false;
  }
  openers_.emplace_back(pid, std::string(address));
  return true;
}

void DeviceServices::WaitForOpeners() { Reap(true); }

void DeviceServices::Quit() {
  Log::Info("Quit requested");
  quitRequested_ = true;
}

void DeviceServices::PlatformEvents() {
  if (!openers_.empty()) Reap(false);
}

void DeviceServices::Reap(bool wait) {
  std::erase_if(openers_, [&](const std::pair<pid_t, std::string>& child) {
    int status = 0;
    pid_t done;
    do {
      done = waitpid(child.first, &status, wait ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    // Zero comes only with WNOHANG and means the child still runs, so its entry stays for a later
    // pass.
    if (done == 0) return false;
    if (done > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      Log::Warning(fmt::format("The opener of '{}' failed ({})", child.second,
                               WIFEXITED(status) ? fmt::format("exit status {}", WEXITSTATUS(status))
                                                 : std::string("killed by a signal")));
    }
    // Also reached when waitpid fails, as with ECHILD: no status will ever come, so the entry is
    // dropped without a warning.
    return true;
  });
}

}  // namespace engine
