#include "platform/network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform {

bool Network::reachable() const {
  if (offline_) return false;
  if (assumeReachable_) return true;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
    if (!entry->ifa_addr) continue;
    const int family = entry->ifa_addr->sa_family;
    const bool up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
    const bool loopback = entry->ifa_flags & IFF_LOOPBACK;
    found = up && !loopback && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return found;
}

}  // namespace platform
