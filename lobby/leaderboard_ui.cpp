/*
 * Builds the leaderboard popup empty and fills it when the games service answers.
 * OpenLeaderboardUI adds and opens the popup, then asks the service for scores; the reply ends in
 * ShowScores or ShowFailure, which share one status label with the initial loading text.
 * ShowScores lays out the rows through makeRow, in the order the service gave them.
 * OpenLeaderboard is the entry for a button: it hands over to the manager when the player is
 * signed in and shows a sign-in alert otherwise.
 */
#include "lobby/leaderboard_ui.h"

#include <algorithm>

#include "platform/button.h"
#include "platform/image_element.h"
#include "platform/scene.h"
#include "platform/scroll.h"
#include "screens/alert_ui.h"
#include "services/leaderboard_manager.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

LeaderboardUI* LeaderboardUI::Inst = nullptr;

namespace {

constexpr Vec2 kBody{760, 600};
constexpr Vec2 kList{660, 440};
constexpr float kRowHeight = 64;
constexpr float kRowGap = 8;

}  // namespace

LeaderboardUI::LeaderboardUI(platform::Scene& scene) : PopupScreen(scene, "LeaderboardUI", kBody) {
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, "Leaderboard", 420);
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string& n) { OnButtonClick(n); });

  auto& heading = ui::MakeLabel(body, "Richest players", 22, pal::kMuted, true);
  heading.setPosition({0, kBody.y / 2 - 92});

  auto& scroll = body.add<platform::ScrollView>("scores");
  scroll.setSize(kList);
  scroll.setPosition({0, -34});
  scroll.setHorizontal(false);
  scroll.setVertical(true);
  scroll_ = &scroll;
  list_ = &scroll.content();

  statusText = &ui::MakeLabel(body, "Loading...", 26, pal::kCream);
  statusText->setName("statusText");
  statusText->setWrapWidth(kList.x - 40);
  statusText->setSize({kList.x - 40, 80});
  statusText->setPosition({0, -34});
  // The back key takes the same route as the corner button, so it plays the sound too.
  setOnBack([this] { OnButtonClick("close"); });
}

LeaderboardUI::~LeaderboardUI() {
  // Cleared only when it still points here, so a popup that dies after a newer one has opened
  // leaves the newer pointer alone.
  if (Inst == this) Inst = nullptr;
}

void LeaderboardUI::OnButtonClick(const std::string& name) {
  GS::Inst->PlaySFX(0);
  if (name == "close") onCloseScreen();
}

// Lays out one row centred at height y of its parent, which is the scrolled list or, for the
// pinned row, the popup body. All x positions count from the row's centre.
platform::Element& LeaderboardUI::makeRow(platform::Element& parent, const games::ScoreEntry& entry, bool mine,
                                          float y) {
  auto& row = ui::MakePanel(parent, mine ? "myRow" : "row" + std::to_string(entry.rank),
                            {kList.x - 12, kRowHeight}, ui::PanelStyle::Dark);
  row.setPosition({0, y});
  if (mine) {
    auto* frame = row.findAs<platform::Image>("frame");
    if (frame) frame->setColor(platform::Color::rgba8(255, 214, 120));
    auto& glow = row.add<platform::Image>("highlight", nullptr, platform::Color::rgba8(255, 206, 84, 60));
    glow.setSize({kList.x - 24, kRowHeight - 12});
    glow.setCornerRadius(12);
  }
  // The row is 648 wide, so left is -324. The name starts 100 further in, at -224, and the chips
  // end at 309, 15 short of the right edge.
  const float left = -(kList.x - 12) / 2;
  if (entry.rank <= 2) {
    auto& medal = ui::MakePicture(row, "medal", entry.rank == 1 ? "ui/medal_1" : "ui/medal_2", {46, 46});
    medal.setPosition({left + 44, 0});
  } else {
    auto& rank = ui::MakeLabel(row, std::to_string(entry.rank), 26, pal::kGold, true);
    rank.setName("rank");
    rank.setSize({70, 36});
    rank.setPosition({left + 44, 0});
  }
  auto& name = ui::MakeLabel(row, mine ? entry.name + "  (You)" : entry.name, 25, mine ? pal::kGold : pal::kCream,
                             mine);
  name.setName("name");
  name.setAlign(platform::TextAlign::Left);
  name.setSize({330, 34});
  name.setEllipsis(true);
  name.setPosition({left + 100 + 165, 0});
  auto& coin = ui::MakePicture(row, "coin", "ui/coin", {28, 28});
  coin.setPosition({left + 470, 0});
  auto& chips = ui::MakeLabel(row, GS::FormatNumber(entry.score), 25, pal::kGold, true);
  chips.setName("chips");
  chips.setAlign(platform::TextAlign::Right);
  chips.setSize({150, 34});
  chips.setPosition({-left - 90, 0});
  return row;
}

// Rows are only added here and earlier ones are not cleared, so call it once per popup. An empty
// list leaves just the message and a row count of 0.
void LeaderboardUI::ShowScores(const std::vector<games::ScoreEntry>& scores, const std::string& myPlayerId) {
  if (scores.empty()) {
    statusText->setText("No scores yet. Play a table to get on the board!");
    return;
  }
  statusText->setText("");
  statusText->setActive(false);
  const size_t shown = std::min(scores.size(), kTopRows);
  // Searches the whole reply, not just the rows shown: a player at index 50, the 51st, is still
  // found and gets pinned. One missing from the reply gets no row.
  const auto mine = std::find_if(scores.begin(), scores.end(), [&](const auto& e) { return e.playerId == myPlayerId; });
  const bool mineBelow = mine != scores.end() && static_cast<size_t>(mine - scores.begin()) >= shown;
  // The content is never shorter than the view, so a few rows still begin at the top: 3 rows need
  // 216 but get 440, while 50 rows get 3600 and scroll.
  const float height = std::max(kList.y, static_cast<float>(shown) * (kRowHeight + kRowGap));
  list_->setSize({kList.x, height});
  // Half a gap stays above the first row and below the last: with 50 rows the centres run from
  // 1764 down to -1764.
  float y = height / 2 - kRowHeight / 2 - kRowGap / 2;
  for (size_t i = 0; i < shown; ++i) {
    makeRow(*list_, scores[i], scores[i].playerId == myPlayerId, y);
    y -= kRowHeight + kRowGap;
  }
  rows_ = shown;
  scroll_->setNormalizedPosition({0, 0});  // the best at the top
  if (mineBelow) {
    // The player's own place, pinned under the list.
    // The list gives up one row's height at its bottom for it.
    scroll_->setSize({kList.x, kList.y - kRowHeight - 12});
    // Moving the centre up by half the lost height keeps the top edge at 186. The view now ends at
    // -178 and the pinned row begins at -190, 12 below it.
    scroll_->setPosition({0, -34 + (kRowHeight + 12) / 2});
    makeRow(*_rect, *mine, true, -34 - kList.y / 2 + kRowHeight / 2);
    ++rows_;
  }
}

void LeaderboardUI::ShowFailure() { statusText->setText("Leaderboard not available. Please try again later"); }

LeaderboardUI& OpenLeaderboardUI(platform::Element& parent) {
  auto& ui = parent.add<LeaderboardUI>();
  ui.open();
  auto* manager = LeaderboardManager::Inst;
  if (!manager) {
    ui.ShowFailure();
    return ui;
  }
  // The callback holds a plain reference to the popup, so it must test this token before touching
  // it; the token expires when the popup is destroyed.
  std::weak_ptr<bool> alive = ui.aliveToken();
  auto& service = manager->service();
  service.loadScores(manager->leaderBoardID, [&ui, &service, alive](bool ok, std::vector<games::ScoreEntry> scores) {
    if (alive.expired()) return;
    if (ok) {
      ui.ShowScores(scores, service.playerId());
    } else {
      ui.ShowFailure();
    }
  });
  return ui;
}

void OpenLeaderboard(platform::Element& parent) {
  if (LeaderboardManager::Inst && LeaderboardManager::Inst->socialAuthenitcated()) {
    LeaderboardManager::Inst->AuthenticateANDShowLeaderboard();
    return;
  }
  auto& alert = ShowAlert(parent, "Leaderboard", "Please sign in with google play services for access leaderboard.");
  // The plain OK button gives way to the choice between signing in and declining.
  alert.OkBtn->setActive(false);
  alert.signIn->setActive(true);
  alert.cancelSignBtn->setActive(true);
}
