/*
 * Builds the lobby screen, chooses what greets the player on arrival and routes button clicks to
 * popups or a table. The constructor makes the UI layer, fills it, hooks itself to profile, level
 * and timer changes, and calls arrive last, because that step writes to labels built before it.
 * Header buttons and the two side tiles pass their names to OnDashboardButtonClick, while the
 * middle tile goes through OnPlayNow to OpenTable. Profile and level changes come back through
 * SetDashBoardData and UpdateProgress. The private table panel and the centre tiles trade places
 * in showPrivateTable, with isBusy blocking a second toggle until the first has ended.
 */
#include "lobby/dashboard.h"

#include <algorithm>
#include <cmath>

#include "lobby/bet_selection.h"
#include "lobby/leaderboard_ui.h"
#include "lobby/statistics_ui.h"
#include "lobby/play_on_table.h"
#include "lobby/shine.h"
#include "match/table_setup.h"
#include "platform/button.h"
#include "platform/element_tweens.h"
#include "platform/scene.h"
#include "platform/screens.h"
#include "progression/level_manager.h"
#include "progression/spinner_script.h"
#include "progression/quest_manager.h"
#include "progression/timer_controller.h"
#include "screens/alert_ui.h"
#include "screens/share_sheet.h"
#include "services/leaderboard_manager.h"
#include "screens/preloader.h"
#include "screens/ui_kit.h"
#include "services/advert.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

Dashboard* Dashboard::Inst = nullptr;

namespace {

constexpr float kHeaderY = 315;

// Makes one centre tile and returns it so that the caller can place it, add art and set the click.
// The text hangs on the pill's position: a tile 344 high has its pill at -172 + 44 = -128, the
// subtitle at -73 and the heading at -36.
platform::Button& makeTile(platform::Element& parent, const char* name, const char* title, const char* subtitle,
                           const char* action, ui::ButtonStyle style, Vec2 size) {
  auto& tile = parent.add<platform::Button>(name);
  tile.setSize(size);
  ui::MakePanel(tile, "frame", size, ui::PanelStyle::Dark);
  auto& glow = ui::MakePicture(tile, "glow", "ui/glow", {size.x * 0.95f, size.x * 0.95f});
  glow.setPosition({0, size.y * 0.14f});
  glow.setOpacity(0.55f);
  // Stacked up from the pill so the caption keeps clear of it on every tile size.
  const float pillY = -size.y / 2 + 44;
  auto& heading = ui::MakeLabel(tile, title, 34, pal::kGold, true, true);
  heading.setPosition({0, pillY + 92});
  auto& sub = ui::MakeLabel(tile, subtitle, 19, pal::kMuted);
  sub.setSize({size.x - 20, 26});
  sub.setPosition({0, pillY + 55});
  // A pill drawn on the tile (the tile itself is the button).
  auto& pill = ui::MakeButton(tile, std::string(name) + "Pill", action, style, {size.x * 0.62f, 58});
  // The pill must not take the pointer, or a press on it would miss the tile, which holds the
  // click handler.
  pill.setAcceptsPointer(false);
  pill.setPressedLook(false);
  pill.setPosition({0, pillY});
  return tile;
}

}  // namespace

Dashboard::Dashboard(platform::Scene& scene) : Element(scene, "Dashboard") {
  Inst = this;
  setSize(platform::Scene::kCanvasSize);
  dashboardPrefebUI = &add<platform::Element>("dashboardPrefebUI");
  dashboardPrefebUI->setSize(platform::Scene::kCanvasSize);
  // Alerts and popups opened anywhere while the lobby shows go over its UI.
  scene.screens().setPopupParent(dashboardPrefebUI);
  ui::MakePicture(*dashboardPrefebUI, "background", "ui/lobby_bg", platform::Scene::kCanvasSize);
  buildHeader();
  buildCentre();
  buildBottomBar();
  dashboardPrefebUI->add<SpinnerScript>();
  betSelection = &dashboardPrefebUI->add<BetSelection>();
  // The panel's own close has to come back through here, since the lobby must also fade its centre
  // tiles in again.
  betSelection->onClose = [this] { showPrivateTable(false); };
  betSelection->Init();
  // Coins fly above every popup of the lobby.
  collectParent = &add<platform::Element>("collectParent");
  collectParent->setSize(platform::Scene::kCanvasSize);
  buildCoinPaths();
  // Has to exist before arrive, which may switch the preloader off.
  MakePreloader(*this);
  GS& gs = *GS::Inst;
  // This callback and the ones below capture the lobby, so the destructor has to take them back.
  gs.onProfileChanged = [this] { SetDashBoardData(); };
  listen();
  if (LevelManager::Inst) LevelManager::Inst->onLevelChanged = [this] { UpdateProgress(); };
  if (TimerController::Inst) TimerController::Inst->setOnTimerChanged([this] { ShowMagicTimers(); });
  // Escape with nothing open over the lobby: a desktop game asks before it quits.
  setOnBack([this] { askToQuit(); });
  arrive();
}

void Dashboard::askToQuit() {
  // A repeated Escape must not stack a second question. The open alert is recognised by its title,
  // and one that is already closing does not count, so the question can be asked again at once.
  if (AlertUI::Inst && !AlertUI::Inst->closing() && AlertUI::Inst->title->text() == kQuitTitle) return;
  auto& alert = ShowAlert(*dashboardPrefebUI, kQuitTitle, "Do you want to quit the game?");
  alert.OkBtn->setActive(false);
  alert.CancelBtn->setActive(true);
  alert.YesBtn->setActive(true);
  // Captures nothing, so the answer does not depend on this lobby; quit is tested first because
  // the host may not have set it.
  alert.onYes = [] {
    if (GS::Inst && GS::Inst->host().quit) GS::Inst->host().quit();
  };
}

Dashboard::~Dashboard() {
  if (Inst == this) Inst = nullptr;
  // GS and the managers can outlive the lobby, and a callback left in place would then run on a
  // destroyed object.
  if (GS::Inst) GS::Inst->onProfileChanged = nullptr;
  if (LevelManager::Inst) LevelManager::Inst->onLevelChanged = nullptr;
  if (TimerController::Inst) TimerController::Inst->setOnTimerChanged(nullptr);
}

// Lays the header out from left to right around kHeaderY. The names given to the buttons are also
// the keys OnDashboardButtonClick compares, so renaming a button here without changing that method
// cuts it off from its action.
void Dashboard::buildHeader() {
  auto& ui = *dashboardPrefebUI;
  auto& bar = ui::MakePanel(ui, "header", {1280, 90}, ui::PanelStyle::Bar);
  bar.setPosition({0, kHeaderY});
  bar.findAs<platform::Image>("frame")->setCornerRadius(0);
  bar.setOpacity(0.6f);

  ProfilePic = &ui.add<platform::Image>("ProfilePic", GS::Inst->profilePicture());
  ProfilePic->setSize({68, 68});
  ProfilePic->setPosition({-584, kHeaderY});
  auto& ring = ui::MakePicture(ui, "profileRing", "ui/seat_frame", {82, 82});
  ring.setPosition({-584, kHeaderY});
  // The picture and name open the profile.
  auto& profile = ui.add<platform::Button>("profile");
  // Centred at -490 and 300 wide, the button covers x from -640 to -340. It stops just short of
  // the shop's plus, whose left edge is at -318 - 19 = -337, so the two do not compete for a
  // click.
  profile.setSize({300, 84});
  profile.setPosition({-490, kHeaderY});
  profile.setPressedLook(false);
  profile.setOnClick([this](const std::string& n) { OnDashboardButtonClick(n); });

  NameText = &ui::MakeLabel(ui, "", 26, pal::kCream, true);
  NameText->setName("NameText");
  NameText->setAlign(platform::TextAlign::Left);
  NameText->setSize({300, 32});
  NameText->setEllipsis(true);
  NameText->setPosition({-380, kHeaderY + 16});

  // The chips sit in a small bar that ends in the shop's plus.
  auto& chipBar = ui.add<platform::Image>("chipBar", nullptr, platform::Color::rgba8(0, 0, 0, 120));
  chipBar.setSize({236, 36});
  chipBar.setCornerRadius(18);
  chipBar.setPosition({-420, kHeaderY - 18});
  auto& coin = ui::MakePicture(ui, "chipIcon", "ui/coin", {28, 28});
  coin.setPosition({-515, kHeaderY - 18});
  ChipsText = &ui::MakeLabel(ui, "", 25, pal::kGold, true);
  ChipsText->setName("ChipsText");
  ChipsText->setAlign(platform::TextAlign::Left);
  ChipsText->setSize({260, 30});
  ChipsText->setPosition({-366, kHeaderY - 18});
  // The plus uses the name "chipsStore", the key that opens the chip store.
  auto& shop = ui::MakeIconButton(ui, "chipsStore", "plus", ui::ButtonStyle::Green, 38);
  shop.setPosition({-318, kHeaderY - 18});
  shop.setOnClick([this](const std::string& n) { OnDashboardButtonClick(n); });

  // Level: a gold badge with the number, and the progress bar beside it.
  auto& badge = ui.add<platform::Image>("levelBadge", nullptr, pal::kGoldDeep);
  badge.setSize({62, 62});
  badge.setCornerRadius(31);
  badge.setPosition({-130, kHeaderY});
  auto& badgeInner = ui.add<platform::Image>("levelBadgeInner", nullptr, pal::kGold);
  badgeInner.setSize({54, 54});
  badgeInner.setCornerRadius(27);
  badgeInner.setPosition({-130, kHeaderY});
  levelText = &ui::MakeLabel(ui, "1", 28, platform::Color::rgba8(74, 40, 6), true);
  levelText->setName("levelText");
  levelText->setShadow({0, 0, 0, 0});
  levelText->setSize({60, 40});
  levelText->setPosition({-130, kHeaderY});
  auto& levelCaption = ui::MakeLabel(ui, "LEVEL", 16, pal::kMuted, true);
  levelCaption.setAlign(platform::TextAlign::Left);
  levelCaption.setSize({120, 20});
  levelCaption.setPosition({-30, kHeaderY + 20});

  auto& frame = ui.add<platform::Image>("progressFrame", ui::UiPicture(ui, "ui/progress_frame"));
  frame.setBorders({24, 24, 24, 24});
  frame.setSize({520, 48});
  // Frame and fill are sized 520 by 48 and then halved, so they show as 260 by 24 and their
  // borders of 24 as 12. Both need the same size, scale and position, or the fill would slip out
  // of its frame.
  frame.setScale(0.5f);
  frame.setPosition({40, kHeaderY - 8});
  ProgressBar = &ui.add<platform::Image>("ProgressBar", ui::UiPicture(ui, "ui/progress_fill"));
  ProgressBar->setBorders({24, 24, 24, 24});
  ProgressBar->setSize({520, 48});
  ProgressBar->setScale(0.5f);
  ProgressBar->setPosition({40, kHeaderY - 8});
  // Horizontal fill lets UpdateProgress show a part of the bar through the fill amount, without
  // resizing the picture and squeezing its ends.
  ProgressBar->setFill(platform::Image::Fill::Horizontal);
  progressText = &ui::MakeLabel(ui, "0%", 16, pal::kWhite, true);
  progressText->setName("progressText");
  progressText->setSize({200, 24});
  progressText->setPosition({40, kHeaderY - 8});

  auto& statistics = ui::MakeIconButton(ui, "statistics", "stats", ui::ButtonStyle::Blue, 62);
  statistics.setPosition({338, kHeaderY});
  statistics.setOnClick([this](const std::string& n) { OnDashboardButtonClick(n); });
  auto& leaderboard = ui::MakeIconButton(ui, "leaderboard", "trophy", ui::ButtonStyle::Green, 62);
  leaderboard.setPosition({422, kHeaderY});
  leaderboard.setOnClick([this](const std::string& n) { OnDashboardButtonClick(n); });
  auto& rate = ui::MakeIconButton(ui, "rateUs", "star", ui::ButtonStyle::Gold, 62);
  rate.setPosition({506, kHeaderY});
  rate.setOnClick([this](const std::string& n) { OnDashboardButtonClick(n); });
  auto& settings = ui::MakeIconButton(ui, "settings", "settings", ui::ButtonStyle::Blue, 62);
  settings.setPosition({590, kHeaderY});
  settings.setOnClick([this](const std::string& n) { OnDashboardButtonClick(n); });
}

// The three tiles share the parent centerBtn, so showPrivateTable can fade them with one opacity
// and switch them off with one call.
void Dashboard::buildCentre() {
  centerBtn = &dashboardPrefebUI->add<platform::Element>("centerBtn");
  centerBtn->setSize({1280, 460});
  centerBtn->setPosition({0, 8});

  auto& priv = makeTile(*centerBtn, "private", "Private Table", "Your seats, your mode, your boot",
                        "CREATE", ui::ButtonStyle::Green, {300, 344});
  priv.setPosition({-370, -10});
  auto& crown = ui::MakePicture(priv, "art", "ui/crown", {128, 96});
  crown.setPosition({0, 70});
  priv.setOnClick([this](const std::string& n) { OnDashboardButtonClick(n); });

  auto& play = makeTile(*centerBtn, "playNow", "Quick Play", "4 seats, Classic, a boot for your chips",
                        "PLAY NOW", ui::ButtonStyle::Gold, {340, 394});
  play.setPosition({0, 0});
  // A small fan of cards, the ace of spades on top.
  const char* faces[] = {"Cards/L-13", "Cards/S-12", "Cards/K-14"};
  for (int i = 0; i < 3; ++i) {
    auto& card = ui::MakePicture(play, "art", faces[i], {90, 115});
    // The cards stand at x -46, 0 and 46; the outer two sit 8 lower, at 78 against 86, and turn 14
    // and -14 degrees, which makes the fan.
    card.setPosition({static_cast<float>(i - 1) * 46, 86 - std::abs(i - 1) * 8.0f});
    card.setRotation(static_cast<float>(1 - i) * 14);
  }
  play.setOnClick([this] { OnPlayNow(); });
  if (auto* pill = play.find("playNowPill")) ShineAnimation::Attach(*pill, false);

  const auto& boots = PlayOnTableScript::bootList;
  const std::string bootRange =
      "Boots from " + GS::FormatNumber(boots.front()) + " to " + GS::FormatNumber(boots.back());
  auto& pub = makeTile(*centerBtn, "publicTables", "Public Tables", bootRange.c_str(),
                       "JOIN", ui::ButtonStyle::Blue, {300, 344});
  pub.setPosition({370, -10});
  auto& chips = ui::MakePicture(pub, "art", "ui/chip_stack", {120, 120});
  chips.setPosition({0, 70});
  pub.setOnClick([this](const std::string& n) { OnDashboardButtonClick(n); });
}

// Runs once, at the end of construction. The order matters at the end: fromSplash is read for the
// choice of popup and again for the leaderboard write, so leaveSplash must come after both.
void Dashboard::arrive() {
  GS& gs = *GS::Inst;
  // A new calendar day: the wheel opens by itself for the day's free spin.
  if (TimerController::Inst && TimerController::Inst->isAbleToCollect()) {
    // The preloader goes off first so that it does not cover the wheel.
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(false);
    if (SpinnerScript::Inst) SpinnerScript::Inst->SpinnerClick("open");
  }
  // Clears what the last table left behind; OpenTable fills in boot and robots again.
  gs._tableInfo = TableInfo{};
  SetDashBoardData();
  ShowMagicTimers();
  GenerateTweenPaths();
  if (FacebookadsManager::Inst) FacebookadsManager::Inst->HideBanner();
  if (gs.fromSplash()) {
    FreshInstall();
    // A level-up the last run left uncollected is offered at once.
    if (LevelManager::Inst && LevelManager::Inst->isLevelUp) LevelManager::Inst->displayLevelUpScreen();
  } else {
    ChooseArrivalPopup();
  }
  // The leaderboard is written on a return to the lobby, not on the first arrival after the
  // splash.
  if (!gs.fromSplash() && LeaderboardManager::Inst) LeaderboardManager::Inst->WriteUpdateData();
  gs.leaveSplash();
}

// Picks what to show on a return to the lobby, and a waiting level-up goes before everything else.
// Next, draws 0 to 19 try the more-games popup; if that does not open, the choice goes on as if
// the draw had missed.
void Dashboard::ChooseArrivalPopup() {
  GS& gs = *GS::Inst;
  auto& random = gs.host().random;
  if (LevelManager::Inst && LevelManager::Inst->isLevelUp) {
    LevelManager::Inst->displayLevelUpScreen();
    return;
  }
  const int32_t moreGamesDraw = random.intRange(0, 100);
  if (moreGamesDraw < 20 && OpenMoreGamesPopup()) return;
  const int32_t offerDraw = random.intRange(0, 100);
  // The rating popup needs a draw of 0 to 14 and no "rate" key in the prefs. A draw of 14 can
  // therefore ask for a rating, while 15 goes to the special offer.
  if (offerDraw > 14 || gs.host().prefs.hasKey("rate")) {
    CheckSpecialOffer();
    return;
  }
  gs.FabricCustomeEvents("RateUs");
  if (gs.rateUsPrefeb) gs.rateUsPrefeb(*dashboardPrefebUI);
}

// Settles the games sign-in after the splash. Without the games app the player gets at most a
// reminder, and the sign-in steps below are not reached.
void Dashboard::FreshInstall() {
  GS& gs = *GS::Inst;
  auto& prefs = gs.host().prefs;
  if (!GamesAppInstalled()) {
    const int32_t count = prefs.getInt("GplusCount", 0);
    // The reminder shows at counts 0, 5, 10 and so on, thus on the first such start and each fifth
    // one after it. The count is saved whether or not the message was shown.
    if (count % 5 == 0) gs.ShowToastMsg("Google play games required for save your game progress and data.", 2);
    prefs.setInt("GplusCount", count + 1);
    prefs.save();
    return;
  }
  if (!prefs.hasKey("playgames")) {
    // A stored "sound" key means the prefs have been used before, so a player without a
    // "playgames" choice is signed in silently instead of being asked.
    if (prefs.hasKey("sound")) {
      SignInSilently();
      return;
    }
    // First run on this device: ask.
    auto& alert = ShowAlert(*dashboardPrefebUI, "Google play SignIn",
                            "Sign in with your Google play games account to safeguard your progress of game "
                            "data,\nDo it later from settings.");
    alert.OkBtn->setActive(false);
    alert.signIn->setActive(true);
    alert.cancelSignBtn->setActive(true);
    return;
  }
  // Any stored value other than 1 leaves the player signed out, with no question.
  if (prefs.getInt("playgames") == 1) SignInSilently();
}

bool Dashboard::GamesAppInstalled() const {
  // A desktop has no games app to look for; the local games service stands in for it.
  return LeaderboardManager::Inst && LeaderboardManager::Inst->gamesAppInstalled();
}

void Dashboard::SignInSilently() { LeaderboardManager::AuthenticateGPG(); }

// Copies the profile into the header, both on arrival and whenever the profile changes. It reads
// myInfo without a test, so the profile must be loaded before a lobby is made.
void Dashboard::SetDashBoardData() {
  GS& gs = *GS::Inst;
  NameText->setText(gs._profileInfo.myInfo->username);
  ChipsText->setText(GS::FormatNumber(gs._profileInfo.myInfo->chip));
  ProfilePic->setPicture(gs.profilePicture());
  if (QuestManager::Inst) showQuestBadge(QuestManager::Inst->GetQuestCount());
  UpdateProgress();
}

void Dashboard::UpdateProgress() {
  // With no level data yet the header keeps its built values, "1" and "0%".
  if (!LevelManager::Inst || !LevelManager::Inst->CurrentLevelData) return;
  auto& levels = *LevelManager::Inst;
  levelText->setText(std::to_string(levels.CurrentLevelData->Level));
  const int64_t percent = levels.GetLevelPer();
  // GetLevelPer gives whole percent and the fill takes a fraction: 45 becomes 0.45 in the bar and
  // "45%" in the text.
  ProgressBar->setFillAmount(static_cast<float>(percent) / 100.0f);
  progressText->setText(std::to_string(percent) + "%");
}

void Dashboard::OnPlayNow() {
  GS::Inst->PlaySFX(0);
  OpenTable();
}

// Returns an index into betOptions, not a boot. The search runs from the end and stops at the
// first boot of which five cost less than the player's chips, so it finds the largest one when the
// list is in rising order.
int32_t Dashboard::fetchAutoassignChipToPlay() const {
  const int64_t chips = GS::Inst->_profileInfo.myInfo->chip;
  for (int32_t i = static_cast<int32_t>(GS::betOptions.size()) - 1; i >= 0; --i) {
    // The comparison is strict: with 1000 chips a boot of 200 is passed over, because 5 * 200 is
    // not below 1000.
    if (5 * GS::betOptions[static_cast<size_t>(i)] < chips) return i;
  }
  // Index 0 is also the answer when no boot passes, even if the player cannot pay it; OpenTable
  // checks that.
  return 0;
}

// Starts a quick game with fixed seats and mode. The table info must be complete before
// LoadGameWithTableInfo is called.
void Dashboard::OpenTable() {
  GS& gs = *GS::Inst;
  gs.numOfPlayer = 4;
  gs.Mode = Varient::Classic;
  const int64_t boot = GS::betOptions[static_cast<size_t>(fetchAutoassignChipToPlay())];
  // Matters for the fallback to index 0. If the first boot is 100, a player with exactly 100 chips
  // still gets a table, and one with 99 gets the alert.
  if (boot <= gs._profileInfo.myInfo->chip) {
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
    gs._tableInfo.boot_amount = boot;
    gs._tableInfo.robots = gs.robotLevel();
    LoadGameWithTableInfo(gs);
  } else {
    ShowAlert(*dashboardPrefebUI, "Alert", "You don't have enough chips");
  }
}

// Plays the click sound, runs the action for the name and then logs the name as an event. An
// unknown name opens nothing but is still heard and logged. The popup makers held by GS are tested
// before the call, so one that is not set makes its button do nothing more.
void Dashboard::OnDashboardButtonClick(const std::string& name) {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  if (name == "private") {
    showPrivateTable(true);
  } else if (name == "settings") {
    if (gs.SettingPrefeb) gs.SettingPrefeb(*dashboardPrefebUI);
  } else if (name == "rateUs") {
    ui::Skin::of(*this).openUrl(gs.getShareRateUrl());
  } else if (name == "bonus") {
    onCollectChip();
  } else if (name == "hiloGame") {
    if (gs.HiLoGamePrefeb) gs.HiLoGamePrefeb(*dashboardPrefebUI);
  } else if (name == "quest") {
    if (gs.QuestPopup) gs.QuestPopup(*dashboardPrefebUI);
  } else if (name == "share") {
    share();
  } else if (name == "chipsStore") {
    if (gs.ChipsStorePrefeb) gs.ChipsStorePrefeb(*dashboardPrefebUI);
  } else if (name == "profile") {
    if (gs.ProfilePrefeb) gs.ProfilePrefeb(*dashboardPrefebUI);
  } else if (name == "leaderboard") {
    OpenLeaderboard(*dashboardPrefebUI);
  } else if (name == "statistics") {
    OpenStatistics(*dashboardPrefebUI);
  } else if (name == "moregame") {
    gs.OpenMoreGames(*dashboardPrefebUI);
  } else if (name == "publicTables") {
    auto& tables = dashboardPrefebUI->add<PlayOnTableScript>();
    tables.open();
  }
  gs.FabricCustomeEvents(name);
}

// Swaps the centre tiles and the private table panel. With show true the tiles fade from 1 to 0
// while the panel comes in; with false they fade from 0 to 1. A call during a running toggle is
// dropped, not queued.
void Dashboard::showPrivateTable(bool show) {
  if (isBusy) return;
  // The tiles were switched off when the panel opened, so they must be active again before their
  // fade in can be seen.
  if (!show) centerBtn->setActive(true);
  isBusy = true;
  const float from = show ? 1.0f : 0.0f;
  auto spec = platform::valueTween<float>(from, 1.0f - from, [this](float a) { ValueUpdateAlpha(a); },
                                          kToggleSeconds, platform::Ease::OutExpo);
  spec.onComplete = [this, show] { CloseScreen(show); };
  tween(spec);
  betSelection->Show(show);
}

void Dashboard::ValueUpdateAlpha(float alpha) { centerBtn->setOpacity(alpha); }

// Ends the toggle begun in showPrivateTable: the next call is accepted again, and tiles that have
// faded out are switched off instead of staying in place at zero opacity.
void Dashboard::CloseScreen(bool show) {
  isBusy = false;
  centerBtn->setActive(!show);
}

void Dashboard::share() {
  // The desktop's own share sheet stands in for the phone's.
  GS& gs = *GS::Inst;
  OpenShareSheet(*dashboardPrefebUI, gs.gameName() + gs.config().versionText, gs.shareText(), gs.getShareRateUrl(),
                 gs.iconPath());
}
