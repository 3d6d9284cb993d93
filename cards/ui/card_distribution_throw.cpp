// Throws by the human and the robots, the end of a throw's flight, the turn
// loop and the Thola badge.
#include "cards/trick_rules.h"
#include "cards/ui/card_distribution.h"
#include "match/player_rend.h"
#include "match/playing_script.h"
#include "platform/element_tweens.h"
#include "platform/random.h"
#include "state/gs.h"

using platform::Vec2;

void CardDistribution::UserThrowCard(CardCell& cell, int32_t id) {
  CARD& card = cell.card();
  assert(rules::CanThrow(state, id, card) && "the hand offered a card the rules do not allow");
  if (!rules::CanThrow(state, id, card)) return;
  const rules::ThrowResult thrown = rules::ThrowCard(state, id, card);
  UpdateCardCount(id);
  _DeckCARDCELLlist.push_back(&cell);
  platform::sizeTo(cell, match_layout::kTableCardSize, platform::over(0.25));
  if (thrown.thola) ShowAndDestroyBrokePrefeb(id);
  playClip(throwClip_);

  std::erase(UserCards, &cell);
  cell.bringToFront();
  cell.setRotation(0);
  cell.setColor(GS::Inst->Card_Color.Normal);
  auto turn = platform::over(kThrowSeconds - kTurnDelaySeconds);
  turn.delay = kTurnDelaySeconds;
  platform::rotateTo(cell, -180, turn);
  auto fly = platform::over(kThrowSeconds);
  fly.onComplete = [this, &cell, id] { ChangeParent({&cell, id}); };
  platform::moveWorldTo(cell, thrownCardRef[static_cast<size_t>(id)]->worldPosition(), fly);

  SetPosition();
  UpdateUserCards(true);
  if (PlayingScript::Inst) PlayingScript::Inst->isMyTurn = false;
}

void CardDistribution::RobotThrowCard(int32_t id) {
  if (state.hand(id).empty()) {
    if (PlayingScript::Inst) PlayingScript::Inst->DisplayWinner(true);
    return;
  }
  CARD* card = _robomove.RobotChooseCard(state, id);
  assert(card && "a robot with cards always finds one to throw");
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
  auto turn = platform::over(kThrowSeconds - kTurnDelaySeconds);
  turn.delay = kTurnDelaySeconds;
  platform::rotateTo(cell, slot.rotation(), turn);
  auto fly = platform::over(kThrowSeconds);
  fly.onComplete = [this, &cell, id] { ChangeParent({&cell, id}); };
  platform::moveWorldTo(cell, slot.worldPosition(), fly);

  rules::ThrowCard(state, id, *card);
  _DeckCARDCELLlist.push_back(&cell);
  UpdateCardCount(id);
  playClip(throwClip_);
}

void CardDistribution::ChangeParent(ChangeParentData data) {
  assert(data.Cell && data.Id >= 0 && "a flight ends with its card and thrower");
  CardCell& cell = *data.Cell;
  if (cell.parent() != DeckcardParent) cell.reparent(*DeckcardParent);
  cell.setWorldPosition(thrownCardRef[static_cast<size_t>(data.Id)]->worldPosition());
  NextCardThrow(data.Id + 1);
}

void CardDistribution::NextCardThrow(int32_t id) {
  // At most one run of the turn loop is ever pending.
  cancel("NextCardThrow");
  start(turnLoop(id), "NextCardThrow");
}

platform::Sequence CardDistribution::turnLoop(int32_t id) {
  const int32_t turn = rules::NextTurnSeat(state, id);
  if (state.isThola) co_await platform::waitGame(random().range(2.0f, 3.0f));
  if (rules::IsTrickOver(state, turn)) {
    co_await platform::waitGame(random().range(0.2f, 0.4f));
    DestroyFourDeckCardWithAnimation(GetHandWinnerIndex(turn));
    co_return;
  }
  PlayingScript* screen = PlayingScript::Inst;
  if (screen) {
    for (PlayerRend* seat : screen->PlayerRendList) seat->setTurn(false);
    screen->PlayerRendList[static_cast<size_t>(turn)]->setTurn(true);
  }
  if (turn == 0) {
    GS& gs = *GS::Inst;
    if (gs.isVibrate) gs.host().audio.vibrate(200);
    gs.PlaySFX(1);
    if (screen) screen->isMyTurn = true;
    UpdateUserCards(false);
    co_return;
  }
  co_await platform::waitGame(random().range(0.2f, 0.4f));
  if (screen) screen->isMyTurn = false;
  if (static_cast<int32_t>(state._DeckCardlist.size()) < seats_) RobotThrowCard(turn);
}

int32_t CardDistribution::GetHandWinnerIndex(int32_t) const { return rules::GetHandWinnerIndex(state); }

void CardDistribution::SetHukam(int32_t index) { ShowAndDestroyBrokePrefeb(index); }

void CardDistribution::ShowAndDestroyBrokePrefeb(int32_t index) {
  TholaImage->cancelAll();
  cancel("ShowAndDestroyBrokePrefeb");
  start(tholaBadge(index), "ShowAndDestroyBrokePrefeb");
}

platform::Sequence CardDistribution::tholaBadge(int32_t index) {
  co_await platform::nextFrame();
  TholaImage->setActive(true);
  TholaImage->setScale(0);
  TholaImage->setPosition(tholaLayer->worldToLocal(backCardRef[static_cast<size_t>(index)]->worldPosition()));
  platform::scaleTo(*TholaImage, {1, 1}, platform::over(0.5));
  platform::moveTo(*TholaImage, match_layout::kTholaBadgeRest, platform::over(0.5));
  // Once the badge has settled, the Thola card shatters beside it.
  TholaImage->after(0.5, [this] {
    if (onTholaBreak && state.isThola && !state._DeckCardlist.empty())
      onTholaBreak(*state._DeckCardlist.back(), TholaImage->worldPosition() + Vec2{0, -6});
  });
  co_await platform::waitReal(kBadgeRealSeconds);
  TholaImage->setActive(false);
}
