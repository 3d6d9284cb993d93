// The deal: the data deal through the rules, then the dealing animation, the
// hand's layout and the first throw.
#include <algorithm>
#include <array>

#include "cards/deal.h"
#include "cards/ui/card_distribution.h"
#include "cards/ui/card_history.h"
#include "platform/element_tweens.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "state/gs.h"

using platform::Vec2;

// Decides the whole deal at once in the engine, then starts an animation that only illustrates it.
// Needs GS and seats already present in the state.
void CardDistribution::CardassignToPlayer() {
  GS& gs = *GS::Inst;
  thrownCardRef = seats_ == 3 ? threeCardThrowRef : seats_ == 4 ? fourCardThrowRef : seats_ == 5 ? fiveCardThrowRef
                                                                                                 : sixCardThrowRef;
  gs.Shuffle(gs.OneDeckCard);
  std::array<int32_t, rules::kDeckSize> order = rules::FreshDeckOrder();
  bool wholeDeck = gs.OneDeckCard.size() == order.size();
  std::array<bool, rules::kDeckSize> seen{};
  // Turns the shuffled faces into deck indices. A null face, an unknown name or a repeated card
  // ends the loop, so a deck with two "K-14" faces is refused at the second one.
  for (size_t i = 0; wholeDeck && i < order.size(); ++i) {
    const auto index = gs.OneDeckCard[i] ? rules::CardIndexOf(gs.OneDeckCard[i]->name()) : std::nullopt;
    if (!index || seen[static_cast<size_t>(*index)]) {
      wholeDeck = false;
      break;
    }
    seen[static_cast<size_t>(*index)] = true;
    order[i] = *index;
  }
  if (!wholeDeck) {
    // Damaged card art: deal a shuffled deck by name anyway, the faces may be blank.
    gs.host().log.warn("the card faces are not the 52 cards; dealing a shuffled deck without them");
    // The loop may have overwritten part of the order before it stopped, so it is rebuilt before
    // shuffling.
    order = rules::FreshDeckOrder();
    gs.Shuffle(order);
  }

  std::vector<int32_t> counts;
  for (const auto& seat : state.PlayersData) counts.push_back(seat.desideCardCount);
  const auto dealt = engine.Deal(counts, order);
  trace.setTable(seats_, gs.Mode);
  // The recorder reads the dealt hands from the state, so this has to follow engine.Deal.
  trace.onDeal(state);
  // A table of Classic robots draws nothing more: its matches replay as they always did.
  robots.startMatch(random());
  // Waits for searches left from earlier throws and empties the queue, so none of their verdicts
  // can land in the new match's review after it is cleared.
  judgeThrows(true);
  review.clear();
  // One event: the turn of the "K-14" holder.
  firstTurn_ = dealt.back();

  UserCards.clear();
  userTempCard.clear();
  deckCardRef->setScale(1);
  _first = state.First_Turn;
  totalcard_dist = 0;
  lastFinished_ = {};
  // Holds back hints until setUserDealCard has laid the hand out.
  dealing_ = true;
  if (CardHistory::Inst) CardHistory::Inst->StartGame();
  CardDistributToPlayer();
}

// Sends one card per call and schedules itself for the next. The flying views carry no card data;
// the real hand is built afterwards from the state.
void CardDistribution::CardDistributToPlayer() {
  const int32_t n = seats_;
  const MatchPace& at = pace();
  // With 4 seats the deal ends after 4 * 7 = 28 cards.
  if (totalcard_dist >= n * kDealtPerSeat) {
    deckCardRef->setScale(0);
    after(at.handLaidOut, [this] { setUserDealCard(); }, platform::TimeKind::Game, "setUserDealCard");
    return;
  }
  platform::Element* target = _first == 0 ? userCardRef[0] : backCardRef[static_cast<size_t>(_first)];
  CardCell& cell = makeCard(*AllUserCardParent[0]);
  cell.setWorldPosition(deckCardRef->worldPosition());
  cell.setRotation(target->rotation());
  platform::moveWorldTo(cell, target->worldPosition(), platform::over(at.dealFlight));
  platform::rotateTo(cell, 180, platform::over(at.dealFlight));
  if (_first != 0) {
    platform::fadeTo(cell, 0, platform::over(at.dealFlight));
    platform::scaleTo(cell, {0.5f, 0.5f}, platform::over(at.dealFlight));
    // The timer belongs to the cell itself, so it can't fire on a view that is already gone.
    cell.after(at.dealFlight, [&cell] { cell.destroy(); });
  } else {
    platform::sizeTo(cell, match_layout::kHandCardSize, platform::over(at.dealFlight));
    userTempCard.push_back(&cell);
  }
  totalcard_dist += 1;
  _first = _first + 1 >= n ? 0 : _first + 1;
  // _first has already moved on, so the sound depends on the next seat: with 4 seats it plays on
  // every second card.
  if (_first % 2 == 0) playClip(dealClip_);
  // Without a step between cards the whole deal lands in this frame.
  if (at.dealStep <= 0) {
    // The nesting is bounded by the card count, at most 42 calls deep with six seats.
    CardDistributToPlayer();
    return;
  }
  after(at.dealStep, [this] { CardDistributToPlayer(); }, platform::TimeKind::Game, "CardDistributToPlayer");
}

void CardDistribution::setUserDealCard() {
  // The temporary views only showed backs arriving; they are replaced by views bound to the cards
  // of hand 0, in the order the state holds them.
  for (CardCell* cell : userTempCard) cell->destroy();
  userTempCard.clear();
  for (CARD* card : state.hand(0)) {
    CardCell& cell = makeCard(*AllUserCardParent[0]);
    cell.setPosition({0, 0});
    cell.setSize(match_layout::kHandCardSize);
    cell.setCard(*card);
    UserCards.push_back(&cell);
  }
  for (int32_t seat = 0; seat < seats_; ++seat) UpdateCardCount(seat);
  dealing_ = false;
  SetPosition();
  after(pace().firstThrow, [this] { StartFirstTurn(); }, platform::TimeKind::Game, "StartFirstTurn");
}

void CardDistribution::SetPosition() {
  const auto n = static_cast<int32_t>(UserCards.size());
  if (n == 0) return;
  float spacing = n > 20 ? 35 : n >= 17 ? 40 : n >= 15 ? 50 : n >= 13 ? 55 : n >= 11 ? 65 : 75;
  spacing *= match_layout::kHandSpacingScale;
  if (n > 1) {
    // The row is (n - 1) gaps plus one card wide, so this is the largest gap that keeps it within
    // the hand's width.
    const float fits = (2 * match_layout::kHandHalfWidth - match_layout::kHandCardSize.x) / static_cast<float>(n - 1);
    spacing = std::min(spacing, fits);
  }
  // Both branches equal (n - 1) / 2, the middle of the row: 7 cards give 3, and 4 cards give 1.5,
  // placing them at -1.5, -0.5, 0.5 and 1.5 gaps.
  const float centre = n % 2 == 1 ? static_cast<float>(n - 1) / 2 : static_cast<float>(n) / 2 - 0.5f;
  for (int32_t i = 0; i < n; ++i) {
    CardCell& cell = *UserCards[static_cast<size_t>(i)];
    // Raising the views from left to right makes each card overlap the one before it.
    cell.bringToFront();
    // A raised card stays raised while the hand closes up round it.
    const float y = cell.isUp && !cell.isCardThrown ? match_layout::kRaiseHeight : 0;
    platform::moveTo(cell, {spacing * (static_cast<float>(i) - centre), y}, platform::over(pace().handSpread));
  }
}

void CardDistribution::StartFirstTurn() {
  cancel("StartFirstTurn");
  if (!firstTurn_) return;
  // Copied out before the reset, so the turn is played once and a second call finds nothing to do.
  const rules::MatchEvent turn = *firstTurn_;
  firstTurn_.reset();
  notify(turn);
  if (turn.kind != rules::MatchEvent::Kind::Turn || !turn.card) {
    // Passing the decided turn keeps the turn loop from asking the engine for another step.
    NextCardThrow(turn);
    return;
  }
  // The rules throw the human's "K-14" unasked.
  CardCell* opening = handCell(turn.card->card_name);
  assert(opening && "the human was dealt K-14 but its view is missing");
  if (opening) UserThrowCard(*opening, turn.seat);
}

