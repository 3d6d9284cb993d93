// Where a new profile picture comes from: the camera and the gallery, as a
// phone offers them, each delivering the path of an image file (or none) to
// a callback on the game loop.
//   - Camera: a desktop has none; the request answers "no path" on the next
//     frame, so the caller's failure path runs.
//   - Gallery: offers the pictures of the request's type ("image/png": PNG
//     files; "image/jpeg": JPEG files; anything else: both), so a title
//     such as "Select a PNG image" holds. In a window, the desktop's own file chooser when zenity is
//     installed (run as a child process, polled from the game loop, never
//     blocking a frame); otherwise, and in headless or offscreen runs, the
//     game's own picker of the pictures in the user's pictures folder
//     (presented by the screen layer through showInGamePicker).
// A pending request is answered by the chooser, by the in-game picker, or by
// answer() (the script's `choose-file PATH`); a new request replaces an
// unanswered one, which then gets "no path".
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/task_owner.h"

namespace platform {

class Log;

class PictureSources : public TaskOwner {
 public:
  static PictureSources* Inst;
  using Done = std::function<void(std::optional<std::filesystem::path>)>;
  struct Request {
    std::string title;
    std::string mimeType;
  };

  // `desktopChooser`: a window run may open the desktop's file chooser.
  PictureSources(Scheduler& scheduler, Log& log, bool desktopChooser);
  ~PictureSources() override;

  // Both return the permission answer ("Granted"; a desktop asks for none).
  std::string takePicture(int maxSize, Done done);
  std::string pickImage(const std::string& title, const std::string& mimeType, Done done);

  bool pending() const { return static_cast<bool>(done_); }
  // Answers the pending request (nullopt: cancelled). False when none is pending.
  bool answer(std::optional<std::filesystem::path> path);

  // The in-game picker, set by the screen layer.
  std::function<void(const Request&)> showInGamePicker;
  std::function<void()> hideInGamePicker;

  // The user's pictures folder: XDG_PICTURES_DIR of ~/.config/user-dirs.dirs,
  // else ~/Pictures ($THOLA_PICTURES_DIR wins, for tests and operators).
  static std::filesystem::path picturesFolder();
  // The file name endings (lower case) a gallery offers for `mimeType`.
  static std::vector<std::string> extensionsFor(const std::string& mimeType);
  // Its files of `mimeType` (by their endings, in any case), sorted by name, at most `cap`.
  static std::vector<std::filesystem::path> listPictures(const std::filesystem::path& folder,
                                                         const std::string& mimeType, size_t cap = 60);

 private:
  bool startDesktopChooser(const Request& request);
  void pollDesktopChooser();
  void stopDesktopChooser();

  Log& log_;
  bool desktopChooser_;
  Done done_;
  int childPid_ = -1;
  int childOut_ = -1;
  std::string childText_;
};

}  // namespace platform
