// Writing the tool's results: PNG pictures and 16-bit mono WAV clips.
// Both writers put no time stamps in the files, so a rebuild gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/assets/canvas.h"

namespace assets {

// Throws std::runtime_error naming the file when it cannot be written.
void writePng(const std::filesystem::path& file, const Canvas& canvas);
void writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate);

}  // namespace assets
