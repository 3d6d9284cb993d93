// GS on the real platform object. Kept apart so GS itself only needs the parts.
#include "platform/platform.h"
#include "state/gs.h"

// Packs the platform's parts into a GSHost, which the delegating constructor below hands to the
// main one. The initializers are positional, so their order must follow GSHost's members. The
// callbacks capture the platform by reference, so it must outlive the host and its copies.
GSHost GS::hostFor(platform::Platform& platform) {
  return GSHost{
      platform.log(),
      platform.prefs(),
      platform.audio(),
      platform.scheduler(),
      platform.random(),
      platform.network(),
      platform.clock(),
      platform.dataDir(),
      platform.assetsDir(),
      [&platform](const std::string& screen) { platform.screens().load(screen); },
      [&platform](const std::string& text, int duration) { platform.showToast(text, duration); },
      &platform.http(),
      [&platform] { return platform.renderer().viewport().scale; },
      [&platform](std::function<bool()> guard) { platform.setCloseGuard(std::move(guard)); },
      [&platform] { platform.quit(); },
      platform.options().seed,
  };
}

GS::GS(platform::Platform& platform, GameConfig config) : GS(hostFor(platform), std::move(config)) {}
