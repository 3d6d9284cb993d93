/*
 * Draws a tinted picture, or a plain coloured shape when there is none, into the element's own
 * rect, centred on its origin with y pointing up. The setters store state and mark the element
 * dirty; draw() reads that state, narrows the rect for aspect and fill, then picks one drawing
 * path. Radial fill wins over everything else, then a missing picture, then sliced borders, then
 * rounded corners, then a plain stretch. The rounded copy of the picture is the one thing drawing
 * itself changes, kept between frames in a mutable cache.
 */
#include "platform/image_element.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/renderer.h"

namespace platform {

Image::Image(Scene& scene, std::string name, std::shared_ptr<const Picture> picture, Color color)
    : Element(scene, std::move(name)), picture_(std::move(picture)), color_(color) {
  if (picture_) setSize(picture_->size());
}

// Unlike the constructor, this leaves the element's size alone, so a picture of another shape is
// stretched to the old rect unless preserveAspect is set.
void Image::setPicture(std::shared_ptr<const Picture> picture) {
  if (picture == picture_) return;
  picture_ = std::move(picture);
  markDirty();
}

void Image::setColor(Color color) {
  if (color == color_) return;
  color_ = color;
  markDirty();
}

void Image::setCornerRadius(float radius) {
  if (radius == cornerRadius_) return;
  cornerRadius_ = radius;
  markDirty();
}

void Image::setFill(Fill fill, bool fromEnd) {
  if (fill == fill_ && fromEnd == fillFromEnd_) return;
  fill_ = fill;
  fillFromEnd_ = fromEnd;
  markDirty();
}

void Image::setFillAmount(float amount) {
  // Clamped before the comparison, so 1.5 on an already full image counts as no change.
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  markDirty();
}

// Has no equality check: each call marks the element dirty, even with the same borders.
void Image::setBorders(Borders borders) {
  borders_ = borders;
  markDirty();
}

void Image::setPreserveAspect(bool preserve) {
  if (preserve == preserveAspect_) return;
  preserveAspect_ = preserve;
  markDirty();
}

void Image::draw(DrawContext& ctx) const {
  const Color c = ctx.apply(color_);
  if (c.a <= 0.001f) return;
  Rect rect = Rect::centred(size());
  if (fill_ != Fill::None && fillAmount_ <= 0) return;
  if (picture_ && preserveAspect_ && picture_->width() > 0 && picture_->height() > 0) {
    const float pictureAspect = static_cast<float>(picture_->width()) / picture_->height();
    // A rect wider than the picture loses width, otherwise height, and stays centred: a square
    // picture in a 200x100 rect gets w = 100 and x moved by 50.
    if (rect.w / rect.h > pictureAspect) {
      const float w = rect.h * pictureAspect;
      rect.x += (rect.w - w) / 2;
      rect.w = w;
    } else {
      const float h = rect.w / pictureAspect;
      rect.y += (rect.h - h) / 2;
      rect.h = h;
    }
  }
  if (fill_ == Fill::Radial && fillAmount_ < 1) {
    drawRadial(ctx, rect, c);
    return;
  }
  const float pw = picture_ ? static_cast<float>(picture_->width()) : 0;
  const float ph = picture_ ? static_cast<float>(picture_->height()) : 0;
  PixelRect src{0, 0, pw, ph};
  // Rect and source are cut by the same share, so the picture is revealed, not squeezed. At 0.25
  // from the end, a 200 wide rect keeps its last 50 units and a 64 pixel picture its columns from
  // 48.
  if (fill_ == Fill::Horizontal && fillAmount_ < 1) {
    const float keep = rect.w * fillAmount_;
    if (fillFromEnd_) {
      rect.x += rect.w - keep;
      src.x = pw * (1 - fillAmount_);
    }
    rect.w = keep;
    src.w = pw * fillAmount_;
  } else if (fill_ == Fill::Vertical && fillAmount_ < 1) {
    const float keep = rect.h * fillAmount_;
    if (fillFromEnd_) {
      rect.y += rect.h - keep;  // from the top: the picture's top rows
    } else {
      src.y = ph * (1 - fillAmount_);  // from the bottom: its bottom rows
    }
    rect.h = keep;
    src.h = ph * fillAmount_;
  }
  if (!picture_) {
    ctx.renderer.fillRoundRect(ctx.toPixels, rect, cornerRadius_, c);
  } else if (borders_.any() && fill_ == Fill::None) {
    drawSliced(ctx, rect, c);
  } else if (cornerRadius_ > 0 && fill_ == Fill::None && rect.w > 0) {
    // The radius is in element units and the copy is cut in picture pixels: radius 10 on a 100
    // wide rect showing a 200 pixel picture cuts 20 pixels.
    ctx.renderer.drawPicture(ctx.toPixels, rounded(cornerRadius_ * pw / rect.w), rect, src, c);
  } else {
    ctx.renderer.drawPicture(ctx.toPixels, *picture_, rect, src, c);
  }
}

// Holds one copy, so a new radius, picture or generation replaces it, and the returned reference
// lasts only until then.
const Picture& Image::rounded(float radius) const {
  const int w = picture_->width(), h = picture_->height();
  // Limited before the cache check, so an oversized radius still matches the copy stored under its
  // limited value.
  radius = std::min({radius, w / 2.0f, h / 2.0f});
  if (rounded_.picture && rounded_.from == picture_->id() && rounded_.generation == picture_->generation() &&
      rounded_.radius == radius)
    return *rounded_.picture;
  const auto source = picture_->pixels();
  std::vector<uint8_t> rgba(source.begin(), source.end());
  // Each corner pixel keeps the share of it inside the quarter circle.
  const auto cut = [&](int x, int y, float cx, float cy) {
    const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
    // Distance is taken from the pixel's centre, with a one-pixel soft edge. For radius 10, pixel
    // (3,2) is 9.92 from the centre, keeps about 0.575, and alpha 255 becomes 147.
    const float inside = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
    uint8_t& alpha = rgba[(static_cast<size_t>(y) * w + x) * 4 + 3];
    alpha = static_cast<uint8_t>(std::lround(alpha * inside));
  };
  const int corner = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < corner; ++y) {
    for (int x = 0; x < corner; ++x) {
      cut(x, y, radius, radius);
      cut(w - 1 - x, y, w - radius, radius);
      cut(x, h - 1 - y, radius, h - radius);
      cut(w - 1 - x, h - 1 - y, w - radius, h - radius);
    }
  }
  rounded_ = {std::make_shared<Picture>(picture_->name() + " (rounded)", w, h, std::move(rgba)), picture_->id(),
              picture_->generation(), radius};
  // Comes last because the source pixels are read by the copy above.
  picture_->releasePixels();
  return *rounded_.picture;
}

void Image::drawSliced(DrawContext& ctx, Rect rect, Color color) const {
  const float pw = static_cast<float>(picture_->width());
  const float ph = static_cast<float>(picture_->height());
  // Borders shrink together when the rect is smaller than they are.
  const float fitX = std::min(1.0f, rect.w / std::max(1e-3f, borders_.left + borders_.right));
  const float fitY = std::min(1.0f, rect.h / std::max(1e-3f, borders_.top + borders_.bottom));
  // One factor for both axes keeps the corners' shape. Left and right borders of 20 in a 30 wide
  // rect give 0.75: 15 each, with no middle column left.
  const float fit = std::min(fitX, fitY);
  const float lx[4] = {rect.x, rect.x + borders_.left * fit, rect.x + rect.w - borders_.right * fit,
                       rect.x + rect.w};
  // Rows from the top of the rect down (local y decreasing).
  const float top = rect.y + rect.h;
  const float ly[4] = {top, top - borders_.top * fit, rect.y + borders_.bottom * fit, rect.y};
  const float sx[4] = {0, borders_.left, pw - borders_.right, pw};
  const float sy[4] = {0, borders_.top, ph - borders_.bottom, ph};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const Rect local{lx[col], ly[row + 1], lx[col + 1] - lx[col], ly[row] - ly[row + 1]};
      const PixelRect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      // A border of zero, or borders that use up the rect or the picture, leave cells with nothing
      // to draw.
      if (local.w <= 0 || local.h <= 0 || src.w <= 0 || src.h <= 0) continue;
      ctx.renderer.drawPicture(ctx.toPixels, *picture_, local, src, color);
    }
  }
}

// Borders and corner radius play no part here. The angles hold distance travelled from the start,
// not direction, so sorting works the same both ways round.
void Image::drawRadial(DrawContext& ctx, Rect rect, Color color) const {
  // A fan from the centre, clockwise from 12 o'clock (counter-clockwise from
  // the end), through the rect's corners so its edges stay straight.
  constexpr float kPi = 3.14159265358979f;
  const float sweep = 2 * kPi * fillAmount_;
  const float dir = fillFromEnd_ ? 1.0f : -1.0f;
  const float start = kPi / 2;
  std::vector<float> angles;
  constexpr int kSteps = 48;
  for (int i = 0; i <= kSteps; ++i) angles.push_back(sweep * static_cast<float>(i) / kSteps);
  const Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
  const float cornerAngle = std::atan2(rect.h / 2, rect.w / 2);
  for (float corner : {cornerAngle, kPi - cornerAngle, kPi + cornerAngle, 2 * kPi - cornerAngle}) {
    // Distance travelled from the start, in the sweep's direction.
    float d = dir > 0 ? corner - start : start - corner;
    while (d < 0) d += 2 * kPi;
    // On a square at a quarter turn clockwise, the top right corner lies pi/4 along a pi/2 sweep
    // and is added; the other three lie beyond it.
    if (d < sweep) angles.push_back(d);
  }
  std::sort(angles.begin(), angles.end());
  auto boundary = [&](float travelled) {
    const float a = start + dir * travelled;
    const float cx = std::cos(a), cy = std::sin(a);
    const float tx = std::fabs(cx) > 1e-6f ? (rect.w / 2) / std::fabs(cx) : 1e9f;
    const float ty = std::fabs(cy) > 1e-6f ? (rect.h / 2) / std::fabs(cy) : 1e9f;
    // The nearer edge stops the ray: in a 200x100 rect at 45 degrees the top is reached after
    // 70.7, the side only after 141. The 1e9 stands for an edge the ray runs parallel to.
    const float t = std::min(tx, ty);
    return Vec2{centre.x + cx * t, centre.y + cy * t};
  };
  auto vertex = [&](Vec2 p) {
    // The vertical coordinate is flipped because local y goes up while picture rows go down.
    return MeshVertex{p, {(p.x - rect.x) / rect.w, 1 - (p.y - rect.y) / rect.h}};
  };
  std::vector<MeshVertex> tris;
  tris.reserve(angles.size() * 3);
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    // A corner that coincides with a regular step would give a triangle with no area.
    if (angles[i + 1] - angles[i] < 1e-6f) continue;
    tris.push_back(vertex(centre));
    tris.push_back(vertex(boundary(angles[i])));
    tris.push_back(vertex(boundary(angles[i + 1])));
  }
  // Without a picture the pointer is null and the fan is drawn in the colour alone.
  ctx.renderer.drawMesh(ctx.toPixels, picture_.get(), tris, color);
}

}  // namespace platform
