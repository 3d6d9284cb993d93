/*
 * Turns a SAVEDATA record into a framed, checksummed byte string and back. SerializeObject builds
 * the payload with a Writer, then wraps it in the header and a trailing CRC. DeserializeObject
 * checks the frame from the outside in (size and magic, format, length, checksum) before a Reader
 * parses any field, and applies the plausibility limits last. Each write helper has a read
 * counterpart that must take the same fields in the same order and widths, since the bytes carry
 * no field names.
 */
#include "services/cloud_save_record.h"

#include <array>
#include <cstring>

#include "state/wallet.h"

namespace cloud {
namespace {

constexpr std::array<uint8_t, 4> kMagic = {'T', 'H', 'S', 'D'};
constexpr uint16_t kFormat = 2;
constexpr uint16_t kFormatWithoutPurchases = 1;
// Magic, format and length make 10 bytes. The 4-byte CRC at the end is not counted here, hence the
// separate 4 in the size checks.
constexpr size_t kHeaderBytes = 4 + 2 + 4;

class Writer {
 public:
  template <class T>
  void integer(T value) {
    // Going through the unsigned type keeps the bit pattern of negative values. The lowest byte
    // goes first on any host: a uint32_t 0x01020304 becomes 04 03 02 01.
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void text(const std::string& s) {
    integer<uint32_t>(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> bytes;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  template <class T>
  bool integer(T& out) {
    // pos_ never passes the end, so this subtraction cannot wrap. On failure neither pos_ nor
    // `out` changes.
    if (bytes_.size() - pos_ < sizeof(T)) return false;
    std::make_unsigned_t<T> u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(bytes_[pos_ + i]) << (8 * i);
    pos_ += sizeof(T);
    out = static_cast<T>(u);
    return true;
  }
  bool boolean(bool& out) {
    uint8_t b = 0;
    // Only 0 and 1 are accepted, so each boolean has exactly one encoding.
    if (!integer(b) || b > 1) return false;
    out = b == 1;
    return true;
  }
  bool text(std::string& out) {
    uint32_t n = 0;
    // The length is checked against the cap and the bytes left before anything is copied.
    if (!integer(n) || n > kMaxTextBytes || bytes_.size() - pos_ < n) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  bool atEnd() const { return pos_ == bytes_.size(); }

 private:
  // A view, not a copy: the bytes must outlive the Reader.
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Widths follow the declared types of the fields, so changing a field's type in the player records
// changes the format as much as reordering these lines does.
void writePayload(Writer& w, const SAVEDATA& r) {
  const PlayerDetail& p = r.myInfo;
  w.integer(p.id);
  w.text(p.username);
  w.integer(p.chip);
  w.integer(p.highChip);
  w.integer<uint8_t>(p.isFBLogin ? 1 : 0);
  w.text(p.FBUrl);
  w.text(p.profileUrl);
  w.integer<uint8_t>(r._statistics ? 1 : 0);
  if (!r._statistics) return;
  const UserStatistics& s = *r._statistics;
  w.integer(s.totalGamePlay);
  w.integer(s.totalGameWon);
  w.integer(s.highestChipsLevel);
  w.integer(s.highestHandWon);
  w.integer(s.currentLevel.Level);
  w.integer(s.currentLevel.BonusChips);
  w.integer(s.currentLevel.TargetBet);
  w.integer<uint32_t>(static_cast<uint32_t>(s.currentLevel.Bets.size()));
  for (int64_t bet : s.currentLevel.Bets) w.integer(bet);
}

// May leave `out` partly filled when it returns false; the caller then drops the whole record.
bool readPayload(Reader& r, SAVEDATA& out) {
  PlayerDetail& p = out.myInfo;
  if (!(r.integer(p.id) && r.text(p.username) && r.integer(p.chip) && r.integer(p.highChip) &&
        r.boolean(p.isFBLogin) && r.text(p.FBUrl) && r.text(p.profileUrl)))
    return false;
  bool hasStatistics = false;
  if (!r.boolean(hasStatistics)) return false;
  if (!hasStatistics) return true;
  UserStatistics s;
  uint32_t bets = 0;
  if (!(r.integer(s.totalGamePlay) && r.integer(s.totalGameWon) && r.integer(s.highestChipsLevel) &&
        r.integer(s.highestHandWon) && r.integer(s.currentLevel.Level) && r.integer(s.currentLevel.BonusChips) &&
        r.integer(s.currentLevel.TargetBet) && r.integer(bets) && bets <= kMaxBets))
    return false;
  // The cap on `bets` was checked above, so a damaged count cannot ask for a huge allocation.
  s.currentLevel.Bets.resize(bets);
  for (auto& bet : s.currentLevel.Bets) {
    if (!r.integer(bet)) return false;
  }
  out._statistics = std::move(s);
  return true;
}

// The purchases follow the payload's other fields.
void writePurchases(Writer& w, const SAVEDATA& r) {
  w.integer<uint8_t>(r.purchases ? 1 : 0);
  if (!r.purchases) return;
  const auto& entries = r.purchases->entries();
  // The newest are the last: past the cap the oldest give way.
  const size_t from = entries.size() > kMaxPurchases ? entries.size() - kMaxPurchases : 0;
  // With 16,390 entries `from` is 6 and 16,384 are written, the largest count readPurchases
  // accepts.
  w.integer<uint32_t>(static_cast<uint32_t>(entries.size() - from));
  for (size_t i = from; i < entries.size(); ++i) {
    w.text(entries[i].token);
    w.integer(entries[i].timeMs);
    w.integer(entries[i].chips);
  }
  w.integer(r.purchases->summarisedThrough());
  w.integer(r.purchases->summarisedCount());
}

bool readPurchases(Reader& r, SAVEDATA& out) {
  bool present = false;
  if (!r.boolean(present)) return false;
  // No ledger at all stays distinct from a ledger that is present but empty.
  if (!present) return true;
  uint32_t count = 0;
  if (!r.integer(count) || count > kMaxPurchases) return false;
  billing::GrantedLedger ledger;
  for (uint32_t i = 0; i < count; ++i) {
    billing::GrantedPurchase p;
    if (!(r.text(p.token) && r.integer(p.timeMs) && r.integer(p.chips))) return false;
    // -1 is the lowest time let through; a purchase without a token refuses the record.
    if (p.token.empty() || p.timeMs < -1 || p.chips < 0) return false;
    ledger.add(std::move(p));
  }
  int64_t through = 0, summarised = 0;
  if (!(r.integer(through) && r.integer(summarised)) || summarised < 0) return false;
  ledger.setSummary(through, summarised);
  // Handed over only once every entry and the summary have been read.
  out.purchases = std::move(ledger);
  return true;
}

// Values no play can produce: such a record is a mistake, not progress.
// The cloud folder is trusted no more than the data folder.
const char* implausible(const SAVEDATA& r) {
  // Returns the reason as a string literal, or nullptr when the record passes.
  if (r.myInfo.chip < 0 || r.myInfo.highChip < 0) return "negative chips";
  if (r.myInfo.chip > kChipCap || r.myInfo.highChip > kChipCap) return "chips beyond the cap";
  if (!r._statistics) return nullptr;
  const UserStatistics& s = *r._statistics;
  if (s.totalGamePlay < 0 || s.totalGameWon < 0 || s.highestChipsLevel < 0 || s.highestHandWon < 0)
    return "negative statistics";
  if (s.highestChipsLevel > kChipCap || s.highestHandWon > kChipCap) return "chips beyond the cap";
  if (s.totalGameWon > s.totalGamePlay) return "more games won than played";
  return nullptr;
}

}  // namespace

// The division drops part minutes: 119 seconds after the epoch, 1 minute passes and 2 do not. A
// clock a minute or more before 1970 makes the limit negative, so even 0 is refused.
bool playedMinutesPossible(int64_t playedMinutes, const platform::LocalDateTime& now) {
  const platform::LocalDateTime epoch{1970, 1, 1, 0, 0, 0};
  return playedMinutes >= 0 && playedMinutes <= (now.serialSeconds() - epoch.serialSeconds()) / 60;
}

// The common reflected CRC-32, worked bit by bit without a table. The text "123456789" gives
// 0xCBF43926, and empty input gives 0.
uint32_t crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    // The subtraction yields an all-ones mask when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<uint8_t> SerializeObject(const SAVEDATA& record) {
  // The payload is finished first because the header needs its length and the trailer its CRC.
  Writer payload;
  writePayload(payload, record);
  writePurchases(payload, record);
  Writer out;
  out.bytes.assign(kMagic.begin(), kMagic.end());
  // Takes two bytes because kFormat is a uint16_t; its declared type fixes the header layout.
  out.integer(kFormat);
  out.integer<uint32_t>(static_cast<uint32_t>(payload.bytes.size()));
  out.bytes.insert(out.bytes.end(), payload.bytes.begin(), payload.bytes.end());
  out.integer(crc32(payload.bytes));
  return out.bytes;
}

std::optional<SAVEDATA> DeserializeObject(std::span<const uint8_t> bytes, std::string* why) {
  auto fail = [why](const char* reason) -> std::optional<SAVEDATA> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (bytes.empty()) return fail("empty");
  // At least 14 bytes from here on, so the header reads below cannot fail and the length
  // subtraction cannot wrap.
  if (bytes.size() < kHeaderBytes + 4 || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
    return fail("not a saved-game record");
  Reader header(bytes.subspan(4, 6));
  uint16_t format = 0;
  uint32_t length = 0;
  header.integer(format);
  header.integer(length);
  if (format != kFormat && format != kFormatWithoutPurchases) return fail("unknown record format");
  // Must match exactly: a 120-byte record has to state 106. That leaves precisely the four CRC
  // bytes for `tail`.
  if (length != bytes.size() - kHeaderBytes - 4) return fail("wrong length");
  const auto payload = bytes.subspan(kHeaderBytes, length);
  Reader tail(bytes.subspan(kHeaderBytes + length));
  uint32_t stored = 0;
  tail.integer(stored);
  if (stored != crc32(payload)) return fail("checksum mismatch");
  SAVEDATA record;
  Reader r(payload);
  // Format 1 skips the purchases, leaving them unset. The end check then refuses surplus payload
  // bytes in either format, even under a matching checksum.
  if (!readPayload(r, record) || (format == kFormat && !readPurchases(r, record)) || !r.atEnd())
    return fail("damaged fields");
  if (const char* reason = implausible(record)) return fail(reason);
  return record;
}

}  // namespace cloud
