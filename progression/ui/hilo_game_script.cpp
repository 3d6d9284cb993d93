/*
 * Builds the Hi-Lo popup and runs its game as a small state machine held in stage_. Every button,
 * the back key and the stake field's submit go through HiLoButtons, and the stage decides whether
 * a play or a call is accepted. A call passes from call to ShowCardOnStockHolder, then judge, then
 * the two flip steps, each started by the end of the animation before it. lastCard is the card to
 * compare with, cardCount the calls made, and CurrentCardCell the picture being judged. resetGame
 * brings all of this back to stake entry.
 */
#include "progression/ui/hilo_game_script.h"

#include <utility>

#include "platform/element_tweens.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "progression/hilo_rules.h"
#include "progression/ui/hilo_card.h"
#include "screens/alert_ui.h"
#include "state/format_number.h"
#include "state/gs.h"
#include "state/saturating.h"

using platform::Vec2;
namespace pal = ui::palette;

HiLoGameScript* HiLoGameScript::Inst = nullptr;

namespace {

constexpr Vec2 kBody{1000, 560};
constexpr Vec2 kTable{560, 450};
constexpr Vec2 kTablePos{-200, -20};
constexpr Vec2 kSide{360, 450};
constexpr Vec2 kSidePos{290, -20};
constexpr Vec2 kWest{-360, 30};
constexpr Vec2 kStock{-165, 30};
constexpr Vec2 kDeck{-10, 30};

platform::Text& sideLabel(platform::Element& parent, std::string text, float size, platform::Color colour,
                          float y, bool bold = false) {
  auto& label = ui::MakeLabel(parent, std::move(text), size, colour, bold);
  label.setSize({kSide.x - 30, size + 12});
  label.setPosition({0, y});
  return label;
}

// A "Caption ........ value" row of the running game.
platform::Text& infoRow(platform::Element& parent, const char* caption, float y) {
  auto& strip = ui::MakePanel(parent, std::string(caption) + "Row", {300, 46}, ui::PanelStyle::Dark);
  strip.setPosition({0, y});
  auto& name = ui::MakeLabel(strip, caption, 21, pal::kMuted, true);
  name.setAlign(platform::TextAlign::Left);
  name.setSize({150, 30});
  name.setPosition({-62, 0});
  auto& value = ui::MakeLabel(strip, "", 24, pal::kGold, true);
  value.setAlign(platform::TextAlign::Right);
  value.setSize({170, 30});
  value.setPosition({52, 0});
  return value;
}

}  // namespace

HiLoGameScript::HiLoGameScript(platform::Scene& scene) : PopupScreen(scene, "HiLo", kBody) {
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, "Hi-Lo", 320);
  // The button's name is what HiLoButtons compares, so renaming a button here without changing the
  // comparison there leaves it without effect.
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string& n) { HiLoButtons(n); });
  setOnBack([this] { HiLoButtons("close"); });
  buildTable(body);
  auto& side = ui::MakePanel(body, "side", kSide, ui::PanelStyle::Dark);
  side.setPosition(kSidePos);
  sideLabel(side, "Five right calls pay", 20, pal::kMuted, 185);
  winXText = &sideLabel(side, std::to_string(GS::HiLoRewardXChips) + "X Chips", 44, pal::kGold, 140, true);
  winXText->setName("winXText");
  winXText->setOutline(pal::kOutline);
  buildBetSelection(side);
  buildGameInfo(side);

  lossText->setText("");
  // Both panels sit at the same place in the side panel, so only one is active at a time. The
  // stake panel stays visible here, matching the initial Stage::Bet.
  GameInfoObj->setActive(false);
  ResetBtn->setActive(false);
  ButtonInteractable(false);
  cardCount = 0;
  CardList.clear();
}

HiLoGameScript::~HiLoGameScript() {
  if (Inst == this) Inst = nullptr;
}

void HiLoGameScript::buildTable(platform::Element& body) {
  auto& felt = body.add<platform::Image>("felt", nullptr, pal::kFeltDark);
  felt.setSize(kTable);
  felt.setCornerRadius(22);
  felt.setPosition(kTablePos);
  auto& feltInner = body.add<platform::Image>("feltInner", nullptr, pal::kFelt);
  feltInner.setSize({kTable.x - 14, kTable.y - 14});
  feltInner.setCornerRadius(18);
  feltInner.setPosition(kTablePos);

  // Adds the frame and caption, and returns an empty element that only marks the place. Cards are
  // not put inside it: placeCard copies its position, and the flip uses it as a target.
  auto slot = [&](const char* name, const char* caption, Vec2 at) -> platform::Element& {
    auto& frame = body.add<platform::Image>(std::string(name) + "Slot", nullptr, platform::Color::rgba8(0, 0, 0, 60));
    frame.setSize({HiLoCard::kSize.x + 16, HiLoCard::kSize.y + 16});
    frame.setCornerRadius(14);
    frame.setPosition(at);
    auto& label = ui::MakeLabel(body, caption, 20, pal::kCream, true);
    label.setSize({220, 28});
    label.setPosition({at.x, at.y + HiLoCard::kSize.y / 2 + 32});
    auto& ref = body.add<platform::Element>(name);
    ref.setSize(HiLoCard::kSize);
    ref.setPosition(at);
    return ref;
  };
  westCardRef = &slot("westCardRef", "ON SHOW", kWest);
  stockCardRef = &slot("stockCardRef", "NEXT CARD", kStock);
  // The deck the next card comes from, just behind the stock slot.
  for (int i = 0; i < 4; ++i) {
    auto& back = ui::MakePicture(body, "deck", "ui/card_back", HiLoCard::kSize);
    back.setPosition({kDeck.x + static_cast<float>(i) * 2, kDeck.y + static_cast<float>(i) * 3});
    back.setScale(0.78f);
  }
  auto& deckLabel = ui::MakeLabel(body, "DECK", 20, pal::kMuted, true);
  deckLabel.setSize({140, 28});
  deckLabel.setPosition({kDeck.x, kDeck.y + HiLoCard::kSize.y / 2 + 32});

  // One light per right call.
  auto& track = body.add<platform::Element>("callLights");
  track.setSize({300, 40});
  track.setPosition({kTablePos.x, kTablePos.y - kTable.y / 2 + 105});
  // The offset of 2 centres five lights, at -88, -44, 0, 44 and 88. Another number of calls would
  // need another offset.
  for (int i = 0; i < GS::HiLoRewardXChips; ++i) {
    auto& light = ui::MakePicture(track, "light" + std::to_string(i), "ui/dot_off", {30, 30});
    light.setPosition({(static_cast<float>(i) - 2) * 44, 0});
    callLights_.push_back(&light);
  }
  CardContainer = &body.add<platform::Element>("CardContainer");
  CardContainer->setSize({0, 0});

  lossText = &ui::MakeLabel(body, "", 30, pal::kRed, true, true);
  lossText->setName("lossText");
  lossText->setSize({kTable.x - 40, 40});
  lossText->setPosition({kTablePos.x, kTablePos.y - kTable.y / 2 + 48});
}

void HiLoGameScript::buildBetSelection(platform::Element& side) {
  BetSelection = &side.add<platform::Element>("BetSelection");
  BetSelection->setSize({kSide.x, 300});
  BetSelection->setPosition({0, -70});
  sideLabel(*BetSelection, "Your stake", 24, pal::kCream, 110, true);
  BetInputText = &BetSelection->add<platform::TextInput>("stake", 30);
  BetInputText->setSize({280, 64});
  BetInputText->setPosition({0, 50});
  BetInputText->setMaxLength(hilo::kStakeDigits);
  BetInputText->setPlaceholder("Chips to stake");
  BetInputText->setColors(pal::kCream, pal::kInk);
  BetInputText->setOnChanged([this](const std::string& typed) {
    const std::string digits = hilo::DigitsOnly(typed);
    // Typing "12a3" puts back "123". Text that is already clean is not written again, so the
    // handler comes to rest even if setting the value reports a change.
    if (digits != typed) BetInputText->setValue(digits);
  });
  BetInputText->setOnSubmit([this](const std::string&) { HiLoButtons("start"); });
  auto& start = ui::MakeButton(*BetSelection, "start", "PLAY", ui::ButtonStyle::Gold, {240, 76});
  start.setPosition({0, -40});
  start.setOnClick([this](const std::string& n) { HiLoButtons(n); });
  sideLabel(*BetSelection, "Call five cards right to win", 19, pal::kMuted, -110);
}

void HiLoGameScript::buildGameInfo(platform::Element& side) {
  GameInfoObj = &side.add<platform::Element>("GameInfoObj");
  GameInfoObj->setSize({kSide.x, 300});
  GameInfoObj->setPosition({0, -70});
  BetAmountText = &infoRow(*GameInfoObj, "Stake", 120);
  BetAmountText->setName("BetAmountText");
  WinAmountText = &infoRow(*GameInfoObj, "Win", 68);
  WinAmountText->setName("WinAmountText");
  AvailableCountText = &infoRow(*GameInfoObj, "Calls left", 16);
  AvailableCountText->setName("AvailableCountText");
  AvailableCountText->setText(hilo::RemainingText(GS::HiLoRewardXChips, 0));
  callHint_ = &sideLabel(*GameInfoObj, "The card on show is...", 20, pal::kCream, -32);
  auto& high = ui::MakeButton(*GameInfoObj, "high", "HIGH", ui::ButtonStyle::Green, {150, 70});
  high.setPosition({-80, -82});
  auto& low = ui::MakeButton(*GameInfoObj, "low", "LOW", ui::ButtonStyle::Blue, {150, 70});
  low.setPosition({80, -82});
  // The order matters to users of btnList: high is 0 and low is 1.
  btnList = {&high, &low};
  for (auto* b : btnList) b->setOnClick([this](const std::string& n) { HiLoButtons(n); });
  auto under = [&](platform::Button& b, const char* text) {
    auto& label = ui::MakeLabel(*GameInfoObj, text, 16, pal::kMuted);
    label.setSize({160, 22});
    label.setPosition({b.position().x, -132});
    callCaptions_.push_back(&label);
  };
  // The call describes the card on show, not the next one, so HIGH wins when a lower card follows.
  under(high, "next one lower");
  under(low, "next one higher");
  auto& reset = ui::MakeButton(*GameInfoObj, "reset", "TRY AGAIN", ui::ButtonStyle::Gold, {260, 66});
  reset.setPosition({0, -85});
  reset.setOnClick([this](const std::string& n) { HiLoButtons(n); });
  ResetBtn = &reset;
}

// Plays the click sound for any name, even when the stage then makes the action do nothing.
// GS::Inst must exist by now.
void HiLoGameScript::HiLoButtons(const std::string& str) {
  GS::Inst->PlaySFX(0);
  if (str == "playnow" || str == "start") {
    onPlayNow();
  } else if (str == "high") {
    onHigh();
  } else if (str == "low") {
    onLow();
  } else if (str == "reset") {
    resetGame();
  } else if (str == "close") {
    onCloseScreen();
  }
}

void HiLoGameScript::onHigh() { call(true); }
void HiLoGameScript::onLow() { call(false); }

void HiLoGameScript::ButtonInteractable(bool on) {
  for (auto* b : btnList) b->setInteractable(on);
}

// Draws a face whose value differs from the given card, so that a call cannot end in a tie. The
// first card has nothing to differ from and is returned as drawn. An empty deck gives a null
// sprite, and the search below then finds nothing, so no redraw starts.
CARD HiLoGameScript::GetRandomizeCard(bool isFirst, const CARD* card) {
  GS& gs = *GS::Inst;
  const auto count = static_cast<int32_t>(gs.OneDeckCard.size());
  CARD drawn;
  auto draw = [&] {
    drawn.card_sprite = count > 0 ? gs.OneDeckCard[static_cast<size_t>(hilo::DrawFaceIndex(gs.host().random, count))]
                                  : nullptr;
    drawn.setCardDetail();
  };
  draw();
  if (isFirst || card == nullptr) return drawn;
  // Redraw until the value differs; a deck whose drawable faces all share the
  // value on show (never the game's own) keeps the tie rather than looping.
  bool anyOther = false;
  // Looks at indices 0 to count - 2, leaving out the last face. This range has to agree with what
  // hilo::DrawFaceIndex can return: if the only different value were on a face never drawn, the
  // redraw loop would not end.
  for (int32_t i = 0; i + 1 < count && !anyOther; ++i) {
    CARD probe;
    probe.card_sprite = gs.OneDeckCard[static_cast<size_t>(i)];
    probe.setCardDetail();
    anyOther = probe.card_value != card->card_value;
  }
  while (anyOther && drawn.card_value == card->card_value) draw();
  return drawn;
}

// The new cell goes into CardContainer and becomes the one judge reads. CardList keeps a pointer
// to it so that resetGame can destroy it. The caller starts the fade, without which the card stays
// invisible.
HiLoCard& HiLoGameScript::placeCard(CARD card, platform::Element& where) {
  auto& cell = CardContainer->add<HiLoCard>();
  cell.setCard(std::move(card));
  cell.setPosition(where.position());
  CardList.push_back(&cell);
  CurrentCardCell = &cell;
  return cell;
}

// With 1000 chips and a stake of 200, the chips drop to 800 and the win row shows five times the
// stake, 1000. Five right calls then leave 1800.
void HiLoGameScript::onPlayNow() {
  if (stage_ != Stage::Bet) return;
  const auto stake = hilo::ParseStake(BetInputText->value());
  if (!stake) return;
  GS& gs = *GS::Inst;
  betAmount = *stake;
  if (gs._profileInfo.myInfo->chip < betAmount) {
    ShowAlert(PopupParent(scene()), "Alert", "You don't have enough chips");
    return;
  }
  // The stake is taken (and saved) before the first card; a refused save starts nothing.
  if (!gs.wallet().change(-betAmount, ChipReason::HiLo)) {
    ShowAlert(PopupParent(scene()), "Alert", "Your chips could not be saved, Please try again later.");
    return;
  }
  // Has to come before the lines below: it removes old cards, but also closes the calls, resets
  // the remaining text and sets the stage back to Bet.
  resetGame();
  BetAmountText->setText(FormatGrouped(betAmount));
  WinAmountText->setText(FormatGrouped(hilo::Payout(betAmount, GS::HiLoRewardXChips)));
  AvailableCountText->setText(hilo::RemainingText(GS::HiLoRewardXChips, cardCount));
  if (gs.onProfileChanged) gs.onProfileChanged();
  ButtonInteractable(true);
  stage_ = Stage::Call;
  lastCard = GetRandomizeCard(true, nullptr);
  auto& cell = placeCard(*lastCard, *westCardRef);
  // Nothing waits for this fade, so a call can be made while the first card is still appearing.
  platform::fadeTo(cell, 1, platform::over(kFadeSeconds));
  GameInfoObj->setActive(true);
  BetSelection->setActive(false);
  BetInputText->unfocus();
}

void HiLoGameScript::call(bool isHigh) {
  if (stage_ != Stage::Call) return;
  // Counted before the card is judged, so the calls left already exclude this one and judge sees 5
  // on the fifth call.
  cardCount += 1;
  ButtonInteractable(false);
  ShowCardOnStockHolder(isHigh);
}

void HiLoGameScript::ShowCardOnStockHolder(bool isHigh) {
  lastCardIsHigh = isHigh;
  // Stays Drawing through the fade and the flip. Together with the disabled buttons this keeps a
  // second call from starting before the first is settled.
  stage_ = Stage::Drawing;
  AvailableCountText->setText(hilo::RemainingText(GS::HiLoRewardXChips, cardCount));
  auto& cell = placeCard(GetRandomizeCard(false, lastCard ? &*lastCard : nullptr), *stockCardRef);
  auto fade = platform::over(kFadeSeconds);
  fade.onComplete = [this] { judge(); };
  platform::fadeTo(cell, 1, fade);
}

void HiLoGameScript::judge() {
  HiLoCard& cell = *CurrentCardCell;
  // Read before lastCard is replaced below, or the new card would be compared with itself. With 9
  // on show and 4 next, "high" is right and "low" is wrong.
  const int32_t shown = lastCard ? lastCard->card_value : 0;
  const int32_t next = cell._card.card_value;
  lastCard = cell._card;
  if (!hilo::CallIsRight(lastCardIsHigh, shown, next)) {
    // The cards stay on the table, and onPlayNow refuses to start from this stage, so the player
    // has to go through resetGame first.
    stage_ = Stage::Lost;
    ResetBtn->setActive(true);
    showCalls(false);
    lossText->setText("Opps You have loss the chips");
    return;
  }
  if (cardCount == GS::HiLoRewardXChips) {
    // The game is won now: the chips go in (and are saved) before the flip, so
    // closing the screen during it cannot lose them.
    GS& gs = *GS::Inst;
    pendingWin_ = hilo::Payout(betAmount, GS::HiLoRewardXChips);
    // A win the disk refused is not paid (every stake is above zero, so 0 says so).
    if (!gs.wallet().change(pendingWin_, ChipReason::HiLo)) pendingWin_ = 0;
  }
  // A wrong call has already returned, so the calls made equal the right calls.
  lightCalls(cardCount);
  // From -165 and -360 this gives x = -262.5. The card grows and makes half a turn up to here,
  // then onRotateCompletedAnim shrinks it and finishes the turn.
  const Vec2 halfway = (stockCardRef->position() + westCardRef->position()) * 0.5f;
  platform::moveTo(cell, halfway, platform::over(kFlipStepSeconds));
  platform::scaleTo(cell, {1.3f, 1.3f}, platform::over(kFlipStepSeconds));
  auto turn = platform::over(kFlipStepSeconds);
  // The three animations last equally long, so one handler on the turn is enough to start the next
  // step.
  turn.onComplete = [this, &cell] { onRotateCompletedAnim(cell); };
  platform::rotate3To(cell, {0, 180, 0}, turn);
}

void HiLoGameScript::onRotateCompletedAnim(HiLoCard& cell) {
  platform::scaleTo(cell, {1, 1}, platform::over(kFlipStepSeconds));
  platform::moveTo(cell, westCardRef->position(), platform::over(kFlipStepSeconds));
  auto turn = platform::over(kFlipStepSeconds);
  turn.onComplete = [this] { onCompletedAnim(true); };
  platform::rotate3To(cell, {0, 360, 0}, turn);
}

// After a fifth right call this reports the result and resets; otherwise it opens the next call.
// The chips were already changed in judge, so only the notice to the profile listener and the
// alert remain.
void HiLoGameScript::onCompletedAnim(bool isNext) {
  if (isNext && cardCount == GS::HiLoRewardXChips) {
    GS& gs = *GS::Inst;
    const int64_t win = pendingWin_;
    pendingWin_ = 0;
    if (gs.onProfileChanged) gs.onProfileChanged();
    if (win > 0) {
      ShowAlert(PopupParent(scene()), "Congratulations",
                "You won " + FormatGrouped(win) + " chips in Hi-Lo game");
    } else {
      ShowAlert(PopupParent(scene()), "Alert", "Your chips could not be saved, Please try again later.");
    }
    resetGame();
    return;
  }
  stage_ = Stage::Call;
  ButtonInteractable(true);
}

// Used before a new game, after a loss and after a win. The typed stake and betAmount are kept, so
// the same stake can be played again at once.
void HiLoGameScript::resetGame() {
  lossText->setText("");
  // The cells are destroyed first and the list and CurrentCardCell cleared right after, so no
  // pointer to a destroyed cell remains.
  for (auto* cell : CardList) cell->destroy();
  CardList.clear();
  CurrentCardCell = nullptr;
  cardCount = 0;
  lastCard.reset();
  ButtonInteractable(false);
  // Undoes the hiding done after a loss; otherwise the next game would open its panel without call
  // buttons.
  showCalls(true);
  lightCalls(0);
  ResetBtn->setActive(false);
  GameInfoObj->setActive(false);
  BetSelection->setActive(true);
  AvailableCountText->setText(hilo::RemainingText(GS::HiLoRewardXChips, 0));
  stage_ = Stage::Bet;
}

// Hides the calls entirely, making room for the reset button at nearly the same place, whereas
// ButtonInteractable only disables them.
void HiLoGameScript::showCalls(bool on) {
  for (auto* b : btnList) b->setActive(on);
  for (auto* c : callCaptions_) c->setActive(on);
  callHint_->setActive(on);
}

// With 3, lights 0 to 2 are on and the others off; 0 turns them all off.
void HiLoGameScript::lightCalls(int32_t right) {
  for (size_t i = 0; i < callLights_.size(); ++i)
    callLights_[i]->setPicture(ui::UiPicture(*this, static_cast<int32_t>(i) < right ? "ui/dot_on" : "ui/dot_off"));
}

const char* HiLoGameScript::stageName(Stage stage) {
  switch (stage) {
    case Stage::Bet: return "bet";
    case Stage::Call: return "call";
    case Stage::Drawing: return "drawing";
    case Stage::Lost: return "lost";
  }
  // Reached only by a value outside the enum. Without a default case, a compiler can warn when a
  // new stage has no name here.
  return "";
}

platform::Json HiLoGameScript::stateJson() const {
  return {{"stage", stageName(stage_)},
          {"card", lastCard ? lastCard->card_name : ""},
          {"remaining", AvailableCountText->text()},
          {"stake", betAmount}};
}

platform::Json HiLoScriptState() {
  auto* hilo = HiLoGameScript::Inst;
  // A screen marked destroyed may still be in Inst until its destructor runs, so it counts as
  // closed too. The same four keys are returned either way, so a script can read them without
  // checking first.
  if (!hilo || hilo->destroyed()) return {{"stage", "closed"}, {"card", ""}, {"remaining", ""}, {"stake", 0}};
  return hilo->stateJson();
}
