// The end of a trick: discard or pick-up, the histories, and clearing the table.
#include "cards/hand_sort.h"
#include "cards/trick_rules.h"
#include "cards/ui/card_distribution.h"
#include "cards/ui/card_history.h"
#include "cards/ui/round_history.h"
#include "match/playing_script.h"
#include "platform/element_tweens.h"
#include "state/gs.h"

void CardDistribution::DestroyFourDeckCardWithAnimation(int32_t win_id) {
  ++tricksResolved_;
  // The page is drawn while the cards still carry their throwers' seats.
  if (RoundHistory::Inst) RoundHistory::Inst->addRoundCard(state._DeckCardlist);
  if (!state.isThola && CardHistory::Inst) CardHistory::Inst->removeCard(state._DeckCardlist);
  const rules::TrickOutcome outcome = rules::ResolveTrick(state, win_id);
  platform::Element* target = westCardDeckRef;
  if (outcome.pickedUp) {
    UpdateCardCount(win_id);
    target = win_id == 0 ? userCardRef[0] : backCardRef[static_cast<size_t>(win_id)];
  }
  const platform::Vec2 to = target->worldPosition();
  for (CardCell* cell : _DeckCARDCELLlist) {
    platform::moveWorldTo(*cell, to, platform::over(kResolveFlightSeconds));
    if (win_id != 0) platform::scaleTo(*cell, {0.5f, 0.5f}, platform::over(kResolveFlightSeconds, platform::Ease::InExpo));
  }
  after(kClearSeconds, [this] { DestroyCards(); }, platform::TimeKind::Game, "DestroyCards");
}

void CardDistribution::DestroyCards() {
  if (state.isThola && state.First_Turn == 0) {
    const CardColor& colours = GS::Inst->Card_Color;
    for (CardCell* cell : _DeckCARDCELLlist) {
      cell->card()._deckindex = 0;
      cell->reparent(*AllUserCardParent[0]);
      cell->setRotation(0);
      cell->setScale(1);
      cell->setSize(match_layout::kHandCardSize);
      cell->setColor(colours.Normal);
      UserCards.push_back(cell);
    }
    rules::SortCardListBy(UserCards, [](const CardCell* cell) -> const CARD& { return cell->card(); });
    SetPosition();
    UpdateUserCards(true);
  } else {
    for (CardCell* cell : _DeckCARDCELLlist) cell->destroy();
  }
  rules::ClearTrick(state);
  _DeckCARDCELLlist.clear();
  if (rules::IsMatchOver(state)) {
    if (PlayingScript::Inst) PlayingScript::Inst->DisplayWinner(true);
    return;
  }
  NextCardThrow(state.First_Turn);
}
