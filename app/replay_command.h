// `thola replay FILE`: plays a kept replay again through the rules and prints
// its result (the finishing order, the loser, the tricks).
#pragma once

#include <ostream>
#include <string>
#include <vector>

// `args` are the words after "thola replay". 0 when the replay holds; 2, with
// a message on `err`, when the file is missing or is not a replay.
int RunReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
