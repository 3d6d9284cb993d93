// What the game accepts over HTTP, in one place for every HTTP backend (the
// libcurl client here, a browser's fetch on the web): the time and byte caps
// of a request, the caps of a downloaded picture, and which redirects are
// followed. A request with a body is never sent again by a redirect (its body
// carries tokens); a download follows at most kMaxRedirects, on its own host
// only (the same port, or http to https on the schemes' own ports).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

struct HttpLimits {
  long connectMs = 5000;
  long totalMs = 15000;
  size_t maxBodyBytes = 256 * 1024;
};

struct PictureLimits {
  int maxWidth = 2048;
  int maxHeight = 2048;
  size_t maxBytes = 4 * 1024 * 1024;
  // A decoded picture larger than this box (pixels) is scaled down on the
  // worker to fit it, keeping its shape, so the frame that first draws it
  // uploads no more than is shown. 0: as it comes.
  int fitWidth = 0;
  int fitHeight = 0;
};

inline constexpr int kMaxRedirects = 3;

// Why a redirect of a request from `from` to `to` is not followed, or "" when
// it may be; `hasBody`: the request carries a body, `followed`: redirects
// already taken.
std::string redirectProblem(const std::string& from, const std::string& to, bool hasBody, int followed);

}  // namespace platform
