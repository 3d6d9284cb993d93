// The desktop's share sheet, our own small popup in place of a phone's: it
// shows what would be shared (the subject, the text with the store link and
// the picture), "copyText" puts the text on the clipboard, "openFolder" opens
// the folder holding the picture so it can be attached by hand, and "close"
// (or the back key) closes it with the common animation. The lobby shares the
// game icon, the match screen a screenshot; the frame takes the picture's shape.
// The store link is one long word: it gets lines of its own, broken after its
// separators, so it never runs past the panel.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "screens/ui_kit.h"

class ShareSheet : public ui::PopupScreen {
 public:
  static ShareSheet* Inst;

  // What is shared is `text` immediately followed by `link`.
  ShareSheet(platform::Scene& scene, std::string subject, std::string text, std::string link,
             std::filesystem::path file);
  ~ShareSheet() override;

  void OnShareClick(const std::string& name);

  const std::string& text() const { return text_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::string subject_;
  std::string text_;
  std::filesystem::path file_;
};

// In a page with the browser's own share sheet (the Web Share API) that one is shown
// instead (the text, the link; no picture): null then.
ShareSheet* OpenShareSheet(platform::Element& parent, std::string subject, std::string text, std::string link,
                           std::filesystem::path file);

// `address` in lines no wider than `width` as `measure` sees them, broken after
// '/', '?', '&', '=', '.' or '-', or before a "%" escape, where it can,
// anywhere else where it must.
std::string BreakAddress(const std::string& address, float width, const std::function<float(std::string_view)>& measure);
