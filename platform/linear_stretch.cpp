/*
 * Computes bilinear stretches row by row. Both call operators end in run(), where map() turns each
 * axis into source indices and weights, blendRows() mixes two source rows into a buffer, and
 * blendColumns() mixes two neighbours from that buffer into a pixel. The working vectors are
 * members overwritten by each call, so one object cannot serve two calls at once.
 */
#include "platform/linear_stretch.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr int kOne = 128;  // weights are 7-bit

// The two source rows blended by `weight` (of the second), channel by
// channel, unrounded (at most 255 * 128), for the source columns lo..hi.
void blendRows(const uint32_t* first, const uint32_t* second, int weight, int lo, int hi, uint16_t* out) {
  const auto* a = reinterpret_cast<const uint8_t*>(first + lo);
  const auto* b = reinterpret_cast<const uint8_t*>(second + lo);
  const int n = (hi - lo + 1) * 4;
  // The weights add up to 128, so a blended channel is at most 255 * 128 = 32640. That still fits
  // the signed 16-bit lanes blendColumns() multiplies.
  const uint16_t wa = static_cast<uint16_t>(kOne - weight), wb = static_cast<uint16_t>(weight);
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i va = _mm_set1_epi16(static_cast<short>(wa)), vb = _mm_set1_epi16(static_cast<short>(wb));
  // Four pixels a turn, widened to 16 bits in two halves. The plain loop after it takes the last
  // pixels, or the whole row without SSE2.
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i lo16 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), va),
                                       _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), vb));
    const __m128i hi16 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), va),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), vb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), lo16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), hi16);
  }
#endif
  for (; i < n; ++i) out[i] = static_cast<uint16_t>(a[i] * wa + b[i] * wb);
}

// One destination pixel from two neighbouring blended columns.
inline uint32_t blendColumns(const uint16_t* pair, int weight) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
  // Puts each channel of the left pixel beside the same channel of the right one, so one
  // multiply-add per 32-bit lane blends both.
  const __m128i pairs = _mm_unpacklo_epi16(x, _mm_srli_si128(x, 8));
  const __m128i w = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(weight) << 16) | static_cast<uint32_t>(kOne - weight)));
  // Both weightings scale by 128, so 14 bits come off: a channel of 200 everywhere is 200 * 128 *
  // 128 = 3276800, and shifted by 14 it is 200 again.
  const __m128i sums = _mm_srli_epi32(_mm_madd_epi16(pairs, w), 14);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sums, sums), sums);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
#else
  uint32_t pixel = 0;
  for (int c = 0; c < 4; ++c) {
    const uint32_t v = (static_cast<uint32_t>(pair[c]) * static_cast<uint32_t>(kOne - weight) +
                        static_cast<uint32_t>(pair[c + 4]) * static_cast<uint32_t>(weight)) >> 14;
    pixel |= v << (8 * c);
  }
  return pixel;
#endif
}

}  // namespace

void LinearStretch::map(int sourceSize, int size, int from, int count, std::vector<int>& index,
                        std::vector<uint16_t>& weight) {
  index.resize(static_cast<size_t>(count));
  weight.resize(static_cast<size_t>(count));
  // The source step in 16.16, and the first pixel's centre in source pixels,
  // rounded as SDL rounds them.
  const int64_t step = (static_cast<int64_t>(sourceSize) << 16) / size;
  // Half a step less half a source pixel. Stretching 2 pixels to 4, the step is 32768 and the
  // start -16384, so the four weights of the second pixel come out as 0, 32, 96 and 128.
  const int64_t start = ((step * 32768 + 0x8000) >> 16) - 32768;
  for (int i = 0; i < count; ++i) {
    const int64_t at = start + step * (from + i);
    int first = 0, w = 0;
    // Left of the first centre the defaults stand: the first pixel alone.
    if (at >= 0) {
      first = static_cast<int>(at >> 16);
      w = static_cast<int>((at >> 9) & (kOne - 1));
      // Past the last centre: the last pixel alone.
      if (first > sourceSize - 2) {
        // The pair moves back to the last two pixels with all weight on the second, so index + 1
        // stays inside the source.
        first = std::max(0, sourceSize - 2);
        w = sourceSize >= 2 ? kOne : 0;
      }
    }
    index[static_cast<size_t>(i)] = first;
    weight[static_cast<size_t>(i)] = static_cast<uint16_t>(w);
  }
}

void LinearStretch::operator()(const PixelSource& source, int width, int height, PixelBox part,
                               const PixelTarget& out) {
  if (!source.pixels) return;
  run([&](int y) { return source.pixels + static_cast<ptrdiff_t>(y) * source.pitch; }, source.width, source.height,
      source.pitch, width, height, part, out);
}

bool LinearStretch::operator()(const RowAt& row, int sourceWidth, int sourceHeight, int width, int height,
                               PixelBox part, const PixelTarget& out) {
  // An empty function is refused here, as calling it would throw.
  return row && run(row, sourceWidth, sourceHeight, sourceWidth, width, height, part, out);
}

template <class Rows>
bool LinearStretch::run(Rows&& rowAt, int sourceWidth, int sourceHeight, int pitch, int width, int height,
                        PixelBox part, const PixelTarget& out) {
  if (!out.pixels || sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) return false;
  if (part.empty() || part.x0 < 0 || part.y0 < 0 || part.x1 > width || part.y1 > height) return false;
  const int w = part.width(), h = part.height();
  map(sourceWidth, width, part.x0, w, columns_, columnWeights_);
  map(sourceHeight, height, part.y0, h, rows_, rowWeights_);
  // The source columns the part reads, the second of each pair included (a
  // one-pixel-wide source reads its only column twice, with no weight).
  const int lo = columns_.front(), hi = std::min(columns_.back() + 1, sourceWidth - 1);
  // Counts both columns of the last pair even when the source has only one. For a one-pixel-wide
  // source hi - lo + 1 is 1 and the span 2, and the copy loop below fills the second.
  const int span = columns_.back() + 2 - lo;
  blended_.resize(static_cast<size_t>(span + 1) * 4);
  for (int y = 0; y < h; ++y) {
    const uint32_t* first = rowAt(rows_[static_cast<size_t>(y)]);
    // Rows already written stay in the target when a later one is refused.
    if (!first) return false;
    // A single-row source has weight 0 for its second row, so reading the first twice changes
    // nothing.
    const uint32_t* second = sourceHeight >= 2 ? first + pitch : first;
    blendRows(first, second, rowWeights_[static_cast<size_t>(y)], lo, hi, blended_.data());
    for (int c = hi - lo + 1; c < span; ++c) std::copy_n(&blended_[static_cast<size_t>(c - 1) * 4], 4, &blended_[static_cast<size_t>(c) * 4]);
    uint32_t* row = out.pixels + static_cast<ptrdiff_t>(y) * out.pitch;
    for (int x = 0; x < w; ++x) {
      const size_t at = static_cast<size_t>(columns_[static_cast<size_t>(x)] - lo) * 4;
      row[x] = blendColumns(&blended_[at], columnWeights_[static_cast<size_t>(x)]);
    }
  }
  return true;
}

}  // namespace platform
