// The match screen's construction, its seats and the screen start.
#include "match/playing_script.h"

#include <cassert>

#include "cards/ui/card_break_effect.h"
#include "cards/deal.h"
#include "data/hand_sizes.h"
#include "cards/ui/card_distribution.h"
#include "cards/ui/card_history.h"
#include "cards/ui/round_history.h"
#include "match/back_to_lobby.h"
#include "match/last_trick_popup.h"
#include "cards/ui/match_widgets.h"
#include "match/player_rend.h"
#include "cards/ui/table_layout.h"
#include "match/winner_popup_script.h"
#include "platform/element_tweens.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/screens.h"
#include "screens/alert_ui.h"
#include "screens/preloader.h"
#include "state/format_number.h"
#include "state/gs.h"
#include "state/replay_files.h"

using platform::Vec2;

// Other parts of the match reach the screen through this pointer and test it first, since it is
// null outside a match.
PlayingScript* PlayingScript::Inst = nullptr;

// Only the recipe is stored here. The screen is built when "Playing" is opened, and by then GS
// must hold the table.
void PlayingScript::Register(platform::ScreenManager& screens) {
  screens.registerScreen("Playing", [](platform::Scene& scene) -> std::unique_ptr<platform::Element> {
    return std::make_unique<PlayingScript>(scene);
  });
}

// GS must already hold the seat count, one player record per seat and the table's boot. Seat count
// and boot are copied here and stay fixed for the match. The build order matters: the table makes
// engine_ and tableLayer_, which the last-trick popup and its tap button need, and the match
// starts only when everything stands.
PlayingScript::PlayingScript(platform::Scene& scene) : platform::Element(scene, "Playing"), art_(scene) {
  assert(GS::Inst && "the match screen runs with GS");
  Inst = this;
  GS& gs = *GS::Inst;
  setSize(platform::Scene::kCanvasSize);
  seats_ = gs.numOfPlayer;
  assert(rules::IsValidSeatCount(seats_) && "the lobby seats 3 to 6 players");
  assert(gs._playersUIInfo.size() == static_cast<size_t>(seats_) && "every seat is taken before the match loads");
  boot_ = gs._tableInfo.boot_amount;

  buildTable();
  buildHeader();
  // Added after the table and the header, so popups draw over both. popupOpen() skips this layer
  // by its pointer and asks the popups in it one by one.
  popupLayer_ = &add<platform::Element>("popups");
  popupLayer_->setSize(platform::Scene::kCanvasSize);
  roundHistory_ = &popupLayer_->add<RoundHistory>(art_, seats_);
  cardHistory_ = &popupLayer_->add<CardHistory>(art_);
  backToLobby_ = &popupLayer_->add<BackToLobby>(art_);
  WinnerPopup = &popupLayer_->add<WinnerPopupScript>(art_);
  lastTrick_ = &popupLayer_->add<LastTrickPopup>(art_, *engine_);
  // A tap on the trick area shows the last finished trick.
  auto& trickArea = tableLayer_->add<platform::Button>("lastTrick");
  trickArea.setSize(LastTrickPopup::kTapArea);
  trickArea.setPosition(match_layout::kTrickCentre);
  trickArea.setOnClick([this] {
    // The click sounds only if a trick was shown; a tap during the deal or before the first trick
    // stays silent.
    if (lastTrick_->open() && GS::Inst) GS::Inst->PlaySFX(0);
  });
  MakePreloader(*this);

  // The back key with nothing open asks to leave the table.
  setOnBack([this] { OnHeaderButtonClick("exit"); });
  // The host keeps this closure, which holds a bare pointer to the screen, so the destructor has
  // to take it back.
  if (gs.host().setCloseGuard) gs.host().setCloseGuard([this] { return askBeforeClosing(); });
  // Last on purpose: the start of the match can use the seats, the engine and the popups.
  GameStart();
}

PlayingScript::~PlayingScript() {
  if (Inst == this) Inst = nullptr;
  // This match's replay is on disk before whatever comes next (the lobby's list, a quit).
  replays::FinishReplayWrites(GS::Inst ? &GS::Inst->host().log : nullptr);
  // An empty guard replaces the one set by the constructor; otherwise a later close request would
  // call into a destroyed screen.
  if (GS::Inst && GS::Inst->host().setCloseGuard) GS::Inst->host().setCloseGuard({});
}

// True means the question was put and the close should wait; false lets it go ahead. The first
// close during a match gives true, a second with the question still up gives false.
bool PlayingScript::askBeforeClosing() {
  // A settled match loses nothing; a second close while the question is up means it.
  const bool asking = AlertUI::Inst && !AlertUI::Inst->closing() && AlertUI::Inst->title->text() == "Exit Table";
  if (phase_ == Phase::Finished || asking) return false;
  OpenExitAlert(true);
  return true;
}

void PlayingScript::buildTable() {
  GS& gs = *GS::Inst;
  match_ui::AddImage(*this, art_, "table_bg", platform::Scene::kCanvasSize, {}, "background");

  // What this table is, in small letters at the top of the felt.
  auto& info = match_ui::AddLabel(*this,
                                  std::string(VarientName(gs.Mode)) + "  |  Boot " + GS::FormatNumber(boot_) + "  |  " +
                                      std::to_string(seats_) + " Players",
                                  18, match_ui::kCream, {560, 26}, {0, match_layout::kHeaderY}, false, "tableInfo");
  info.setOpacity(0.8f);

  tableLayer_ = &add<platform::Element>("table");
  tableLayer_->setSize(platform::Scene::kCanvasSize);

  auto& pot = tableLayer_->add<platform::Element>("_collectRef");
  pot.setPosition(match_layout::kPot);
  pot.setSize({140, 120});
  match_ui::AddImage(pot, art_, "pot", {128, 80}, {0, 14}, "potPicture");
  auto& potPlate = match_ui::AddPanel(pot, art_, "panel", 32, {150, 40}, {0, -44}, "potPlate");
  match_ui::AddImage(potPlate, art_, "icon_chips", {26, 26}, {-52, 0}, "chipIcon");
  BootAmountText = &match_ui::AddLabel(potPlate, GS::FormatNumber(boot_), 22, match_ui::kGold, {100, 30}, {12, 0},
                                       true, "BootAmountText");
  _collectRef = &pot;

  // Seats come before the engine: InitPlayer hands them over, and as earlier children of the layer
  // they are drawn beneath the cards.
  LoadPlayingData();

  engine_ = &tableLayer_->add<CardDistribution>(seats_, art_);
  engine_->setRobotLevel(gs._tableInfo.robots);
  // Needs both PlayerRendList and engine_, so it can't move above either step.
  InitPlayer();
  engine_->onTholaBreak = [this](const CARD& card, Vec2 world) { spawnCardBreak(card, world); };
  // The engine gets the address of the screen's own flag, so both work on one value and neither
  // has to copy it to the other.
  engine_->isMyTurn = &isMyTurn;
  // Asked afresh at each call, so the engine sees a popup the moment it opens or starts to close.
  engine_->tableCovered = [this] { return popupOpen(); };
  engine_->listen([this](const rules::MatchEvent& event) {
    if (event.kind == rules::MatchEvent::Kind::MatchOver) DisplayWinner(true);
  });

  // The hint beside the hand: on the player's turn only, when the settings' Hints is on.
  if (gs.hintsOn()) {
    // Just above the left end of the hand, clear of the player's seat.
    hintButton_ = &match_ui::AddIconButton(*tableLayer_, art_, "hint", "gold", "hint", 72,
                                           {match_layout::kHandAnchor.x - match_layout::kHandHalfWidth + 30,
                                            match_layout::kHandAnchor.y + 112},
                                           [this](const std::string&) {
                                             GS::Inst->PlaySFX(0);
                                             engine_->showHint();
                                           });
    hintButton_->setActive(false);
    // Serves two callers: the engine when the turn changes, and the frame's end for popups. Either
    // way the button shows only if a hint is available and nothing covers the table.
    const auto follow = [this] { hintButton_->setActive(engine_->hintAvailable() && !popupOpen()); };
    engine_->onTurnFlag = follow;
    // A popup over the table hides it too: checked after each frame's work
    // (a popup opens or closes only in a frame), never waking one by itself.
    atFrameEnd(follow, "hintButton");
  }

  auto& banner = add<platform::Element>("GameTimerLabel");
  banner.setPosition(match_layout::kBanner);
  banner.setSize({460, 84});
  match_ui::AddPanel(banner, art_, "panel", 32, {460, 84}, {}, "bannerFrame");
  GameTimerText = &match_ui::AddLabel(banner, "", 32, match_ui::kGold, {420, 60}, {0, 0}, true, "GameTimerText");
  GameTimerLabel = &banner;
}

void PlayingScript::buildHeader() {
  auto& header = add<platform::Element>("header");
  header.setSize({platform::Scene::kCanvasSize.x, 80});
  header.setPosition({0, match_layout::kHeaderY});
  const float d = match_layout::kHeaderButtonSize;
  const auto onHeader = [this](const std::string& name) { OnHeaderButtonClick(name); };
  // This button opens its menu directly and plays its own click, while the other five in the
  // header pass their name to OnHeaderButtonClick.
  match_ui::AddIconButton(header, art_, "sideMenu", "blue", "menu", d, {-640 + 44, 0}, [this](const std::string&) {
    if (GS::Inst) GS::Inst->PlaySFX(0);
    backToLobby_->OpenBackToLobby();
  });
  // From the right edge inwards the buttons stand 74 apart: 596, 522, 448, 374 and 300.
  match_ui::AddIconButton(header, art_, "exit", "red", "exit", d, {640 - 44, 0}, onHeader);
  match_ui::AddIconButton(header, art_, "settings", "blue", "settings", d, {640 - 44 - 74, 0}, onHeader);
  match_ui::AddIconButton(header, art_, "rateUs", "gold", "star", d, {640 - 44 - 148, 0}, onHeader);
  match_ui::AddIconButton(header, art_, "share", "green", "share", d, {640 - 44 - 222, 0}, onHeader);
  match_ui::AddIconButton(header, art_, "chipsStore", "green", "shop", d, {640 - 44 - 296, 0}, onHeader);

  // The history buttons sit by the hand, where the player looks.
  auto& histories = add<platform::Element>("historyButtons");
  histories.setPosition({586, -210});
  match_ui::AddIconButton(histories, art_, "roundHistory", "gold", "history", 66, {0, 40}, [this](const std::string&) {
    if (GS::Inst) GS::Inst->PlaySFX(0);
    roundHistory_->OpenPopup();
  });
  match_ui::AddIconButton(histories, art_, "cardHistory", "gold", "cards", 66, {0, -40}, [this](const std::string&) {
    if (GS::Inst) GS::Inst->PlaySFX(0);
    cardHistory_->OpenPopup();
  });
}

std::vector<TablePlayerInfo>& PlayingScript::PlayersData() { return engine_->state.PlayersData; }

const std::vector<int32_t>& PlayingScript::WinnerData() const { return engine_->state.WinnerData; }

// Needs tableLayer_ and seats_. The list's order is the seat order, with entry 0 the human player,
// and the engine and the state report rely on that.
void PlayingScript::LoadPlayingData() {
  GS& gs = *GS::Inst;
  auto& layout = tableLayer_->add<platform::Element>("playerRendRef" + std::to_string(seats_));
  layout.setSize(platform::Scene::kCanvasSize);
  playerRendRef = &layout;
  PlayerRendList.clear();
  const auto positions = match_layout::SeatPositions(seats_);
  for (int32_t i = 0; i < seats_; ++i) {
    auto& seat = layout.add<PlayerRend>(art_, i);
    seat.setPosition(positions[static_cast<size_t>(i)]);
    seat.SetData(gs._playersUIInfo[static_cast<size_t>(i)]);
    PlayerRendList.push_back(&seat);
  }
}

// Each seat display goes into both engine lists at its own index, so entry i means seat i in
// either. They are cleared first, because leftovers would shift the numbering.
void PlayingScript::InitPlayer() {
  engine_->backCardRef.clear();
  engine_->seatViews.clear();
  for (PlayerRend* seat : PlayerRendList) {
    engine_->backCardRef.push_back(seat);
    engine_->seatViews.push_back(seat);
  }
  playerRendRef->setActive(true);
  // Fresh seat records and an empty finishing order.
  engine_->state.Reset(seats_);
}

// Deals out hand sizes, not cards. InitPlayer's Reset must have run, since the sizes are written
// into the seat records it makes; cardCounts keeps a copy on the screen.
void PlayingScript::DesidePLayerCardCount() {
  GS& gs = *GS::Inst;
  cardCounts = DesideCardCounts(gs.Mode, seats_, gs.host().random);
  for (int32_t i = 0; i < seats_; ++i)
    PlayersData()[static_cast<size_t>(i)].desideCardCount = cardCounts[static_cast<size_t>(i)];
}

// Tells the engine and the hint button whether the table is covered. The side menu stops counting
// as soon as its slide out starts, as its isOpen() turns false then.
bool PlayingScript::popupOpen() const {
  if (roundHistory_->isOpen() || cardHistory_->isOpen() || backToLobby_->isOpen() || WinnerPopup->active() ||
      lastTrick_->isOpen())
    return true;
  // Alerts and other popups made under this screen's root cover the table too.
  for (const auto& child : children()) {
    // A destroyed child can linger in the list for a while, and must not keep the table covered.
    if (child.get() == popupLayer_ || !child->active() || child->destroyed()) continue;
    // The cast tells popups from the table, the header and other plain children, which are active
    // throughout the match.
    if (dynamic_cast<ui::PopupScreen*>(child.get())) return true;
  }
  return false;
}

void PlayingScript::spawnCardBreak(const CARD& card, Vec2 world) {
  GS& gs = *GS::Inst;
  // The effect becomes a child of the engine, so the world position is turned into the engine's
  // own coordinates first. It is drawn at 1.3 times the size of a table card.
  auto& effect = SpawnCardBreak(*engine_, card.card_sprite, engine_->worldToLocal(world), gs.host().random,
                                gs.host().audio, gs.soundOn(), match_layout::kTableCardSize * 1.3f);
  effect.setName("cardBreak");
}

// quitOnYes decides what Yes does: with false the alert keeps the action it came with, with true
// Yes quits the program. The boot warning depends on the phase alone and appears in both cases.
void PlayingScript::OpenExitAlert(bool quitOnYes) {
  std::string message = "Do you want to leave this table !!";
  // Leaving settles nothing: while the match runs, say what it costs.
  if (phase_ != Phase::Finished) {
    message += "\nYour boot of " + FormatGrouped(boot_) + " chips is lost.";
  }
  AlertUI& alert = ShowAlert(*PlayingPrefebParent, "Exit Table", message);
  if (quitOnYes) {
    // Captures nothing and looks GS up at the click, so it doesn't lean on this screen still being
    // there.
    alert.YesBtn->setOnClick([] {
      GS& gs = *GS::Inst;
      gs.PlaySFX(0);
      if (gs.host().quit) gs.host().quit();
    });
  }
  alert.OkBtn->setActive(false);
  alert.YesBtn->setActive(true);
  alert.CancelBtn->setActive(true);
  // A stray Enter must not throw the boot away.
  alert.cancelIsDefault = phase_ != Phase::Finished;
  // Comes after the buttons are switched on and off, so the arrangement is made for Yes and Cancel
  // without OK.
  alert.Layout();
}
