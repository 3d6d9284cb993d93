// A text element: one string in a font role and pixel size (design units),
// aligned left, centre or right in the element's rect and vertically centred,
// optionally wrapped, with an optional outline and drop shadow.
// text() is what the script runner reads.
#pragma once

#include <string>

#include "platform/element.h"
#include "platform/renderer.h"

namespace platform {

class Text : public Element {
 public:
  explicit Text(Scene& scene, std::string name = {}, std::string text = {}, float pixelSize = 28,
                Color color = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const TextStyle& style() const { return style_; }
  void setStyle(const TextStyle& style);
  void setFont(std::string role);  // "regular" or "bold"
  void setAlign(TextAlign align);
  // 0: one line; otherwise wraps at this width (design units).
  void setWrapWidth(float width);
  Color color() const { return color_; }
  void setColor(Color color);
  void setOutline(Color color);
  void setShadow(Color color);
  // The block's size in design units, for layout.
  Vec2 measuredSize() const;
  // How far below the middle of its box the ink of the text sits (one line).
  float inkBelowCentre() const;
  // Centres one line by its ink (the glyphs' own extents) in the box instead
  // of by its line box, which leaves room for descenders and accents.
  void setCentreOnInk(bool on);
  // Makes the element's rect the size of its text.
  void sizeToText() { setSize(measuredSize()); }
  // A one-line text wider than the rect is shown cut, ending in "..." (text()
  // keeps the whole); for names.
  void setEllipsis(bool on);
  // What is drawn: the text, or its cut start with the ellipsis.
  const std::string& shownText() const;

  void draw(DrawContext& ctx) const override;

 private:
  std::string text_;
  TextStyle style_;
  Color color_;
  Color outline_{0, 0, 0, 0};
  Color shadow_{0, 0, 0, 0};
  bool centreOnInk_ = false;
  bool ellipsis_ = false;
  // The cut text of the last width and text measured.
  mutable std::string cutFor_, cut_;
  mutable float cutWidth_ = -1;
  // The ink offset of the last text measured (glyph metrics are not free).
  mutable std::string inkFor_;
  mutable float ink_ = 0;
};

}  // namespace platform
