/*
 * Builds the request texts and turns replies into records, keeping no state between calls. Each
 * reply reader starts with ParseReply; the two offer readers then require an object whose "error"
 * reads as false, and single fields are taken out through valueText. What is missing or misshapen
 * travels up as nullopt, a null pointer or Failed, so a caller has one result to test. Numbers may
 * come as JSON numbers or as texts, since both become text before they are read.
 */
#include "services/promotions_wire.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace promotions {
namespace {

using platform::Json;

// The search resumes where the text was cut, so repeats that follow each other all go. `what` must
// not be empty: it would match at every step and the loop would not end.
void removeAll(std::string& text, std::string_view what) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// A value "as its JSON text with the surrounding double quotes removed":
// texts as they are, numbers and booleans as written; nullopt for anything
// else (objects, arrays, null), which no field of a reply may be.
std::optional<std::string> valueText(const Json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // dump() gives a number or boolean as its JSON text, so 5 and "5" read the same from here on.
  if (it->is_number() || it->is_boolean()) return it->dump();
  return std::nullopt;
}

std::string withoutBackslashes(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\\'), text.end());
  return text;
}

// The whole text must be the number: "12" reads as 12, while "12 ", "+12", "1.5", an empty text
// and a value too large for Int give nullopt.
template <class Int>
std::optional<Int> readInt(std::string_view text) {
  Int value{};
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// true / false, as a boolean, a text or a 0/1 number.
std::optional<bool> readsAsBool(const Json& object, const char* name) {
  const auto text = valueText(object, name);
  if (!text) return std::nullopt;
  std::string lower = *text;
  // The lambda takes unsigned char because tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true" || lower == "1") return true;
  if (lower == "false" || lower == "0") return false;
  return std::nullopt;
}

// An object whose "error" reads as false; the other shapes are ignored replies.
const Json* successfulObject(const std::optional<Json>& reply) {
  // The returned pointer looks into `reply`, so the caller must keep that optional alive while
  // using it. A missing or unreadable "error" counts as failure, just as a true one does.
  if (!reply || !reply->is_object()) return nullptr;
  const auto error = readsAsBool(*reply, "error");
  if (!error || *error) return nullptr;
  return &*reply;
}

// Pack numbers start at 1: the third id gives 3, and an id not in the list gives -1. The offer
// itself is kept in both cases.
int32_t packIndexOf(const std::string& sku, std::span<const std::string> packIds) {
  for (size_t k = 0; k < packIds.size(); ++k) {
    if (packIds[k] == sku) return static_cast<int32_t>(k + 1);
  }
  return -1;
}

std::optional<OfferDetail> readOffer(const Json& item, std::span<const std::string> packIds) {
  if (!item.is_object()) return std::nullopt;
  // The order matters: v[i] holds the text of names[i], and the code below picks the values by
  // position.
  const char* names[] = {"chips", "coins", "background_image", "close_button",
                         "package_id", "offer_id", "expirydate", "prob"};
  std::optional<std::string> v[8];
  for (int i = 0; i < 8; ++i) {
    v[i] = valueText(item, names[i]);
    if (!v[i]) return std::nullopt;
  }
  OfferDetail offer;
  // An amount that is not a whole number becomes 0 and the offer stays, whereas an unreadable
  // expiry date or prob below refuses the offer.
  offer.chips = readInt<int64_t>(*v[0]).value_or(0);
  offer.coins = readInt<int64_t>(*v[1]).value_or(0);
  offer.background_image = withoutBackslashes(*v[2]);
  offer.close_button = withoutBackslashes(*v[3]);
  offer.sku_id = *v[4];
  offer.sku_index = packIndexOf(offer.sku_id, packIds);
  offer.offer_id = *v[5];
  const auto expiry = ReadExpiryDate(*v[6]);
  const auto prob = readInt<int32_t>(*v[7]);
  if (!expiry || !prob) return std::nullopt;
  offer.expirydate = *expiry;
  offer.prob = *prob;
  return offer;
}

}  // namespace

std::string MoreGamesBody(const std::string& gameName, const std::string& token) {
  Json body = Json::object();
  body["keyword"] = gameName;
  body["device_type"] = kDeviceType;
  body["token"] = token;
  return platform::toText(body);
}

Fields OfferListFields(const std::string& gameName, const std::string& token) {
  return {{"game", gameName}, {"det", std::to_string(kDeviceType)}, {"token", token}, {"method", "post"}};
}

Fields OfferCheckFields(const std::string& offerId, const std::string& token) {
  return {{"offer_id", offerId}, {"token", token}, {"method", "post"}};
}

std::optional<Json> ParseReply(std::string_view reply) {
  // Checked before the copy, so an oversized reply costs no memory or tag search.
  if (reply.size() > kMaxReplyBytes) return std::nullopt;
  std::string text(reply);
  removeAll(text, "<pre>");
  removeAll(text, "</pre>");
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  return platform::parseJson(text, kMaxReplyDepth);
}

std::optional<std::vector<MoreGames>> ReadMoreGames(std::string_view text) {
  const auto reply = ParseReply(text);
  if (!reply || !reply->is_array()) return std::nullopt;
  std::vector<MoreGames> games;
  for (const auto& item : *reply) {
    // One bad entry refuses the whole list, unlike ReadOffers, which keeps the entries before it.
    // An empty array is a valid, empty list.
    if (!item.is_object()) return std::nullopt;
    const auto name = valueText(item, "name");
    const auto icon = valueText(item, "icon");
    const auto link = valueText(item, "link");
    if (!name || !icon || !link) return std::nullopt;
    games.push_back({*name, withoutBackslashes(*icon), withoutBackslashes(*link)});
  }
  return games;
}

std::optional<std::vector<OfferDetail>> ReadOffers(std::string_view text, std::span<const std::string> packIds) {
  const auto reply = ParseReply(text);
  const Json* object = successfulObject(reply);
  if (!object) return std::nullopt;
  const auto data = object->find("data");
  if (data == object->end() || !data->is_array()) return std::nullopt;
  std::vector<OfferDetail> offers;
  for (const auto& item : *data) {
    auto offer = readOffer(item, packIds);
    // With entries good, bad, good the result holds one offer. If the first is bad the result is
    // an empty list, not nullopt, so the caller takes it as a reply that was read.
    if (!offer) break;
    offers.push_back(std::move(*offer));
  }
  return offers;
}

// Failed covers each reply that gives no clear answer: unparsable, marked as an error, without a
// "data" object, or with an "expired" that does not read as a boolean.
OfferCheck ReadOfferCheck(std::string_view text) {
  const auto reply = ParseReply(text);
  const Json* object = successfulObject(reply);
  if (!object) return OfferCheck::Failed;
  const auto data = object->find("data");
  if (data == object->end() || !data->is_object()) return OfferCheck::Failed;
  const auto expired = readsAsBool(*data, "expired");
  if (!expired) return OfferCheck::Failed;
  return *expired ? OfferCheck::Expired : OfferCheck::Valid;
}

// Reads up to six digit groups, each followed by its own separator. "2026-05-01 18:30" becomes
// "2026/05/01 18:30" and fills five fields, leaving the seconds 0.
std::optional<platform::LocalDateTime> ReadExpiryDate(std::string text) {
  std::replace(text.begin(), text.end(), '-', '/');
  platform::LocalDateTime d;
  int fields[6] = {0, 0, 0, 0, 0, 0};
  // seps[i] is what must follow field i when the text goes on, so "18:30:15Z" is refused at the Z.
  const char seps[6] = {'/', '/', ' ', ':', ':', '\0'};
  size_t at = 0;
  int count = 0;
  for (int i = 0; i < 6 && at <= text.size(); ++i) {
    size_t end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // Two separators in a row, or one at the end, give an empty group here, which readInt refuses.
    const auto value = readInt<int>(std::string_view(text).substr(at, end - at));
    if (!value) return std::nullopt;
    fields[i] = *value;
    count = i + 1;
    if (end == text.size()) break;
    if (text[end] != seps[i]) return std::nullopt;
    at = end + 1;
  }
  // A date, optionally with hours and minutes, optionally with seconds.
  if (count != 3 && count != 5 && count != 6) return std::nullopt;
  d.year = fields[0];
  d.month = fields[1];
  d.day = fields[2];
  d.hour = fields[3];
  d.minute = fields[4];
  d.second = fields[5];
  // The loop takes any number that fits an int, so a month of 13 gets this far and is left to
  // valid().
  if (!d.valid()) return std::nullopt;
  return d;
}

std::string Stringify(std::string url) {
  // Must run before the backslashes go, as it looks for the escaped form. The scheme cut here is
  // put back at the end; an escaped https prefix does not match and only loses its backslashes.
  removeAll(url, "http:\\/\\/");
  url = withoutBackslashes(std::move(url));
  for (auto at = url.find(' '); at != std::string::npos; at = url.find(' ', at)) url.replace(at, 1, "%20");
  // A secure address stays what it is; only one without a scheme gets http.
  if (url.rfind("https://", 0) == 0) return url;
  if (url.find("http://") == std::string::npos) url = "http://" + url;
  return url;
}

}  // namespace promotions
