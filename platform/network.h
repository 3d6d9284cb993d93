// Network reachability: a cheap local check, no connection is attempted.
// Offline (--offline) always reads as unreachable; otherwise reachable when a
// non-loopback interface is up and has an address.
#pragma once

namespace platform {

class Network {
 public:
  explicit Network(bool offline = false) : offline_(offline) {}

  bool reachable() const;
  bool offline() const { return offline_; }
  void setOffline(bool offline) { offline_ = offline; }

 private:
  bool offline_;
};

}  // namespace platform
