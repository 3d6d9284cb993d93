// Dialogs by keyboard, as on a desktop. The topmost dialog (the last active
// element in drawing order marked setKeyScope) owns these keys:
//   - Tab / Shift+Tab move the focus (a ring round the button) to the next /
//     previous of its buttons a finger could press now, in reading order
//     (rows from the top, each from the left); the first Tab goes to the
//     default button when it has one.
//   - Enter presses the focused button, else the dialog's default one;
//     Space presses the focused one.
// Escape stays the back key (the dialog's cancel). A key the dialog cannot
// use (no buttons, no focus, no default) goes on to the screens' handlers.
#pragma once

#include <vector>

#include "platform/element.h"

namespace platform {

class Button;
class Input;
class Scene;

class KeyFocus {
 public:
  KeyFocus(Scene& scene, Input& input) : scene_(scene), input_(input) {}

  // True when the key was used.
  bool key(Key k);
  Button* focused() const { return focused_; }
  // The topmost dialog now (null: none).
  Element* dialog() const;
  // Its buttons a finger could press, in reading order.
  std::vector<Button*> buttons(Element& dialog) const;
  // Hides the ring (the player went back to the mouse).
  void clear() { moveTo(nullptr); }
  void forget(const Element& element);

 private:
  void moveTo(Button* button);

  Scene& scene_;
  Input& input_;
  Button* focused_ = nullptr;
};

}  // namespace platform
