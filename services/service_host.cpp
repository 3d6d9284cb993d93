/*
 * Answers whether the game is online by asking the network on each call.
 */
#include "services/service_host.h"

#include "platform/network.h"

bool ServiceHost::online() const { return network.reachable(); }
