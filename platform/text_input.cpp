/*
 * Edits one UTF-8 string from typed text and keys, and draws it with its selection, caret and
 * limit count. Which field has the focus is recorded by the scene's input, not here: focus() and
 * unfocus() ask for a change, and focusChanged() sets up the caret and selection. Edits through
 * typed() and Backspace end in changed(), which reports the new value, while setValue() only
 * stores it and asks for a redraw.
 */
#include "platform/text_input.h"

#include <algorithm>

#include "platform/desktop.h"
#include "platform/fonts.h"
#include "platform/renderer.h"
#include "platform/scene.h"

namespace platform {

int utf8Length(std::string_view text) {
  int n = 0;
  for (unsigned char c : text) {
    // Continuation bytes look like 10xxxxxx and are not counted, so "aé", three bytes long, gives
    // 2.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

TextInput::TextInput(Scene& scene, std::string name, float pixelSize)
    : Element(scene, std::move(name)), pixelSize_(pixelSize) {
  setAcceptsPointer(true);
  setSize({400, pixelSize * 2});
}

// The input would otherwise keep a pointer to a destroyed field.
TextInput::~TextInput() {
  if (focused()) scene().input().setFocus(nullptr);
}

// Takes the value whole: maxLength_ limits only typed and pasted text, and onChanged_ does not
// run.
void TextInput::setValue(std::string value) {
  if (value == value_) return;
  value_ = std::move(value);
  markDirty();
}

void TextInput::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  markDirty();
}

void TextInput::setColors(Color background, Color text) {
  background_ = background;
  textColor_ = text;
  markDirty();
}

void TextInput::selectAll() {
  allSelected_ = !value_.empty();
  markDirty();
}

bool TextInput::focused() const { return scene().input().focus() == this; }

void TextInput::focus() {
  if (interactable_) scene().input().setFocus(this);
}

void TextInput::unfocus() {
  if (focused()) scene().input().setFocus(nullptr);
}

void TextInput::focusChanged(bool focused) {
  caretOn_ = focused;
  allSelected_ = focused && !value_.empty();
  // Cancelling first keeps a repeated focus from leaving two timers that both flip the caret.
  cancel("caret");
  if (focused) {
    // Real time keeps the blink rate independent of the game's time scale.
    every(0.5, [this] {
      caretOn_ = !caretOn_;
      markDirty();
    }, TimeKind::Real, "caret");
  }
  markDirty();
}

void TextInput::typed(std::string_view text) {
  // The result is built aside so that it can be compared with value_ before anything is stored or
  // reported.
  std::string next = allSelected_ ? std::string() : value_;
  allSelected_ = false;
  // Whole code points only, up to the limit.
  size_t i = 0;
  while (i < text.size()) {
    // The lead byte tells how many bytes the code point takes: C3 means 2, E2 means 3, F0 means 4.
    size_t len = 1;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    // A code point cut off at the end of the input is dropped rather than stored in part.
    if (i + len > text.size()) break;
    // Checked before each code point: with a limit of 16 and 15 in the field, pasting "abc" adds
    // only "a".
    if (maxLength_ > 0 && utf8Length(next) >= maxLength_) break;
    // Control characters such as tab are skipped, and the text after them still goes in.
    if (c >= 0x20) next.append(text.substr(i, len));
    i += len;
  }
  if (next == value_) {
    markDirty();  // the selection went
    return;
  }
  value_ = std::move(next);
  changed();
}

void TextInput::changed() {
  markDirty();
  // A copy is called, so the callback may set another onChanged_ while it runs.
  if (auto fn = onChanged_) fn(value_);
}

bool TextInput::keyWhileFocused(Key key) {
  switch (key) {
    case Key::Backspace: {
      if (allSelected_) {
        allSelected_ = false;
        value_.clear();
        changed();
        return true;
      }
      // The key counts as handled even with nothing to delete.
      if (value_.empty()) return true;
      size_t cut = value_.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(value_[cut]) & 0xC0) == 0x80) --cut;
      value_.erase(cut);
      changed();
      return true;
    }
    case Key::SelectAll:
      selectAll();
      return true;
    case Key::Copy:
      if (!value_.empty()) SetClipboardText(value_);
      return true;
    case Key::Paste: {
      std::string text = ClipboardText();
      // Without a line break find_first_of() returns npos and substr() keeps everything. A
      // clipboard starting with a break yields nothing, and the selection stays.
      text = text.substr(0, text.find_first_of("\r\n"));
      if (!text.empty()) typed(text);
      return true;
    }
    case Key::Enter: {
      // Copied before the focus goes and the callback runs, so the callback can clear the field
      // and still read what was submitted. Unfocusing first lets it move the focus elsewhere
      // without losing it again here.
      const std::string submitted = value_;
      unfocus();
      if (auto fn = onSubmit_) fn(submitted);
      return true;
    }
    case Key::Back:
      // Like a phone: the first back closes the keyboard.
      unfocus();
      return true;
    default:
      return false;
  }
}

void TextInput::onTap(const PointerEvent& event) {
  Element::onTap(event);
  focus();
}

void TextInput::draw(DrawContext& ctx) const {
  const Vec2 s = size();
  const Rect box = Rect::centred(s);
  ctx.renderer.fillRoundRect(ctx.toPixels, box, 8, ctx.apply(background_));
  const float pad = pixelSize_ * 0.5f;
  TextStyle style;
  style.pixelSize = pixelSize_;
  style.align = TextAlign::Left;
  Rect inner{box.x + pad, box.y, box.w - 2 * pad, box.h};
  if (full()) {
    // The count sits at the right end; the text keeps the rest.
    TextStyle small = style;
    small.pixelSize = pixelSize_ * 0.6f;
    small.align = TextAlign::Right;
    const std::string count = std::to_string(maxLength_) + "/" + std::to_string(maxLength_);
    const float w = scene().fonts().measure(small, count).x;
    TextDraw c;
    c.style = small;
    c.text = count;
    c.box = {box.x + box.w - pad - w, box.y, w, box.h};
    Color muted = textColor_;
    muted.a *= 0.55f;
    c.color = ctx.apply(muted);
    ctx.renderer.drawText(ctx.toPixels, c);
    // The text gives up the count's width plus a gap: at pixel size 28 and width 400, inner starts
    // at 372 and a count 50 wide leaves 372 - 50 - 7 = 315.
    inner.w -= w + pad * 0.5f;
  }
  const float textW = value_.empty() ? 0 : scene().fonts().measure(style, value_).x;
  // A text wider than the field shows its end, where the caret is.
  const float shift = std::max(0.0f, textW + 4 - inner.w);
  TextDraw d;
  d.style = style;
  d.box = {inner.x - shift, inner.y, std::max(inner.w, textW + 4), inner.h};
  // Keeps shifted text out of the padding and the count; popClip() below must be reached on every
  // path.
  ctx.renderer.pushClip(ctx.toPixels, inner);
  if (!value_.empty()) {
    if (allSelected_) {
      ctx.renderer.fillRoundRect(ctx.toPixels, Rect{inner.x - 4, box.y + 6, std::min(inner.w, textW) + 8, box.h - 12}, 6,
                                 ctx.apply(Color{0.35f, 0.6f, 1.0f, 0.45f}));
    }
    d.text = value_;
    d.color = ctx.apply(textColor_);
    ctx.renderer.drawText(ctx.toPixels, d);
  } else if (!placeholder_.empty()) {
    d.text = placeholder_;
    Color c = textColor_;
    c.a *= 0.45f;
    d.color = ctx.apply(c);
    ctx.renderer.drawText(ctx.toPixels, d);
  }
  if (focused() && caretOn_) {
    const float h = pixelSize_ * 1.1f;
    ctx.renderer.fillRect(ctx.toPixels, {inner.x - shift + textW + 1, -h / 2, 2, h}, ctx.apply(textColor_));
  }
  ctx.renderer.popClip();
}

}  // namespace platform
