/*
 * Runs a text script against the game: a line is parsed into a command and its words, looked up by
 * name and called, and the first non-empty string a command returns stops the script as its error.
 * The constructor fills the command table and the list of named state fields, from the built-ins
 * here and from the registrations of the match, services, rewards and promotions. Commands that
 * send input step a frame afterwards, so the next line sees the effect. Those that wait for a
 * condition go through advanceUntil, which counts simulated frames or follows the real clock.
 */
#include "app/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "app/game_app.h"
#include "app/match_hooks.h"
#include "app/promo_state.h"
#include "app/script_services.h"
#include "app/script_rewards.h"
#include "lobby/replay_list_ui.h"
#include "lobby/replay_viewer.h"
#include "lobby/store_wiring.h"
#include "platform/finger.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/slider.h"
#include "platform/text.h"
#include "platform/toasts.h"
#include "progression/level_manager.h"
#include "screens/alert_ui.h"
#include "screens/ui_kit.h"
#include "lobby/dashboard_state.h"
#include "state/gs.h"
#include "state/player_records.h"

namespace {

// Text of nothing but blanks gives an empty string. Cutting "\r" as well lets a script with CRLF
// line ends run unchanged.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The size test keeps a lone quote character from counting as both the opening and the closing
// one.
std::string unquote(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// Removes a '#' comment that is not inside double quotes.
std::string stripComment(const std::string& line) {
  // A quote left open keeps everything after it, a '#' included.
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

// "TEXT [S]": the last word is the limit when it is a number; "" or why the
// limit is bad.
std::string textAndLimit(const ScriptLine& line, std::string& text, double& limit) {
  limit = ScriptRunner::kDefaultLimit;
  text = line.rest;
  // A single word is the text even when it is a number. `until Level 5` waits 5 s for "Level",
  // while `until "Level 5"` is one word and waits the default time for "Level 5". A numeric last
  // word out of range is an error, not part of the text.
  if (line.words.size() < 2 || !ScriptRunner::looksLikeNumber(line.words.back())) return {};
  if (!ScriptRunner::parseSeconds(line.words.back(), limit)) return "bad limit \"" + line.words.back() + "\"";
  text.clear();
  for (size_t i = 0; i + 1 < line.words.size(); ++i) text += (i ? " " : "") + line.words[i];
  return {};
}

}  // namespace

// The registrations run after the built-ins, and a name given twice keeps the later command. The
// match part keeps a reference to this runner inside its state field, so the runner must stay at
// the same address while that field can be called.
ScriptRunner::ScriptRunner(GameApp& app, std::ostream& out, std::ostream& err)
    : app_(app), out_(out), err_(err) {
  addBuiltins();
  RegisterMatchScriptCommands(*this);
  RegisterServicesScriptCommands(*this);
  addStateField("lobby", LobbyStateJson);
  addStateField("wheel", WheelStateJson);
  addStateField("advert", AdvertStateJson);
  addStateField("replay", ReplayViewerState);
  addStateField("replayList", ReplayListState);
  RegisterRewardScriptState(*this);
  RegisterPromotionState(*this);
}

platform::Platform& ScriptRunner::platform() { return app_.platform(); }

void ScriptRunner::addCommand(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

void ScriptRunner::addStateField(std::string name, StateField field) {
  // A known name is replaced in its place, so a name stands in the list once and the order of
  // first registration is kept.
  for (auto& [n, f] : stateFields_) {
    if (n == name) {
      f = std::move(field);
      return;
    }
  }
  stateFields_.emplace_back(std::move(name), std::move(field));
}

// Splits at blanks outside quotes and drops the quotes from the words. `until "Your turn" 5` gives
// the command `until`, the words `Your turn` and `5`, and a `rest` of `"Your turn" 5`, quotes kept
// because they do not enclose all of it. A blank or comment-only line comes back with an empty
// command.
ScriptLine ScriptRunner::parse(const std::string& text, int number) {
  ScriptLine line;
  line.number = number;
  line.text = trim(stripComment(text));
  std::string word;
  bool quoted = false, inWord = false;
  std::vector<std::string> all;
  for (char c : line.text) {
    if (c == '"') {
      quoted = !quoted;
      // Set by the quote itself, so that "" makes an empty word instead of vanishing.
      inWord = true;
      continue;
    }
    if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) all.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    word += c;
    inWord = true;
  }
  if (inWord) all.push_back(word);
  if (all.empty()) return line;
  line.command = all[0];
  line.words.assign(all.begin() + 1, all.end());
  // The line is already trimmed, so the first blank ends the command. `rest` keeps inner spacing
  // that the words lose: `tap "Play Now"` gives `Play Now`.
  const auto space = line.text.find_first_of(" \t");
  line.rest = space == std::string::npos ? "" : unquote(trim(line.text.substr(space)));
  return line;
}

// The stream's default format drops trailing zeros, so 30 prints as "30" and 0.5 as "0.5" in
// messages.
std::string ScriptRunner::formatSeconds(double s) {
  std::ostringstream text;
  text << s;
  return text.str();
}

// The whole word must be a number from 0 to kMaxSeconds, so "5s" fails. from_chars also accepts
// "inf" and "nan", and NaN would pass both range comparisons, hence the isfinite test. On failure
// `out` is left alone, so a caller may set its default beforehand.
bool ScriptRunner::parseSeconds(const std::string& word, double& out) {
  if (word.empty()) return false;
  const char* end = word.data() + word.size();
  double v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < 0 || v > kMaxSeconds) return false;
  out = v;
  return true;
}

// Wider than parseSeconds on purpose of the limit check: "-3" and "1e999" count as numbers here,
// so textAndLimit reports them as bad limits instead of searching for them on screen.
bool ScriptRunner::looksLikeNumber(const std::string& word) {
  const char* end = word.data() + word.size();
  double v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), end, v);
  return !word.empty() && ptr == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
}

// Stops at the first line that fails, with 1, or 2 when badValue_ is set; the end of the input or
// `quit` gives 0. Blank lines are counted too, so the number in the message matches the source.
int ScriptRunner::run(std::istream& in, const std::string& sourceName) {
  std::string text;
  int number = 0;
  while (!finished_ && std::getline(in, text)) {
    ++number;
    const std::string why = runLine(text, number);
    if (!why.empty()) {
      err_ << sourceName << ":" << number << ": " << trim(stripComment(text)) << ": " << why << "\n";
      return badValue_ ? 2 : 1;
    }
  }
  return 0;
}

std::string ScriptRunner::runLine(const std::string& text, int number) {
  const ScriptLine line = parse(text, number);
  if (line.command.empty()) return {};
  auto it = commands_.find(line.command);
  if (it == commands_.end()) return "unknown command \"" + line.command + "\"";
  return it->second(*this, line);
}

// In simulated time the limit becomes a number of frames, so the outcome does not hang on the
// machine's speed. The condition is asked before each frame and once after the last: one that
// already holds costs no frame, and a limit of 0 merely tests it.
bool ScriptRunner::advanceUntil(const std::function<bool()>& done, double limitSeconds) {
  auto& p = platform();
  if (p.realTimeLoop()) {
    // A window run: the real loop, on the real clock.
    const double until = p.scheduler().realTime() + limitSeconds;
    // What it waits for changes only in frames: a still screen sleeps until the limit.
    p.runLoop([&] { return !done() && p.scheduler().realTime() < until - 1e-9; }, until);
    // The loop may also have ended at the limit, so the condition is asked again to tell the two
    // apart.
    return done();
  }
  const long frames = std::lround(limitSeconds / kFrame);
  for (long i = 0; i < frames; ++i) {
    if (done()) return true;
    platform().step(kFrame);
  }
  return done();
}

// The toast on show is added last, so `until` and the expect commands find its text like that of
// an element.
std::vector<std::string> ScriptRunner::visibleTexts() {
  std::vector<std::string> texts;
  for (auto* element : platform().scene().inDrawOrder()) {
    auto* text = dynamic_cast<platform::Text*>(element);
    if (text && !text->text().empty() && text->visible()) texts.push_back(text->text());
  }
  const std::string toast = platform().scene().toasts().showing();
  if (!toast.empty()) texts.push_back(toast);
  return texts;
}

// Matches part of a text, case included: "Win" is found in "Winner". A phrase split over two
// elements is not found, since they are searched one by one.
bool ScriptRunner::textVisible(const std::string& fragment) {
  for (const auto& t : visibleTexts()) {
    if (t.find(fragment) != std::string::npos) return true;
  }
  return false;
}

platform::Json ScriptRunner::stateJson() {
  auto& p = platform();
  GS& gs = app_.gs();
  platform::Json state = platform::Json::object();
  state["screen"] = p.screens().current();
  platform::Json popups = platform::Json::array();
  platform::Json alerts = platform::Json::array();
  for (auto* element : p.scene().inDrawOrder()) {
    auto* popup = dynamic_cast<ui::PopupScreen*>(element);
    if (!popup || !popup->activeInHierarchy() || popup->destroyed()) continue;
    // An alert is a popup too, but goes in its own list with its texts and buttons, and is left
    // out of "popups".
    if (auto* alert = dynamic_cast<AlertUI*>(popup)) {
      platform::Json a = platform::Json::object();
      a["title"] = alert->title ? alert->title->text() : "";
      a["message"] = alert->msg ? alert->msg->text() : "";
      a["buttons"] = alert->visibleButtons();
      alerts.push_back(std::move(a));
    } else {
      popups.push_back(popup->name());
    }
  }
  state["popups"] = std::move(popups);
  state["alerts"] = std::move(alerts);
  app_.purchases();  // the store waits for the first frame; its state is asked for now
  AddStoreState(state);
  platform::Json toasts = platform::Json::array();
  for (const auto& t : p.scene().toasts().history()) toasts.push_back({{"text", t.text}, {"duration", t.duration}});
  state["toasts"] = std::move(toasts);
  state["settings"] = p.prefs().toJson();
  state["profile"] = gs._profileInfo;
  state["level"] = gs.currentLevel;
  state["levelChips"] = gs.CurrentLevelChips;
  state["levelPercent"] = LevelManager::Inst ? LevelManager::Inst->GetLevelPer() : 0;
  state["isSound"] = gs.soundOn();
  state["isVibrate"] = gs.vibrationOn();
  state["table"] = {{"deck", gs.deck}, {"numOfPlayer", gs.numOfPlayer}, {"Mode", static_cast<int>(gs.Mode)},
                    {"boot_amount", gs._tableInfo.boot_amount}};
  platform::Json seats = platform::Json::array();
  for (const auto& seat : gs._playersUIInfo) {
    // `info` must be set for every seat listed; a seat without a picture element gives an empty
    // name.
    seats.push_back({{"id", seat.info->id}, {"username", seat.info->username}, {"chip", seat.info->chip},
                     {"picture", seat.pp ? seat.pp->name() : ""}});
  }
  state["seats"] = std::move(seats);
  // The robots: the settings' level, the table's, and each seat's (seat 0 is the player).
  platform::Json levels = platform::Json::array();
  for (size_t seat = 0; seat < gs._playersUIInfo.size(); ++seat)
    levels.push_back(seat == 0 ? std::string("Player") : std::string(RobotLevelName(gs._tableInfo.robots)));
  state["robots"] = {{"setting", std::string(RobotLevelName(gs.robotLevel()))},
                     {"table", std::string(RobotLevelName(gs._tableInfo.robots))},
                     {"seats", std::move(levels)}};
  state["hints"] = gs.hintsOn();
  state["speed"] = std::string(MatchSpeedName(gs.matchSpeed()));
  state["faces"] = std::string(CardFacesName(gs.cardFaces()));
  state["openedUrls"] = ui::Skin::of(p.scene()).openedUrls();
  state["realTime"] = p.scheduler().realTime();
  // Written last, so a registered field that shares a name with a key above replaces it.
  for (auto& [name, field] : stateFields_) state[name] = field();
  return state;
}

// A command returns an empty string on success, or the reason that run() prints behind the line.
// Values that do not parse go through badValue; an element that is not found or a wait that runs
// out returns its text directly.
void ScriptRunner::addBuiltins() {
  addCommand("wait", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    double s = 0;
    if (line.words.size() != 1 || !parseSeconds(line.words[0], s))
      return r.badValue("needs a number of seconds from 0 to " + formatSeconds(kMaxSeconds));
    // On the real clock a condition that stays false makes advanceUntil run for the full time;
    // reaching the limit is success here.
    if (r.platform().realTimeLoop())
      r.advanceUntil([] { return false; }, s);
    else
      r.platform().advance(s);
    return {};
  });
  addCommand("until", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    std::string text;
    double limit = 0;
    if (auto why = textAndLimit(line, text, limit); !why.empty()) return r.badValue(why);
    // An empty fragment is contained in any text, so it would succeed at once.
    if (text.empty()) return "needs a text";
    if (!r.advanceUntil([&] { return r.textVisible(text); }, limit))
      return "\"" + text + "\" did not show within " + formatSeconds(limit) + " s";
    return {};
  });
  addCommand("until-screen", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    if (line.words.empty() || line.words.size() > 2) return "needs a screen name and an optional limit";
    double limit = kDefaultLimit;
    if (line.words.size() == 2 && !parseSeconds(line.words[1], limit))
      return r.badValue("bad limit \"" + line.words[1] + "\"");
    const std::string& name = line.words[0];
    auto& screens = r.platform().screens();
    // A screen counts as shown when its name is current and no load is pending, so the next
    // command does not act on one about to be replaced.
    if (!r.advanceUntil([&] { return screens.current() == name && !screens.loadPending(); }, limit))
      return "screen \"" + name + "\" did not show within " + formatSeconds(limit) + " s (showing \"" +
             screens.current() + "\")";
    return {};
  });
  addCommand("tap", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    if (line.rest.empty()) return "needs an element name";
    auto& input = r.platform().input();
    const std::vector<platform::Element*> named = input.tappables(line.rest);
    if (named.empty()) return "no visible, interactable element named \"" + line.rest + "\"";
    // The topmost of that name a finger reaches; when none, why the topmost cannot be.
    platform::Element* target = nullptr;
    // Tests `i` before lowering it, so the unsigned index goes from the last element down to 0:
    // three names are tried as 2, 1, 0.
    for (size_t i = named.size(); i-- > 0 && !target;) {
      if (platform::reachByFinger(input, *named[i]).kind == platform::FingerReach::Kind::Reached) target = named[i];
    }
    if (!target) return platform::whyUnreachable(*named.back(), platform::reachByFinger(input, *named.back()));
    if (auto why = platform::fingerTap(input, *target); !why.empty()) return why;
    r.platform().step(kFrame);
    return {};
  });
  // Builds both commands. `scroll List -200` moves by {0, -200} and `drag Card 30 40` by {30, 40}.
  // from_chars takes a minus sign but no plus, so "+40" is a bad distance.
  const auto drag = [](bool vertical) {
    return [vertical](ScriptRunner& r, const ScriptLine& line) -> std::string {
      const size_t numbers = vertical ? 1 : 2;
      if (line.words.size() != numbers + 1)
        return vertical ? "needs an element name and a distance" : "needs an element name and two distances";
      float d[2] = {0, 0};
      for (size_t i = 0; i < numbers; ++i) {
        const std::string& word = line.words[i + 1];
        auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), d[i]);
        if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(d[i]))
          return r.badValue("bad distance \"" + word + "\"");
      }
      const platform::Vec2 delta = vertical ? platform::Vec2{0, d[0]} : platform::Vec2{d[0], d[1]};
      platform::Element* target = nullptr;
      for (auto* e : r.platform().scene().inDrawOrder()) {
        // Later matches overwrite earlier ones, which leaves the one drawn on top.
        if (e->name() == line.words[0] && e->visible()) target = e;
      }
      if (!target) return "no visible element named \"" + line.words[0] + "\"";
      auto& p = r.platform();
      // The drag spans several moments, so it is handed a way to step frames itself; the frame
      // after it lets the game handle the end of the gesture.
      if (auto why = platform::fingerDrag(p.input(), *target, delta, [&p] { p.step(kFrame); }); !why.empty())
        return why;
      p.step(kFrame);
      return {};
    };
  };
  addCommand("scroll", drag(true));
  addCommand("drag", drag(false));
  addCommand("slide", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    if (line.words.size() != 2) return "needs a slider name and a value";
    float v = 0;
    const std::string& word = line.words[1];
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || ptr != word.data() + word.size() || !std::isfinite(v))
      return r.badValue("bad value \"" + word + "\"");
    platform::Slider* slider = nullptr;
    for (auto* e : r.platform().scene().inDrawOrder()) {
      auto* s = dynamic_cast<platform::Slider*>(e);
      if (s && s->name() == line.words[0] && s->visible() && s->interactable()) slider = s;
    }
    if (!slider) return "no visible slider named \"" + line.words[0] + "\"";
    // The value is set directly below, not by a finger, so reach is tested here to refuse a slider
    // the player could not touch.
    if (const auto reach = platform::reachByFinger(r.platform().input(), *slider, true);
        reach.kind != platform::FingerReach::Kind::Reached)
      return platform::whyUnreachable(*slider, reach);
    // The ends may be given in either order: a slider from 10 to 0 still takes 0 to 10.
    if (v < std::min(slider->min(), slider->max()) || v > std::max(slider->min(), slider->max()))
      return r.badValue("value " + word + " is outside the slider's range " + formatSeconds(slider->min()) + " to " +
                        formatSeconds(slider->max()));
    slider->setValue(v);
    r.platform().step(kFrame);
    return {};
  });
  addCommand("back", [](ScriptRunner& r, const ScriptLine&) -> std::string {
    r.platform().input().back();
    r.platform().step(kFrame);
    return {};
  });
  addCommand("key", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    using platform::Key;
    // Names must match exactly, case included. The error message below repeats them by hand, so a
    // new key belongs in both places.
    static const std::pair<const char*, Key> kKeys[] = {
        {"Enter", Key::Enter}, {"Escape", Key::Back}, {"Tab", Key::Tab},     {"Shift+Tab", Key::BackTab},
        {"F1", Key::Help},     {"Space", Key::Space}, {"Left", Key::Left},   {"Right", Key::Right},
        {"Up", Key::Up},       {"Down", Key::Down},   {"Backspace", Key::Backspace}};
    for (const auto& [name, key] : kKeys) {
      if (line.rest == name) {
        r.platform().input().key(key);
        r.platform().step(kFrame);
        return {};
      }
    }
    return r.badValue("no key \"" + line.rest +
                      "\" (Enter, Escape, Tab, Shift+Tab, F1, Space, Left, Right, Up, Down, Backspace)");
  });
  // Needs a focused field, for instance from a `tap` before it. Sending `rest` keeps inner spaces,
  // and quotes around the whole text keep leading and trailing ones.
  addCommand("type", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    if (!r.platform().input().focus()) return "no text field has the focus";
    r.platform().input().text(line.rest);
    r.platform().step(kFrame);
    return {};
  });
  // Looks at the screen as it is now and steps no frame; use `until` for a text that is still to
  // come.
  addCommand("expect-text", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    if (line.rest.empty()) return "needs a text";
    if (!r.textVisible(line.rest)) return "\"" + line.rest + "\" is not on screen";
    return {};
  });
  addCommand("expect-no-text", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    if (line.rest.empty()) return "needs a text";
    if (r.textVisible(line.rest)) return "\"" + line.rest + "\" is on screen";
    return {};
  });
  addCommand("state", [](ScriptRunner& r, const ScriptLine&) -> std::string {
    r.out() << platform::toText(r.stateJson()) << "\n";
    // Flushed at once so a program reading the output through a pipe gets the state while the
    // script goes on.
    r.out().flush();
    return {};
  });
  addCommand("screenshot", [](ScriptRunner& r, const ScriptLine& line) -> std::string {
    if (line.rest.empty()) return "needs a file name";
    auto& p = r.platform();
    if (p.options().backend == platform::PlatformOptions::Backend::Headless)
      return "nothing is drawn in a headless run (use --offscreen)";
    // Runs a frame first so the picture takes in what the earlier commands changed.
    p.step(kFrame);
    if (!p.screenshot(line.rest)) return "could not write \"" + line.rest + "\"";
    return {};
  });
  addCommand("pause", [](ScriptRunner& r, const ScriptLine&) -> std::string {
    r.platform().pause();
    return {};
  });
  addCommand("resume", [](ScriptRunner& r, const ScriptLine&) -> std::string {
    r.platform().resume();
    return {};
  });
  addCommand("quit", [](ScriptRunner& r, const ScriptLine&) -> std::string {
    r.platform().quit();
    // Ends the loop in run() after this line, so later lines are not read and the script counts as
    // passed.
    r.finished_ = true;
    return {};
  });
}
