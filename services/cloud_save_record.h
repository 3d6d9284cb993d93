// SAVEDATA, the record kept in the games service's saved game: the player's
// identity and statistics. Its bytes (SerializeObject) are:
//   "THSD", format 1 (u16), payload length (u32), payload, CRC-32 of the payload (u32)
// all little-endian; the payload lists the fields in declaration order
// (integers fixed-size, booleans one byte, texts as u32 length + UTF-8 bytes,
// the statistics behind a presence byte).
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
#include "state/player_records.h"

struct SAVEDATA {
  PlayerDetail myInfo;                        // a new record holds a new PlayerDetail
  std::optional<UserStatistics> _statistics;  // a new record holds none
};

namespace cloud {

constexpr size_t kMaxTextBytes = 4096;
constexpr size_t kMaxBets = 1024;

std::vector<uint8_t> SerializeObject(const SAVEDATA& record);
// The record, or nullopt with the reason in `why`.
std::optional<SAVEDATA> DeserializeObject(std::span<const uint8_t> bytes, std::string* why = nullptr);

uint32_t crc32(std::span<const uint8_t> bytes);

// Whether a saved game's played minutes fit on the clock: from 1970 to `now`
// at most (more than that no play can have gathered).
bool playedMinutesPossible(int64_t playedMinutes, const platform::LocalDateTime& now);

}  // namespace cloud
