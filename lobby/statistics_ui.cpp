/*
 * Shows the kept match figures for one table at a time, with a chart of the chips beside them. The
 * constructor fills choices_ and builds the fixed elements once, then refresh() writes the texts
 * for the entry at choice_ and has drawChart() rebuild the line. Button presses go through
 * onButton by name; the arrows move choice_, and a confirmed reset clears the figures in GS, saves
 * and refreshes. The chart's data does not depend on the chosen table.
 */
#include "lobby/statistics_ui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/button.h"
#include "platform/image_element.h"
#include "platform/scene.h"
#include "lobby/replay_list_ui.h"
#include "screens/alert_ui.h"
#include "state/format_number.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

namespace {

constexpr Vec2 kBody{1040, 620};
constexpr Vec2 kChartSize{440, 300};
constexpr float kChartX = 235;
constexpr float kChartY = 10;
// One caption per row, in the same order as texts in refresh(), which is indexed by row. A figure
// added here needs its text at the same place there, or the loop reads past that array.
constexpr const char* kFigureNames[] = {"Matches",        "Paid finishes", "Finished as loser", "Win share",
                                        "Current streak", "Best streak",   "Biggest pot won"};

// Rounds to the nearest whole percent: 0.456 gives 45.6, shown as "46%".
std::string share(double fraction) {
  return std::to_string(static_cast<int>(std::lround(fraction * 100))) + "%";
}

}  // namespace

StatisticsUI::StatisticsUI(platform::Scene& scene) : PopupScreen(scene, "StatisticsUI", kBody) {
  // refresh() relies on entry 0 being the total, which it reads from stats.all instead of the map.
  // The rest are map keys, four seat counts (3 to 6) for each mode, made by TableKey.
  choices_.push_back("All tables");
  for (int32_t m = 0; m < kVarientCount; ++m)
    for (int32_t seats = 3; seats <= 6; ++seats)
      choices_.push_back(MatchStatistics::TableKey(static_cast<Varient>(m), seats));

  auto& body = *_rect;
  ui::MakePopupFrame(body, "Statistics", 380);
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string& n) { onButton(n); });

  // The table chooser.
  auto& chooser = ui::MakePanel(body, "statsChooser", {420, 64}, ui::PanelStyle::Dark);
  chooser.setPosition({-250, 220});
  tableLabel_ = &ui::MakeLabel(chooser, "", 26, pal::kGold, true);
  tableLabel_->setSize({280, 36});
  auto& prev = ui::MakeButton(chooser, "statsPrev", "<", ui::ButtonStyle::Blue, {56, 50});
  prev.setPosition({-175, 0});
  prev.setOnClick([this](const std::string& n) { onButton(n); });
  auto& next = ui::MakeButton(chooser, "statsNext", ">", ui::ButtonStyle::Blue, {56, 50});
  next.setPosition({175, 0});
  next.setOnClick([this](const std::string& n) { onButton(n); });

  // The figures, one row each.
  for (size_t i = 0; i < std::size(kFigureNames); ++i) {
    auto& row = ui::MakePanel(body, "figure" + std::to_string(i), {420, 50}, ui::PanelStyle::Dark);
    row.setPosition({-250, 150 - 56 * static_cast<float>(i)});
    auto& caption = ui::MakeLabel(row, kFigureNames[i], 22, pal::kCream, false);
    caption.setAlign(platform::TextAlign::Left);
    caption.setSize({250, 30});
    caption.setPosition({-70, 0});
    auto& value = ui::MakeLabel(row, "0", 24, pal::kGold, true);
    value.setName("value");
    value.setAlign(platform::TextAlign::Right);
    value.setSize({160, 30});
    value.setPosition({110, 0});
    values_.push_back(&value);
  }

  // The chips chart: a dark plate, a baseline and the line drawn segment by segment.
  auto& caption = ui::MakeLabel(body, "Chips after each of the last 100 matches", 20, pal::kMuted, false);
  caption.setSize({460, 28});
  caption.setPosition({kChartX - 40, kChartY + kChartSize.y / 2 + 32});
  chart_ = &ui::MakePanel(body, "chipsChart", kChartSize + Vec2{20, 20}, ui::PanelStyle::Dark);
  chart_->setPosition({kChartX, kChartY});
  for (int g = 0; g < 3; ++g) {
    auto& grid = chart_->add<platform::Image>("grid", nullptr, platform::Color::rgba8(255, 255, 255, 28));
    grid.setSize({kChartSize.x, 1.5f});
    // Gives y = -150, 0 and 150, the bottom, middle and top of the plotted area.
    grid.setPosition({0, kChartSize.y * (static_cast<float>(g) / 2 - 0.5f)});
  }
  // The line has its own container so that drawChart() can throw it away without touching the grid
  // or the empty-chart label.
  chartLines_ = &chart_->add<platform::Element>("chartLines");
  chartTop_ = &ui::MakeLabel(body, "", 18, pal::kMuted, false);
  chartTop_->setPosition({kChartX, kChartY + kChartSize.y / 2 + 32});
  chartTop_->setSize({440, 22});
  chartTop_->setColor(pal::kGold);
  chartTop_->setAlign(platform::TextAlign::Right);
  chartBottom_ = &ui::MakeLabel(body, "", 18, pal::kMuted, false);
  chartBottom_->setPosition({kChartX, kChartY - kChartSize.y / 2 - 30});
  chartBottom_->setSize({440, 22});
  chartBottom_->setAlign(platform::TextAlign::Right);
  chartEmpty_ = &ui::MakeLabel(*chart_, "Play a match to start the chart", 22, pal::kMuted, false);
  chartEmpty_->setSize({400, 30});

  auto& reset = ui::MakeButton(body, "resetStats", "Reset statistics", ui::ButtonStyle::Red, {280, 64});
  reset.setPosition({kChartX + 80, -240});
  auto& replays = ui::MakeButton(body, "replays", "Replays", ui::ButtonStyle::Blue, {180, 64});
  replays.setPosition({kChartX - 170, -240});
  replays.setOnClick([this](const std::string& n) { onButton(n); });
  reset.setOnClick([this](const std::string& n) { onButton(n); });

  setOnBack([this] { onButton("close"); });
  refresh();
}

void StatisticsUI::onButton(const std::string& name) {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  if (name == "statsPrev") {
    // The size is added before the 1 is taken off because choice_ is unsigned; from entry 0 this
    // wraps to the last one.
    choice_ = (choice_ + choices_.size() - 1) % choices_.size();
    refresh();
  } else if (name == "statsNext") {
    choice_ = (choice_ + 1) % choices_.size();
    refresh();
  } else if (name == "resetStats") {
    confirmReset();
  } else if (name == "replays") {
    OpenReplayList(*this);
  } else if (name == "close") {
    onCloseScreen();
  }
}

void StatisticsUI::confirmReset() {
  AlertUI& alert = ShowAlert(*this, "Reset statistics",
                             "Clear every match count, streak and the chips chart?\nYour chips stay as they are.");
  // Nothing is cleared until Yes is pressed. The order counts: reset, then save, so that the
  // cleared figures are what is stored; refresh() then redraws from the emptied statistics.
  alert.YesBtn->setOnClick([this, &alert] {
    GS& gs = *GS::Inst;
    gs.PlaySFX(0);
    gs.resetStatistics();
    gs.SaveData();
    alert.onCloseScreen();
    refresh();
  });
  alert.OkBtn->setActive(false);
  alert.YesBtn->setActive(true);
  alert.CancelBtn->setActive(true);
  alert.Layout();
}

void StatisticsUI::refresh() {
  const MatchStatistics& stats = GS::Inst->statistics();
  tableLabel_->setText(tableShown());
  StatisticsLine line = stats.all;
  if (choice_ > 0) {
    const auto it = stats.tables.find(tableShown());
    // A table without an entry yet shows a default-made line instead of being added to the map.
    line = it == stats.tables.end() ? StatisticsLine{} : it->second;
  }
  const std::string texts[] = {FormatGrouped(line.matches), FormatGrouped(line.paid),
                               FormatGrouped(line.lost),    share(line.winShare()),
                               FormatGrouped(line.streak),  FormatGrouped(line.bestStreak),
                               FormatGrouped(line.biggestPot)};
  for (size_t i = 0; i < values_.size(); ++i) values_[i]->setText(texts[i]);
  drawChart();
}

void StatisticsUI::drawChart() {
  const auto& chips = GS::Inst->statistics().chips;
  // Destroying the old container drops its segments and dot with it; chartLines_ is pointed at a
  // new one at once, so nothing below draws into the old.
  chartLines_->destroy();
  chartLines_ = &chart_->add<platform::Element>("chartLines");
  points_.clear();
  chartEmpty_->setActive(chips.empty());
  chartTop_->setText(chips.empty() ? "" : GS::FormatNumber(*std::max_element(chips.begin(), chips.end())));
  chartBottom_->setText(chips.empty() ? "" : GS::FormatNumber(*std::min_element(chips.begin(), chips.end())));
  if (chips.empty()) return;
  const double low = static_cast<double>(*std::min_element(chips.begin(), chips.end()));
  const double high = static_cast<double>(*std::max_element(chips.begin(), chips.end()));
  const double span = high > low ? high - low : 1;
  const size_t n = chips.size();
  for (size_t i = 0; i < n; ++i) {
    // Spreads the points from -220 to 220 by index and from -150 to 150 by value. Chips of 100,
    // 300, 200 give (-220, -150), (0, 150), (220, 0). A single point sits in the centre, which
    // also avoids dividing by n - 1 = 0.
    const float x = n == 1 ? 0 : kChartSize.x * (static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f);
    const float y = high > low ? kChartSize.y * static_cast<float>((static_cast<double>(chips[i]) - low) / span - 0.5)
                               : 0;
    points_.push_back({x, y});
  }
  constexpr float kLine = 4;
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vec2 a = points_[i], b = points_[i + 1];
    const Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    auto& segment = chartLines_->add<platform::Image>("segment", nullptr, pal::kGold);
    // A segment is a bar centred between its two points and turned to their direction, in degrees.
    // The extra 2 of length makes neighbours overlap a little at the bends.
    segment.setSize({length + kLine / 2, kLine});
    segment.setPosition((a + b) * 0.5f);
    segment.setRotation(std::atan2(d.y, d.x) * 180 / std::numbers::pi_v<float>);
  }
  // The last match's point.
  auto& dot = chartLines_->add<platform::Image>("lastPoint", nullptr, pal::kCream);
  dot.setSize({12, 12});
  dot.setCornerRadius(6);
  // points_ has at least one entry here because of the return above for empty chips.
  dot.setPosition(points_.back());
}

void OpenStatistics(platform::Element& parent) {
  auto& screen = parent.add<StatisticsUI>();
  screen.open();
}
