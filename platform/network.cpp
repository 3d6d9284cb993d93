/*
 * Judges whether the machine looks connected from a list of its interfaces. reachable() tries the
 * offline setting first, then the assumed answer, and only then fetches a list for AnyUsable(); no
 * result is kept between calls.
 */
#include "platform/network.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform {

bool Network::reachable() const {
  if (offline_) return false;
  if (assumeReachable_) return true;
  return AnyUsable(source_ ? source_() : MachineInterfaces());
}

bool Network::AnyUsable(const std::vector<NetInterface>& interfaces) {
  for (const NetInterface& entry : interfaces) {
    if (entry.up && entry.running && !entry.loopback && entry.internet) return true;
  }
  return false;
}

std::vector<NetInterface> Network::MachineInterfaces() {
#if defined(__EMSCRIPTEN__)
  // A page sees no interfaces: the browser's word on whether it is online stands for them.
  const bool online = EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
  return {NetInterface{online, online, false, true}};
#endif
  std::vector<NetInterface> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // An interface may be listed without an address, so this comes before reading the family.
    if (!entry->ifa_addr) continue;
    const int family = entry->ifa_addr->sa_family;
    NetInterface item;
    item.up = entry->ifa_flags & IFF_UP;
    item.running = entry->ifa_flags & IFF_RUNNING;
    item.loopback = entry->ifa_flags & IFF_LOOPBACK;
    // getifaddrs() lists an interface once per address, so one may appear several times; a single
    // IPv4 or IPv6 entry is enough.
    item.internet = family == AF_INET || family == AF_INET6;
    found.push_back(item);
  }
  freeifaddrs(list);
  return found;
}

}  // namespace platform
