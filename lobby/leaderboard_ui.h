// Our own leaderboard screen: the chips leaderboard of the games service,
// best first, one row per player with rank, name and chips; the player's own
// row is highlighted (and shown below the list when it is outside the top
// rows). The scores arrive from the service after the popup opens; until then
// it shows "Loading...", and on failure "Leaderboard not available. Please try
// again later". "close" and the back key close it (common animation).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scroll.h"
#include "platform/text.h"
#include "screens/ui_kit.h"
#include "services/local_games_service.h"

class LeaderboardUI : public ui::PopupScreen {
 public:
  static LeaderboardUI* Inst;
  static constexpr size_t kTopRows = 50;

  explicit LeaderboardUI(platform::Scene& scene);
  ~LeaderboardUI() override;

  void OnButtonClick(const std::string& name);
  // Fills the list (the service's answer).
  void ShowScores(const std::vector<games::ScoreEntry>& scores, const std::string& myPlayerId);
  void ShowFailure();

  platform::Text* statusText = nullptr;
  size_t rowCount() const { return rows_; }
  // Expires with the popup: replies that arrive later are dropped.
  std::weak_ptr<bool> aliveToken() const { return alive_; }

 private:
  platform::Element& makeRow(platform::Element& parent, const games::ScoreEntry& entry, bool mine, float y);

  platform::ScrollView* scroll_ = nullptr;
  platform::Element* list_ = nullptr;
  size_t rows_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Opens the leaderboard under `parent` and asks the service for the scores.
LeaderboardUI& OpenLeaderboardUI(platform::Element& parent);

// The lobby's "leaderboard" button: the leaderboard when signed in, otherwise
// the alert "Leaderboard" offering the sign-in ("gsign") or declining ("gcancel").
void OpenLeaderboard(platform::Element& parent);
