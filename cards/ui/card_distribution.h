// The card table engine's view: it holds the pure match (rules::MatchState)
// and drives the match engine (rules::MatchEngine), which owns the step order
// and every decision (the deal, whose turn it is, when a trick is over, who
// wins or picks up, when the match is over). This view consumes the engine's
// events and only adds the card views, their flights, the waits and the
// sounds around them; it moves the engine on when each animation ends. The
// match screen hands it the seats (SeatView), the player's turn flag and the
// art, and hears the engine's events through onEvent.
//
// Timings at the Normal speed (cards/ui/match_pace.h holds every speed's;
// game time unless said otherwise):
//   deal: one card every 0.08 s, seven per seat starting at the "K-14" holder,
//     each flying 0.2 s; 0.2 s after the last the hand is laid out, 0.5 s
//     later the first throw (the human's "K-14" is thrown for them).
//   throw: the card turns from 0.07 s to 0.5 s and flies 0.5 s to its slot.
//   turn: a Thola pauses the table 2-3 s; a robot thinks 0.2-0.4 s; the
//     human is waited for without limit.
//   trick: stays 0.2-0.4 s, flies 0.3 s to the discard pile or the picker,
//     and the table is cleared 0.5 s after the resolution began.
//   Thola badge: grows 0.5 s at the thrower's seat, shows 2.5 s of real time.
// Every timer, tween and sequence belongs to this element or its cards, so
// leaving the match screen mid-flight stops everything at once.
#pragma once

#include <array>
#include <chrono>
#include <future>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/match_engine.h"
#include "cards/match_state.h"
#include "cards/robot_move.h"
#include "cards/match_review.h"
#include "cards/robot_players.h"
#include "cards/sim_trace.h"
#include "cards/ui/card_cell.h"
#include "cards/ui/match_pace.h"
#include "cards/ui/seat_view.h"
#include "cards/ui/table_layout.h"
#include "platform/audio.h"
#include "platform/element.h"
#include "platform/image_element.h"

class MatchArt;

namespace platform {
class Random;
}

// The hand's selection event: every card view listens while it lives. Shared
// with the views, so a view dying after the engine (its layers go last) still
// unsubscribes safely.
struct CardMoveEvent {
  std::vector<CardCell*> listeners;
};

// The end of a throw's flight.
struct ChangeParentData {
  CardCell* Cell = nullptr;
  int32_t Id = -1;
};

// The last finished trick as the table showed it: each throw (seat, card) in
// throw order, the last card the Thola when the trick was picked up, and the
// seat that picked it up or, for a discarded trick, leads next.
struct FinishedTrick {
  std::vector<std::pair<int32_t, const CARD*>> throws;
  int32_t winner = -1;
  bool pickedUp = false;
};

class CardDistribution : public platform::Element {
 public:
  static CardDistribution* Inst;
  static constexpr double kThrowSeconds = kNormalPace.throwFlight;
  static constexpr int32_t kDealtPerSeat = 7;

  // `seats` fixes the slot layout; `art` must outlive the engine.
  CardDistribution(platform::Scene& scene, int32_t seats, MatchArt& art);
  ~CardDistribution() override;

  // The pace of the settings' speed, read at each step (a change applies at the next one).
  const MatchPace& pace() const;

  // ---- the deal
  void CardassignToPlayer();
  void CardDistributToPlayer();
  void setUserDealCard();
  void SetPosition();
  void StartFirstTurn();

  // ---- trick play
  void UserThrowCard(CardCell& cell, int32_t id);
  void RobotThrowCard(int32_t id);
  void ChangeParent(ChangeParentData data);
  // One run of the turn loop: after a landing the engine moves on; given a
  // decided turn (a new lead), that turn is played.
  void NextCardThrow(std::optional<rules::MatchEvent> decided = std::nullopt);
  void DestroyFourDeckCardWithAnimation(int32_t win_id);
  void DestroyCards();
  void UpdateCardCount(int32_t id);
  void UpdateUserCards(bool isReset);
  // The Thola badge sequence, for every seat, started by the engine's Thola event.
  void ShowAndDestroyBrokePrefeb(int32_t index);
  void Reset();

  // ---- the hand's selection event (OnCardMove)
  void CardMove(const CARD& card);
  const std::shared_ptr<CardMoveEvent>& OnCardMove() const { return onCardMove_; }

  // Keyboard: Left/Right raise the previous/next enabled card, Enter/Space throws the raised one.
  bool handleKey(platform::Key key);
  CardCell* raisedCard() const;
  // The hand view showing the card named `name` ("K-14"), or null.
  CardCell* handCell(std::string_view name) const;

  // ---- state
  rules::MatchState state;
  rules::MatchEngine engine{state};
  RobotMove _robomove;
  // The table's robots at their level (Classic ones ask _robomove, as always),
  // and the table's record that the Expert and the hints read.
  rules::RobotPlayers robots;
  void setRobotLevel(RobotLevel level) { robots.seatTable(seats_, level, 0); }
  // The player's throws the Expert would have made otherwise, from the
  // player's own knowledge (searched while the player thinks).
  rules::MatchReview review;
  // Every play of the match in the simulator's trace form (kept as its replay);
  // the match screen ends it once the finishing order is complete.
  rules::MatchTraceRecorder trace{3, Varient::Classic};
  // Judges the throws whose searches are done (all of them, waiting, with `wait`).
  void judgeThrows(bool wait);
  // The review with every throw judged.
  const rules::MatchReview& finishedReview();
  // On the player's turn (never during the deal): the card the Expert would
  // throw from the player's knowledge; null otherwise.
  CARD* hintCard();
  bool hintAvailable() const {
    return !dealing_ && myTurn() && engine.phase() == rules::MatchEngine::Phase::AwaitingThrow && engine.turn() == 0;
  }
  // Raises that card in the hand, as the player's own tap would.
  bool showHint();
  int32_t _first = 0;
  int32_t totalcard_dist = 0;
  bool isThola() const { return state.isThola; }
  int32_t First_Turn() const { return state.First_Turn; }
  // Tricks resolved so far (with the picked-up ones).
  int32_t tricksResolved() const { return tricksResolved_; }
  bool dealing() const { return dealing_; }
  // The last trick resolved this match; empty throws before the first.
  const FinishedTrick& lastFinishedTrick() const { return lastFinished_; }

  // ---- anchors and layers
  std::array<platform::Element*, 1> userCardRef{};
  std::vector<platform::Element*> threeCardThrowRef, fourCardThrowRef, fiveCardThrowRef, sixCardThrowRef;
  std::vector<platform::Element*> thrownCardRef;
  platform::Element* deckCardRef = nullptr;
  platform::Element* westCardDeckRef = nullptr;
  std::vector<platform::Element*> backCardRef;
  // The seat displays, index = seat (the match screen's; none in a bare engine).
  std::vector<SeatView*> seatViews;
  // The match screen's PlayingScript.isMyTurn, set and cleared here.
  bool* isMyTurn = nullptr;
  bool myTurn() const { return isMyTurn && *isMyTurn; }
  // Told each time the player's turn flag is set or cleared (the hint button follows it).
  std::function<void()> onTurnFlag;
  // True while a popup covers the table: the keyboard leaves the hand alone.
  std::function<bool()> tableCovered;
  platform::Element* DeckcardParent = nullptr;
  std::array<platform::Element*, 1> AllUserCardParent{};
  platform::Image* TholaImage = nullptr;
  platform::Element* tholaLayer = nullptr;

  // ---- card views
  std::vector<CardCell*> deckCardCells;
  std::vector<CardCell*> UserCards;
  std::vector<CardCell*> userTempCard;

  // Hears every engine event as this view plays it (the match screen hears
  // the match's end here; the tests watch the match).
  void listen(std::function<void(const rules::MatchEvent& event)> listener) {
    listeners_.push_back(std::move(listener));
  }
  // Called once the Thola badge has settled, by the card-break effect's owner
  // (the screen): where the Thola card shatters, clear of the badge.
  std::function<void(const CARD& thola, platform::Vec2 world)> onTholaBreak;

  MatchArt& art() const { return art_; }
  // A card view made from the template (the back showing) under `parent`.
  CardCell& makeCard(platform::Element& parent);

 private:
  platform::Sequence turnLoop(std::optional<rules::MatchEvent> decided);
  platform::Sequence tholaBadge(int32_t index, CARD* thola);
  // Plays the events of one throw: badges and the Thola badge.
  void showThrow(rules::MatchEngine::Events events);
  void notify(const rules::MatchEvent& event);
  void setTurnGlow(int32_t seat);
  platform::Random& random() const;
  void playClip(platform::ClipId clip);
  void buildSlots(std::vector<platform::Element*>& into, int32_t seats);

  MatchArt& art_;
  int32_t seats_;
  std::shared_ptr<CardMoveEvent> onCardMove_ = std::make_shared<CardMoveEvent>();
  platform::ClipId dealClip_ = platform::kNoClip;
  platform::ClipId throwClip_ = platform::kNoClip;
  int32_t tricksResolved_ = 0;
  FinishedTrick lastFinished_;
  bool dealing_ = false;
  std::vector<std::function<void(const rules::MatchEvent&)>> listeners_;
  // The player's throws waiting for their search's end, to be judged.
  struct Judging {
    std::future<rules::RobotPlayers::Search> search;
    int32_t played = -1;
    int32_t trick = 0;
  };
  std::vector<Judging> judging_;
  // The deal's first turn, played once the hand is laid out.
  std::optional<rules::MatchEvent> firstTurn_;
};
