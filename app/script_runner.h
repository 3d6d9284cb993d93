// The script language that drives the real game without a window: one
// command a line, '#' starts a comment, blank lines are skipped. Words are
// separated by spaces; "double quotes" keep spaces in one word.
//
//   wait S                advance S seconds of real time in 1/60 s frames
//   until TEXT [S]        advance until a visible text contains TEXT (limit 30 s)
//   until-screen NAME [S] advance until the screen NAME shows (limit 30 s)
//   tap NAME              tap the element NAME as a finger would: at the middle
//                         of its part that shows and takes a press; fails when
//                         it is covered or outside the screen (of several of
//                         that name, the topmost a finger reaches)
//   scroll NAME DY        a finger drags inside NAME (a list) DY design units
//                         up: a positive DY brings what lies below into view
//   drag NAME DX DY       a finger drags from NAME's visible middle by DX, DY
//                         (design units, y up)
//   slide NAME VALUE      move the slider NAME to VALUE (it must not be covered)
//   back                  the back key
//   key NAME              a key: Enter, Escape, Tab, Shift+Tab, F1, Space,
//                         Left, Right, Up, Down, Backspace
//   type TEXT             type into the focused text field
//   expect-text TEXT      fail unless a visible text contains TEXT
//   expect-no-text TEXT   fail if a visible text contains TEXT
//   state                 print one line of JSON (see stateJson)
//   screenshot FILE       write the current frame as PNG (needs --offscreen)
//   pause | resume        the application goes to the background / comes back
//   quit                  quit the game (it saves) and end the script
//
// A failing line stops the script: "script:<line>: <command>: <why>" goes to
// the error stream and the exit status is 1. More commands and more `state`
// fields are added with addCommand / addStateField (the match layer does so
// from RegisterMatchScriptCommands, see app/match_hooks.h).
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/json.h"

class GameApp;
namespace platform {
class Platform;
}

// One parsed line: the command word and its arguments.
struct ScriptLine {
  int number = 0;
  std::string text;                // the line as written (comment removed)
  std::string command;
  std::vector<std::string> words;  // arguments, quotes removed
  std::string rest;                // everything after the command, trimmed (quotes removed when whole)
};

class ScriptRunner {
 public:
  static constexpr double kDefaultLimit = 30.0;
  static constexpr double kFrame = 1.0 / 60.0;
  // The most one command may advance: a day of game time.
  static constexpr double kMaxSeconds = 86400.0;

  // A command returns "" on success, otherwise why it failed.
  using Command = std::function<std::string(ScriptRunner& runner, const ScriptLine& line)>;
  using StateField = std::function<platform::Json()>;

  ScriptRunner(GameApp& app, std::ostream& out, std::ostream& err);

  void addCommand(std::string name, Command command);
  void addStateField(std::string name, StateField field);

  // Runs every line; 0 when all ran through (or "quit"), 1 on the first
  // failure, 2 when that failure is a bad value written in the script.
  int run(std::istream& in, const std::string& sourceName = "script");
  // One line; "" on success, otherwise why.
  std::string runLine(const std::string& text, int number = 0);
  bool finished() const { return finished_; }

  // For commands.
  GameApp& app() { return app_; }
  platform::Platform& platform();
  std::ostream& out() { return out_; }
  // Steps 1/60 s frames until `done` holds (checked before every frame) or
  // `limitSeconds` pass; true when it held.
  bool advanceUntil(const std::function<bool()>& done, double limitSeconds);
  // Every text on screen now (visible texts and the toast showing).
  std::vector<std::string> visibleTexts();
  bool textVisible(const std::string& fragment);
  platform::Json stateJson();

  // Marks the failure as a bad value written in the script (exit status 2)
  // and returns why.
  std::string badValue(std::string why) {
    badValue_ = true;
    return why;
  }

  static ScriptLine parse(const std::string& text, int number);
  // A number of seconds from 0 to kMaxSeconds; false when the word is not one.
  static bool parseSeconds(const std::string& word, double& out);
  // Whether the word is written as a number at all (also "nan", "1e400").
  static bool looksLikeNumber(const std::string& word);
  // Seconds for a message, as a person writes them ("0.5", "30").
  static std::string formatSeconds(double s);

 private:
  void addBuiltins();

  GameApp& app_;
  std::ostream& out_;
  std::ostream& err_;
  std::map<std::string, Command> commands_;
  std::vector<std::pair<std::string, StateField>> stateFields_;
  bool finished_ = false;
  bool badValue_ = false;
};
