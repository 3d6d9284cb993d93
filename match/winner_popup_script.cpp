/*
 * Shows the match result, pays the human player and leads on to another match or the lobby. The
 * constructor builds the whole popup hidden, and SetWinner later fills its rows from the finishing
 * order of the PlayingScript instance. If the human finished in the first two rows, settleHuman
 * credits the wallet and notes the amount in humanPayout_, from which SetWinner then records the
 * statistics before saving. The buttons, keys and back action go through SelectGameOption, which
 * accepts one departure only, while the review panel lies over the result and closes back to it.
 */
#include "match/winner_popup_script.h"

#include <algorithm>
#include <cmath>

#include "cards/trick_rules.h"
#include "cards/ui/card_distribution.h"
#include "cards/ui/match_art.h"
#include "cards/ui/match_widgets.h"
#include "match/playing_script.h"
#include "platform/element_tweens.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "progression/quest_manager.h"
#include "screens/alert_ui.h"
#include "screens/preloader.h"
#include "state/gs.h"
#include "state/saturating.h"

using platform::Vec2;

WinnerPopupScript* WinnerPopupScript::Inst = nullptr;

namespace {

constexpr Vec2 kBoxSize{760, 540};
// Indexed by row, as are the titles below, so both need an entry for each row the popup builds.
constexpr std::array<const char*, 3> kMedals = {"medal_1", "medal_2", "medal_loser"};
constexpr std::array<const char*, 3> kRowTitles = {"Winner", "Runner-up", "Loser"};

}  // namespace

WinnerPopupScript::WinnerPopupScript(platform::Scene& scene, MatchArt& art)
    : platform::Element(scene, "WinnerPopup") {
  Inst = this;
  setSize(platform::Scene::kCanvasSize);
  _popUp = &add<platform::Element>("_popUp");
  _popUp->setSize(platform::Scene::kCanvasSize);
  match_ui::AddDimmer(*_popUp, "_blurBG");

  box = &match_ui::AddPanel(*_popUp, art, "popup_frame", 44, kBoxSize, {0, -4}, "box");
  auto& ribbon = match_ui::AddPanel(*box, art, "popup_title", 28, {380, 74}, {0, kBoxSize.y / 2 - 4}, "title");
  match_ui::AddLabel(ribbon, "Match Result", 32, match_ui::kCream, {340, 54}, {0, match_ui::kRibbonFaceCentre}, true,
                     "titleText")
      .setCentreOnInk(true);

  for (size_t r = 0; r < rows_.size(); ++r) {
    // Rows sit 118 apart around the box centre: y is 140, 22 and -96.
    const float y = 140 - static_cast<float>(r) * 118;
    auto& row = match_ui::AddPanel(*box, art, "panel", 32, {640, 104}, {0, y}, "row" + std::to_string(r));
    if (r == 0) {
      auto& glow = match_ui::AddImage(row, art, "glow", {220, 220}, {-236, 0}, "glow");
      glow.setOpacity(0.75f);
    }
    match_ui::AddImage(row, art, kMedals[r], {70, 70}, {-270, 0}, "medal");
    auto& picture = match_ui::AddImage(row, art, "default_profile", {74, 74}, {-182, 0}, "player_profile");
    match_ui::AddImage(row, art, "seat_frame", {88, 88}, {-182, 0}, "frame");
    if (r == 0) match_ui::AddImage(row, art, "crown", {58, 44}, {-182, 46}, "crown");
    auto& caption = match_ui::AddLabel(row, kRowTitles[r], 17, match_ui::kGold, {220, 22}, {-10, 20}, false,
                                       "caption");
    caption.setAlign(platform::TextAlign::Left);
    auto& name = match_ui::AddLabel(row, "", 28, match_ui::kCream, {260, 36}, {10, -10}, true, "player_name");
    name.setAlign(platform::TextAlign::Left);
    name.setEllipsis(true);
    auto& chips = match_ui::AddLabel(row, "", 34, match_ui::kWin, {170, 44}, {222, 0}, true, "chips_text");
    chips.setAlign(platform::TextAlign::Right);
    player_profile[r] = &picture;
    player_name[r] = &name;
    chips_text[r] = &chips;
    rows_[r] = &row;
    // Rows start hidden and SetWinner shows those it fills, so a shorter finishing order leaves no
    // empty panels.
    row.setActive(false);
  }
  match_ui::AddPillButton(*box, art, "playAgain", "Play Again", "green", {210, 78}, {-235, -222},
                          [this](const std::string&) { SelectGameOption(0); });
  match_ui::AddPillButton(*box, art, "review", "Review", "gold", {190, 78}, {0, -222},
                          [this](const std::string&) { ShowReview(true); });
  match_ui::AddPillButton(*box, art, "lobby", "Lobby", "blue", {210, 78}, {235, -222},
                          [this](const std::string&) { SelectGameOption(1); });
  buildReview(art);
  // Back closes the review first if it is open; otherwise it counts as choosing the lobby.
  setOnBack([this] {
    if (reviewPanel_->active()) {
      ShowReview(false);
    } else {
      SelectGameOption(1);
    }
  });
  // Enter or Space plays again, but only when pressed once the popup is
  // shown: a key meant for the last throw must not choose for the player.
  // (Held keys do not repeat Enter or Space.)
  setOnKey([this](platform::Key key) {
    // While the review is open the keys are ignored too, so Enter cannot start a new match behind
    // it.
    if (!keysOpen_ || reviewPanel_->active()) return true;
    if (key == platform::Key::Enter || key == platform::Key::Space) SelectGameOption(0);
    return true;
  });
  setActive(false);
}

WinnerPopupScript::~WinnerPopupScript() {
  // The speed-up's reset belongs to this popup; leaving early must not leave the game fast.
  if (fast_) scheduler().setTimeScale(1);
  // Clears the pointer only if it still refers to this popup, so a newer one that has already
  // registered itself is kept.
  if (Inst == this) Inst = nullptr;
}

void WinnerPopupScript::ChangeAlpha(float alpha) { _popUp->setOpacity(alpha); }

namespace {

// "9 of Diamonds", "Queen of Spades".
std::string SpokenCard(int32_t index) {
  // Suits are in index order, 13 cards each. Index 23 gives 23 / 13 = 1, Clubs, and a remainder of
  // 10 that is added to the lowest value. The index must lie in 0 to 51, since 52 would read past
  // the suit table.
  static constexpr std::array<const char*, 4> kSuits = {"Diamonds", "Clubs", "Hearts", "Spades"};
  static constexpr std::array<const char*, 4> kFaces = {"Jack", "Queen", "King", "Ace"};
  const int32_t value = index % 13 + rules::kLowestValue;
  const std::string face = value >= 11 ? kFaces[static_cast<size_t>(value - 11)] : std::to_string(value);
  return face + " of " + kSuits[static_cast<size_t>(index / 13)];
}

}  // namespace

// Rounds the change to whole percent: 0.126 becomes "+13%". Negative numbers bring their own sign,
// and a change that rounds to zero is shown without one.
std::string WinnerPopupScript::ReviewLine(const rules::ReviewEntry& entry) {
  const auto percent = static_cast<int>(std::lround(entry.paidChange * 100));
  return "Trick " + std::to_string(entry.trick) + ":  you " + SpokenCard(entry.played) + ",  Expert " +
         SpokenCard(entry.better) + ":  " + (percent > 0 ? "+" : "") + std::to_string(percent) + "%";
}

// Creates a fixed set of empty lines once; ShowReview rewrites their text each time. The panel is
// a child of _popUp, so it takes part in the popup's fade.
void WinnerPopupScript::buildReview(MatchArt& art) {
  reviewPanel_ = &_popUp->add<platform::Element>("reviewPanel");
  reviewPanel_->setSize(platform::Scene::kCanvasSize);
  match_ui::AddDimmer(*reviewPanel_, "reviewDimmer");
  auto& frame = match_ui::AddPanel(*reviewPanel_, art, "popup_frame", 44, {900, 520}, {0, -4}, "reviewBox");
  auto& ribbon = match_ui::AddPanel(frame, art, "popup_title", 28, {320, 70}, {0, 256}, "reviewTitle");
  match_ui::AddLabel(ribbon, "Review", 30, match_ui::kCream, {280, 50}, {0, match_ui::kRibbonFaceCentre}, true,
                     "reviewTitleText")
      .setCentreOnInk(true);
  match_ui::AddLabel(frame, "Your throws where the Expert would have thrown another card, with the change in your chance of being paid",
                     17, match_ui::kGold, {820, 26}, {0, 196}, false, "reviewCaption");
  for (size_t i = 0; i < reviewLines_.size(); ++i) {
    auto& line = match_ui::AddLabel(frame, "", 22, match_ui::kCream, {760, 30},
                                    {0, 150 - static_cast<float>(i) * 46}, false, "reviewLine" + std::to_string(i));
    line.setAlign(platform::TextAlign::Left);
    line.setEllipsis(true);
    reviewLines_[i] = &line;
  }
  match_ui::AddPillButton(frame, art, "closeReview", "Close", "blue", {200, 70}, {0, -204},
                          [this](const std::string&) { ShowReview(false); });
  reviewPanel_->setActive(false);
}

// Fills the lines from the engine's finished review on each opening, so it needs a live
// PlayingScript. Closing only hides the panel.
void WinnerPopupScript::ShowReview(bool show) {
  GS::Inst->PlaySFX(0);
  if (!show) {
    reviewPanel_->setActive(false);
    return;
  }
  const auto& entries = PlayingScript::Inst->engine().finishedReview().entries();
  for (size_t i = 0; i < reviewLines_.size(); ++i) {
    std::string text;
    if (entries.empty() && i == 0) text = "No mistakes: the Expert would have thrown every card you threw.";
    if (i < entries.size()) text = ReviewLine(entries[i]);
    // When the entries do not fit, the last line becomes a count that includes the entry it
    // displaces. With 8 lines and 11 entries, seven are listed and the last line reads "... and 4
    // more".
    if (i + 1 == reviewLines_.size() && entries.size() > reviewLines_.size())
      text = "... and " + std::to_string(entries.size() - reviewLines_.size() + 1) + " more";
    // Lines without an entry are set to empty text, which also wipes whatever an earlier opening
    // left there.
    reviewLines_[i]->setText(text);
  }
  reviewPanel_->setActive(true);
  reviewPanel_->bringToFront();
}

// Schedules both the start and the end of the fast phase on real time, because game-time timers
// would themselves be scaled. The fast_ flag tells the destructor whether the scale still has to
// be reset.
void WinnerPopupScript::speedUp() {
  after(
      kFastAfterRealSeconds,
      [this] {
        fast_ = true;
        scheduler().setTimeScale(kFastTimeScale);
      },
      platform::TimeKind::Real, "speedUp");
  after(
      kFastAfterRealSeconds + kFastForRealSeconds,
      [this] {
        fast_ = false;
        scheduler().setTimeScale(1);
      },
      platform::TimeKind::Real, "slowDown");
}

// Fills and settles in one pass, so it must run once per match; the phase check in DisplayWinner
// sees to that. The argument is ignored.
void WinnerPopupScript::SetWinner(bool) {
  PlayingScript& screen = *PlayingScript::Inst;
  GS& gs = *GS::Inst;
  speedUp();
  setActive(true);
  bringToFront();
  ChangeAlpha(0);
  tween(platform::valueTween<float>(0, 1, [this](float a) { ChangeAlpha(a); }, 0.5));
  // The box starts with no height and unfolds while the popup fades in. Keys are accepted only
  // once the unfolding has finished.
  box->setScale({1, 0});
  keysOpen_ = false;
  platform::TweenSpec open = platform::over(0.5);
  open.onComplete = [this] { keysOpen_ = true; };
  platform::scaleTo(*box, {1, 1}, std::move(open));

  const auto& order = screen.WinnerData();
  const int32_t seats = screen.seats();
  const int64_t boot = screen.boot();
  rowsShown_ = 0;
  for (size_t r = 0; r < order.size() && r < rows_.size(); ++r) {
    const auto seat = static_cast<size_t>(order[r]);
    // Skips a finishing seat that has no player entry, leaving its row hidden.
    if (seat >= gs._playersUIInfo.size()) continue;
    const TablePlayerUIInfo& entry = gs._playersUIInfo[seat];
    rows_[r]->setActive(true);
    rowsShown_ = static_cast<int32_t>(r) + 1;
    player_name[r]->setText(entry.info->username);
    if (entry.pp) player_profile[r]->setPicture(entry.pp);
    // The third row shows the boot as a loss but moves no chips, since the boot was already taken
    // at collection. The continue keeps this row away from the payout code.
    if (r == 2) {
      chips_text[r]->setText("-" + std::to_string(boot));
      chips_text[r]->setColor(match_ui::kLoss);
      continue;
    }
    const int64_t v = rules::Payout(seats, boot, static_cast<int32_t>(r));
    chips_text[r]->setText("+" + std::to_string(v));
    // A payout of zero is shown as "+0" in the neutral colour rather than the winning one.
    chips_text[r]->setColor(v > 0 ? match_ui::kWin : match_ui::kCream);
    // Only seat 0 is settled; for the other seats the amount is just displayed.
    if (seat == 0) settleHuman(v);
  }
  // Has to follow the loop, so that the player's seat already shows the payout.
  screen.RefreshSeatChips();
  // The statistics count the match as the wallet settled it (a payout the disk refused is no paid finish).
  const auto at = std::find(order.begin(), order.end(), 0);
  const auto row = at - order.begin();
  MatchResult result;
  result.mode = gs.Mode;
  result.seats = seats;
  // Being in the first two rows is not enough: humanPayout_ stays at zero if the wallet refused
  // the change or the payout was zero, and the match is then recorded as unpaid.
  result.paid = row < 2 && humanPayout_ > 0;
  result.lost = row == 2;
  result.payout = result.paid ? humanPayout_ : 0;
  result.chipsAfter = gs._profileInfo.myInfo->chip;
  gs.recordMatch(result);
  // Saved at once: the pause and quit saves alone would lose this payout in a crash.
  gs.SaveData();
}

// Credits the payout and updates the win statistics. If the wallet refuses, it returns before
// humanPayout_ and the statistics are touched, and SetWinner relies on that.
void WinnerPopupScript::settleHuman(int64_t v) {
  GS& gs = *GS::Inst;
  auto& me = *gs._profileInfo.myInfo;
  auto& stats = gs._profileInfo.userStatistic;
  if (QuestManager::Inst) {
    QuestManager::Inst->UpdateQuest(QuestType::WonGame, 1, Varient::Classic);
    QuestManager::Inst->UpdateQuest(QuestType::WonGameChips, v, Varient::Classic);
  }
  // A paid finish counts 100 level chips.
  if (!gs.wallet().change(v, ChipReason::MatchWin, 100)) return;
  addSaturating(humanPayout_, v);
  // A zero payout passes through the wallet but does not count as a game won. The chip record is
  // compared after the credit, so it includes this payout.
  if (v >= 1) {
    addSaturating(stats.totalGameWon, 1);
    stats.highestChipsLevel = std::max(stats.highestChipsLevel, me.chip);
    stats.highestHandWon = std::max(stats.highestHandWon, v);
  }
}

void WinnerPopupScript::SelectGameOption(int32_t value) {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  // Once a choice is accepted, later presses only make the click sound. Without this, a double
  // press would schedule two screen loads.
  if (leaving_) return;
  PlayingScript& screen = *PlayingScript::Inst;
  if (value == 0) {
    // Exactly the boot is enough: with a boot of 500, 499 chips are refused and 500 accepted. The
    // refusal returns before leaving_ is set, so the lobby can still be chosen.
    if (gs._profileInfo.myInfo->chip < screen.boot()) {
      ShowAlert(*screen.PlayingPrefebParent, "Alert", "You don't have enough chips, Please try again later.");
      return;
    }
    leaving_ = true;
    if (screen.tempSpark) {
      screen.tempSpark->destroy();
      // Reset to null because the element is gone and the pointer is public on the screen.
      screen.tempSpark = nullptr;
    }
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
    after(1.0, [this] { LoadPlay(); }, platform::TimeKind::Game, "LoadPlay");
  } else if (value == 1) {
    leaving_ = true;
    if (Preloader::Inst) Preloader::Inst->PreloaderOnOff(true);
    after(1.0, [this] { LoadDashboard(); }, platform::TimeKind::Game, "LoadDashboard");
  }
}

// Goes straight to the match screen without passing through LoadGameWithTableInfo, so the same
// players stay in their seats and no new robots are drawn. The analytics event is sent here
// because the one in the seating code is bypassed.
void WinnerPopupScript::LoadPlay() {
  GS& gs = *GS::Inst;
  gs.FabricCustomeEvents(std::string(VarientName(gs.Mode)) + "_" + std::to_string(gs.numOfPlayer));
  gs.LoadNextScene("Playing");
}

void WinnerPopupScript::LoadDashboard() { GS::Inst->LoadNextScene("Dashboard"); }
