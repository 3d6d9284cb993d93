#include "platform/http_policy.h"

#include <cctype>

namespace platform {
namespace {

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Where an http or https address points: its scheme, host and port (the
// scheme's own when none is written), all lower case. Empty for anything else.
struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
};

Origin originOf(const std::string& url) {
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return {};
  Origin o;
  o.scheme = lowered(url.substr(0, schemeEnd));
  if (o.scheme != "http" && o.scheme != "https") return {};
  const size_t start = schemeEnd + 3;
  std::string authority = lowered(url.substr(start, url.find_first_of("/?#", start) - start));
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  const size_t bracket = authority.rfind(']');
  const size_t colon = authority.rfind(':');
  const bool hasPort = colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
  o.host = hasPort ? authority.substr(0, colon) : authority;
  o.port = hasPort ? authority.substr(colon + 1) : "";
  if (o.port.empty()) o.port = o.scheme == "https" ? "443" : "80";
  return o;
}

// The same host only, kept on its port, or moved from http to https on the
// two schemes' own ports; never from https down to http.
std::string originProblem(const std::string& from, const std::string& to) {
  const Origin a = originOf(from), b = originOf(to);
  if (b.host.empty()) return "not an http or https address";
  if (a.host != b.host) return "to another host (" + b.host + ")";
  if (a == b) return "";
  if (a.scheme == "http" && b.scheme == "https" && a.port == "80" && b.port == "443") return "";
  if (a.scheme == "https" && b.scheme == "http") return "from https down to http";
  return "to another port (" + b.port + ")";
}

}  // namespace

std::string redirectProblem(const std::string& from, const std::string& to, bool hasBody, int followed) {
  // A request with a body carries tokens: it is sent once, to the address it was made for.
  if (hasBody) return "a request with a body is never sent again";
  if (followed >= kMaxRedirects) return "more than " + std::to_string(kMaxRedirects) + " redirects";
  return originProblem(from, to);
}

}  // namespace platform
