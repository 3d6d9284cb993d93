// The statistics screen (from the profile's "statistics" and the lobby's
// "statistics"): for the table chosen with "statsPrev" / "statsNext" (all
// tables, then each mode and seat count) the matches, paid finishes, finishes
// as the loser, the win share, the current and best streak of paid finishes
// and the biggest pot won; beside them the chips after each of the last 100
// matches as a line chart. "resetStats" asks first ("Reset statistics"; Yes
// clears them and saves). "replays" opens the list of kept replays
// (ReplayListUI). "close" and the back key close it.
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"
#include "screens/ui_kit.h"

class StatisticsUI : public ui::PopupScreen {
 public:
  explicit StatisticsUI(platform::Scene& scene);

  // The table whose figures show: "All tables" or a table key ("Classic 4").
  const std::string& tableShown() const { return choices_[choice_]; }
  // The chart's points (design units, inside the chart), oldest first.
  const std::vector<platform::Vec2>& chartPoints() const { return points_; }

 private:
  void onButton(const std::string& name);
  void refresh();
  void drawChart();
  void confirmReset();

  std::vector<std::string> choices_;
  size_t choice_ = 0;
  platform::Text* tableLabel_ = nullptr;
  std::vector<platform::Text*> values_;
  platform::Element* chart_ = nullptr;
  platform::Element* chartLines_ = nullptr;
  platform::Text* chartTop_ = nullptr;
  platform::Text* chartBottom_ = nullptr;
  platform::Text* chartEmpty_ = nullptr;
  std::vector<platform::Vec2> points_;
};

void OpenStatistics(platform::Element& parent);
