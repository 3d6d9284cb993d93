// Network reachability: a cheap local check, no connection is attempted.
// Offline (--offline) always reads as unreachable; otherwise reachable when a
// non-loopback interface is up and has an address. Tests of the online paths
// may assume reachability (assumeReachable) so they do not depend on the
// machine's interfaces; --offline still wins.
#pragma once

#include <functional>
#include <vector>

namespace platform {

// One network interface as the reachability check sees it.
struct NetInterface {
  bool up = false;
  bool running = false;
  bool loopback = false;
  bool internet = false;  // an IPv4 or IPv6 address
};

class Network {
 public:
  // The interfaces to judge; the machine's own unless a test hands in others.
  using InterfaceSource = std::function<std::vector<NetInterface>()>;

  explicit Network(bool offline = false) : offline_(offline) {}

  bool reachable() const;
  bool offline() const { return offline_; }
  void setOffline(bool offline) { offline_ = offline; }
  void assumeReachable(bool on) { assumeReachable_ = on; }
  void setInterfaceSource(InterfaceSource source) { source_ = std::move(source); }

  // Reachable through one of these: up, running, not the loopback, with an address.
  static bool AnyUsable(const std::vector<NetInterface>& interfaces);
  static std::vector<NetInterface> MachineInterfaces();

 private:
  bool offline_;
  bool assumeReachable_ = false;
  InterfaceSource source_;
};

}  // namespace platform
