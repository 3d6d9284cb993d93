// thola in a web page: the same game on the browser's frames. The page (web/index.html and
// web/thola_page.js) has taken the data folder's lock, mounted /data from IndexedDB and
// unpacked the first assets into /assets before this runs; the arguments are the few the
// page takes from its address (--seed, --now, --offline).
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/match_hooks.h"
#include "app/options.h"
#include "app/script_runner.h"
#include "cards/ui/card_cell.h"
#include "match/match_driver.h"
#include "platform/element.h"
#include "platform/finger.h"
#include "platform/input.h"
#include "platform/picture.h"
#include "platform/scheduler.h"
#include "platform/screens.h"
#include "platform/web_page.h"
#include "state/gs.h"

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kAssetsFolder = "/assets";

GameApp* theApp = nullptr;
// Reads the game's state for the page's tests: the same JSON as a script's `state`.
ScriptRunner* theProbe = nullptr;
// The assets fetched after the lobby (card faces, portraits, sounds...) are in /assets.
bool restArrived = false;

// Each screen as it was put up: its name, the game's clock then (seconds) and the browser's
// (performance.now(), ms). The tests measure the splash's designed times on the game's clock.
struct ScreenShown {
  std::string screen;
  double game = 0;
  double wallMs = 0;
};
std::vector<ScreenShown> screensShown;

}  // namespace

// Called by the page's script (and its tests). The texts live until the next call.
extern "C" {

// A frame comes for it even on a still screen: the faces are read in the next one.
EMSCRIPTEN_KEEPALIVE void thola_web_rest_arrived() {
  restArrived = true;
  if (theApp) theApp->platform().scene().markDirty();
}

EMSCRIPTEN_KEEPALIVE const char* thola_web_state() {
  static std::string text;
  text = theProbe ? theProbe->stateJson().dump() : "{}";
  return text.c_str();
}

// The screen showing ("" before the first): cheaper than the whole state, which also starts the store.
EMSCRIPTEN_KEEPALIVE const char* thola_web_screen() {
  return theApp ? theApp->platform().screens().current().c_str() : "";
}

// The screens put up so far, oldest first: [{"screen","game","wallMs"}].
EMSCRIPTEN_KEEPALIVE const char* thola_web_screens() {
  static std::string text;
  nlohmann::json list = nlohmann::json::array();
  for (const ScreenShown& s : screensShown) list.push_back({{"screen", s.screen}, {"game", s.game}, {"wallMs", s.wallMs}});
  text = list.dump();
  return text.c_str();
}

// The game's clock: {"game": seconds of game time, "frames": frames run}. A still screen
// runs no frames, yet its time passes (the next frame takes it in): counted here.
EMSCRIPTEN_KEEPALIVE const char* thola_web_clock() {
  static std::string text;
  if (!theApp) return "{}";
  auto& p = theApp->platform();
  text = nlohmann::json{{"game", p.scheduler().time(platform::TimeKind::Game) + p.restedFor()},
                        {"frames", p.frameStats().frames}}.dump();
  return text.c_str();
}

namespace {

// A browser hands the game a touch rounded to its own pixels: a point within a CSS pixel or
// so of the edge of what shows of an element (a card half under its neighbour, whose centre
// is that edge) may land on the neighbour. `at` when a press a little to either side of it
// still reaches the element, else the middle of the points of its box that are so; nullopt
// when there are none.
std::optional<platform::Vec2> firmPoint(const platform::Input& input, const platform::Element& element,
                                        platform::Vec2 at, const platform::Viewport& viewport) {
  const platform::Vec2 a = viewport.windowPointToWorld({0, 0});
  const platform::Vec2 b = viewport.windowPointToWorld({1, 1});
  const float mx = 1.5f * std::abs(b.x - a.x);
  const float my = 1.5f * std::abs(b.y - a.y);
  const auto firm = [&](platform::Vec2 q) {
    for (const platform::Vec2 d : {platform::Vec2{0, 0}, platform::Vec2{-mx, 0}, platform::Vec2{mx, 0},
                                   platform::Vec2{0, -my}, platform::Vec2{0, my}}) {
      if (input.hitTest(q + d) != &element) return false;
    }
    return true;
  };
  if (firm(at)) return at;
  constexpr int kSteps = 24;
  const platform::Vec2 half = element.size() * 0.5f;
  std::vector<platform::Vec2> open;
  for (int i = 0; i < kSteps; ++i) {
    for (int j = 0; j < kSteps; ++j) {
      const platform::Vec2 local{-half.x + element.size().x * (static_cast<float>(i) + 0.5f) / kSteps,
                                 -half.y + element.size().y * (static_cast<float>(j) + 0.5f) / kSteps};
      const platform::Vec2 q = element.localToWorld(local);
      if (firm(q)) open.push_back(q);
    }
  }
  if (open.empty()) return std::nullopt;
  platform::Vec2 mid;
  for (const platform::Vec2 q : open) mid = mid + q;
  mid = mid * (1.0f / static_cast<float>(open.size()));
  return *std::min_element(open.begin(), open.end(), [&](platform::Vec2 l, platform::Vec2 r) {
    return (l - mid).length() < (r - mid).length();
  });
}

// Where a finger would press the element (the centre of what of it shows and a press
// reaches, away from its edges), in the canvas's CSS pixels, with the game's frame count, the element's box on
// screen and whether the game wants a frame at all, so a caller can wait until it stands
// still: {"x","y","frame","box","still"} plus `more`; "{}" when nothing of it can be
// reached (or there is none).
const char* placeOf(platform::Element* element, const std::string& more = "") {
  static std::string text;
  text = "{}";
  if (!element || !theApp) return text.c_str();
  auto& p = theApp->platform();
  const platform::FingerReach reach = platform::reachByFinger(p.input(), *element);
  if (reach.kind != platform::FingerReach::Kind::Reached) return text.c_str();
  const platform::Viewport viewport = p.renderer().viewport();
  const std::optional<platform::Vec2> firm = firmPoint(p.input(), *element, reach.at, viewport);
  if (!firm) return text.c_str();
  const platform::Affine toPixels = viewport.worldToPixels();
  const float cssPixel = viewport.pointsToPixels;
  const platform::Vec2 at = toPixels.apply(*firm) * (1.0f / cssPixel);
  const platform::Vec2 half = element->size() * 0.5f;
  const platform::Vec2 a = toPixels.apply(element->localToWorld({-half.x, -half.y})) * (1.0f / cssPixel);
  const platform::Vec2 b = toPixels.apply(element->localToWorld({half.x, half.y})) * (1.0f / cssPixel);
  std::ostringstream json;
  json << "{\"x\":" << at.x << ",\"y\":" << at.y << ",\"frame\":" << p.frameStats().frames << ",\"box\":[" << a.x
       << "," << a.y << "," << b.x << "," << b.y << "],\"still\":" << (p.nextWake().frame ? "false" : "true") << more
       << "}";
  text = json.str();
  return text.c_str();
}

}  // namespace

// Where a finger would touch the topmost visible, interactable element of that name.
EMSCRIPTEN_KEEPALIVE const char* thola_web_where(const char* name) {
  return placeOf(theApp ? theApp->platform().input().findTappable(name) : nullptr);
}

// On the player's turn, the first card of the hand the follow rule allows, with its name:
// {"x","y","card"}; "{}" otherwise. A player sees as much on the table.
EMSCRIPTEN_KEEPALIVE const char* thola_web_playable() {
  if (!theApp || !match_driver::Screen() || !match_driver::HumanMayThrow()) return placeOf(nullptr);
  CardCell* cell = match_driver::FirstPlayable();
  return placeOf(cell, cell ? ",\"card\":\"" + cell->card().card_name + "\"" : "");
}

// The last frame's work, for the frame benchmark: {"updateMs","drawMs","frames","framesDrawn"}.
EMSCRIPTEN_KEEPALIVE const char* thola_web_frame_stats() {
  static std::string text;
  if (!theApp) return "{}";
  const platform::FrameStats s = theApp->platform().frameStats();
  std::ostringstream json;
  json << "{\"updateMs\":" << s.updateMs << ",\"drawMs\":" << s.drawMs << ",\"frames\":" << s.frames
       << ",\"framesDrawn\":" << s.framesDrawn << "}";
  text = json.str();
  return text.c_str();
}

}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  args.insert(args.end(), {"--window", "--data-dir", kDataFolder});
  const CommandLine cl = ParseCommandLine(args);
  if (cl.action != CommandLine::Action::Run) {
    std::cerr << "thola: " << cl.error << "\n";
    return 2;
  }
  platform::PlatformOptions options = GameApp::platformOptions(cl.options);
  options.assetsDir = kAssetsFolder;
  options.cloudDir = std::string(kDataFolder) + "/cloud";
  // The canvas is the display (the desktop looks for DISPLAY or WAYLAND_DISPLAY).
  setenv("SDL_VIDEODRIVER", "emscripten", 0);
  // Drawn through WebGL (the page checked it is there), never SDL's software renderer.
  setenv("THOLA_RENDERER", "accelerated", 0);
  // Made once for the page's life: the browser loop below never returns.
  static GameApp app(std::move(options));
  if (app.platform().noDisplay() || !app.platform().renderer().drawsPixels()) {
    platform::web::TellPage("no-drawing");
    return 1;
  }
  static std::ostringstream quiet;
  static ScriptRunner probe(app, quiet, quiet);
  RegisterMatchScriptCommands(probe);
  theApp = &app;
  theProbe = &probe;
  auto& p = app.platform();
  p.screens().setOnLoaded([&p](const std::string& screen) {
    screensShown.push_back({screen, p.scheduler().time(platform::TimeKind::Game), emscripten_get_now()});
  });
  platform::web::BindPage(p);
  bool lobbyTold = false;
  bool facesRead = false;
  platform::web::RunBrowserLoop([&p, lobbyTold, facesRead]() mutable {
    if (!p.stepRealTime()) return;
    const std::string& screen = p.screens().current();
    if (!lobbyTold && screen == "Dashboard" && p.firstPresented()) {
      lobbyTold = true;
      platform::web::TellPage("lobby");
    }
    // Not under a table that is dealing the faces read before.
    if (restArrived && !facesRead && screen != "Playing") {
      facesRead = true;
      GS& gs = app.gs();
      gs.loadFacesAndPortraits();
      gs.gameIcon = platform::loadPicture(std::filesystem::path(kAssetsFolder) / "ui" / "icon.png", &p.log());
      gs.writeIcon();
      platform::web::TellPage("faces");
    }
  });
}

