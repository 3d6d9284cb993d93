// Soak: whole matches through the full app, headless, one after another on
// one data folder (every table size and mode in turn), the human's turns
// played by double tap. After every trick the invariants are checked; at each
// end the finishing order and the human's settlement. Build it with the
// sanitizers (the test build) to make it an ASan/UBSan soak.
//   - the 52 cards: each in exactly one hand, the trick, or the discards;
//   - every hand in hand order; every robot's card-count badge equal to its hand;
//   - the finishing order: distinct seats, each with an empty hand when it
//     entered; at the end two different finishers and the loser (who may be
//     the second finisher too, as the rules allow);
//   - the pot: the human's chips move by -boot plus the payout of its row.
// Usage: bench_soak [matches] [seed]   (defaults 10000, 1); exit 1 on any breach.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bench_options.h"
#include "cards/trick_rules.h"
#include "cards/ui/card_distribution.h"
#include "match/match_driver.h"
#include "match/player_rend.h"
#include "match/playing_script.h"
#include "match/table_setup.h"
#include "match/winner_popup_script.h"
#include "platform/input.h"
#include "platform/screens.h"
#include "state/gs.h"

namespace {

int breaches = 0;

void breach(int match, const std::string& what) {
  if (++breaches <= 20) std::printf("match %d: %s\n", match, what.c_str());
}

// The card invariants, with `discarded` holding the cards of discarded tricks.
void checkCards(int match, const rules::MatchState& state, const std::set<const CARD*>& discarded) {
  std::vector<int> seen(rules::kDeckSize, 0);
  auto count = [&](const CARD* card) {
    const auto index = card - state.cards.data();
    if (index < 0 || index >= static_cast<long>(rules::kDeckSize)) {
      breach(match, "a card outside the deck");
      return;
    }
    ++seen[static_cast<size_t>(index)];
  };
  for (int32_t s = 0; s < state.numOfPlayer(); ++s) {
    const auto& hand = state.hand(s);
    for (const CARD* card : hand) count(card);
    if (!std::is_sorted(hand.begin(), hand.end())) breach(match, "hand " + std::to_string(s) + " out of order");
  }
  for (const CARD* card : state.trickCards) count(card);
  for (const CARD* card : discarded) count(card);
  for (size_t i = 0; i < seen.size(); ++i) {
    if (seen[i] != 1) breach(match, state.cards[i].card_name + " accounted for " + std::to_string(seen[i]) + " times");
  }
}

void checkBadges(int match, const PlayingScript& screen, const rules::MatchState& state) {
  for (int32_t s = 1; s < state.numOfPlayer(); ++s) {
    const auto& shown = screen.PlayerRendList[static_cast<size_t>(s)]->countText();
    const std::string held = std::to_string(state.hand(s).size());
    if (!state.hand(s).empty() && shown != held)
      breach(match, "seat " + std::to_string(s) + " badge " + shown + ", hand " + held);
  }
}

void checkFinishers(int match, const rules::MatchState& state) {
  std::set<int32_t> seats(state.WinnerData.begin(), state.WinnerData.end());
  if (seats.size() != state.WinnerData.size()) breach(match, "a seat twice in the finishing order");
  for (int32_t seat : state.WinnerData) {
    if (seat < 0 || seat >= state.numOfPlayer()) breach(match, "finisher outside the table");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int matches = argc > 1 ? std::atoi(argv[1]) : 10000;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  const auto data = std::filesystem::temp_directory_path() / ("thola-bench-soak-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  auto options = BenchOptions(platform::PlatformOptions::Backend::Headless, data);
  options.seed = seed;
  options.offline = true;
  const auto start = std::chrono::steady_clock::now();
  int played = 0, tricks = 0;
  {
    GameApp app(options);
    auto& p = app.platform();
    GS& gs = app.gs();
    for (int i = 0; i < 600 && p.screens().current() != "Dashboard"; ++i) p.step();
    const Varient modes[] = {Varient::Classic, Varient::Challenging, Varient::Pro};
    const int64_t boots[] = {100, 1000, 10000};
    for (int m = 0; m < matches; ++m) {
      const int32_t seats = 3 + m % 4;
      const int64_t boot = boots[(m / 4) % 3];
      gs.numOfPlayer = seats;
      gs.Mode = modes[(m / 12) % 3];
      gs.deck = 1;
      gs._tableInfo.boot_amount = boot;
      gs._profileInfo.myInfo->chip = 1'000'000;
      const int64_t chipsBefore = gs._profileInfo.myInfo->chip;
      LoadGameWithTableInfo(gs);
      for (int i = 0; i < 600 && p.screens().current() != "Playing"; ++i) p.step();
      PlayingScript* screen = match_driver::Screen();
      if (!screen) {
        breach(m, "the match screen did not open");
        break;
      }
      const rules::MatchState& state = screen->engine().state;
      std::set<const CARD*> discarded;
      std::vector<const CARD*> trick;
      size_t finishers = 0;
      bool over = false;
      for (int frame = 0; frame < 60 * 900 && !over; ++frame) {
        if (CardCell* cell = match_driver::FirstPlayable())
          match_driver::DoubleTapCard(p.input(), *cell, [&p] { p.step(); });
        p.step();
        over = match_driver::Finished();
        if (state.WinnerData.size() > finishers) {
          for (size_t i = finishers; i < state.WinnerData.size(); ++i) {
            if (!state.hand(state.WinnerData[i]).empty() && !over) breach(m, "a finisher still holds cards");
          }
          finishers = state.WinnerData.size();
        }
        if (!trick.empty() && state.trickCards.empty()) {
          // A trick has left the table: its cards are in a hand (picked up) or discarded.
          for (const CARD* card : trick) {
            bool held = false;
            for (int32_t s = 0; s < state.numOfPlayer() && !held; ++s)
              held = std::find(state.hand(s).begin(), state.hand(s).end(), card) != state.hand(s).end();
            if (!held) discarded.insert(card);
          }
          ++tricks;
          checkCards(m, state, discarded);
          checkBadges(m, *screen, state);
          if (!over) checkFinishers(m, state);  // the end adds the loser, who may be a finisher too
        }
        trick.assign(state.trickCards.begin(), state.trickCards.end());
      }
      if (!over) {
        breach(m, "no end within 900 s");
        break;
      }
      const auto& rows = screen->WinnerData();
      if (rows.size() >= 2 && rows[0] == rows[1]) breach(m, "one seat is both first and second");
      // Two finishers and the loser; no loser row when every hand is empty.
      if (rows.size() != 3 && rows.size() != 2) breach(m, "finishing order of " + std::to_string(rows.size()) + " rows");
      int64_t expected = chipsBefore - boot;
      for (size_t r = 0; r + 1 < rows.size() && r < 2; ++r) {
        if (rows[r] == 0) expected += rules::Payout(seats, boot, static_cast<int32_t>(r));
      }
      if (gs._profileInfo.myInfo->chip != expected)
        breach(m, "chips " + std::to_string(gs._profileInfo.myInfo->chip) + ", expected " + std::to_string(expected));
      ++played;
      gs.LoadNextScene("Dashboard");
      for (int i = 0; i < 600 && p.screens().current() != "Dashboard"; ++i) p.step();
      if ((m + 1) % 500 == 0) {
        std::printf("%d matches, %d tricks, %d breaches, %.0f s\n", m + 1, tricks, breaches,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::fflush(stdout);
      }
    }
  }
  std::filesystem::remove_all(data);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("soak: %d matches, %d tricks, %d breaches in %.0f s (%.1f ms a match)\n", played, tricks, breaches,
              seconds, played ? seconds * 1000 / played : 0.0);
  return breaches == 0 && played == matches ? 0 : 1;
}
