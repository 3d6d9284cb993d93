/*
 * Counts settled matches into running totals and turns these into JSON text and back. In record()
 * each result goes through count() twice, once for its table's line and once for the overall line,
 * and the chips after it join a bounded history. Reading goes part by part: lineFromJson takes a
 * line whole or not at all, and a refused one is named in `damaged` while the rest still loads.
 */
#include "state/match_statistics.h"

#include <algorithm>
#include <optional>

#include "platform/json.h"
#include "state/saturating.h"

namespace {

platform::Json lineToJson(const StatisticsLine& line) {
  // lineFromJson requires each of these names, so a rename on one side only makes the stored lines
  // read as damaged.
  return {{"matches", line.matches}, {"paid", line.paid},         {"lost", line.lost},
          {"streak", line.streak},   {"bestStreak", line.bestStreak}, {"biggestPot", line.biggestPot}};
}

// Every field present as a whole number from zero up, and consistent; nothing otherwise.
std::optional<StatisticsLine> lineFromJson(const platform::Json& json) {
  if (!json.is_object()) return std::nullopt;
  StatisticsLine line;
  // The upper bound comes from the destination's type: 3000000000 is refused for `matches` but
  // fits `biggestPot`. 5.0 is refused as well, since it parses as a floating-point number.
  const auto read = [&json](const char* name, auto& out) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_number_integer()) return false;
    const auto v = it->get<int64_t>();
    using T = std::remove_reference_t<decltype(out)>;
    if (v < 0 || v > std::numeric_limits<T>::max()) return false;
    out = static_cast<T>(v);
    return true;
  };
  if (!(read("matches", line.matches) && read("paid", line.paid) && read("lost", line.lost) &&
        read("streak", line.streak) && read("bestStreak", line.bestStreak) && read("biggestPot", line.biggestPot)))
    return std::nullopt;
  // 6 paid of 5 matches would make winShare() 1.2. count() raises bestStreak right after streak,
  // so counting alone cannot leave a streak above it.
  if (line.paid > line.matches || line.lost > line.matches || line.streak > line.bestStreak) return std::nullopt;
  return line;
}

// From streak 2 and bestStreak 2 a paid match gives 3 and 3, and an unpaid one after it 0 and 3. A
// match neither paid nor lost adds only to `matches` and ends the streak.
void count(StatisticsLine& line, const MatchResult& result) {
  addSaturating(line.matches, 1);
  if (result.paid) {
    addSaturating(line.paid, 1);
    addSaturating(line.streak, 1);
    line.bestStreak = std::max(line.bestStreak, line.streak);
    line.biggestPot = std::max(line.biggestPot, result.payout);
  } else {
    line.streak = 0;
  }
  if (result.lost) addSaturating(line.lost, 1);
}

}  // namespace

std::string MatchStatistics::TableKey(Varient mode, int32_t seats) {
  return std::string(VarientName(mode)) + " " + std::to_string(seats);
}

void MatchStatistics::record(const MatchResult& result) {
  count(tables[TableKey(result.mode, result.seats)], result);
  count(all, result);
  chips.push_back(result.chipsAfter);
  while (chips.size() > kChipsKept) chips.pop_front();
}

std::string statisticsToText(const MatchStatistics& stats) {
  platform::Json tables = platform::Json::object();
  for (const auto& [key, line] : stats.tables) tables[key] = lineToJson(line);
  platform::Json chips = platform::Json::array();
  for (int64_t c : stats.chips) chips.push_back(c);
  return platform::Json{{"tables", std::move(tables)}, {"all", lineToJson(stats.all)}, {"chips", std::move(chips)}}
      .dump();
}

MatchStatistics statisticsFromText(const std::string& text, std::vector<std::string>& damaged) {
  MatchStatistics stats;
  damaged.clear();
  const auto json = platform::parseJson(text);
  if (!json || !json->is_object()) {
    damaged.push_back("the statistics are not a JSON object");
    return stats;
  }
  // A part that is absent keeps its default and is not reported; only one that is present and
  // unreadable counts as damaged.
  if (const auto it = json->find("tables"); it != json->end()) {
    if (it->is_object()) {
      for (const auto& [key, value] : it->items()) {
        // A refused table gets no entry, so the next record() for it starts from zero. The overall
        // line is read on its own, not summed from the tables, and keeps its count.
        if (auto line = lineFromJson(value)) {
          stats.tables[key] = *line;
        } else {
          damaged.push_back("table \"" + key + "\"");
        }
      }
    } else {
      damaged.push_back("tables");
    }
  }
  if (const auto it = json->find("all"); it != json->end()) {
    if (auto line = lineFromJson(*it)) {
      stats.all = *line;
    } else {
      damaged.push_back("all");
    }
  }
  if (const auto it = json->find("chips"); it != json->end()) {
    if (!it->is_array()) {
      damaged.push_back("chips");
    } else {
      size_t dropped = 0;
      for (const auto& c : *it) {
        if (c.is_number_integer()) {
          stats.chips.push_back(c.get<int64_t>());
        } else {
          ++dropped;
        }
      }
      if (dropped) damaged.push_back(std::to_string(dropped) + " chips entries");
      while (stats.chips.size() > MatchStatistics::kChipsKept) stats.chips.pop_front();
    }
  }
  return stats;
}
