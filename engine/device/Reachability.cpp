/*
 * Derives reachability in two steps: MachineInterfaces folds the system's per-address list into
 * one record per interface name, and ReachabilityOf picks the best link among those records. The
 * second step makes no system calls, so it can be fed invented interfaces. If the list cannot be
 * read it comes back empty, which ends as NotReachable.
 */
#include "engine/device/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <array>
#include <map>
#include <string_view>

#include "engine/core/TypeBuilder.h"

namespace engine {
namespace {

// Name prefixes of mobile data links (Android radio interfaces, Linux modems).
constexpr std::array<std::string_view, 7> kCarrierPrefixes = {"rmnet", "ccmni", "wwan", "ppp",
                                                              "pdp",   "v4-rmnet", "seth_lte"};
// Bridges and pairs that virtual machines and containers put up: no way out
// by themselves.
constexpr std::array<std::string_view, 8> kVirtualPrefixes = {"docker", "veth",    "virbr", "br-",
                                                              "lxcbr",  "lxdbr", "vboxnet", "vmnet"};

// Matches at the start of the name only: "br-" covers br-12ab but not br0, and v4-rmnet0 needs its
// own entry because "rmnet" does not begin it.
template <size_t N>
bool StartsWithAny(const std::string& name, const std::array<std::string_view, N>& prefixes) {
  for (std::string_view p : prefixes)
    if (name.compare(0, p.size(), p) == 0) return true;
  return false;
}

// Private ranges such as 192.168.x.x pass. The address may be null, since getifaddrs also lists
// interfaces without one; families other than IPv4 and IPv6 do not count.
bool Routable(const sockaddr* address) {
  if (!address) return false;
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    const std::uint32_t host = ntohl(in->sin_addr.s_addr);
    return (host >> 16) != 0xA9FEu && (host >> 24) != 127u;  // not 169.254/16, not 127/8
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    const unsigned char* b = in6->sin6_addr.s6_addr;
    // The mask keeps the top two bits of the second byte, so fe80 through febf match, the whole
    // fe80::/10 block.
    const bool linkLocal = b[0] == 0xFE && (b[1] & 0xC0) == 0x80;
    return !linkLocal && !IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
  }
  return false;
}

}  // namespace

const char* ReachabilityName(Reachability reachability) {
  switch (reachability) {
    case Reachability::NotReachable: return "NotReachable";
    case Reachability::ViaCarrier: return "ViaCarrier";
    case Reachability::ViaLocalNetwork: return "ViaLocalNetwork";
  }
  return "NotReachable";
}

Reachability ReachabilityOf(const std::vector<NetworkInterface>& interfaces) {
  Reachability best = Reachability::NotReachable;
  for (const NetworkInterface& i : interfaces) {
    if (!i.up || !i.running || i.loopback || !i.routableAddress) continue;
    if (StartsWithAny(i.name, kVirtualPrefixes)) continue;
    // A local network ends the search, while a carrier is only noted: rmnet0 followed by wlan0
    // still gives ViaLocalNetwork, in either order.
    if (!StartsWithAny(i.name, kCarrierPrefixes)) return Reachability::ViaLocalNetwork;
    best = Reachability::ViaCarrier;
  }
  return best;
}

std::vector<NetworkInterface> MachineInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  // One entry per interface name; getifaddrs lists each address separately.
  std::map<std::string, NetworkInterface> byName;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    NetworkInterface& i = byName[a->ifa_name];
    i.name = a->ifa_name;
    // Flags are OR-ed over the entries of one name, so an interface with a link-local and a
    // routable address counts as routable.
    i.up = i.up || (a->ifa_flags & IFF_UP);
    i.running = i.running || (a->ifa_flags & IFF_RUNNING);
    i.loopback = i.loopback || (a->ifa_flags & IFF_LOOPBACK);
    i.routableAddress = i.routableAddress || Routable(a->ifa_addr);
  }
  freeifaddrs(list);
  std::vector<NetworkInterface> out;
  for (auto& [name, i] : byName) out.push_back(std::move(i));
  return out;
}

}  // namespace engine
