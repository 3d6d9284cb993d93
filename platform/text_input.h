// A single-line text field. A tap focuses it (SDL text input starts) and
// selects its whole text (shown highlighted): the next typed text, paste or
// Backspace replaces it. Typed text is appended up to maxLength characters
// (UTF-8 aware), Backspace removes the last character, Enter submits, and a
// tap elsewhere unfocuses. Ctrl+A selects all, Ctrl+C copies the text and
// Ctrl+V pastes the clipboard's first line as if typed.
// The text is clipped to the field; a text wider than it scrolls so that its
// end and the caret stay in view. A field at its limit says so with a count
// ("16/16") at its right end.
#pragma once

#include <functional>
#include <string>

#include "platform/element.h"

namespace platform {

// Characters of a UTF-8 text (code points).
int utf8Length(std::string_view text);

class TextInput : public Element {
 public:
  explicit TextInput(Scene& scene, std::string name = {}, float pixelSize = 28);
  ~TextInput() override;

  const std::string& value() const { return value_; }
  void setValue(std::string value);
  void setPlaceholder(std::string placeholder);
  void selectAll();
  bool allSelected() const { return allSelected_; }
  void setMaxLength(int chars) { maxLength_ = chars; }
  void setOnSubmit(std::function<void(const std::string&)> fn) { onSubmit_ = std::move(fn); }
  void setOnChanged(std::function<void(const std::string&)> fn) { onChanged_ = std::move(fn); }
  bool focused() const;
  void focus();
  void unfocus();
  bool interactable() const override { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  void setColors(Color background, Color text);

  // From Input while focused.
  void typed(std::string_view text);
  bool keyWhileFocused(Key key);
  void focusChanged(bool focused);

  void onTap(const PointerEvent& event) override;
  void draw(DrawContext& ctx) const override;
  bool full() const { return maxLength_ > 0 && utf8Length(value_) >= maxLength_; }

 private:
  void changed();
  float pixelSize_;
  std::string value_;
  std::string placeholder_;
  int maxLength_ = 0;  // 0: no limit
  bool interactable_ = true;
  bool caretOn_ = false;
  bool allSelected_ = false;
  Color background_{1, 1, 1, 1};
  Color textColor_{0.1f, 0.1f, 0.1f, 1};
  std::function<void(const std::string&)> onSubmit_;
  std::function<void(const std::string&)> onChanged_;
};

}  // namespace platform
