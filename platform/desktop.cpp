/*
 * Hands addresses to the desktop's opener, follows each child process to its end, and moves text
 * to and from the clipboard. An opened address joins a pending list; a real-time task asks each
 * process for its result without blocking, drops the finished ones, books the next round while any
 * remain and reports failures through the callback. In a browser page the address goes to the page
 * instead. Without SDL's video, the text fields' clipboard is a string kept in the process.
 */
#include "platform/desktop.h"

#ifdef __EMSCRIPTEN__
#include "platform/web_page.h"
#endif

#include <SDL.h>

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include <algorithm>

#include "platform/log.h"
#include "platform/scheduler.h"

namespace platform {

#if !defined(__EMSCRIPTEN__)

std::unique_ptr<OpenerProcess> OpenerProcess::start(const std::string& url, Log& log) {
  posix_spawn_file_actions_t files;
  if (posix_spawn_file_actions_init(&files) != 0) return nullptr;
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  std::string program = "xdg-open";
  // posix_spawnp takes non-const argument pointers, so both strings are copied into locals that
  // can lend writable buffers.
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0) {
    log.warn("no desktop opener (xdg-open) to open " + url);
    return nullptr;
  }
  log.info("opening " + url);
  return std::unique_ptr<OpenerProcess>(new OpenerProcess(pid));
}

// The first answer is kept, because waitpid can collect a child only once: asking again would fail
// and turn a success into a failure.
std::optional<bool> OpenerProcess::reap(bool block) {
  if (result_) return result_;
  int raw = 0;
  const pid_t done = waitpid(pid_, &raw, block ? 0 : WNOHANG);
  if (done == 0) return std::nullopt;
  // Exit status 0 gives true and 3 gives false; a child ended by a signal, or a failed waitpid,
  // leaves -1 and counts as not opened.
  status_ = done == pid_ && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result_ = status_ == 0;
  return result_;
}

#else

// A browser page opens addresses itself.
std::unique_ptr<OpenerProcess> OpenerProcess::start(const std::string& url, Log& log) {
  log.info("opening " + url);
  auto process = std::unique_ptr<OpenerProcess>(new OpenerProcess(0));
  process->status_ = SDL_OpenURL(url.c_str()) == 0 ? 0 : 1;
  process->result_ = process->status_ == 0;
  return process;
}

std::optional<bool> OpenerProcess::reap(bool) { return result_; }

#endif

OpenerProcess::~OpenerProcess() = default;

std::optional<bool> OpenerProcess::finished() { return reap(false); }

// A blocking waitpid returns the pid or -1, never 0, so there is a result to dereference.
bool OpenerProcess::wait() { return *reap(true); }

DesktopOpener::DesktopOpener(Scheduler& scheduler, Log& log, std::function<void(const std::string&)> onFailed)
    : TaskOwner(scheduler), log_(log), onFailed_(std::move(onFailed)) {}

DesktopOpener::~DesktopOpener() = default;

void DesktopOpener::open(const std::string& url) {
#ifdef __EMSCRIPTEN__
  // In a page: a new tab of the browser.
  if (!web::OpenInBrowser(url) && onFailed_) onFailed_(url);
#else
  auto process = OpenerProcess::start(url, log_);
  if (!process) {
    if (onFailed_) onFailed_(url);
    return;
  }
  pending_.push_back({std::move(process), url, scheduler().realTime()});
  schedulePoll();
#endif
}

void DesktopOpener::schedulePoll() {
  if (pending_.empty() || pollScheduled_) return;
  pollScheduled_ = true;
  const double now = scheduler().realTime();
  // One opener younger than 5 s sets the pace for the whole list: ages 4.9 and 60 give 0.2 s, ages
  // 5 and 60 give 2 s.
  const bool fresh = std::any_of(pending_.begin(), pending_.end(), [now](const Pending& p) { return now - p.since < 5; });
  after(fresh ? 0.2 : 2.0, [this] { poll(); }, TimeKind::Real, "poll");
}

void DesktopOpener::poll() {
  pollScheduled_ = false;
  // Failures are collected and reported after the loop: a callback that calls open() would grow
  // pending_ and invalidate the iterator.
  std::vector<std::string> failed;
  for (auto it = pending_.begin(); it != pending_.end();) {
    const auto result = it->process->finished();
    if (!result) {
      ++it;
      continue;
    }
    if (!*result) {
      log_.warn("the desktop could not open " + it->url + " (xdg-open status " +
                std::to_string(it->process->exitStatus()) + ")");
      failed.push_back(it->url);
    }
    it = pending_.erase(it);
  }
  schedulePoll();
  for (const auto& url : failed) {
    if (onFailed_) onFailed_(url);
  }
}

namespace {
std::string& ownClipboard() {
  static std::string text;
  return text;
}
}  // namespace

void SetClipboardText(const std::string& text) {
  if (!CopyToClipboard(text)) ownClipboard() = text;
}

std::string ClipboardText() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return ownClipboard();
  // SDL hands over an allocated string that SDL_free must release; null reads as empty text.
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

bool CopyToClipboard(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace platform
