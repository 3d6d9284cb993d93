// SAVEDATA, the record kept in the games service's saved game: the player's
// identity and statistics, and the purchases whose chips are in it. Its bytes
// (SerializeObject) are:
//   "THSD", format 2 (u16), payload length (u32), payload, CRC-32 of the payload (u32)
// all little-endian; the payload lists the fields in declaration order
// (integers fixed-size, booleans one byte, texts as u32 length + UTF-8 bytes,
// the statistics behind a presence byte), then the purchases: a presence
// byte, u32 count, each purchase (token text, time ms i64, chips i64), the
// summary's time (i64) and count (i64). Format 1 (today's records, without the
// purchases) is still read: such a record holds none.
//
// DeserializeObject refuses anything that is not such a record whole: a wrong
// magic, format or length, a checksum that does not match, bytes left over,
// texts or lists beyond their caps, and values no game can reach (chips
// negative or beyond the wallet's cap, negative counts, more games won than
// played). A record refused here is never restored, so a damaged or forged
// copy in the cloud can neither lower the player's progress nor conjure chips.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "services/billing/granted_ledger.h"
#include "state/player_records.h"

struct SAVEDATA {
  PlayerDetail myInfo;                        // a new record holds a new PlayerDetail
  std::optional<UserStatistics> _statistics;  // a new record holds none
  // The granted purchases whose chips are in myInfo.chip; none in a record of format 1.
  std::optional<billing::GrantedLedger> purchases;
};

namespace cloud {

constexpr size_t kMaxTextBytes = 4096;
constexpr size_t kMaxBets = 1024;
// The ledger keeps about GrantedLedger::kKept timed purchases, plus an earlier version's 10,000 untimed tokens.
constexpr size_t kMaxPurchases = 16384;

std::vector<uint8_t> SerializeObject(const SAVEDATA& record);
// The record, or nullopt with the reason in `why`.
std::optional<SAVEDATA> DeserializeObject(std::span<const uint8_t> bytes, std::string* why = nullptr);

uint32_t crc32(std::span<const uint8_t> bytes);

// Whether a saved game's played minutes fit on the clock: from 1970 to `now`
// at most (more than that no play can have gathered).
bool playedMinutesPossible(int64_t playedMinutes, const platform::LocalDateTime& now);

}  // namespace cloud
