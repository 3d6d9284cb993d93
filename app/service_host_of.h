// The services' host on the game's GS: what each service may use of the game.
#pragma once

#include "services/service_host.h"

class GS;

ServiceHost ServiceHostOf(GS& gs);
