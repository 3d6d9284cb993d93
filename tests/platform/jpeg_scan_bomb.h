// A progressive JPEG "scan bomb", written byte by byte: a grey picture whose
// DC scan is followed by any number of AC scans, each one a single run of
// empty bands over every block. Each scan is a few bytes and costs a decoder
// a pass over the whole picture, so a few megabytes cost minutes.
#pragma once

#include <cstdint>
#include <string>

namespace platform::testing {

class JpegBits {
 public:
  explicit JpegBits(std::string& out) : out_(out) {}
  void put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      byte_ = static_cast<uint8_t>((byte_ << 1) | ((value >> i) & 1));
      if (++filled_ == 8) flush();
    }
  }
  // Pads the last byte with ones, as the format asks.
  void end() {
    while (filled_ != 0) put(1, 1);
  }

 private:
  void flush() {
    out_.push_back(static_cast<char>(byte_));
    if (byte_ == 0xFF) out_.push_back('\0');  // a data 0xFF is stuffed
    byte_ = 0;
    filled_ = 0;
  }
  std::string& out_;
  uint8_t byte_ = 0;
  int filled_ = 0;
};

inline void jpegSegment(std::string& b, uint8_t marker, const std::string& body) {
  b += '\xFF';
  b += static_cast<char>(marker);
  const size_t length = body.size() + 2;
  b += static_cast<char>(length >> 8);
  b += static_cast<char>(length & 0xFF);
  b += body;
}

// `side` x `side` pixels (a multiple of 8), the DC scan and `acScans` AC scans.
inline std::string jpegScanBomb(int side, int acScans) {
  const uint32_t blocks = static_cast<uint32_t>(side / 8) * static_cast<uint32_t>(side / 8);
  std::string b = "\xFF\xD8";
  jpegSegment(b, 0xDB, std::string(1, '\0') + std::string(64, '\1'));  // flat quantisation
  const std::string size{static_cast<char>(side >> 8), static_cast<char>(side & 0xFF)};
  jpegSegment(b, 0xC2, std::string("\x08", 1) + size + size + std::string("\x01\x01\x11\x00", 4));
  // DC: one symbol (no difference), code "0". AC: the 15 end-of-band runs
  // EOB0..EOB14, four-bit codes 0000..1110.
  std::string dc(1, '\0');
  dc += std::string("\x01", 1) + std::string(15, '\0') + std::string(1, '\0');
  jpegSegment(b, 0xC4, dc);
  std::string ac("\x10", 1);
  ac += std::string(3, '\0') + std::string("\x0F", 1) + std::string(12, '\0');
  for (int n = 0; n < 15; ++n) ac += static_cast<char>(n << 4);
  jpegSegment(b, 0xC4, ac);

  jpegSegment(b, 0xDA, std::string("\x01\x01\x00\x00\x00\x00", 6));
  {
    JpegBits bits(b);
    for (uint32_t i = 0; i < blocks; ++i) bits.put(0, 1);
    bits.end();
  }
  std::string acScan;
  {
    JpegBits bits(acScan);
    for (uint32_t left = blocks; left > 0;) {
      int n = 14;
      while ((1u << n) > left) --n;
      const uint32_t run = std::min(left, (1u << (n + 1)) - 1);
      bits.put(static_cast<uint32_t>(n), 4);
      bits.put(run - (1u << n), n);
      left -= run;
    }
    bits.end();
  }
  for (int i = 0; i < acScans; ++i) {
    jpegSegment(b, 0xDA, std::string("\x01\x01\x00\x01\x3F\x00", 6));
    b += acScan;
  }
  b += "\xFF\xD9";
  return b;
}

}  // namespace platform::testing
