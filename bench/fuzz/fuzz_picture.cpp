// The picture header check and the decoders behind it: headers, chunk walks,
// a full decode of whatever passes (within the decode limits), and the fitted
// decode of the player's picture.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>

#include "platform/image_header.h"
#include "platform/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const auto header = platform::readImageHeader(in);
  if (header && (header->width <= 0 || header->height <= 0)) std::abort();
  (void)platform::pngChunkProblem(bytes);
  if (const auto picture = platform::decodeImage(bytes, "fuzz")) {
    if (picture->pixels().size() != static_cast<size_t>(picture->width()) * picture->height() * 4) std::abort();
  }
  // The player's picture path: reduced while decoding, then scaled to fit.
  if (const auto fitted = platform::decodeImageFitting(bytes, "fuzz", 16)) {
    if (fitted->width() > 16 || fitted->height() > 16) std::abort();
  }
  return 0;
}
