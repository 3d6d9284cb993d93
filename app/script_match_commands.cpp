// The match's script commands and its part of `state`:
//   until-turn [S]     advance until the human may throw or the match is over (limit 30 s)
//   tap-card CARD      tap the hand's card named CARD ("K-14")
//   swipe-card CARD    swipe the hand's card named CARD
//   play-any           double-tap the first card of the hand the follow rule allows
//   play-to-end [S]    play every turn of the human that way until the winner popup shows (limit 900 s)
// `state` gains "match" (see match_driver::StateJson).
#include "app/match_hooks.h"
#include "app/script_runner.h"
#include "cards/ui/card_cell.h"
#include "match/match_driver.h"
#include "match/playing_script.h"
#include "platform/finger.h"
#include "platform/platform.h"

namespace {

constexpr double kPlayToEndLimit = 900;
// The hand spreads over 0.4 s after a deal or a pick-up.
constexpr double kSettleLimit = 2;

std::string limitOf(ScriptRunner& r, const ScriptLine& line, double& limit) {
  if (line.words.size() > 1) return "takes at most a limit in seconds";
  if (line.words.size() == 1 && !ScriptRunner::parseSeconds(line.words[0], limit))
    return r.badValue("bad limit \"" + line.words[0] + "\"");
  return {};
}

std::string playAny(ScriptRunner& r) {
  if (!match_driver::HumanMayThrow()) return "it is not the player's turn";
  if (!match_driver::FirstPlayable()) return "no card of the hand may be thrown";
  auto& p = r.platform();
  // As a player would, wait for the hand to settle when it still moves over the card.
  CardCell* cell = nullptr;
  if (!r.advanceUntil([&] { return (cell = match_driver::FirstPlayableInReach(p.input())) != nullptr; }, kSettleLimit))
    return platform::whyUnreachable(*match_driver::FirstPlayable(),
                                    platform::reachByFinger(p.input(), *match_driver::FirstPlayable()));
  if (auto why = match_driver::DoubleTapCard(p.input(), *cell, [&p] { p.step(ScriptRunner::kFrame); });
      !why.empty())
    return why;
  p.step(ScriptRunner::kFrame);
  if (match_driver::HumanMayThrow() && match_driver::HandCard(cell->card().card_name))
    return "the double tap did not throw the card";
  return {};
}

}  // namespace

void RegisterMatchScreens(platform::ScreenManager& screens) { PlayingScript::Register(screens); }

void RegisterMatchScriptCommands(ScriptRunner& runner) {
  runner.addCommand("until-turn", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    double limit = ScriptRunner::kDefaultLimit;
    if (auto why = limitOf(r, line, limit); !why.empty()) return why;
    if (!r.advanceUntil([] { return match_driver::HumanMayThrow() || match_driver::Finished(); }, limit))
      return "the player's turn did not come within " + ScriptRunner::formatSeconds(limit) + " s";
    return {};
  });
  const auto gesture = [](bool swipe) {
    return [swipe](ScriptRunner& r, const ScriptLine& line) -> std::string {
      if (line.words.size() != 1) return "needs a card name such as K-14";
      if (!match_driver::Screen()) return "no match is showing";
      CardCell* cell = match_driver::HandCard(line.words[0]);
      if (!cell) return "the hand holds no card \"" + line.words[0] + "\"";
      auto& p = r.platform();
      const std::string why = swipe ? match_driver::SwipeCard(p.input(), *cell) : match_driver::TapCard(p.input(), *cell);
      if (!why.empty()) return why;
      p.step(ScriptRunner::kFrame);
      return {};
    };
  };
  runner.addCommand("tap-card", gesture(false));
  runner.addCommand("swipe-card", gesture(true));
  runner.addCommand("play-any", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    if (!line.words.empty()) return "takes no arguments";
    return playAny(r);
  });
  runner.addCommand("play-to-end", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    double limit = kPlayToEndLimit;
    if (auto why = limitOf(r, line, limit); !why.empty()) return why;
    if (!match_driver::Screen()) return "no match is showing";
    const double until = r.platform().scheduler().realTime() + limit;
    while (!match_driver::Finished()) {
      const double left = until - r.platform().scheduler().realTime();
      if (left <= 0 || !r.advanceUntil([] { return match_driver::HumanMayThrow() || match_driver::Finished(); }, left))
        return "the match did not end within " + ScriptRunner::formatSeconds(limit) + " s";
      if (match_driver::Finished()) break;
      if (auto why = playAny(r); !why.empty()) return why;
    }
    return {};
  });
  runner.addStateField("match", [&runner] { return match_driver::StateJson(runner.platform().scheduler()); });
}
