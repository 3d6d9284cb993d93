/*
 * Shows the kept replays as a scrolling list and opens the viewer for the one picked. The
 * constructor loads the entries once and builds a row for each, and the rows refer to them by
 * index, so that vector must keep its order while the popup lives. A click on a row goes to the
 * watch step, which reads the file afresh and hands its timeline to the viewer, or raises an alert
 * with the reason. The row texts come from static helpers that the state output also uses, so
 * screen and state agree. Seat 0 is the player throughout.
 */
#include "lobby/replay_list_ui.h"

#include <algorithm>
#include <charconv>

#include "lobby/replay_viewer.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "screens/alert_ui.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

namespace {

constexpr Vec2 kBody{1000, 640};
constexpr Vec2 kList{900, 470};
// Puts the list's top edge at -42 + 235 = 193, just under the heading, whose lower edge is at 234
// - 14 = 220.
constexpr float kListY = -42;
constexpr float kRowHeight = 92;
constexpr float kRowGap = 10;

// The number in "replay-000051.json" (0 for any other name).
uint64_t MatchNumber(const std::filesystem::path& path) {
  // Reads the digits after the first dash, so "replay-000051" gives 51. With no dash, no digit
  // after it, or a number too large for 64 bits, the result stays 0.
  const std::string stem = path.stem().string();
  const auto dash = stem.find('-');
  uint64_t number = 0;
  if (dash != std::string::npos) std::from_chars(stem.data() + dash + 1, stem.data() + stem.size(), number);
  return number;
}

// The player's row in the finishing order: 0 first, 1 second, -1 loser, -2 neither.
int32_t PlayerRow(const rules::ReplayResult& result) {
  // The loser is tested first, so a losing player gets -1 even if seat 0 also stands in the
  // finishing order. Otherwise the position in that order counts: with {2, 0, 1} seat 0 is at
  // index 1 and gets 1, while a third place gives -2, the same as not being listed.
  if (result.loser && *result.loser == 0) return -1;
  const auto at = std::find(result.finish.begin(), result.finish.end(), 0);
  if (at == result.finish.end()) return -2;
  const auto row = static_cast<int32_t>(at - result.finish.begin());
  return row <= 1 ? row : -2;
}

}  // namespace

// Second place is worded as paid only from four seats up; at a smaller table it reads "(unpaid)".
std::string ReplayListUI::FinishText(const rules::ReplayResult& result) {
  switch (PlayerRow(result)) {
    case 0: return "You finished 1st";
    case 1: return result.seats >= 4 ? "You finished 2nd" : "You finished 2nd (unpaid)";
    case -1: return "You lost: most cards left";
    default: return "You finished unpaid";
  }
}

std::string ReplayListUI::TableText(const rules::ReplayResult& result, int64_t boot) {
  return std::string(VarientName(result.mode)) + "  |  " + std::to_string(result.seats) + " seats  |  Boot " +
         GS::FormatNumber(boot);
}

ReplayListUI* ReplayListUI::Inst = nullptr;

// Clears the pointer only if it still names this popup, so a newer list that has taken it over
// stays reachable.
ReplayListUI::~ReplayListUI() {
  if (Inst == this) Inst = nullptr;
}

ReplayListUI::ReplayListUI(platform::Scene& scene) : PopupScreen(scene, "ReplayListUI", kBody) {
  Inst = this;
  GS& gs = *GS::Inst;
  entries_ = replays::ListReplays(gs.host().dataDir, &gs.host().log);
  // The entries come newest first, so cutting the tail drops the oldest.
  if (entries_.size() > kMaxRows) entries_.resize(kMaxRows);

  auto& body = *_rect;
  ui::MakePopupFrame(body, "Replays", 360);
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string& n) { onButton(n); });
  auto& heading = ui::MakeLabel(body,
                                entries_.empty() ? "" : "Every finished match, newest first (the last 50 are kept)", 21,
                                pal::kMuted, false);
  heading.setSize({kList.x, 28});
  heading.setPosition({0, kBody.y / 2 - 86});

  auto& scroll = body.add<platform::ScrollView>("replayList");
  scroll.setSize(kList);
  scroll.setPosition({0, kListY});
  scroll.setHorizontal(false);
  scroll.setVertical(true);
  scroll_ = &scroll;
  auto& list = scroll.content();
  // Each row takes 92 + 10 = 102 units. Six rows need 612, and the first then sits at 306 - 46 - 5
  // = 255 and the last at -255. With few rows the content keeps the full 470 of the view, so a
  // single row sits at the top, at 184, and not in the middle.
  const float height = std::max(kList.y, static_cast<float>(entries_.size()) * (kRowHeight + kRowGap));
  list.setSize({kList.x, height});
  float y = height / 2 - kRowHeight / 2 - kRowGap / 2;
  for (size_t i = 0; i < entries_.size(); ++i) {
    makeRow(list, i, y);
    y -= kRowHeight + kRowGap;
  }
  scroll.setNormalizedPosition({0, 0});  // the newest at the top

  if (entries_.empty()) {
    auto& empty = ui::MakeLabel(body, "No replays yet: every finished match is kept here.", 26, pal::kCream);
    empty.setName("noReplays");
    empty.setSize({kList.x - 40, 40});
    empty.setPosition({0, kListY});
  }
  setOnBack([this] { onButton("close"); });
}

void ReplayListUI::makeRow(platform::Element& parent, size_t index, float y) {
  const replays::ReplayEntry& entry = entries_[index];
  const rules::ReplayResult& r = entry.result;
  auto& row = ui::MakePanel(parent, "row" + std::to_string(index), {kList.x - 16, kRowHeight}, ui::PanelStyle::Dark);
  row.setPosition({0, y});
  // The row is 884 wide with its origin in the middle, so its left edge is -442. Offsets from the
  // left add to this value, and those from the right edge start at -left.
  const float left = -(kList.x - 16) / 2;

  static constexpr const char* kMedals[] = {"ui/medal_1", "ui/medal_2"};
  const int32_t place = PlayerRow(r);
  // PlayerRow gives no place above 1, which keeps the index within the two medals. The loser has a
  // picture of its own, and an unpaid finish (-2) gets a plain dot.
  if (place >= 0 || place == -1) {
    auto& medal = ui::MakePicture(row, "medal", place == -1 ? "ui/medal_loser" : kMedals[place], {58, 58});
    medal.setPosition({left + 50, 0});
  } else {
    auto& dot = row.add<platform::Image>("medal", nullptr, platform::Color::rgba8(255, 255, 255, 36));
    dot.setSize({46, 46});
    dot.setCornerRadius(23);
    dot.setPosition({left + 50, 0});
  }
  auto& table = ui::MakeLabel(row, TableText(r, entry.boot), 24, pal::kCream, true);
  table.setName("tableText");
  table.setAlign(platform::TextAlign::Left);
  table.setSize({560, 32});
  table.setPosition({left + 100 + 280, 17});
  auto& finish = ui::MakeLabel(row,
                               FinishText(r) + "  |  " + std::to_string(r.tricks) + " tricks, " +
                                   std::to_string(r.pickups) + " picked up",
                               20, place == -1 ? platform::Color::rgba8(255, 150, 130) : pal::kMuted, false);
  finish.setName("finishText");
  finish.setAlign(platform::TextAlign::Left);
  finish.setSize({560, 28});
  finish.setPosition({left + 100 + 280, -18});
  auto& number = ui::MakeLabel(row, "Match " + std::to_string(MatchNumber(entry.path)), 18, pal::kMuted, false);
  number.setName("matchNumber");
  number.setAlign(platform::TextAlign::Right);
  number.setSize({120, 24});
  number.setPosition({-left - 250, 0});
  auto& watchButton = ui::MakeButton(row, "replay" + std::to_string(index), "Watch", ui::ButtonStyle::Green, {150, 58});
  watchButton.setPosition({-left - 95, 0});
  // Captures the index and not the entry, and plays the click sound itself because this button
  // does not go through onButton.
  watchButton.setOnClick([this, index] {
    GS::Inst->PlaySFX(0);
    watch(index);
  });
}

void ReplayListUI::watch(size_t index) {
  GS& gs = *GS::Inst;
  const replays::ReplayEntry& entry = entries_[index];
  // Read again: the file may have changed since the list was made.
  rules::ReplayRead read = replays::ReadReplayFile(entry.path);
  // A missing timeline means the file did not hold up on this second reading. The row stays in the
  // list, and the reason goes to both the log and the alert.
  if (!read.timeline) {
    gs.host().log.warn("cannot show the replay " + entry.path.filename().string() + ": " + read.why);
    ShowAlert(*this, "Replay damaged", "This replay cannot be shown: " + read.why + ".\nYour other replays are kept.");
    return;
  }
  OpenReplayViewer(*this, std::move(*read.timeline), "Match " + std::to_string(MatchNumber(entry.path)));
}

void ReplayListUI::onButton(const std::string& name) {
  GS::Inst->PlaySFX(0);
  if (name == "close") onCloseScreen();
}

void OpenReplayList(platform::Element& parent) {
  auto& screen = parent.add<ReplayListUI>();
  screen.open();
}

platform::Json ReplayListState() {
  // Inst stays set until the destructor runs, so a popup already marked destroyed has to be ruled
  // out as well.
  if (!ReplayListUI::Inst || ReplayListUI::Inst->destroyed()) return nullptr;
  platform::Json rows = platform::Json::array();
  for (const replays::ReplayEntry& entry : ReplayListUI::Inst->entries())
    rows.push_back({{"match", MatchNumber(entry.path)},
                    {"table", ReplayListUI::TableText(entry.result, entry.boot)},
                    {"finish", ReplayListUI::FinishText(entry.result)},
                    {"tricks", entry.result.tricks}});
  return rows;
}
