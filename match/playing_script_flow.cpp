// The match flow: screen start, boot collection, the match end and the header buttons.
#include <algorithm>

#include "cards/replay.h"
#include "screens/share_sheet.h"
#include "state/replay_files.h"
#include "cards/trick_rules.h"
#include "cards/ui/card_distribution.h"
#include "cards/ui/match_widgets.h"
#include "match/player_rend.h"
#include "match/playing_script.h"
#include "match/winner_popup_script.h"
#include "platform/element_tweens.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/sdl_renderer.h"
#include "progression/quest_manager.h"
#include "screens/ui_kit.h"
#include "state/gs.h"
#include "state/saturating.h"

using platform::Vec2;

// Starts the chain that leads to the deal. Each step schedules the next through a timer or a
// tween's completion: collectBoot, coinsReachedDeck, coinReachedPot, then startDeal. Nothing
// polls, so a step that fails to schedule its successor stops the match there.
void PlayingScript::GameStart() {
  WinnerPopup->setActive(false);
  InitPlayer();
  // The pot label starts at one boot, and the first coin to land writes the same amount. The
  // number therefore first changes when the second coin arrives.
  BootAmountText->setText(GS::FormatNumber(boot_));
  phase_ = Phase::Starting;
  GameTimerLabel->setActive(true);
  GameTimerLabel->setScale(1);
  GameTimerText->setText("Game starting ..");
  after(kStartSeconds, [this] { collectBoot(); }, platform::TimeKind::Game, "collectBoot");
}

// Uses the coin factory in GS when one is set and otherwise draws the coin from the match art. The
// caller places the coin and must destroy it.
platform::Element& PlayingScript::makeCoin() {
  GS& gs = *GS::Inst;
  if (gs.ChipsMc) {
    platform::Element& coin = gs.ChipsMc(*PlayingPrefebParent);
    // Multiplies the scale the factory gave the coin, while the fallback below sets 0.75 outright.
    coin.setScale(coin.scale() * 0.75f);
    return coin;
  }
  auto& coin = match_ui::AddImage(*PlayingPrefebParent, art_, "coin", {56, 56}, {}, "coin");
  coin.setScale(0.75f);
  return coin;
}

// Takes the boot from every seat before any coin moves; the coins only illustrate a payment
// already made. Leaving during the animation therefore does not undo it.
void PlayingScript::collectBoot() {
  GS& gs = *GS::Inst;
  phase_ = Phase::Collecting;
  gs.PlaySFX(2);
  GameTimerText->setText("Collect Boot Value");

  auto& roster = gs._profileInfo.RoboPlayerDetails;
  // The robots' boots (seat 0 is the player, whose boot goes through the wallet below).
  for (int32_t i = 1; i < seats_; ++i) {
    const PlayerRef& player = gs._playersUIInfo[static_cast<size_t>(i)].info;
    addSaturating(player->chip, -boot_);
    if (const auto it = std::find(roster.begin(), roster.end(), player); it != roster.end()) {
      // Robots that played drift to the back of the roster.
      PlayerRef moved = *it;
      // The copy above must come first, because erase destroys the element and invalidates the
      // iterator.
      roster.erase(it);
      roster.push_back(std::move(moved));
    }
  }
  if (QuestManager::Inst) {
    QuestManager::Inst->UpdateQuest(QuestType::PlayGame, 1, gs.Mode);
    QuestManager::Inst->UpdateQuest(QuestType::PlayGameChips, boot_, Varient::Classic);
  }
  addSaturating(gs._profileInfo.userStatistic.totalGamePlay, 1);
  // The boot staked counts as level chips; the whole table is saved with it.
  auto& me = *gs._playersUIInfo[0].info;
  gs.wallet().change(-boot_, ChipReason::MatchBoot, boot_);
  if (me.chip > me.highChip) me.highChip = me.chip;
  // Runs after both the robots and the player have paid, so all the seats show their reduced chips
  // together.
  RefreshSeatChips();

  CoinsList.clear();
  const Vec2 deck = engine_->deckCardRef->worldPosition();
  for (int32_t i = 0; i < seats_; ++i) {
    platform::Element& coin = makeCoin();
    coin.setWorldPosition(engine_->backCardRef[static_cast<size_t>(i)]->worldPosition());
    auto spec = platform::over(kCoinToDeckSeconds);
    // Only the last coin carries the callback. All the coins start together and fly equally long,
    // so one completion stands for all; a callback on each would launch the second flight once per
    // seat.
    if (i == seats_ - 1) spec.onComplete = [this] { coinsReachedDeck(); };
    platform::moveWorldTo(coin, deck, spec);
    // Coins are stored in seat order, and coinsReachedDeck and coinReachedPot use that index.
    CoinsList.push_back(&coin);
  }
}

// Staggers the second flight by list index. With 4 coins the delays are 0.1, 0.2, 0.3 and 0.4 s,
// so they land at 0.6, 0.7, 0.8 and 0.9 s. This order matters, since coinReachedPot takes the
// highest index as the last arrival.
void PlayingScript::coinsReachedDeck() {
  const Vec2 pot = _collectRef->worldPosition();
  for (size_t k = 0; k < CoinsList.size(); ++k) {
    auto spec = platform::over(kCoinToPotSeconds);
    spec.delay = kCoinStaggerSeconds * static_cast<double>(k + 1);
    spec.onComplete = [this, k] { coinReachedPot(k); };
    platform::moveWorldTo(*CoinsList[k], pot, spec);
  }
}

// Computes the pot from the coin's index rather than adding to a running total. With a boot of 500
// and 4 seats the label reads 500, 1000, 1500 and 2000.
void PlayingScript::coinReachedPot(size_t k) {
  CoinsList[k]->destroy();
  BootAmountText->setText(GS::FormatNumber(boot_ * static_cast<int64_t>(k + 1)));
  if (GS::Inst) GS::Inst->PlaySFX(2);
  if (k + 1 == static_cast<size_t>(seats_)) {
    // By now every coin in the list has been destroyed, so the pointers must go. Clearing earlier
    // would break the indexing of coins still in flight.
    CoinsList.clear();
    after(kAfterCollectSeconds, [this] { startDeal(); }, platform::TimeKind::Game, "startDeal");
  }
}

// Folds the banner away by scaling its height to 0. The label stays active, which is why
// bannerShown also checks the scale. Hand sizes are set before the engine is told to deal.
void PlayingScript::startDeal() {
  phase_ = Phase::Playing;
  platform::scaleTo(*GameTimerLabel, {1, 0}, platform::over(0.3));
  DesidePLayerCardCount();
  engine_->CardassignToPlayer();
}

// Ends the match once. The phase check turns away a repeated call, which would otherwise run the
// settlement in SetWinner again and pay the player twice.
void PlayingScript::DisplayWinner(bool isDisplay) {
  if (phase_ == Phase::Finished) return;
  phase_ = Phase::Finished;
  isMyTurn = false;
  for (PlayerRend* seat : PlayerRendList) seat->setTurn(false);
  showCelebration();
  WinnerPopup->setActive(true);
  // Must come before SetWinner, which reads the finishing order that CompleteFinishingOrder fills
  // in. When isDisplay is false, neither the completion nor the replay happens, but the popup is
  // still filled.
  if (isDisplay) keepReplay(rules::CompleteFinishingOrder(engine_->state));
  WinnerPopup->SetWinner(isDisplay);
}

// Closes the engine's trace with the result first, then builds the replay from lastMatch. An empty
// loser is passed on as it is.
void PlayingScript::keepReplay(std::optional<int32_t> loser) {
  GS& gs = *GS::Inst;
  rules::MatchResult result;
  result.loser = loser;
  engine_->trace.onMatchEnd(engine_->state, result);
  std::vector<rules::ReplaySeat> players;
  for (const auto& seat : gs._playersUIInfo)
    if (seat.info) players.push_back({seat.info->username, seat.info->id});
  // Written off the frame: the settlement's own saves already wait for the disk on this one.
  replays::KeepReplayInBackground(gs.host().dataDir,
                                  rules::MakeReplay(engine_->trace.lastMatch(), gs.host().seed, boot_, players),
                                  &gs.host().log);
}

// Both lists are indexed by seat, and the loop stops at the shorter one, so a seat without a
// widget or a player entry is skipped.
void PlayingScript::RefreshSeatChips() {
  const GS& gs = *GS::Inst;
  for (size_t i = 0; i < PlayerRendList.size() && i < gs._playersUIInfo.size(); ++i)
    PlayerRendList[i]->SetChips(gs._playersUIInfo[i].info->chip);
}

void PlayingScript::showCelebration() {
  // Confetti raining over the popup, on real time so the speed-up does not rush it.
  auto& spark = popupLayer_->add<platform::Element>("tempSpark");
  spark.setSize(platform::Scene::kCanvasSize);
  tempSpark = &spark;
  auto& random = GS::Inst->host().random;
  for (int i = 0; i < 36; ++i) {
    // Cycles through six pictures, so 36 pieces use each one six times.
    auto& piece = match_ui::AddImage(spark, art_, "confetti_" + std::to_string(i % 6), {18, 18}, {}, "confetti");
    const float x = random.range(-600, 600);
    piece.setPosition({x, 380 + random.range(0, 160)});
    piece.setRotation(random.range(0, 360));
    auto fall = platform::over(random.range(2.2f, 3.6f), platform::Ease::Linear);
    fall.time = platform::TimeKind::Real;
    // Each piece removes itself when its fall ends. The spin below reuses the fall's duration so
    // that it does not run on after the piece is gone.
    fall.onComplete = [&piece] { piece.destroy(); };
    platform::moveTo(piece, {x + random.range(-120, 120), -400}, fall);
    auto spin = platform::over(fall.duration, platform::Ease::Linear);
    spin.time = platform::TimeKind::Real;
    platform::rotateTo(piece, piece.rotation() + random.range(-540, 540), spin);
  }
  for (int i = 0; i < 6; ++i) {
    auto& sparkle = match_ui::AddImage(spark, art_, "sparkle", {40, 40}, {random.range(-360, 360), random.range(-200, 230)},
                                       "sparkle");
    sparkle.setScale(0);
    auto grow = platform::over(0.5, platform::Ease::OutBack);
    grow.time = platform::TimeKind::Real;
    grow.delay = 0.2 * i;
    platform::scaleTo(sparkle, {1, 1}, grow);
    auto fade = platform::over(0.6, platform::Ease::Linear);
    fade.time = platform::TimeKind::Real;
    // The fade waits until the sparkle has finished growing. For i = 5 growth runs from 1.0 to 1.5
    // s and the fade from 1.6 to 2.2 s. Faded sparkles stay as children until the whole layer is
    // destroyed.
    fade.delay = 0.2 * i + 0.6;
    platform::fadeTo(sparkle, 0, fade);
  }
  // Over the popup's backdrop, under nothing else.
  spark.bringToFront();
}

// Dispatches on the button's name. An unknown name plays the click sound and does nothing else.
void PlayingScript::OnHeaderButtonClick(const std::string& str) {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  if (str == "share") {
    shareScreenshot();
  } else if (str == "rateUs") {
    ui::Skin::of(scene()).openUrl(gs.getShareRateUrl());
  } else if (str == "settings") {
    if (gs.SettingPrefeb) {
      gs.SettingPrefeb(*PlayingPrefebParent);
    } else {
      scene().log().warn("no settings screen to open");
    }
  } else if (str == "chipsStore") {
    if (gs.ChipsStorePrefeb) gs.ChipsStorePrefeb(*PlayingPrefebParent);
  } else if (str == "exit") {
    OpenExitAlert();
  }
}

std::filesystem::path PlayingScript::screenshotPath() const { return GS::Inst->dataFolder() / "screenshot.png"; }

// Captures before the share sheet exists, so the sheet is not in the picture. If no renderer can
// be made or the file is not written, it logs a warning and opens no sheet.
void PlayingScript::shareScreenshot() {
  // Our own capture: the scene drawn once more into an offscreen picture.
  const std::filesystem::path file = screenshotPath();
  auto renderer = platform::SdlRenderer::create(platform::SdlRenderer::Mode::Offscreen, scene().fonts(), scene().log());
  bool captured = false;
  if (renderer) {
    scene().draw(*renderer);
    captured = renderer->screenshot(file);
    // The real renderer must draw the next frame anyway.
    scene().markDirty();
  }
  if (!captured) {
    scene().log().warn("share: the screen could not be captured to " + file.string());
    return;
  }
  start(shareAfterCapture(file), "share");
}

// The path is taken by value because the coroutine resumes after shareScreenshot has returned; a
// reference to its local would dangle.
platform::Sequence PlayingScript::shareAfterCapture(std::filesystem::path file) {
  co_await platform::fixedStep();
  GS& gs = *GS::Inst;
  // The desktop's own share sheet stands in for the phone's.
  scene().log().info("share: file " + file.string());
  OpenShareSheet(*PlayingPrefebParent, gs.gameName() + gs.config().versionText, gs.shareText(), gs.getShareRateUrl(),
                 file);
}
