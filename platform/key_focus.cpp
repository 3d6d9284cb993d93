/*
 * Lets the keyboard walk and click a dialog's buttons. Nothing but the focused button is
 * remembered between keys: key() finds the dialog and its pressable buttons anew, checks the focus
 * against that list, and only then moves or clicks. The button is not owned, so forget() must run
 * before a focused one is freed, because moveTo() calls into the button it leaves.
 */
#include "platform/key_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/button.h"
#include "platform/finger.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace platform {

namespace {

// Buttons whose centres lie closer than this in height share a row.
constexpr float kRowTolerance = 12;

// Parents come before children, and a later match overwrites an earlier one. An inactive or
// destroyed element hides its whole subtree; an invisible one only fails to qualify itself.
void collectDialogs(Element& e, Element*& top) {
  if (!e.active() || e.destroyed()) return;
  if (e.keyScope() && e.visible()) top = &e;
  for (size_t i = 0; i < e.children().size(); ++i) collectDialogs(*e.children()[i], top);
}

void collectButtons(Element& e, std::vector<Button*>& out) {
  if (!e.active() || e.destroyed()) return;
  if (auto* b = dynamic_cast<Button*>(&e)) out.push_back(b);
  for (size_t i = 0; i < e.children().size(); ++i) collectButtons(*e.children()[i], out);
}

}  // namespace

Element* KeyFocus::dialog() const {
  Element* top = nullptr;
  collectDialogs(scene_.root(), top);
  return top;
}

std::vector<Button*> KeyFocus::buttons(Element& dialog) const {
  std::vector<Button*> all;
  collectButtons(dialog, all);
  std::vector<Button*> out;
  for (Button* b : all) {
    if (b->interactable() && b->visible() && reachByFinger(input_, *b).kind == FingerReach::Kind::Reached)
      out.push_back(b);
  }
  std::stable_sort(out.begin(), out.end(), [](const Button* a, const Button* b) {
    const Vec2 pa = a->worldPosition(), pb = b->worldPosition();
    if (std::fabs(pa.y - pb.y) > kRowTolerance) return pa.y > pb.y;
    return pa.x < pb.x;
  });
  return out;
}

void KeyFocus::moveTo(Button* button) {
  if (focused_ == button) return;
  if (focused_) focused_->setFocusRing(false);
  focused_ = button;
  if (focused_) focused_->setFocusRing(true);
}

bool KeyFocus::key(Key k) {
  if (k != Key::Tab && k != Key::BackTab && k != Key::Enter && k != Key::Space) return false;
  Element* top = dialog();
  if (!top) {
    moveTo(nullptr);
    return false;
  }
  const std::vector<Button*> list = buttons(*top);
  const auto at = std::find(list.begin(), list.end(), focused_);
  // A focus left in a dialog now covered, or on a button gone, is dropped.
  if (at == list.end()) moveTo(nullptr);
  const auto defaultButton = std::find_if(list.begin(), list.end(), [](const Button* b) { return b->isDefault(); });
  if (k == Key::Tab || k == Key::BackTab) {
    if (list.empty()) return false;
    const auto n = static_cast<long>(list.size());
    long index = 0;
    if (focused_) {
      // Adding n - 1 steps back without going below zero: with three buttons, Shift+Tab on index 0
      // gives (0 + 2) % 3 = 2.
      index = (at - list.begin() + (k == Key::Tab ? 1 : n - 1)) % n;
    } else if (defaultButton != list.end()) {
      index = defaultButton - list.begin();
    } else if (k == Key::BackTab) {
      index = n - 1;
    }
    moveTo(list[static_cast<size_t>(index)]);
    return true;
  }
  // The focus is null or in the list by now, so a covered button cannot be clicked.
  Button* press = focused_;
  if (!press && k == Key::Enter && defaultButton != list.end()) press = *defaultButton;
  if (!press) return false;
  press->click();
  return true;
}

void KeyFocus::forget(const Element& element) {
  // Unlike moveTo(), this leaves the ring alone, so nothing is called on the departing element.
  if (focused_ == &element) focused_ = nullptr;
}

}  // namespace platform
