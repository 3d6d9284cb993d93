// One input path for mouse and touch. SDL reports every touch a second time
// as a mouse event (which == SDL_TOUCH_MOUSEID) and may report mouse presses
// as touches (touchId == SDL_MOUSE_TOUCHID); both echoes are dropped, so a tap
// never counts twice. Only the first finger drives the pointer.
//
// Pointer rules:
//   - A press goes to the topmost active element (drawing order) that accepts
//     pointer input and contains the point; an element flagged blocksInput
//     above it swallows the press.
//   - Release on the same element after moving no more than kTapSlop design
//     units is a tap (with the scheduler's real time). Moving further starts a
//     drag: it goes to the pressed element, or its nearest ancestor, that
//     handles drags, and ends with onDragEnd carrying the total delta.
//   - Press, move and release are also reported to every active element with
//     a pointer-anywhere handler (swipe paging).
//   - The mouse wheel goes to the element under the pointer, or the nearest
//     ancestor that takes it (a scrolling list); blocked like a press.
//   - The back key goes to the topmost active element with a back handler;
//     other keys to key handlers, topmost first, until one takes it.
// Everything can be injected from code (tests, the script runner).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/element.h"
#include "platform/key_focus.h"
#include "platform/renderer.h"

union SDL_Event;

namespace platform {

class Scene;
class TextInput;

class Input {
 public:
  static constexpr float kTapSlop = 12;  // design units

  explicit Input(Scene& scene);
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Feeds an SDL event; true when it was an input event (used or dropped).
  bool handleSdlEvent(const SDL_Event& event, const Viewport& viewport);

  // Pointer in world (design) units.
  void pointerDown(Vec2 world);
  void pointerMove(Vec2 world);
  void pointerUp(Vec2 world);
  void pointerCancel();

  // The wheel at a point: to the element a press there would reach, or its
  // nearest ancestor that scrolls.
  void wheel(Vec2 world, float dy);

  // A key: a shortcut first, then the focused text field, the topmost
  // dialog's buttons (platform/key_focus.h), the back handler (Back), the key
  // handlers topmost first.
  void key(Key key);
  // A key that does the same on every screen, before anything else sees it (F1).
  void setShortcut(Key key, std::function<void()> fn);
  // The mouse moved to `world` with no button held: the element a press there
  // would reach is hovered (Element::onHoverChanged); pointerLeft: none is.
  void hover(Vec2 world);
  void pointerLeft() { setHovered(nullptr); }
  Element* hovered() const { return hovered_; }
  void back() { key(Key::Back); }
  void text(std::string_view typed);

  // Injection for tests and scripts.
  void injectTap(Vec2 world);
  void injectDrag(Vec2 from, Vec2 to, int steps = 4);
  void injectKey(Key k) { key(k); }
  void injectBack() { back(); }
  void injectText(std::string_view typed) { text(typed); }
  void injectWheel(Vec2 world, float dy) { wheel(world, dy); }
  // (A tap on a named element, as a finger would make it: platform/finger.h.)

  // The topmost element a press at this point would reach (null: none or
  // blocked; `blocker`, when given, is set to the blocksInput element).
  Element* hitTest(Vec2 world, const Element** blocker = nullptr) const;
  // Visible elements of that name that accept pointer input and are
  // interactable, in drawing order (the last is on top).
  std::vector<Element*> tappables(std::string_view name) const;
  // The topmost of them.
  Element* findTappable(std::string_view name) const;

  void setFocus(TextInput* input);
  TextInput* focus() const { return focus_; }

  // Called by ~Element so no event reaches a dead element.
  void forget(const Element& element);

  // Counters for tests.
  int tapsDelivered() const { return taps_; }

 private:
  PointerEvent makeEvent(PointerEvent::Phase phase, Vec2 world) const;
  void notifyAnywhere(const PointerEvent& event);
  void setHovered(Element* element);
  double now() const;

  Scene& scene_;
  bool held_ = false;
  Vec2 pressAt_;
  Vec2 lastAt_;
  bool dragging_ = false;
  Element* pressed_ = nullptr;
  Element* dragTarget_ = nullptr;
  TextInput* focus_ = nullptr;
  Element* hovered_ = nullptr;
  KeyFocus keyFocus_;
  std::vector<std::pair<Key, std::function<void()>>> shortcuts_;
  bool fingerActive_ = false;
  long long activeFinger_ = 0;
  int taps_ = 0;
};

}  // namespace platform
