// An image element: a picture stretched over the element's rect, tinted.
//   - Without a picture it draws a filled rounded rect of its colour (corner
//     radius 0: a plain rect), handy for backdrops and panels.
//   - Fill amount 0..1 shows part of it: horizontal (from the left, or the
//     right with fillFromEnd), vertical (from the bottom, or the top), or
//     radial (clockwise from 12 o'clock; counter-clockwise with fillFromEnd).
//   - 9-slice borders (picture pixels, drawn at one design unit per pixel)
//     keep the corners unscaled while the middle stretches.
//   - preserveAspect fits the picture inside the rect without distortion.
//   - A corner radius rounds a picture's corners too (a copy of it with its
//     corners see-through, made once per picture and radius).
#pragma once

#include <memory>
#include <string>

#include "platform/element.h"
#include "platform/picture.h"
#include "platform/renderer.h"

namespace platform {

class Image : public Element {
 public:
  enum class Fill { None, Horizontal, Vertical, Radial };
  struct Borders {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool any() const { return left > 0 || right > 0 || top > 0 || bottom > 0; }
  };

  explicit Image(Scene& scene, std::string name = {}, std::shared_ptr<const Picture> picture = {},
                 Color color = {});

  const std::shared_ptr<const Picture>& picture() const { return picture_; }
  void setPicture(std::shared_ptr<const Picture> picture);
  Color color() const { return color_; }
  void setColor(Color color);
  void setCornerRadius(float radius);
  Fill fill() const { return fill_; }
  void setFill(Fill fill, bool fromEnd = false);
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);
  const Borders& borders() const { return borders_; }
  void setBorders(Borders borders);
  void setPreserveAspect(bool preserve);

  void draw(DrawContext& ctx) const override;

 private:
  void drawSliced(DrawContext& ctx, Rect rect, Color color) const;
  void drawRadial(DrawContext& ctx, Rect rect, Color color) const;
  // The picture with its corners cut round at `radius` of its own pixels.
  const Picture& rounded(float radius) const;

  std::shared_ptr<const Picture> picture_;
  Color color_;
  float cornerRadius_ = 0;
  Fill fill_ = Fill::None;
  bool fillFromEnd_ = false;
  float fillAmount_ = 1;
  Borders borders_;
  bool preserveAspect_ = false;
  struct Rounded {
    std::shared_ptr<Picture> picture;
    uint64_t from = 0, generation = 0;
    float radius = 0;
  };
  mutable Rounded rounded_;
};

}  // namespace platform
