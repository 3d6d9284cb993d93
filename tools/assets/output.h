// Writing the tool's results: PNG and raw pictures, and 16-bit mono WAV clips.
// Both writers put no time stamps in the files, so a rebuild gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/assets/canvas.h"

namespace assets {

// Throws std::runtime_error naming the file when it cannot be written.
// An opaque canvas is written as an RGB PNG, any other as RGBA.
void writePng(const std::filesystem::path& file, const Canvas& canvas);
// The game's raw form (no compression; RGB when opaque, else RGBA), for the
// pictures the first frame shows: they load without inflating anything.
void writeRawPicture(const std::filesystem::path& file, const Canvas& canvas);
void writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate);

}  // namespace assets
