// The game's own gallery, for a desktop without a file chooser (and for
// headless and offscreen runs): the pictures of the request's type in the
// user's pictures folder as rows with a small preview and the file name ("file0", "file1", ...).
// A tap on a row answers the pending gallery request with that file;
// "cancel", "close" and the back key answer it with none. The popup closes
// whenever the request is answered, also by the script's `choose-file`.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_chooser.h"
#include "screens/ui_kit.h"

class PicturePickerUI : public ui::PopupScreen {
 public:
  static PicturePickerUI* Inst;
  static constexpr size_t kMaxRows = 40;

  PicturePickerUI(platform::Scene& scene, const platform::PictureSources::Request& request,
                  const std::filesystem::path& folder);
  ~PicturePickerUI() override;

  void OnButtonClick(const std::string& name);
  const std::vector<std::filesystem::path>& files() const { return files_; }

 private:
  std::vector<std::filesystem::path> files_;
};

// Opens the picker for `request` under `parent` (the pictures folder of PictureSources).
PicturePickerUI& OpenPicturePicker(platform::Element& parent, const platform::PictureSources::Request& request);
