// The game's random generator: xoshiro256** seeded through splitmix64.
// Our own fixed algorithm (not std::uniform_*_distribution) so that one seed
// replays the same deal on every standard library and device.
#pragma once

#include <cstdint>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 0x7468'6f6c'6121ULL) { reseed(seed); }

  void reseed(uint64_t seed) {
    for (auto& word : state_) {
      seed += 0x9e3779b97f4a7c15ULL;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      word = z ^ (z >> 31);
    }
  }

  uint64_t next() {
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }

  // Uniform in [0, 1), 53 bits.
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  // Uniform float in [lo, hi].
  float range(float lo, float hi) { return lo + static_cast<float>(uniform()) * (hi - lo); }

  // Uniform integer in [lo, hiExclusive); lo when the range is empty.
  int32_t intRange(int32_t lo, int32_t hiExclusive) {
    if (hiExclusive <= lo) return lo;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
    return static_cast<int32_t>(lo + static_cast<int64_t>(uniform() * static_cast<double>(span)));
  }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t state_[4] = {};
};

}  // namespace platform
