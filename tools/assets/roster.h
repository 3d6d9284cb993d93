// Reading the robot roster (data/robots.json): a JSON array of
// {"id": number, "un": "Name", "chip": number or numeric string}.
// Ids must be distinct and non-zero, names non-empty, chips positive.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/assets/jobs.h"

namespace assets {

// Throws std::runtime_error with a message naming the faulty entry.
std::vector<Robot> readRoster(const std::filesystem::path& file);

}  // namespace assets
