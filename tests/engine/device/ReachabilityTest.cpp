/*
 * Checks how a list of network interfaces becomes one reachability value, and which source wins
 * when several speak. The first test feeds made-up lists to ReachabilityOf; the second takes the
 * machine's own interfaces as its baseline, so it holds with or without a network. The override on
 * the device services comes first, then the offline option, then the interfaces.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceServices.h"
#include "engine/device/Reachability.h"

namespace {
using engine::NetworkInterface;
using engine::Reachability;

// The flags after the name read in order: up, has a link, is loopback, has a routable address.
NetworkInterface Up(std::string name, bool routable = true) { return {std::move(name), true, true, false, routable}; }

// The name decides the kind: docker0 and veth12ab are up and routable yet count for nothing, while
// rmnet and wwan names mean mobile data. A local network wins when both kinds are up.
TEST(Reachability, FromInterfaces) {
  NetworkInterface loopback{"lo", true, true, true, true};
  NetworkInterface down{"eth0", false, false, false, true};
  NetworkInterface noCarrier{"wlan0", true, false, false, true};
  struct Case {
    const char* what;
    std::vector<NetworkInterface> interfaces;
    Reachability expected;
  } cases[] = {
      {"nothing", {}, Reachability::NotReachable},
      {"loopback only", {loopback}, Reachability::NotReachable},
      {"cable unplugged", {loopback, down}, Reachability::NotReachable},
      {"up without a link", {noCarrier}, Reachability::NotReachable},
      {"link-local address only", {Up("eth0", false)}, Reachability::NotReachable},
      {"container bridge only", {loopback, Up("docker0"), Up("veth12ab")}, Reachability::NotReachable},
      {"wired", {loopback, Up("eth0")}, Reachability::ViaLocalNetwork},
      {"wireless", {Up("wlp2s0")}, Reachability::ViaLocalNetwork},
      {"mobile data", {loopback, Up("rmnet_data0")}, Reachability::ViaCarrier},
      {"modem", {Up("wwan0")}, Reachability::ViaCarrier},
      {"mobile data and wireless", {Up("rmnet0"), Up("wlan0")}, Reachability::ViaLocalNetwork},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::ReachabilityOf(c.interfaces), c.expected) << c.what;
}

TEST(Reachability, OverriddenBySettingAndOfflineFlag) {
  const Reachability machine = engine::ReachabilityOf(engine::MachineInterfaces());
  struct Case {
    bool offline;
    std::optional<Reachability> setting;
    Reachability expected;
  } cases[] = {
      {false, std::nullopt, machine},
      {true, std::nullopt, Reachability::NotReachable},
      {false, Reachability::NotReachable, Reachability::NotReachable},
      {false, Reachability::ViaCarrier, Reachability::ViaCarrier},
      // The setting is the later word: a test or QA brings the network back
      // in a play started offline.
      {true, Reachability::ViaLocalNetwork, Reachability::ViaLocalNetwork},
  };
  for (const Case& c : cases) {
    engine::EngineOptions o;
    o.offline = c.offline;
    engine::Engine e(o);
    if (c.setting) e.Get<engine::DeviceServices>()->SetReachabilityOverride(c.setting);
    EXPECT_EQ(engine::Device::internetReachability(), c.expected)
        << "offline " << c.offline << ", setting " << (c.setting ? engine::ReachabilityName(*c.setting) : "none");
    // Clearing the override must bring back the value the engine started with, so the override may
    // not overwrite the offline option.
    e.Get<engine::DeviceServices>()->SetReachabilityOverride(std::nullopt);
    EXPECT_EQ(engine::Device::internetReachability(), c.offline ? Reachability::NotReachable : machine);
  }
}

}  // namespace
