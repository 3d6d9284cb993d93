#include "platform/network.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Network, OfflineNeverReadsAsReachable) {
  Network network(/*offline=*/true);
  EXPECT_FALSE(network.reachable());
  // Back online, the answer is whatever the machine's interfaces say; asking
  // must not connect anywhere or fail.
  network.setOffline(false);
  const bool first = network.reachable();
  EXPECT_EQ(network.reachable(), first);
  network.setOffline(true);
  EXPECT_FALSE(network.reachable());
}

}  // namespace
}  // namespace platform
