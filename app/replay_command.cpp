/*
 * Checks that one readable file was named, has the replay reader turn it into a timeline and
 * prints the result that timeline carries. A failed check writes one line to `err` and returns 2
 * before anything goes to `out`.
 */
#include "app/replay_command.h"

#include "cards/replay.h"
#include "platform/files.h"
#include "state/replay_files.h"

namespace {

std::string SeatName(int32_t seat) { return seat == 0 ? "seat 0 (you)" : "seat " + std::to_string(seat); }

}  // namespace

int RunReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1 || args[0].starts_with("-")) {
    err << "thola replay: give one replay file (thola replay FILE)\n";
    return 2;
  }
  const std::string& file = args[0];
  std::string why;
  // Read here just to tell a file that cannot be read from one that is not a replay;
  // ReadReplayFile below gets the path, not this text.
  const auto text = platform::readFile(file, rules::kMaxReplayBytes, &why);
  if (!text) {
    err << "thola replay: cannot read \"" << file << "\" (" << why << ")\n";
    return 2;
  }
  const rules::ReplayRead read = replays::ReadReplayFile(file);
  if (!read.timeline) {
    err << "thola replay: \"" << file << "\" is not a replay: " << read.why << "\n";
    return 2;
  }
  const rules::ReplayResult& result = read.timeline->result;
  out << "replay of a " << result.seats << "-seat " << VarientName(result.mode)
      << " match: every play follows the rules\n";
  out << "finishing order:";
  for (size_t row = 0; row < result.finish.size(); ++row)
    out << (row ? ", " : " ") << SeatName(result.finish[row]);
  out << "\nloser: " << (result.loser ? SeatName(*result.loser) : std::string("none")) << "\n";
  out << "tricks: " << result.tricks << " (" << result.pickups << " picked up), plays: " << result.plays << "\n";
  return 0;
}
