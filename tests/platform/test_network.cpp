/*
 * Checks when the machine counts as connected. The tests replace the source of network interfaces
 * with fixed lists, so the rule is tried without touching the real network; one test reads the
 * real list. The offline switch is tried against a working interface and an assumed answer, and it
 * wins over both.
 */
#include "platform/network.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform {
namespace {

// The order of the flags is up, running, loopback, internet; the tables below rely on it.
NetInterface Iface(bool up, bool running, bool loopback, bool internet) { return {up, running, loopback, internet}; }

TEST(Network, ReachableThroughAnInterfaceThatIsUpRunningAndNotTheLoopback) {
  struct Case {
    const char* name;
    std::vector<NetInterface> interfaces;
    bool reachable;
  };
  // Each false row with an interface breaks one condition while the rest hold, except the cable
  // that is down, which is not running either. The last row shows that one good interface is
  // enough.
  const std::vector<Case> cases = {
      {"no interface at all", {}, false},
      {"only the loopback", {Iface(true, true, true, true)}, false},
      {"a cable, up and running", {Iface(true, true, false, true)}, true},
      {"a cable that is down", {Iface(false, false, false, true)}, false},
      {"up but not running (no carrier)", {Iface(true, false, false, true)}, false},
      {"up with no IP address", {Iface(true, true, false, false)}, false},
      {"loopback and a working wireless", {Iface(true, true, true, true), Iface(true, true, false, true)}, true},
  };
  for (const auto& c : cases) {
    Network network;
    // The source refers to the row of the loop, which outlives the network made in the same pass.
    network.setInterfaceSource([&c] { return c.interfaces; });
    EXPECT_EQ(network.reachable(), c.reachable) << c.name;
  }
}

TEST(Network, OfflineWinsOverAWorkingInterfaceAndOverAssumedReachability) {
  Network network(/*offline=*/true);
  network.setInterfaceSource([] { return std::vector<NetInterface>{Iface(true, true, false, true)}; });
  network.assumeReachable(true);
  EXPECT_FALSE(network.reachable());
  network.setOffline(false);
  EXPECT_TRUE(network.reachable());
  // Both grounds for being reachable are taken away here, the assumption and the interface, with
  // the offline switch still off.
  network.assumeReachable(false);
  network.setInterfaceSource([] { return std::vector<NetInterface>{}; });
  EXPECT_FALSE(network.reachable());
}

TEST(Network, TheMachineListCarriesItsLoopback) {
  // Every Linux machine has "lo": the real listing works and sees it as one.
  const auto interfaces = Network::MachineInterfaces();
  EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(),
                          [](const NetInterface& i) { return i.loopback && i.up; }));
}

}  // namespace
}  // namespace platform
