// The desktop's share sheet, our own small popup in place of a phone's: it
// shows what would be shared (the subject, the text with the store link and
// the picture), "copyText" puts the text on the clipboard, "openFolder" opens
// the folder holding the picture so it can be attached by hand, and "close"
// (or the back key) closes it with the common animation.
#pragma once

#include <filesystem>
#include <string>

#include "screens/ui_kit.h"

class ShareSheet : public ui::PopupScreen {
 public:
  static ShareSheet* Inst;

  ShareSheet(platform::Scene& scene, std::string subject, std::string text, std::filesystem::path file);
  ~ShareSheet() override;

  void OnShareClick(const std::string& name);

  const std::string& text() const { return text_; }

 private:
  std::string subject_;
  std::string text_;
  std::filesystem::path file_;
};

ShareSheet& OpenShareSheet(platform::Element& parent, std::string subject, std::string text,
                           std::filesystem::path file);
