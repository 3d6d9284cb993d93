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
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/element.h"
#include "platform/math.h"
#include "platform/image_element.h"
#include "platform/text.h"
#include "state/wallet.h"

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
  // The back key with nothing open over the lobby: "Quit Game", Cancel / Yes.
  void askToQuit();
  static constexpr const char* kQuitTitle = "Quit Game";
  void showPrivateTable(bool show);
  void ValueUpdateAlpha(float alpha);
  void CloseScreen(bool show);
  // The games-service sign-in prompt of a start from the splash screen.
  void FreshInstall();
  // The special-offer draw over GS's offer list.
  void CheckSpecialOffer();
  // Each offer in order gets a fresh draw in 0..99 and wins when its chance is
  // above it; the first winner's index, or -1 when none wins.
  static int32_t DrawSpecialOffer(const std::vector<int32_t>& chances, const std::function<int32_t()>& draw);

  // Timed bonus button (dashboard_bonus.cpp): waiting (countdown, disabled)
  // -> ready (ShowMagicTimers sees _time <= 0: glow, gold face) -> collecting
  // (one press credits once; _time held at 1) -> 3 s later the timer starts
  // the next countdown and ChangeStoreChipFade puts the button back.
  void ShowMagicTimers();
  void ShowHideCollectBonus(bool isShow);
  void onCollectChip();
  void ChangeStoreChipFade();
  // The quest badge from QuestManager.PendingClaimCount.
  void UpdateQuest();

  // Coin flight (dashboard_coins.cpp). The chips are in the balance, 10 % of
  // them in level progress and the whole saved (one wallet change for
  // `reason`) before the first coin flies; the counter counts up to the
  // balance in 64 bits while 14 coins fly along the path into it. A flight
  // belongs to the lobby and dies with it. False, and nothing flies, when the
  // save failed and the wallet undid the credit.
  void GenerateTweenPaths();
  bool PathAnimation(int64_t chips, const std::vector<platform::Vec3>& path, ChipReason reason);
  bool CoinAnimations(int64_t chips, std::span<const platform::Vec3> path, ChipReason reason);
  // The flight of chips already credited (the balance was `from`), and its toast.
  void FlyCredited(int64_t chips, int64_t from, std::span<const platform::Vec3> path);
  void CollectValueUpdate(int64_t value);
  void ShowToastDASHBOARD(int64_t chips, float wait);
  // The last coin of a flight has landed: an open level-up popup closes.
  void FinishAnimLevel();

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
  platform::Text* bonus_txt = nullptr;
  platform::Text* questCountText = nullptr;
  platform::Button* bonusBtn = nullptr;
  std::string bonusSprite[2] = {"ui/btn_blue", "ui/btn_gold"};
  platform::Image* bonusImg = nullptr;
  platform::Element* glowObj = nullptr;
  bool isopen = false;
  platform::Element* collectParent = nullptr;
  platform::Element* bonusRotateObj = nullptr;
  std::vector<platform::Element*> _curvebonusRef, _curveLevelRef, _curvequestRef;
  std::vector<platform::Vec3> _bonuspath, _levelpath, _questpath;

 private:
  void buildHeader();
  void buildCentre();
  void arrive();
  void buildCoinPaths();
  void buildBottomBar();
  void showQuestBadge(int32_t n);
  void share();
  void ChooseArrivalPopup();
  // The more-games popup when there is a list; false when there is none.
  bool OpenMoreGamesPopup();
  bool GamesAppInstalled() const;
  void SignInSilently();
  // The rewards' announcements (a credit to fly, a refresh, a claimed quest)
  // and the wallet's changes, heard while the lobby is up.
  void listen();

  std::shared_ptr<void> rewardsHeard_;
  std::shared_ptr<void> chipsHeard_;
};
