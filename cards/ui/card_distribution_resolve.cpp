// The end of a trick: discard or pick-up, the histories, and clearing the table.
#include "cards/hand_sort.h"
#include "cards/ui/card_distribution.h"
#include "cards/ui/card_history.h"
#include "cards/ui/round_history.h"
#include "platform/element_tweens.h"
#include "state/gs.h"

using Kind = rules::MatchEvent::Kind;

void CardDistribution::DestroyFourDeckCardWithAnimation(int32_t win_id) {
  ++tricksResolved_;
  // The page is drawn while the cards still carry their throwers' seats.
  if (RoundHistory::Inst) RoundHistory::Inst->addRoundCard(state.trickCards);
  if (!state.isThola && CardHistory::Inst) CardHistory::Inst->removeCard(state.trickCards);
  // Recorded while the cards still carry their throwers' seats.
  lastFinished_.throws.clear();
  for (const CARD* card : state.trickCards) lastFinished_.throws.emplace_back(card->_deckindex, card);
  const auto resolved = engine.Next();
  robots.onTrickResolved(state, engine.lastTrick());
  trace.onTrickResolved(state, engine.lastTrick());
  assert(resolved.size() == 1 && resolved.front().kind == Kind::TrickResolved && resolved.front().seat == win_id &&
         "the engine resolves the trick it announced");
  const bool pickedUp = resolved.front().pickedUp;
  lastFinished_.winner = win_id;
  lastFinished_.pickedUp = pickedUp;
  platform::Element* target = westCardDeckRef;
  if (pickedUp) {
    UpdateCardCount(win_id);
    target = win_id == 0 ? userCardRef[0] : backCardRef[static_cast<size_t>(win_id)];
  }
  notify(resolved.front());
  const platform::Vec2 to = target->worldPosition();
  for (CardCell* cell : deckCardCells) {
    platform::moveWorldTo(*cell, to, platform::over(pace().resolveFlight));
    if (win_id != 0) platform::scaleTo(*cell, {0.5f, 0.5f}, platform::over(pace().resolveFlight, platform::Ease::InExpo));
  }
  after(pace().clear, [this] { DestroyCards(); }, platform::TimeKind::Game, "DestroyCards");
}

void CardDistribution::DestroyCards() {
  const rules::TrickOutcome& trick = engine.lastTrick();
  if (trick.pickedUp && trick.winner == 0) {
    const CardColor& colours = GS::Inst->cardColors();
    for (CardCell* cell : deckCardCells) {
      cell->reparent(*AllUserCardParent[0]);
      cell->setRotation(0);
      cell->setScale(1);
      cell->setSize(match_layout::kHandCardSize);
      cell->setColor(colours.Normal);
      // An ordinary hand card again: neither thrown nor raised, no first tap of a double tap
      // pending (a card thrown earlier came back marked thrown, so a tap no longer raised it).
      cell->isCardThrown = false;
      cell->isUp = false;
      cell->lastTimeClick = -1000;
      UserCards.push_back(cell);
    }
    rules::SortCardListBy(UserCards, [](const CardCell* cell) -> const CARD& { return cell->card(); });
    SetPosition();
    UpdateUserCards(true);
  } else {
    for (CardCell* cell : deckCardCells) cell->destroy();
  }
  deckCardCells.clear();
  const auto cleared = engine.Next();
  for (const rules::MatchEvent& event : cleared) notify(event);
  const rules::MatchEvent& next = cleared.back();
  if (next.kind == Kind::Turn) NextCardThrow(next);
}
