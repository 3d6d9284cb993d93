/*
 * Holds at most one gallery request and sends it to a zenity child process, the browser's picker
 * or the in-game picker. pickImage stores the callback in done_, and answer() is the one place
 * that calls it, after stopping the child and hiding the in-game picker. While the child runs, a
 * repeating task collects its output and notices its exit. Camera requests bypass this state, so
 * pending() says nothing about them.
 */
#include "platform/file_chooser.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/files.h"
#include "platform/log.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web_page.h"
#endif

extern char** environ;

namespace platform {

PictureSources* PictureSources::Inst = nullptr;

namespace {

#if !defined(__EMSCRIPTEN__)
// Tries each colon-separated entry in order. With "/usr/bin:/bin", end is 8, then min turns npos
// into the length 13, so start becomes 14 and the loop stops. An empty entry leaves just the
// program name, looked up in the current folder.
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string all = path;
  size_t start = 0;
  while (start <= all.size()) {
    const size_t end = std::min(all.find(':', start), all.size());
    const std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool hasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }
#endif

}  // namespace

PictureSources::PictureSources(Scheduler& scheduler, Log& log, bool desktopChooser)
    : TaskOwner(scheduler), log_(log), desktopChooser_(desktopChooser) {
  Inst = this;
}

PictureSources::~PictureSources() {
  stopDesktopChooser();
  // A newer instance may have taken over Inst; it must stay reachable when an older one goes.
  if (Inst == this) Inst = nullptr;
}

std::string PictureSources::takePicture(int maxSize, Done done) {
  log_.info("camera: no camera on this device (asked for " + std::to_string(maxSize) + " pixels)");
  // Like a phone's camera service: the answer comes later, on the game loop.
  after(0, [done = std::move(done)] { done(std::nullopt); }, TimeKind::Real, "camera");
  return "Granted";
}

std::string PictureSources::pickImage(const std::string& title, const std::string& mimeType, Done done) {
  answer(std::nullopt);  // an unanswered request is cancelled by the new one
  done_ = std::move(done);
  const Request request{title, mimeType};
  if (desktopChooser_ && startDesktopChooser(request)) return "Granted";
  // done_ must be set by now: answer() ignores a reply while it is empty, even one given from
  // inside this hook.
  if (showInGamePicker) {
    showInGamePicker(request);
  } else {
    log_.info("gallery: no picker to show; waiting for an answer");
  }
  return "Granted";
}

bool PictureSources::answer(std::optional<std::filesystem::path> path) {
  if (!done_) return false;
  stopDesktopChooser();
  if (hideInGamePicker) hideInGamePicker();
  // done_ is emptied before the call, so the callback sees pending() as false and can ask for
  // another picture without its new request being wiped.
  auto done = std::move(done_);
  done_ = nullptr;
  done(std::move(path));
  return true;
}

bool PictureSources::startDesktopChooser(const Request& request) {
#if defined(__EMSCRIPTEN__)
  // The browser's own file picker; a phone offers its camera and its gallery there.
  return web::OpenFilePicker(request.mimeType);
#else
  if (!hasDisplay() || !onPath("zenity")) return false;
  // Close-on-exec: only the chooser gets the write end (as its output, which
  // dup2 leaves open); no other program the game starts holds either end.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  // Each ending is listed in lower and upper case: image/jpeg gives " *.jpg *.JPG *.jpeg *.JPEG".
  std::string patterns;
  for (const auto& ext : extensionsFor(request.mimeType)) {
    std::string upper = ext;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    patterns += " *" + ext + " *" + upper;
  }
  std::string program = "zenity", select = "--file-selection", title = "--title=" + request.title,
              filter = "--file-filter=Pictures |" + patterns;
  // The arguments point into the strings above, which must live until posix_spawnp returns. No
  // shell is involved, so spaces and quotes in the title need no escaping.
  char* argv[] = {program.data(), select.data(), title.data(), filter.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (rc != 0) {
    ::close(pipeFds[0]);
    log_.warn("gallery: could not start zenity; using the game's own picker");
    return false;
  }
  ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
  childPid_ = pid;
  childOut_ = pipeFds[0];
  childText_.clear();
  every(0.1, [this] { pollDesktopChooser(); }, TimeKind::Real, "desktopChooser");
  return true;
#endif
}

void PictureSources::pollDesktopChooser() {
  char buffer[512];
  // read gives 0 at the end of output and -1 when nothing is waiting; either ends the loop. Text
  // past about 8 KB is read but dropped, so a full pipe cannot stall the child.
  for (;;) {
    const ssize_t n = ::read(childOut_, buffer, sizeof buffer);
    if (n <= 0) break;
    if (childText_.size() < 8192) childText_.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  if (::waitpid(childPid_, &status, WNOHANG) != childPid_) return;
  // waitpid has collected the child, so its number may soon belong to another process. Clearing it
  // keeps stopDesktopChooser, which answer() calls, from signalling that process.
  childPid_ = -1;
  std::string text = childText_;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const bool chosen = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty();
  answer(chosen ? std::optional<std::filesystem::path>(text) : std::nullopt);
}

void PictureSources::stopDesktopChooser() {
  cancel("desktopChooser");
  if (childPid_ > 0) {
    ::kill(childPid_, SIGTERM);
    int status = 0;
    ::waitpid(childPid_, &status, 0);
    childPid_ = -1;
  }
  if (childOut_ >= 0) {
    ::close(childOut_);
    childOut_ = -1;
  }
}

std::filesystem::path PictureSources::picturesFolder() {
  if (const char* dir = std::getenv("THOLA_PICTURES_DIR"); dir && *dir) return dir;
  const char* home = std::getenv("HOME");
  const std::filesystem::path homeDir = home ? home : ".";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path dirs =
      (config && *config ? std::filesystem::path(config) : homeDir / ".config") / "user-dirs.dirs";
  std::istringstream in(readFile(dirs, 64 * 1024).value_or(std::string()));
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    // The prefix test comes first, so back() is not called on an empty line.
    if (!line.starts_with(key) || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // Only a leading $HOME is expanded: with home "/home/u", "$HOME/Images" loses its first 5
    // characters and becomes "/home/u/Images".
    if (value.starts_with("$HOME")) value = homeDir.string() + value.substr(5);
    return value;
  }
  return homeDir / "Pictures";
}

std::vector<std::string> PictureSources::extensionsFor(const std::string& mimeType) {
  if (mimeType == "image/png") return {".png"};
  if (mimeType == "image/jpeg") return {".jpg", ".jpeg"};
  return {".png", ".jpg", ".jpeg"};
}

std::vector<std::filesystem::path> PictureSources::listPictures(const std::filesystem::path& folder,
                                                                const std::string& mimeType, size_t cap) {
  const auto wanted = extensionsFor(mimeType);
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // A folder that cannot be opened sets ec, so the loop does not start and the list is empty. The
  // error-code overloads keep file system errors from throwing.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (std::find(wanted.begin(), wanted.end(), ext) != wanted.end() && it->is_regular_file(ec))
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  // Cut after sorting, so the cap keeps the first names whatever order the folder lists them in.
  if (files.size() > cap) files.resize(cap);
  return files;
}

}  // namespace platform
