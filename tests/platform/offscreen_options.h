// Options of a platform that draws offscreen at 1280 x 720 with the shipped
// assets, silent and quiet: what the rendering tests start from.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/platform.h"

namespace platform::testing {

inline PlatformOptions offscreenOptions(const std::filesystem::path& data) {
  PlatformOptions o;
  o.backend = PlatformOptions::Backend::Offscreen;
  o.dataDir = data;
  o.assetsDir = THOLA_ASSETS_DIR;
  o.sound = false;
  o.quietLog = true;
  return o;
}

// Screenshots for a person to look at, taken at another scale when
// THOLA_SHOTS_SIZE names a frame size (such as 1920x1080).
inline void useShotsSize(PlatformOptions& o) {
  if (const char* size = std::getenv("THOLA_SHOTS_SIZE"))
    std::sscanf(size, "%dx%d", &o.offscreenWidth, &o.offscreenHeight);
}

}  // namespace platform::testing
