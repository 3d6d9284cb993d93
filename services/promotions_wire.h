// The promotions service's three requests and their replies, as plain
// functions over text: what the game sends (bodies and form fields in their
// order) and what it makes of what comes back. Replies are outside data: each
// is capped in size and nesting before it is parsed, and a reply that is not
// of the expected shape reads as "no answer" (nullopt / Failed), so the
// caller leaves its lists as they were.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json.h"
#include "state/promotion_records.h"

namespace promotions {

// Device platform code sent with each request (11 Android, 8 iPhone); the
// desktop build speaks as the Android one does.
constexpr int kDeviceType = 11;
// A reply is a few kilobytes; these bound what a broken or hostile server
// can make the game hold or walk.
constexpr size_t kMaxReplyBytes = 256 * 1024;
constexpr int kMaxReplyDepth = 16;

using Fields = std::vector<std::pair<std::string, std::string>>;

// {"keyword": gameName, "device_type": 11, "token": token}, in that order.
std::string MoreGamesBody(const std::string& gameName, const std::string& token);
// game, det, token, method=post.
Fields OfferListFields(const std::string& gameName, const std::string& token);
// offer_id, token, method=post.
Fields OfferCheckFields(const std::string& offerId, const std::string& token);

// Every "<pre>" and "</pre>" removed, then JSON within the caps; nullopt when
// the text is empty, too large, too deep or not JSON.
std::optional<platform::Json> ParseReply(std::string_view text);

// The more-games list, or nullopt to keep the old one: an empty reply, null,
// an object (an "error" one included) or an array with an entry that is not
// {"name", "icon", "link"} of texts or numbers.
std::optional<std::vector<MoreGames>> ReadMoreGames(std::string_view text);

// The offers of an offer-list reply, or nullopt when it is to be ignored
// (empty, null, no "error", "error" true, no "data" array). Reading stops at
// the first offer that lacks a field or whose expiry date or chance does not
// read; the ones before it are kept. `packIds[k - 1]` is the product id of
// pack k.
std::optional<std::vector<OfferDetail>> ReadOffers(std::string_view text, std::span<const std::string> packIds);

enum class OfferCheck { Valid, Expired, Failed };
OfferCheck ReadOfferCheck(std::string_view text);

// An address from the service made fit to fetch: escaped slashes and every
// backslash removed, spaces encoded, "http://" in front of an address without
// a scheme. An https address stays https.
std::string Stringify(std::string url);

// "2026-05-01", "2026/05/01 18:30" or "2026-05-01 18:30:15" ("-" reads as "/").
std::optional<platform::LocalDateTime> ReadExpiryDate(std::string text);

}  // namespace promotions
