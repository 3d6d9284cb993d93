// The lobby as the script runner's `state` shows it: {chipsText, bonusText,
// bonusReady, bonusStep, questBadge, levelText, progress}; only bonusStep
// while no lobby is on screen.
#pragma once

#include "platform/json.h"

platform::Json LobbyStateJson();
// {open, free, spinning, prize, index}: the bonus wheel.
platform::Json WheelStateJson();
// {loaded, showing}: the rewarded video.
platform::Json AdvertStateJson();
