#pragma once
// Whether the device can reach the internet, and over what, judged from the
// machine's network interfaces: one that is up, running and has a routable
// address counts. Interfaces of mobile data modems count as the carrier;
// any other real interface as a local network, which wins when both are
// there. Loopback and virtual bridges (containers, virtual machines) count
// for nothing.
#include <string>
#include <vector>

namespace engine {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalNetwork };

const char* ReachabilityName(Reachability reachability);

struct NetworkInterface {
  std::string name;
  bool up = false;
  bool running = false;
  bool loopback = false;
  bool routableAddress = false;  // IPv4 or IPv6, not link-local
};

Reachability ReachabilityOf(const std::vector<NetworkInterface>& interfaces);
// This machine's interfaces now.
std::vector<NetworkInterface> MachineInterfaces();

}  // namespace engine
