#include "platform/platform.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "platform/files.h"
#include "platform/headless_renderer.h"
#include "platform/sdl_renderer.h"
#include "platform/toasts.h"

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
      audio_(log_, assetsDir_ / "sounds"),
      network_(options_.offline) {
  log_.setFile(dataDir_ / "thola.log");
#if defined(__GLIBC__)
  // Picture buffers are large and short-lived (decoded, uploaded, dropped):
  // keep them in their own mappings so freeing one gives the memory back.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  prefs_.load(dataDir_ / Prefs::kFileName);
  audio_.open(options_.sound && options_.backend == PlatformOptions::Backend::Window);
  // Headless runs measure text with the same fonts (when there are any) so
  // their layout matches a window's; they only skip drawing it.
  fonts_ = std::make_unique<Fonts>(log_, assetsDir_);
  scene_ = std::make_unique<Scene>(scheduler_, *fonts_, log_);
  switch (options_.backend) {
    case PlatformOptions::Backend::Window:
      renderer_ = SdlRenderer::create(SdlRenderer::Mode::Window, *fonts_, log_);
      break;
    case PlatformOptions::Backend::Offscreen:
      renderer_ = SdlRenderer::create(SdlRenderer::Mode::Offscreen, *fonts_, log_);
      break;
    case PlatformOptions::Backend::Headless:
      break;
  }
  if (!renderer_) {
    if (options_.backend != PlatformOptions::Backend::Headless) {
      log_.error("no drawing backend could be made; running headless");
      options_.backend = PlatformOptions::Backend::Headless;
    }
    renderer_ = std::make_unique<HeadlessRenderer>();
  }
}

Platform::~Platform() {
  // The scene's elements go while the scheduler, sound and renderer still exist.
  scene_.reset();
  renderer_.reset();
}

void Platform::step(double realDt) {
  const auto start = std::chrono::steady_clock::now();
  if (options_.backend == PlatformOptions::Backend::Window) pumpEvents(0);
  realDt = std::max(0.0, realDt);
  clock_.advance(realDt);
  scheduler_.advance(realDt);
  scene_->endFrame();
  stats_.updateMs = secondsSince(start) * 1000.0;
  const auto drawStart = std::chrono::steady_clock::now();
  const bool drew = scene_->drawIfDirty(*renderer_);
  stats_.drawMs = drew ? secondsSince(drawStart) * 1000.0 : 0.0;
  ++stats_.frames;
  if (drew && renderer_->drawsPixels()) ++stats_.framesDrawn;
}

void Platform::advance(double seconds) {
  const auto frames = static_cast<long long>(std::floor(seconds / kFrameSeconds + 1e-6));
  for (long long i = 0; i < frames; ++i) step(kFrameSeconds);
  const double rest = seconds - static_cast<double>(frames) * kFrameSeconds;
  if (rest > 1e-9) step(rest);
}

int Platform::run(const std::function<bool()>& keepGoing) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!quitRequested_ && (!keepGoing || keepGoing())) {
    const auto frameStart = Clock::now();
    // The window measures real time (a long stall, such as a debugger or a
    // suspended laptop, counts as one short frame); the other backends run on
    // the virtual clock.
    const bool window = options_.backend == PlatformOptions::Backend::Window;
    const double measured = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    step(window ? std::min(0.25, measured) : kFrameSeconds);
    if (quitRequested_) break;
    if (!window) continue;
    // Sleep until the next frame while animating, until the next timer when
    // idle, or until an event arrives.
    // Idle waits are capped so keepGoing is asked now and then (a wake-up a
    // second costs nothing measurable).
    const std::optional<double> due = scheduler_.nextDueIn();
    double wait = kMaxIdleWait;
    if (scene_->dirty() || (due && *due <= 0)) {
      wait = std::max(0.0, kFrameSeconds - secondsSince(frameStart));
    } else if (due) {
      wait = std::min(*due, kMaxIdleWait);
    }
    pumpEvents(wait);
  }
  if (!quitRaised_) quit();
  return 0;
}

void Platform::pumpEvents(double waitSeconds) {
  SDL_Event event;
  if (waitSeconds > 0) {
    const int ms = static_cast<int>(std::ceil(waitSeconds * 1000.0));
    if (SDL_WaitEventTimeout(&event, ms)) handleEvent(&event);
  }
  while (SDL_PollEvent(&event)) handleEvent(&event);
}

void Platform::handleEvent(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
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
    case SDL_WINDOWEVENT:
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
          if (auto* sdl = dynamic_cast<SdlRenderer*>(renderer_.get())) sdl->updateViewport();
          scene_->markDirty();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          scene_->markDirty();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          quit();
          break;
        default:
          break;
      }
      return;
    default:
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
