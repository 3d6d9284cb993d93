/*
 * Turns mouse, touch, wheel and keyboard events into calls on scene elements. handleSdlEvent
 * converts positions to world units and hands them to the pointer, wheel and key methods, which
 * code can also call directly. A gesture runs from pointerDown through pointerMove to pointerUp or
 * pointerCancel and shares held_, pressed_, dragTarget_ and dragging_; a move or release with no
 * press held does nothing. Targets are found by walking the scene tree anew, while the raw element
 * pointers kept between events rely on forget to clear them when an element dies.
 */
#include "platform/input.h"

#include <SDL.h>

#include <cmath>

#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/text_input.h"

namespace platform {

namespace {

// Topmost element (children above their parent, later siblings above earlier)
// that accepts the pointer at `world`; `blocker` is set when a blocksInput
// element came first.
Element* hitWalk(Element& e, const Affine& parentWorld, Vec2 world, const Element*& blocker) {
  if (!e.active() || e.destroyed()) return nullptr;
  const Affine t = parentWorld * e.localTransform();
  bool inside = false;
  // A transform with no inverse, such as a zero scale, leaves `inside` false: the element cannot
  // be hit, though its children are still tried unless it clips them.
  if (t.invertible()) {
    const Vec2 p = t.inverse().apply(world);
    // The local origin is the element's centre: a size of 100 by 40 covers x from -50 to 50 and y
    // from -20 to 20, edges included.
    inside = std::fabs(p.x) <= e.size().x / 2 && std::fabs(p.y) <= e.size().y / 2;
  }
  if (!e.clipsChildren() || inside) {
    const auto& kids = e.children();
    for (size_t i = kids.size(); i-- > 0;) {
      Element* hit = hitWalk(*kids[i], t, world, blocker);
      // A blocker ends the walk just as a hit does; otherwise the siblings drawn below it and its
      // ancestors would still be offered the press.
      if (hit || blocker) return hit;
    }
  }
  if (!inside) return nullptr;
  if (e.acceptsPointer()) return &e;
  if (e.blocksInput()) blocker = &e;
  return nullptr;
}

// Active, live elements matching `pred`, in drawing order.
template <class Pred>
void collect(Element& e, const Pred& pred, std::vector<Element*>& out) {
  // A parent is added before its children, so the last entry is the topmost. An inactive or
  // destroyed element takes its whole subtree out of the list.
  if (!e.active() || e.destroyed()) return;
  if (pred(e)) out.push_back(&e);
  for (size_t i = 0; i < e.children().size(); ++i) collect(*e.children()[i], pred, out);
}

}  // namespace

Input::Input(Scene& scene) : scene_(scene), keyFocus_(scene, *this) {}

double Input::now() const { return scene_.scheduler().realTime(); }

PointerEvent Input::makeEvent(PointerEvent::Phase phase, Vec2 world) const {
  PointerEvent ev;
  ev.phase = phase;
  ev.position = world;
  ev.pressPosition = pressAt_;
  ev.delta = world - pressAt_;
  ev.time = now();
  return ev;
}

Element* Input::hitTest(Vec2 world, const Element** blocker) const {
  const Element* blocking = nullptr;
  Element* hit = hitWalk(scene_.root(), Affine{}, world, blocking);
  if (blocker) *blocker = blocking;
  return hit;
}

void Input::pointerDown(Vec2 world) {
  if (held_) pointerCancel();
  held_ = true;
  dragging_ = false;
  pressAt_ = lastAt_ = world;
  pressed_ = hitTest(world);
  dragTarget_ = nullptr;
  keyFocus_.clear();
  // A press on the focused field itself leaves its focus alone; a press anywhere else, empty space
  // included, unfocuses it.
  if (focus_ && pressed_ != focus_) focus_->unfocus();
  const PointerEvent ev = makeEvent(PointerEvent::Phase::Down, world);
  if (pressed_) pressed_->onPointerDown(ev);
  notifyAnywhere(ev);
}

void Input::pointerMove(Vec2 world) {
  if (!held_) return;
  lastAt_ = world;
  const PointerEvent ev = makeEvent(PointerEvent::Phase::Move, world);
  // The distance is measured from the press, not from the last move: (9, 7) is about 11.4 units
  // away and may still be a tap, (9, 8) is about 12.04 and starts a drag. Moving back afterwards
  // does not undo the drag.
  if (!dragging_ && ev.delta.length() > kTapSlop) {
    dragging_ = true;
    // When no element up the chain handles drags, dragTarget_ stays null but dragging_ remains
    // set, so the release is still no tap.
    for (Element* e = pressed_; e; e = e->parent()) {
      if (!e->destroyed() && e->handlesDrag()) {
        dragTarget_ = e;
        e->onDragStart(ev);
        break;
      }
    }
  }
  if (dragging_ && dragTarget_) dragTarget_->onDrag(ev);
  notifyAnywhere(ev);
}

void Input::pointerUp(Vec2 world) {
  if (!held_) return;
  // A release may land far away with no move reported before it. Running the move first starts the
  // drag, so the target gets its start and its end.
  if (!dragging_ && (world - pressAt_).length() > kTapSlop) pointerMove(world);
  held_ = false;
  lastAt_ = world;
  const PointerEvent ev = makeEvent(PointerEvent::Phase::Up, world);
  // The copy shows whether onPointerUp destroyed the element: forget then nulls pressed_, which no
  // longer equals the copy, and the tap test stops before it touches the dead pointer.
  Element* pressed = pressed_;
  if (pressed) pressed->onPointerUp(ev);
  if (dragging_) {
    // onPointerUp may have destroyed things; forget() clears dead pointers.
    if (dragTarget_) dragTarget_->onDragEnd(ev);
  } else if (pressed_ && pressed_ == pressed && !pressed->destroyed() &&
             hitTest(world) == pressed) {
    ++taps_;
    pressed->onTap(ev);
  }
  pressed_ = nullptr;
  dragTarget_ = nullptr;
  dragging_ = false;
  notifyAnywhere(ev);
}

void Input::pointerCancel() {
  // No release position is known here, so the Up carries the last one seen. No tap follows from
  // it.
  if (held_ && pressed_) pressed_->onPointerUp(makeEvent(PointerEvent::Phase::Up, lastAt_));
  held_ = false;
  dragging_ = false;
  pressed_ = nullptr;
  dragTarget_ = nullptr;
  fingerActive_ = false;
}

void Input::notifyAnywhere(const PointerEvent& event) {
  // Listeners are gathered before the first call, so a handler that changes the tree does not
  // disturb the walk.
  std::vector<Element*> listeners;
  collect(scene_.root(), [](Element& e) { return e.hasPointerAnywhere(); }, listeners);
  for (Element* e : listeners) {
    if (!e->destroyed()) e->onPointerAnywhereEvent(event);
  }
}

void Input::wheel(Vec2 world, float dy) {
  if (dy == 0) return;
  // The hit test gives null over a blocker, so the loop does not run and the wheel stops there. An
  // element that returns false passes it to its parent.
  for (Element* e = hitTest(world); e; e = e->parent()) {
    if (!e->destroyed() && e->onWheel(dy)) return;
  }
}

void Input::setShortcut(Key k, std::function<void()> fn) {
  // A key has at most one entry. Setting an empty function keeps the entry, but key() skips it and
  // the key goes on to the later receivers.
  for (auto& [key, f] : shortcuts_) {
    if (key == k) {
      f = std::move(fn);
      return;
    }
  }
  shortcuts_.emplace_back(k, std::move(fn));
}

void Input::hover(Vec2 world) { setHovered(held_ ? hovered_ : hitTest(world)); }

void Input::setHovered(Element* element) {
  if (element == hovered_) return;
  Element* old = hovered_;
  // Updated before the callbacks, and read again after the first: if that call destroys the new
  // element, forget nulls hovered_ and the second call is skipped.
  hovered_ = element;
  if (old) old->onHoverChanged(false);
  if (hovered_) hovered_->onHoverChanged(true);
}

void Input::key(Key k) {
  for (const auto& [key, fn] : shortcuts_) {
    if (key == k && fn) {
      auto run = fn;  // the shortcut may replace itself
      run();
      return;
    }
  }
  if (focus_ && focus_->keyWhileFocused(k)) return;
  if (keyFocus_.key(k)) return;
  if (k == Key::Back) {
    std::vector<Element*> handlers;
    collect(scene_.root(), [](Element& e) { return e.hasBackHandler(); }, handlers);
    // The last handler in drawing order is the topmost. Back ends here even when nothing handles
    // it, so it does not reach the general key handlers.
    if (!handlers.empty()) handlers.back()->onBackKey();
    return;
  }
  std::vector<Element*> handlers;
  collect(scene_.root(), [](Element& e) { return e.hasKeyHandler(); }, handlers);
  for (size_t i = handlers.size(); i-- > 0;) {
    if (!handlers[i]->destroyed() && handlers[i]->onKeyPressed(k)) return;
  }
}

void Input::text(std::string_view typed) {
  if (focus_) focus_->typed(typed);
}

void Input::injectTap(Vec2 world) {
  pointerDown(world);
  pointerUp(world);
}

void Input::injectDrag(Vec2 from, Vec2 to, int steps) {
  pointerDown(from);
  if (steps < 1) steps = 1;
  // With the default four steps, a drag from (0, 0) to (40, 0) moves to 10, 20, 30 and 40; the
  // drag starts at 20, the first point beyond kTapSlop.
  for (int i = 1; i <= steps; ++i) pointerMove(lerp(from, to, static_cast<float>(i) / steps));
  pointerUp(to);
}

std::vector<Element*> Input::tappables(std::string_view name) const {
  std::vector<Element*> found;
  collect(
      scene_.root(),
      [name](Element& e) {
        // Elements covered by others are listed too, since no hit test is made here.
        return e.name() == name && e.acceptsPointer() && e.interactable() && e.visible();
      },
      found);
  return found;
}

Element* Input::findTappable(std::string_view name) const {
  const std::vector<Element*> found = tappables(name);
  return found.empty() ? nullptr : found.back();
}

void Input::setFocus(TextInput* input) {
  if (focus_ == input) return;
  TextInput* old = focus_;
  // Set before either callback, so both see the new focus and a nested call with the same field
  // returns at once.
  focus_ = input;
  if (old) old->focusChanged(false);
  if (input) input->focusChanged(true);
  // Without SDL video, as when input is injected with no window, the text input calls are skipped.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (input) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
}

void Input::forget(const Element& element) {
  // held_ is left alone: the gesture goes on without a target, and pointer-anywhere listeners
  // still hear its moves and release.
  if (pressed_ == &element) pressed_ = nullptr;
  if (dragTarget_ == &element) dragTarget_ = nullptr;
  if (focus_ == &element) focus_ = nullptr;
  if (hovered_ == &element) hovered_ = nullptr;
  keyFocus_.forget(element);
}

namespace {

Key keyOf(SDL_Keycode code, Uint16 mod) {
  // Other keys pressed with Ctrl fall through to the plain table, so Ctrl+Left is still Left.
  if ((mod & KMOD_CTRL) != 0) {
    switch (code) {
      case SDLK_a: return Key::SelectAll;
      case SDLK_c: return Key::Copy;
      case SDLK_v: return Key::Paste;
      default: break;
    }
  }
  switch (code) {
    case SDLK_TAB: return (mod & KMOD_SHIFT) != 0 ? Key::BackTab : Key::Tab;
    case SDLK_F1: return Key::Help;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    default: return Key::Other;
  }
}

}  // namespace

bool Input::handleSdlEvent(const SDL_Event& e, const Viewport& viewport) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as fingers; their mouse echo is dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      const Vec2 at = viewport.windowPointToWorld(
          {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        pointerDown(at);
      } else {
        pointerUp(at);
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      const Vec2 at =
          viewport.windowPointToWorld({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      // While a finger holds the pointer, mouse motion neither drags nor hovers.
      if (held_ && !fingerActive_) {
        pointerMove(at);
      } else if (!held_) {
        hover(at);
      }
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Mouse presses echoed as touches are dropped: the mouse path has them.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      // SDL gives finger positions as fractions of the window, so 0.5 across 1080 pixels is 540;
      // mouse positions come in window points and need the other conversion.
      const Vec2 at = viewport.pixelsToWorld(
          {e.tfinger.x * static_cast<float>(viewport.pixelWidth),
           e.tfinger.y * static_cast<float>(viewport.pixelHeight)});
      const long long finger = static_cast<long long>(e.tfinger.fingerId);
      setHovered(nullptr);  // a finger hovers over nothing
      if (e.type == SDL_FINGERDOWN) {
        if (fingerActive_) return true;  // a second finger: ignored
        fingerActive_ = true;
        activeFinger_ = finger;
        pointerDown(at);
      } else if (fingerActive_ && finger == activeFinger_) {
        if (e.type == SDL_FINGERMOTION) {
          pointerMove(at);
        } else {
          fingerActive_ = false;
          pointerUp(at);
        }
      }
      return true;
    }
    case SDL_KEYDOWN: {
      const Key k = keyOf(e.key.keysym.sym, e.key.keysym.mod);
      // Auto-repeat is kept for deleting and moving left or right; a held Enter or Back acts once.
      if (e.key.repeat && k != Key::Backspace && k != Key::Left && k != Key::Right) return true;
      if (k != Key::Other) key(k);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      // SDL reports flipped scrolling with its sign reversed; multiplying by -1 restores the usual
      // direction.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      wheel(viewport.windowPointToWorld({static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)}),
            e.wheel.preciseY * flip);
      return true;
    }
    case SDL_TEXTINPUT:
      text(e.text.text);
      return true;
    default:
      return false;
  }
}

}  // namespace platform
