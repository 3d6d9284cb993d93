// Throws by the human and the robots, the end of a throw's flight, the turn
// loop and the Thola badge. Every decision is the engine's; this file plays
// its events with the views, the waits and the sounds.
#include "cards/ui/card_distribution.h"
#include "platform/element_tweens.h"
#include "platform/random.h"
#include "state/gs.h"

using platform::Vec2;
using Kind = rules::MatchEvent::Kind;

void CardDistribution::showThrow(rules::MatchEngine::Events events) {
  for (const rules::MatchEvent& event : events) {
    if (event.kind == Kind::CardThrown) UpdateCardCount(event.seat);
    // One badge path for every seat.
    if (event.kind == Kind::Thola) ShowAndDestroyBrokePrefeb(event.seat);
    notify(event);
  }
}

void CardDistribution::UserThrowCard(CardCell& cell, int32_t id) {
  CARD& card = cell.card();
  const bool allowed = engine.phase() == rules::MatchEngine::Phase::AwaitingThrow && engine.turn() == id &&
                       rules::CanThrow(state, id, card);
  assert(allowed && "the hand offered a card the rules do not allow");
  if (!allowed) return;
  deckCardCells.push_back(&cell);
  // Judged on what the player knew before the throw, once the search for it is done.
  judging_.push_back({robots.releaseSearch(state, id), state.indexOf(card), tricksResolved_ + 1});
  robots.onThrow(state, id, card);
  trace.onThrow(state, id, card);
  showThrow(engine.Throw(id, card));
  platform::sizeTo(cell, match_layout::kTableCardSize, platform::over(pace().handResize));
  playClip(throwClip_);

  std::erase(UserCards, &cell);
  cell.bringToFront();
  cell.setRotation(0);
  cell.setColor(GS::Inst->cardColors().Normal);
  const MatchPace& at = pace();
  auto turn = platform::over(at.throwFlight - at.throwTurnDelay);
  turn.delay = at.throwTurnDelay;
  platform::rotateTo(cell, -180, turn);
  auto fly = platform::over(at.throwFlight);
  fly.onComplete = [this, &cell, id] { ChangeParent({&cell, id}); };
  platform::moveWorldTo(cell, thrownCardRef[static_cast<size_t>(id)]->worldPosition(), fly);

  SetPosition();
  UpdateUserCards(true);
  if (isMyTurn) *isMyTurn = false;
  if (onTurnFlag) onTurnFlag();
}

void CardDistribution::RobotThrowCard(int32_t id) {
  CARD* card = robots.level(id) == RobotLevel::Classic ? _robomove.RobotChooseCard(state, id) : robots.choose(state, id);
  assert(card && "the engine hands the turn only to a seat holding cards");
  if (!card) return;

  platform::Element& seat = *backCardRef[static_cast<size_t>(id)];
  CardCell& cell = makeCard(*DeckcardParent);
  cell.setCard(*card);
  cell.setWorldPosition(seat.worldPosition());
  cell.setScale(seat.scale());
  cell.bringToFront();
  cell.setSize(match_layout::kTableCardSize);

  platform::Element& slot = *thrownCardRef[static_cast<size_t>(id)];
  cell.setRotation(match_layout::RobotStartAngle(seats_, id));
  const MatchPace& at = pace();
  auto turn = platform::over(at.throwFlight - at.throwTurnDelay);
  turn.delay = at.throwTurnDelay;
  platform::rotateTo(cell, slot.rotation(), turn);
  auto fly = platform::over(at.throwFlight);
  fly.onComplete = [this, &cell, id] { ChangeParent({&cell, id}); };
  platform::moveWorldTo(cell, slot.worldPosition(), fly);

  deckCardCells.push_back(&cell);
  robots.onThrow(state, id, *card);
  trace.onThrow(state, id, *card);
  showThrow(engine.Throw(id, *card));
  playClip(throwClip_);
}

void CardDistribution::ChangeParent(ChangeParentData data) {
  assert(data.Cell && data.Id >= 0 && "a flight ends with its card and thrower");
  CardCell& cell = *data.Cell;
  if (cell.parent() != DeckcardParent) cell.reparent(*DeckcardParent);
  cell.setWorldPosition(thrownCardRef[static_cast<size_t>(data.Id)]->worldPosition());
  NextCardThrow();
}

void CardDistribution::NextCardThrow(std::optional<rules::MatchEvent> decided) {
  // At most one run of the turn loop is ever pending.
  cancel("NextCardThrow");
  start(turnLoop(decided), "NextCardThrow");
}

platform::Sequence CardDistribution::turnLoop(std::optional<rules::MatchEvent> decided) {
  judgeThrows(false);
  if (!decided) {
    // The card has landed: after a Thola the table pauses with the badge up.
    if (state.isThola) co_await platform::waitGame(pace().pause(random().range(2.0f, 3.0f), pace().tholaPause));
    const auto next = engine.Next();
    // A match ended by an empty seat is told once that seat's moment has passed.
    for (const rules::MatchEvent& event : next)
      if (event.kind != Kind::MatchOver) notify(event);
    decided = next.back();
  }
  const rules::MatchEvent event = *decided;
  if (event.kind == Kind::TrickOver) {
    co_await platform::waitGame(pace().pause(random().range(0.2f, 0.4f), pace().trickStay));
    DestroyFourDeckCardWithAnimation(event.seat);
    co_return;
  }
  const int32_t turn = event.seat;
  if (event.kind == Kind::MatchOver && event.end != rules::MatchEnd::EmptyHandAsked) co_return;
  setTurnGlow(turn);
  // The search for this throw runs while the table waits (or the player thinks).
  if (event.kind == Kind::Turn) robots.prepare(state, turn);
  if (event.kind == Kind::Turn && turn == 0) {
    GS& gs = *GS::Inst;
    if (gs.vibrationOn()) gs.host().audio.vibrate(200);
    gs.PlaySFX(1);
    if (isMyTurn) *isMyTurn = true;
    if (onTurnFlag) onTurnFlag();
    UpdateUserCards(false);
    co_return;
  }
  co_await platform::waitGame(pace().pause(random().range(0.2f, 0.4f), pace().robotThink));
  if (isMyTurn) *isMyTurn = false;
  if (onTurnFlag) onTurnFlag();
  // A seat asked with nothing to throw: the match ends where its card would have left.
  if (event.kind == Kind::MatchOver) {
    notify(event);
    co_return;
  }
  RobotThrowCard(turn);
}

void CardDistribution::judgeThrows(bool wait) {
  for (auto it = judging_.begin(); it != judging_.end();) {
    if (!wait && it->search.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    if (auto entry = rules::Judge(it->search.get().estimates, it->played, it->trick)) review.add(*entry);
    it = judging_.erase(it);
  }
}

const rules::MatchReview& CardDistribution::finishedReview() {
  judgeThrows(true);
  return review;
}

CARD* CardDistribution::hintCard() {
  if (!hintAvailable()) return nullptr;
  const rules::Estimates& found = robots.estimates(state, 0);
  if (found.best < 0) return nullptr;
  return state.hand(0).cardAt(found.cards[static_cast<size_t>(found.best)].card);
}

bool CardDistribution::showHint() {
  CARD* card = hintCard();
  CardCell* cell = card ? handCell(card->card_name) : nullptr;
  if (!cell) return false;
  if (!cell->isUp) CardMove(*card);
  return true;
}

void CardDistribution::ShowAndDestroyBrokePrefeb(int32_t index) {
  TholaImage->cancelAll();
  cancel("ShowAndDestroyBrokePrefeb");
  CARD* thola = state.trickCards.empty() ? nullptr : state.trickCards.back();
  start(tholaBadge(index, thola), "ShowAndDestroyBrokePrefeb");
}

platform::Sequence CardDistribution::tholaBadge(int32_t index, CARD* thola) {
  co_await platform::nextFrame();
  TholaImage->setActive(true);
  TholaImage->setScale(0);
  TholaImage->setPosition(tholaLayer->worldToLocal(backCardRef[static_cast<size_t>(index)]->worldPosition()));
  platform::scaleTo(*TholaImage, {1, 1}, platform::over(pace().badgeGrow));
  platform::moveTo(*TholaImage, match_layout::kTholaBadgeRest, platform::over(pace().badgeGrow));
  // Once the badge has settled, the Thola card shatters below it, leaving the word clear.
  TholaImage->after(pace().badgeGrow, [this, thola] {
    if (onTholaBreak && thola && state.isThola)
      onTholaBreak(*thola, tholaLayer->localToWorld(match_layout::kTholaBreakRest));
  });
  co_await platform::waitReal(pace().badgeReal);
  TholaImage->setActive(false);
}
