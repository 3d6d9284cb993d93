#include "platform/platform.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>

#include "platform/files.h"
#include "platform/headless_renderer.h"
#include "platform/sdl_renderer.h"
#include "platform/toasts.h"
#include "platform/window_placement.h"

namespace platform {

namespace {

enum ListenerKind { kPause = 0, kResume = 1, kQuit = 2 };

uint64_t seedOf(const std::optional<uint64_t>& seed) {
  if (seed) return *seed;
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

std::optional<LocalDateTime> startOf(const std::optional<std::string>& now, Log& log) {
  if (!now) return std::nullopt;
  auto parsed = LocalDateTime::parse(*now);
  if (!parsed) log.warn("--now \"" + *now + "\" is not YYYY-MM-DD HH:MM:SS; using the local time");
  return parsed;
}

std::filesystem::path dataDirOf(const PlatformOptions& o, Log& log) {
  std::optional<std::filesystem::path> override;
  if (!o.dataDir.empty()) override = o.dataDir;
  return dataDir(override, &log);
}

Log& quietened(Log& log, bool quiet) {
  log.setQuiet(quiet);
  return log;
}

double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

Platform::Platform(PlatformOptions options)
    : options_(std::move(options)),
      dataDir_(dataDirOf(options_, quietened(log_, options_.quietLog))),
      assetsDir_(options_.assetsDir.empty() ? platform::assetsDir() : options_.assetsDir),
      random_(seedOf(options_.seed)),
      clock_(startOf(options_.now, log_)),
      prefs_(log_),
      audio_(log_, scheduler_, assetsDir_ / "sounds"),
      network_(options_.offline),
      http_(log_, network_) {
  log_.setFile(dataDir_ / "thola.log");
  network_.assumeReachable(options_.assumeOnline);
#if defined(__GLIBC__)
  // Decoded pictures are large and short-lived (decoded, uploaded, dropped):
  // from 2 MB up (backgrounds, the splash) each gets a mapping of its own, so
  // freeing it gives the memory back. Below that, SDL's per-frame scratch
  // surfaces (turning a picture makes two) come from the heap, whose top is
  // kept up to 4 MB instead of being given back and faulted in every frame.
  // Measured by bench_redraw_memory.
  mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
  prefs_.load(dataDir_ / Prefs::kFileName);
  // Headless runs measure text with the same fonts (when there are any) so
  // their layout matches a window's; they only skip drawing it.
  fonts_ = std::make_unique<Fonts>(log_, assetsDir_);
  scene_ = std::make_unique<Scene>(scheduler_, *fonts_, log_);
  switch (options_.backend) {
    case PlatformOptions::Backend::Window: {
      // The window's close comes as its close event alone (requestClose may ask
      // first); SDL_QUIT is then left for the system's quit (a signal, a logout).
      SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
      SdlRendererSetup setup;
      setup.noDisplay = &noDisplay_;
      setup.windowState = dataDir_ / kWindowStateFile;
      renderer_ = SdlRenderer::create(SdlRenderer::Mode::Window, *fonts_, log_, setup);
      break;
    }
    case PlatformOptions::Backend::Offscreen: {
      SdlRendererSetup setup;
      setup.offscreenWidth = options_.offscreenWidth;
      setup.offscreenHeight = options_.offscreenHeight;
      renderer_ = SdlRenderer::create(SdlRenderer::Mode::Offscreen, *fonts_, log_, setup);
      break;
    }
    case PlatformOptions::Backend::Headless:
      break;
  }
  if (!renderer_) {
    if (options_.backend != PlatformOptions::Backend::Headless && !noDisplay_)
      log_.error("no drawing backend could be made; running headless");
    options_.backend = PlatformOptions::Backend::Headless;
    renderer_ = std::make_unique<HeadlessRenderer>();
  }
  // After the window: a run that found no display makes no sound either.
  if (noDisplay_) return;
  if (options_.backend != PlatformOptions::Backend::Window) {
    audio_.open(false);
    return;
  }
  SdlExposes::listen();
  // The first frame shows neither the icon nor makes a sound: the sound
  // device (which may take a sound server a while to open) waits for it.
  afterFirstPresent([this] {
    if (auto* sdl = dynamic_cast<SdlRenderer*>(renderer_.get()))
      sdl->setWindowIcon(assetsDir_ / "icons/hicolor/64x64/apps/thola.png");
    audio_.open(options_.sound);
  });
}

void Platform::afterFirstPresent(std::function<void()> work) { afterFirstPresent_.push_back(std::move(work)); }

Platform::~Platform() {
  // The scene's elements go while the scheduler, sound and renderer still exist.
  scene_.reset();
  renderer_.reset();
}

void Platform::step(double realDt) {
  realDt = std::max(0.0, realDt);
  frame(realDt, realDt);
}

void Platform::frame(double dt, double dateDt) {
  const auto start = std::chrono::steady_clock::now();
  if (options_.backend == PlatformOptions::Backend::Window) pumpEvents();
  // A real-time loop never waits on the network; a virtual-clock run gives
  // each frame a moment of it, so replies arrive within a few frames, and
  // waits for the pictures being decoded, so a run replays the same way.
  if (!realTimeLoop()) http_.decoders().waitForAll();
  http_.update(realTimeLoop() ? 0 : 1);
  clock_.advance(dateDt);
  advanceInOrder(dt);
  stats_.updateMs = secondsSince(start) * 1000.0;
  const auto drawStart = std::chrono::steady_clock::now();
  const bool drew = scene_->drawIfDirty(*renderer_);
  stats_.drawMs = drew ? secondsSince(drawStart) * 1000.0 : 0.0;
  ++stats_.frames;
  if (drew && renderer_->drawsPixels()) ++stats_.framesDrawn;
  if (drew || !renderer_->drawsPixels()) firstPresented_ = true;
  if (firstPresented_ && !afterFirstPresent_.empty()) {
    auto work = std::move(afterFirstPresent_);
    afterFirstPresent_.clear();
    for (auto& fn : work) fn();
  }
}

void Platform::advanceInOrder(double dt) {
  // A frame longer than a display frame is cut at each moment something
  // falls due, so timers fire in the order of their times and work chained
  // from one of them keeps its own timing. Animations move in frame steps.
  constexpr int kMaxPieces = 4096;
  double left = dt;
  for (int piece = 0; piece < kMaxPieces && left > 2 * kFrameSeconds; ++piece) {
    const std::optional<double> due = scheduler_.nextDueIn();
    double part = left;
    if (due && *due <= 0) part = kFrameSeconds;
    else if (due && *due < left) part = std::max(*due, 1e-6);
    scheduler_.advance(part);
    scene_->endFrame();
    left -= part;
    if (quitRequested_) return;
  }
  scheduler_.advance(std::max(0.0, left));
  scene_->endFrame();
}

void Platform::advance(double seconds) {
  const auto frames = static_cast<long long>(std::floor(seconds / kFrameSeconds + 1e-6));
  for (long long i = 0; i < frames; ++i) step(kFrameSeconds);
  const double rest = seconds - static_cast<double>(frames) * kFrameSeconds;
  if (rest > 1e-9) step(rest);
}

bool Platform::realTimeLoop() const {
  return loopClock_ || options_.backend == PlatformOptions::Backend::Window;
}

int Platform::run(const std::function<bool()>& keepGoing) {
  runLoop(keepGoing);
  if (!quitRaised_) quit();
  return 0;
}

void Platform::runLoop(const std::function<bool()>& keepGoing, std::optional<double> until) {
  if (!realTimeLoop()) {
    while (!quitRequested_ && (!keepGoing || keepGoing())) step(kFrameSeconds);
    return;
  }
  if (!loopClock_) loopClock_ = MakeSdlLoopClock();
  LoopClock& clock = *loopClock_;
  double last = clock.now();
  double planned = 0;  // how long the last frame meant to take, its sleep included
  double deadline = 0;  // when the next animated frame is due (0: none)
  bool stillSleep = false;  // the last wait was not for an animated frame
  while (!quitRequested_ && (!keepGoing || keepGoing())) {
    const double start = clock.now();
    const double measured = std::max(0.0, start - last);
    last = start;
    // Time that passed while the loop slept on purpose counts in full; a
    // stall beyond that (a debugger, a suspended machine) counts kMaxStall.
    const double dt = std::min(measured, planned + kMaxStall);
    // After a still sleep the time slept passes before this frame reads its
    // events: a tap that woke the loop is stamped with its own moment, not the
    // last frame's (two taps seconds apart on a still hand are no double tap).
    const double rested = stillSleep ? std::max(0.0, dt - kFrameSeconds) : 0.0;
    if (rested > 0) {
      clock_.advance(rested);
      advanceInOrder(rested);
    }
    frame(dt - rested, measured - rested);
    // Asked again before sleeping: what it waits for may have come this frame.
    if (quitRequested_ || (keepGoing && !keepGoing())) break;
    // Sleep until the next frame while animating, until the next timer when
    // idle, or until an event arrives. With a keepGoing test to ask, idle
    // sleeps are capped; otherwise a still screen sleeps until an event.
    const Wake next = nextWake();
    const std::optional<double> due = next.timerIn;
    const double worked = clock.now() - start;
    const double cap = until ? std::max(0.0, *until - scheduler_.realTime()) : kMaxIdleWait;
    double wait = keepGoing ? cap : -1.0;
    if (next.frame) {
      // Animated frames keep to a fixed schedule: a wake-up a little late
      // (the event wait counts whole milliseconds) shortens the next wait,
      // so they come 60 a second. A frame an event brought early leaves the
      // tick it came before standing; one later than a whole frame starts
      // the schedule again.
      if (deadline <= 0 || deadline + kFrameSeconds <= start) {
        deadline = start + kFrameSeconds;
      } else if (deadline <= start) {
        deadline += kFrameSeconds;
      }
      wait = std::max(0.0, deadline - (start + worked));
    } else {
      deadline = 0;
      ++stats_.stillWaits;
      if (due) wait = keepGoing ? std::min(*due, cap) : *due;
    }
    if (next.network) wait = wait < 0 ? kHttpIdleWait : std::min(wait, kHttpIdleWait);
    planned = wait < 0 ? std::numeric_limits<double>::infinity() : worked + wait;
    stillSleep = !next.frame;
    clock.waitEvent(wait);
  }
}

bool Platform::stepRealTime() {
  if (!loopClock_) loopClock_ = MakeSdlLoopClock();
  const double now = loopClock_->now();
  const double since = lastRealStep_ < 0 ? kFrameSeconds : std::max(0.0, now - lastRealStep_);
  if (lastRealStep_ >= 0) {
    const Wake next = nextWake();
    const bool timerDue = next.timerIn && *next.timerIn <= since;
    if (!next.frame && !timerDue && !next.network && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
      restedFor_ = since;
      return false;
    }
  }
  lastRealStep_ = now;
  double dt = std::min(since, restedFor_ + kFrameSeconds + kMaxStall);
  double dateDt = since;
  // The rest passes before this frame reads its events: a tap after a rest is stamped with
  // its own time, not the last frame's (two taps seconds apart are no double tap).
  if (const double rested = std::min(restedFor_, dt); rested > 0) {
    clock_.advance(rested);
    advanceInOrder(rested);
    dt -= rested;
    dateDt -= rested;
  }
  restedFor_ = 0;
  frame(dt, dateDt);
  return true;
}

Platform::Wake Platform::nextWake() const {
  const std::optional<double> due = scheduler_.nextWakeIn();
  Wake w;
  w.frame = scene_->dirty() || (due && *due <= 0);
  if (!w.frame) w.timerIn = due;
  w.network = http_.busy();
  return w;
}

void Platform::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(&event);
  if (!exposed_) return;
  exposed_ = false;
  // The boxes exposed are sent again from the frame the window's surface
  // keeps, exactly as they were drawn; without them (or without a kept
  // frame) the next frame is drawn whole.
  const std::vector<PixelBox> boxes = exposes_.drain();
  if (scene_->drawsWholeNext()) return;  // resized, say: all of it is sent anyway
  auto* sdl = dynamic_cast<SdlRenderer*>(renderer_.get());
  if (boxes.empty() || !sdl || !sdl->showAgain(boxes)) scene_->markDirty();
}

void Platform::handleEvent(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  auto* sdl = dynamic_cast<SdlRenderer*>(renderer_.get());
  if (exposes_.take(e, sdl ? sdl->window() : nullptr)) return;
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit();
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      pause();
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      resume();
      return;
    case SDL_KEYDOWN:
      // F11 belongs to the window, on every screen.
      if (e.key.keysym.sym == SDLK_F11 && sdl) {
        if (!e.key.repeat) sdl->toggleFullscreen();
        return;
      }
      scene_->input().handleSdlEvent(e, renderer_->viewport());
      return;
    case SDL_WINDOWEVENT:
      if (sdl) sdl->windowChanged();
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          pause();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          resume();
          scene_->markDirty();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          if (sdl) sdl->updateViewport();
          scene_->markDirty();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          exposed_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          scene_->input().pointerLeft();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          requestClose();
          break;
        default:
          break;
      }
      return;
    default:
      if (e.type == Audio::idleEventType()) {
        audio_.pauseIfSilent();
        return;
      }
      scene_->input().handleSdlEvent(e, renderer_->viewport());
      return;
  }
}

int Platform::addListener(int kind, std::function<void()> fn) {
  const int id = nextListener_++;
  listeners_.push_back({id, kind, std::move(fn)});
  return id;
}

int Platform::addPauseListener(std::function<void()> fn) { return addListener(kPause, std::move(fn)); }
int Platform::addResumeListener(std::function<void()> fn) { return addListener(kResume, std::move(fn)); }
int Platform::addQuitListener(std::function<void()> fn) { return addListener(kQuit, std::move(fn)); }

void Platform::removeListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Platform::raise(int kind) {
  std::vector<std::function<void()>> fns;
  for (const auto& l : listeners_) {
    if (l.kind == kind) fns.push_back(l.fn);
  }
  for (auto& fn : fns) fn();
}

void Platform::pause() {
  if (paused_) return;
  paused_ = true;
  log_.info("pause");
  raise(kPause);
}

void Platform::resume() {
  if (!paused_) return;
  paused_ = false;
  log_.info("resume");
  raise(kResume);
}

void Platform::requestClose() {
  if (auto guard = closeGuard_; guard && guard()) return;
  quit();
}

void Platform::quit() {
  quitRequested_ = true;
  if (quitRaised_) return;
  quitRaised_ = true;
  log_.info("quit");
  raise(kQuit);
}

bool Platform::screenshot(const std::filesystem::path& path) {
  if (!renderer_->drawsPixels()) {
    log_.warn("screenshot: the headless backend draws nothing");
    return false;
  }
  // Make sure the file shows the scene as it is now.
  scene_->drawIfDirty(*renderer_);
  return renderer_->screenshot(path);
}

}  // namespace platform
