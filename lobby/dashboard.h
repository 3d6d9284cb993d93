// The lobby ("Dashboard"): the header with the player's picture, name, chips,
// level and level progress; the centre buttons (quick play, private table,
// public tables); settings and rating in the header.
//
// Quick play (OpenTable): 4 seats, Classic, and the largest boot whose
// fivefold is strictly below the player's chips (the smallest boot when none
// is); a player with fewer chips than that boot gets the alert "Alert" /
// "You don't have enough chips".
// The private-table toggle fades the centre buttons out (or in) over 0.5 s
// while the panel shows (or hides); a second toggle during the fade is ignored.
// Every button of OnDashboardButtonClick plays sound 0 and sends the analytics
// event named as the button, known or not.
//
// On arrival: a fresh table record, the displays refreshed, and
// GS.isFromSplash cleared. The arrival popups (level-up, more games, offers,
// rate-us, sign-in) come with the rest of the lobby.
#pragma once

#include <cstdint>
#include <string>

#include "platform/element.h"
#include "platform/image_element.h"
#include "platform/text.h"

class BetSelection;

class Dashboard : public platform::Element {
 public:
  static Dashboard* Inst;
  static constexpr double kToggleSeconds = 0.5;

  explicit Dashboard(platform::Scene& scene);
  ~Dashboard() override;

  void SetDashBoardData();
  void UpdateProgress();
  void OnPlayNow();
  void OpenTable();
  int32_t fetchAutoassignChipToPlay() const;
  void OnDashboardButtonClick(const std::string& name);
  void showPrivateTable(bool show);
  void ValueUpdateAlpha(float alpha);
  void CloseScreen(bool show);

  platform::Element* dashboardPrefebUI = nullptr;
  platform::Text* NameText = nullptr;
  platform::Text* ChipsText = nullptr;
  platform::Image* ProfilePic = nullptr;
  platform::Image* ProgressBar = nullptr;
  platform::Text* levelText = nullptr;
  platform::Text* progressText = nullptr;
  platform::Element* centerBtn = nullptr;
  BetSelection* betSelection = nullptr;
  bool isBusy = false;

 private:
  void buildHeader();
  void buildCentre();
  void arrive();
};
