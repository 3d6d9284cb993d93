// Network reachability: a cheap local check, no connection is attempted.
// Offline (--offline) always reads as unreachable; otherwise reachable when a
// non-loopback interface is up and has an address. Tests of the online paths
// may assume reachability (assumeReachable) so they do not depend on the
// machine's interfaces; --offline still wins.
#pragma once

namespace platform {

class Network {
 public:
  explicit Network(bool offline = false) : offline_(offline) {}

  bool reachable() const;
  bool offline() const { return offline_; }
  void setOffline(bool offline) { offline_ = offline; }
  void assumeReachable(bool on) { assumeReachable_ = on; }

 private:
  bool offline_;
  bool assumeReachable_ = false;
};

}  // namespace platform
