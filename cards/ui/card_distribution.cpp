/*
 * Builds the card table's fixed layers (throw slots, discard marker, deck pile, badge, hand) and
 * holds the helpers the deal, throw and resolve steps share. The constructor must finish first,
 * since those steps use the anchors and layers it stores as raw pointers. The list of hand views
 * in UserCards ties much of it together: keyboard input picks a view from it and raises it through
 * CardMove, while UpdateUserCards sets which of its views accept input from the rules' required
 * suit. Settings, sounds and randomness come from GS, whose absence the constructor, pace and
 * playClip tolerate.
 */
#include "cards/ui/card_distribution.h"

#include <algorithm>

#include "cards/hand_sort.h"
#include "cards/trick_rules.h"
#include "cards/ui/round_history.h"
#include "cards/ui/match_art.h"
#include "cards/ui/match_widgets.h"
#include "platform/element_tweens.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "state/gs.h"

using platform::Vec2;

CardDistribution* CardDistribution::Inst = nullptr;

CardDistribution::CardDistribution(platform::Scene& scene, int32_t seats, MatchArt& art)
    : platform::Element(scene, "CardDistribution"), art_(art), seats_(seats) {
  Inst = this;
  setSize(platform::Scene::kCanvasSize);

  // The faces of the pool cards, by name.
  if (GS::Inst) {
    // A missing face or a name the rules don't know is skipped, so that card simply gets no sprite
    // here.
    for (const auto& face : GS::Inst->cardFacePictures()) {
      if (!face) continue;
      if (const auto index = rules::CardIndexOf(face->name()))
        state.cards[static_cast<size_t>(*index)].card_sprite = face;
    }
    auto& audio = GS::Inst->host().audio;
    dealClip_ = audio.clip("deal");
    throwClip_ = audio.clip("throw");
  }

  // buildSlots looks this element up by name, so it has to exist before the four calls below.
  add<platform::Element>("slots");
  buildSlots(threeCardThrowRef, 3);
  buildSlots(fourCardThrowRef, 4);
  buildSlots(fiveCardThrowRef, 5);
  buildSlots(sixCardThrowRef, 6);
  // Copies the slot pointers for this seat count; any count other than 3, 4 or 5 takes the
  // six-seat layout.
  thrownCardRef = seats == 3 ? threeCardThrowRef : seats == 4 ? fourCardThrowRef : seats == 5 ? fiveCardThrowRef
                                                                                               : sixCardThrowRef;

  auto& discard = match_ui::AddImage(*this, art_, "discard_marker", {76, 98}, match_layout::kDiscardPile,
                                     "westCardDeckRef");
  discard.setOpacity(0.8f);
  westCardDeckRef = &discard;

  auto& deck = match_ui::AddImage(*this, art_, "deck_pile", {87, 108}, match_layout::kDeckPile, "deckCardRef");
  // Scale zero keeps the pile out of sight; CardassignToPlayer sets it to 1 and the end of the
  // deal hides it again.
  deck.setScale(0);
  deckCardRef = &deck;

  DeckcardParent = &add<platform::Element>("DeckcardParent");
  DeckcardParent->setSize(platform::Scene::kCanvasSize);

  tholaLayer = &add<platform::Element>("tholaLayer");
  tholaLayer->setPosition(match_layout::kTrickCentre);
  TholaImage = &match_ui::AddImage(*tholaLayer, art_, "thola_badge", {150, 150}, {}, "TholaImage");
  TholaImage->setActive(false);

  auto& hand = add<platform::Element>("AllUserCardParent");
  hand.setPosition(match_layout::kHandAnchor);
  hand.setSize({1000, 140});
  hand.setOnKey([this](platform::Key key) { return handleKey(key); });
  // One element serves both as the parent of the hand's views and as the point where cards for
  // seat 0 fly.
  AllUserCardParent[0] = &hand;
  userCardRef[0] = &hand;
}

CardDistribution::~CardDistribution() {
  // The check keeps a newer table registered when an older one is destroyed after it.
  if (Inst == this) Inst = nullptr;
}

void CardDistribution::buildSlots(std::vector<platform::Element*>& into, int32_t seats) {
  auto* parent = find("slots");
  const auto slots = match_layout::ThrowSlots(seats);
  into.clear();
  for (size_t i = 0; i < slots.size(); ++i) {
    auto& slot = parent->add<platform::Element>("slot" + std::to_string(seats) + "_" + std::to_string(i));
    slot.setPosition(slots[i].position);
    slot.setRotation(slots[i].angle);
    slot.setSize(match_layout::kTableCardSize);
    into.push_back(&slot);
  }
}

CardCell& CardDistribution::makeCard(platform::Element& parent) {
  auto& cell = parent.add<CardCell>(*this);
  cell.setSize(match_layout::kTableCardSize);
  return cell;
}

const MatchPace& CardDistribution::pace() const { return PaceFor(GS::Inst ? GS::Inst->matchSpeed() : MatchSpeed::Normal); }

platform::Random& CardDistribution::random() const {
  assert(GS::Inst && "the match runs with GS");
  return GS::Inst->host().random;
}

void CardDistribution::playClip(platform::ClipId clip) {
  if (GS::Inst && GS::Inst->soundOn()) GS::Inst->host().audio.play(clip);
}

void CardDistribution::CardMove(const CARD& card) {
  // A copy: a view may be made or destroyed while the event runs.
  const auto listeners = onCardMove_->listeners;
  for (CardCell* cell : listeners) {
    const auto& live = onCardMove_->listeners;
    // The pointer is looked up in the live list before it is used, so a view removed by an earlier
    // listener is skipped, not called.
    if (std::find(live.begin(), live.end(), cell) != live.end()) cell->CardMove(card);
  }
}

CardCell* CardDistribution::raisedCard() const {
  for (CardCell* cell : UserCards) {
    if (cell->isUp) return cell;
  }
  return nullptr;
}

CardCell* CardDistribution::handCell(std::string_view name) const {
  for (CardCell* cell : UserCards) {
    if (cell->card().card_name == name) return cell;
  }
  return nullptr;
}

// Returns true when the key is consumed, even if it had no effect, for example an arrow pressed
// outside the player's turn.
bool CardDistribution::handleKey(platform::Key key) {
  if (tableCovered && tableCovered()) return false;
  using platform::Key;
  if (key == Key::Enter || key == Key::Space) {
    CardCell* raised = raisedCard();
    if (raised && raised->acceptsInput()) raised->ThrowCard();
    return true;
  }
  if (key != Key::Left && key != Key::Right) return false;
  if (!myTurn()) return true;
  std::vector<CardCell*> enabled;
  for (CardCell* cell : UserCards) {
    if (cell->acceptsInput()) enabled.push_back(cell);
  }
  if (enabled.empty()) return true;
  // With no card raised the search is for null, which is never in the list, so the first arrow
  // press starts from an end of the hand.
  const auto at = std::find(enabled.begin(), enabled.end(), raisedCard());
  const auto count = static_cast<int32_t>(enabled.size());
  int32_t next;
  if (at == enabled.end()) {
    next = key == Key::Right ? 0 : count - 1;
  } else {
    const auto index = static_cast<int32_t>(at - enabled.begin());
    // Adding count - 1 steps back without going negative: with 3 enabled cards, Left from index 0
    // gives (0 + 2) % 3 = 2, and Right from 2 gives (2 + 1) % 3 = 0.
    next = (index + (key == Key::Right ? 1 : count - 1)) % count;
  }
  CardMove(enabled[static_cast<size_t>(next)]->card());
  return true;
}

void CardDistribution::UpdateCardCount(int32_t id) {
  // The finishing order is the engine's: its step records an emptied hand.
  if (static_cast<size_t>(id) < seatViews.size())
    seatViews[static_cast<size_t>(id)]->UpdateCardCount(static_cast<int32_t>(state.hand(id).size()));
}

void CardDistribution::setTurnGlow(int32_t seat) {
  // Every glow is cleared first, so at most one seat is lit, and a seat without a display leaves
  // none lit.
  for (SeatView* view : seatViews) view->setTurn(false);
  if (static_cast<size_t>(seat) < seatViews.size()) seatViews[static_cast<size_t>(seat)]->setTurn(true);
}

void CardDistribution::notify(const rules::MatchEvent& event) {
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i](event);
}

void CardDistribution::UpdateUserCards(bool isReset) {
  const CardColor& colours = GS::Inst->cardColors();
  // Without a value every card may be played, either because a reset was asked for or because the
  // rules require no suit.
  const auto required = isReset ? std::nullopt : rules::RequiredSuit(state, 0);
  for (CardCell* cell : UserCards) {
    if (!required) {
      cell->setInteractable(true);
      // A raised card keeps its highlight.
      cell->setColor(cell->isUp && !cell->isCardThrown ? colours.Selected : colours.Normal);
    } else if (cell->card().card_type != *required) {
      cell->setInteractable(false);
      cell->setColor(colours.NormalDisable);
    }
  }
}

void CardDistribution::Reset() {
  for (SeatView* seat : seatViews) {
    seat->setTurn(false);
    seat->DisplayCountText(false);
  }
  if (RoundHistory::Inst) RoundHistory::Inst->Reset();
  // The views are destroyed while the list still holds them, then the list is emptied so that
  // raisedCard and handCell can't reach a dead view.
  for (CardCell* cell : UserCards) cell->destroy();
  UserCards.clear();
  for (auto& seat : state.PlayersData) seat.player_cards.clear();
}
