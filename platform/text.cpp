/*
 * Keeps a string with its style and colours, and has the scene's fonts measure it and the renderer
 * draw it. Setters mark the element dirty, and drawing later reads the state as it then stands.
 * The shortened text and the ink offset are worked out on demand inside const methods and kept in
 * mutable members for the next draw.
 */
#include "platform/text.h"

#include "platform/fonts.h"
#include "platform/scene.h"

namespace platform {

Text::Text(Scene& scene, std::string name, std::string text, float pixelSize, Color color)
    : Element(scene, std::move(name)), text_(std::move(text)), color_(color) {
  style_.pixelSize = pixelSize;
  setSize({400, pixelSize * 1.4f});
}

void Text::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  markDirty();
}

void Text::setStyle(const TextStyle& style) {
  if (style == style_) return;
  style_ = style;
  markDirty();
}

void Text::setFont(std::string role) {
  // Edits a copy because setStyle() compares with style_; changed in place, the two would be equal
  // and no redraw would follow.
  TextStyle s = style_;
  s.font = std::move(role);
  setStyle(s);
}

void Text::setAlign(TextAlign align) {
  TextStyle s = style_;
  s.align = align;
  setStyle(s);
}

void Text::setWrapWidth(float width) {
  TextStyle s = style_;
  s.wrapWidth = width;
  setStyle(s);
}

void Text::setColor(Color color) {
  if (color == color_) return;
  color_ = color;
  markDirty();
}

void Text::setOutline(Color color) {
  outline_ = color;
  markDirty();
}

void Text::setShadow(Color color) {
  shadow_ = color;
  markDirty();
}

Vec2 Text::measuredSize() const { return scene().fonts().measure(style_, text_); }

float Text::inkBelowCentre() const { return scene().fonts().inkBelowCentre(style_, text_); }

void Text::setCentreOnInk(bool on) {
  centreOnInk_ = on;
  // An empty key makes the next draw measure the ink again.
  inkFor_.clear();
  markDirty();
}

void Text::setEllipsis(bool on) {
  ellipsis_ = on;
  // No real width is -1, so the next shownText() call measures afresh.
  cutWidth_ = -1;
  markDirty();
}

const std::string& Text::shownText() const {
  if (!ellipsis_ || style_.wrapWidth > 0 || text_.empty()) return text_;
  if (cutFor_ == text_ && cutWidth_ == size().x) return cut_;
  cutFor_ = text_;
  cutWidth_ = size().x;
  cut_ = text_;
  const auto fits = [this](const std::string& t) { return scene().fonts().measure(style_, t).x <= size().x; };
  if (fits(cut_)) return cut_;
  // The longest start (whole code points, no trailing space) that fits with the ellipsis.
  std::string start = text_;
  // Drops one code point per round. "Anna Bell" shrinks to "Anna B", then to "Anna " whose space
  // goes too, giving "Anna...". If nothing fits, start runs empty and "..." alone is shown.
  while (!start.empty()) {
    size_t cut = start.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(start[cut]) & 0xC0) == 0x80) --cut;
    // For a final "é" (C3 A9) cut has stepped back from A9 to C3, so both bytes go.
    start.erase(cut);
    while (!start.empty() && start.back() == ' ') start.pop_back();
    if (fits(start + "...")) break;
  }
  cut_ = start + "...";
  return cut_;
}

void Text::draw(DrawContext& ctx) const {
  if (text_.empty()) return;
  TextDraw d;
  d.text = shownText();
  d.style = style_;
  d.box = Rect::centred(size());
  if (centreOnInk_) {
    if (inkFor_ != text_ || inkFor_.empty()) {
      inkFor_ = text_;
      ink_ = inkBelowCentre();
    }
    d.box.y += ink_;  // y up: raise the box by as much as the ink sits low
  }
  d.color = ctx.apply(color_);
  if (outline_.a > 0) d.outline = ctx.apply(outline_);
  if (shadow_.a > 0) d.shadow = ctx.apply(shadow_);
  // Tested after apply(), so a fade from the context counts too; the outline and shadow are then
  // skipped along with the text.
  if (d.color.a <= 0.001f) return;
  ctx.renderer.drawText(ctx.toPixels, d);
}

}  // namespace platform
