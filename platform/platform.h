// The platform object: owns every service the game reaches through the
// platform, in this order (destroyed in reverse): log, scheduler, random
// generator, date clock, stored settings, sound, network, HTTP, fonts, the scene
// (root, screens, persistent layer, toasts, input) and the drawing backend.
//
// One frame, step(realDt): SDL events (window backend) -> input ->
// scheduler.advance -> removal of destroyed elements and screen loads ->
// drawing if anything changed -> after the first frame drawn, the work that
// waited for it (afterFirstPresent). Headless and offscreen runs are on a virtual
// clock: the caller steps frames (1/60 s) as fast as it likes. run() is the
// real loop of the window: it sleeps until the next frame while something
// animates, until the next timer or event when idle (no busy waiting), and
// advances the clocks by the time that really passed. Only a stall it did not
// plan (a debugger, a suspended machine) is clamped to kMaxStall; timers due
// inside one long frame fire in the order of their times, each once.
//
// Lifecycle: the window minimised or hidden and SDL_APP_WILLENTERBACKGROUND
// raise the pause listeners (the game saves there); the window coming back
// raises resume; closing the window asks the close guard first (requestClose),
// SDL_QUIT (the system's quit) raises quit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/datetime.h"
#include "platform/fonts.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/loop_clock.h"
#include "platform/network.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/sdl_exposes.h"

namespace platform {

struct PlatformOptions {
  enum class Backend { Window, Offscreen, Headless };
  Backend backend = Backend::Headless;
  std::filesystem::path dataDir;  // empty: the per-user folder
  std::optional<uint64_t> seed;
  std::optional<std::string> now;  // "YYYY-MM-DD HH:MM:SS"
  bool offline = false;
  // Reachable without an outside interface (tests against a loopback server).
  bool assumeOnline = false;
  std::filesystem::path assetsDir;  // empty: assetsDir()
  bool sound = true;
  bool quietLog = false;  // no log lines on standard error (tests)
  // The offscreen backend's frame (another size draws the canvas at another scale).
  int offscreenWidth = 1280, offscreenHeight = 720;
  std::filesystem::path cloudDir;  // the games service's cloud folder; empty: <data folder>/cloud
};

struct FrameStats {
  double updateMs = 0;  // last frame: input, scheduler, end of frame
  double drawMs = 0;    // last frame's drawing (0 when nothing changed)
  uint64_t frames = 0;
  uint64_t framesDrawn = 0;
  // Sleeps of the window's loop with nothing moving (until a timer or an
  // event): frames on either side of one are not one motion.
  uint64_t stillWaits = 0;
};

class Platform {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;
  // The longest idle sleep while a keepGoing test has to be asked now and then.
  static constexpr double kMaxIdleWait = 5.0;
  // Transfers in flight are moved on at least this often, even on a still screen.
  static constexpr double kHttpIdleWait = 0.02;
  // How much of an unplanned stall counts as time that passed.
  static constexpr double kMaxStall = 0.25;

  explicit Platform(PlatformOptions options);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  const PlatformOptions& options() const { return options_; }
  Log& log() { return log_; }
  Scheduler& scheduler() { return scheduler_; }
  Random& random() { return random_; }
  DateClock& clock() { return clock_; }
  Prefs& prefs() { return prefs_; }
  Audio& audio() { return audio_; }
  Network& network() { return network_; }
  HttpClient& http() { return http_; }
  Fonts& fonts() { return *fonts_; }
  Scene& scene() { return *scene_; }
  Input& input() { return scene_->input(); }
  ScreenManager& screens() { return scene_->screens(); }
  Renderer& renderer() { return *renderer_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& assetsDir() const { return assetsDir_; }

  void showToast(std::string text, int duration) { scene_->showToast(std::move(text), duration); }

  // One frame of realDt seconds.
  void step(double realDt = kFrameSeconds);
  // Steps 1/60 s frames until `seconds` of real time have passed (virtual clock).
  void advance(double seconds);
  // The window's loop; returns the exit status when keepGoing says no or quit was asked.
  // It raises quit at its end.
  int run(const std::function<bool()>& keepGoing = {});
  // The same loop on the real clock without the quit at the end: a window
  // script runs it piece by piece. Headless and offscreen runs with no loop
  // clock of their own step 1/60 s frames instead. With `until` (a moment
  // of the scheduler's real time) keepGoing only follows what frames
  // change: a still screen then sleeps until that moment instead of waking
  // every kMaxIdleWait to ask it.
  void runLoop(const std::function<bool()>& keepGoing, std::optional<double> until = std::nullopt);
  // One frame of a loop someone else drives (the browser's frames), or none when nothing
  // would change (nextWake wants no frame, no timer is due, no transfer is in flight and no
  // event waits): false then. A frame takes in the time since the last one: the time it
  // rested on purpose in full, a stall beyond a frame (a hidden tab gets none) as kMaxStall.
  bool stepRealTime();
  // How long stepRealTime has rested since its last frame (0 right after one).
  double restedFor() const { return restedFor_; }
  // Gives the real loop another clock and event wait (tests); it then runs on
  // real time whatever the backend.
  void setLoopClock(std::unique_ptr<LoopClock> clock) { loopClock_ = std::move(clock); }
  bool realTimeLoop() const;
  // When a real-time loop (the window's, a browser's frame callback) next
  // has work: a frame now (something changed or animates), or only a timer
  // in timerIn seconds (nullopt: nothing until an event), and whether
  // transfers in flight want a look every kHttpIdleWait.
  struct Wake {
    bool frame = false;
    std::optional<double> timerIn;
    bool network = false;
  };
  Wake nextWake() const;
  bool quitRequested() const { return quitRequested_; }

  // Lifecycle listeners; the id removes one.
  int addPauseListener(std::function<void()> fn);
  int addResumeListener(std::function<void()> fn);
  int addQuitListener(std::function<void()> fn);
  void removeListener(int id);
  // Raise the events (also used by the script runner's pause/resume/quit).
  void pause();
  void resume();
  void quit();
  bool paused() const { return paused_; }
  // Closing the window (its close button or the window manager's close) asks the guard first: when
  // it returns true it took the close (it asked the player) and the game runs
  // on; without one, or when it returns false, the game quits.
  void setCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }
  void requestClose();

  // Work the first frame does not need: runs once that frame has been drawn
  // and presented, at the end of the frame (a headless run draws nothing: at
  // the end of its first frame). Asked for after that, at the end of the next.
  // A window's sound device and icon wait for this.
  void afterFirstPresent(std::function<void()> work);
  bool firstPresented() const { return firstPresented_; }

  // A window was asked for where there is no display; the platform runs
  // headless and the program should say so and end.
  bool noDisplay() const { return noDisplay_; }

  bool screenshot(const std::filesystem::path& path);
  FrameStats frameStats() const { return stats_; }

 private:
  struct Listener {
    int id;
    int kind;  // 0 pause, 1 resume, 2 quit
    std::function<void()> fn;
  };
  int addListener(int kind, std::function<void()> fn);
  void raise(int kind);
  void pumpEvents();
  // Input, then the clocks and timed work, then drawing.
  void frame(double dt, double dateDt);
  // Advances the scheduler by dt, cut at every due moment inside it.
  void advanceInOrder(double dt);
  void handleEvent(const void* sdlEvent);

  PlatformOptions options_;
  Log log_;
  std::filesystem::path dataDir_;
  std::filesystem::path assetsDir_;
  Scheduler scheduler_;
  Random random_;
  DateClock clock_;
  Prefs prefs_;
  Audio audio_;
  Network network_;
  HttpClient http_;
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<LoopClock> loopClock_;
  std::vector<Listener> listeners_;
  std::vector<std::function<void()>> afterFirstPresent_;
  bool firstPresented_ = false;
  int nextListener_ = 1;
  bool paused_ = false;
  bool quitRequested_ = false;
  std::function<bool()> closeGuard_;
  bool quitRaised_ = false;
  bool noDisplay_ = false;
  double lastRealStep_ = -1;  // stepRealTime's clock at its last frame (-1: none yet)
  double restedFor_ = 0;      // since then, on purpose
  FrameStats stats_;
  SdlExposes exposes_;
  bool exposed_ = false;  // the window asked for its picture again this frame
};

}  // namespace platform
