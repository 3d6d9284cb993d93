// What the desktop offers in place of a phone's device services: opening an
// address in the browser or a file manager, and the clipboard.
// Opening goes through the desktop's own opener (xdg-open), started with its
// input and output on /dev/null, so whatever it prints never reaches the
// game's standard error; it answers later, by its exit status, and a
// DesktopOpener reports an address that nothing on the desktop could open.
// The clipboard needs SDL's video to be up (a window run); elsewhere the text
// fields keep a clipboard of the program's own.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/task_owner.h"

namespace platform {

class Log;

// One run of the desktop's opener for one address.
class OpenerProcess {
 public:
  // Null when the opener cannot be started (none installed: nothing can open it).
  static std::unique_ptr<OpenerProcess> start(const std::string& url, Log& log);
  ~OpenerProcess();
  OpenerProcess(const OpenerProcess&) = delete;
  OpenerProcess& operator=(const OpenerProcess&) = delete;

  // Without waiting: empty while it runs, then whether it opened the address.
  std::optional<bool> finished();
  // Waits for its end.
  bool wait();
  int exitStatus() const { return status_; }

 private:
  explicit OpenerProcess(int pid) : pid_(pid) {}
  std::optional<bool> reap(bool block);

  int pid_;
  int status_ = -1;
  std::optional<bool> result_;
};

// Opens addresses and calls onFailed(url) for each the desktop could not open.
// While an opener runs it is asked every 0.2 s, and every 2 s after its first
// 5 s (a browser some desktops keep in the foreground until it closes).
class DesktopOpener : public TaskOwner {
 public:
  DesktopOpener(Scheduler& scheduler, Log& log, std::function<void(const std::string& url)> onFailed);
  ~DesktopOpener() override;

  void open(const std::string& url);
  size_t running() const { return pending_.size(); }

 private:
  struct Pending {
    std::unique_ptr<OpenerProcess> process;
    std::string url;
    double since;
  };
  void poll();
  void schedulePoll();

  Log& log_;
  std::function<void(const std::string&)> onFailed_;
  std::vector<Pending> pending_;
  bool pollScheduled_ = false;
};

// True when the text is on the desktop's clipboard.
bool CopyToClipboard(const std::string& text);

// The text fields' clipboard: the desktop's in a window run; elsewhere (headless,
// offscreen, tests) one kept by the program, so copy and paste still meet.
void SetClipboardText(const std::string& text);
std::string ClipboardText();

}  // namespace platform
