/*
 * Turns pointer and wheel input into a bar value or a content position, kept within limits. A
 * press on the bar records where the handle was grabbed, and later drags subtract that offset. In
 * the view, a drag start fixes the content's starting position, drags place the content from there
 * and sample the pointer, and the drag end turns the last two samples into a glide, stepped once
 * per frame. Drags, glides and wheel turns all go through moveContent, which clamps them.
 */
#include "platform/scroll.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/renderer.h"

namespace platform {

ScrollBar::ScrollBar(Scene& scene, std::string name, Direction direction)
    : Element(scene, std::move(name)), direction_(direction) {
  setAcceptsPointer(true);
  setSize(direction == Direction::Horizontal ? Vec2{300, 16} : Vec2{16, 300});
}

// Compared after clamping, so pushing further past an end calls nothing, and two controls that set
// each other stop once they agree.
void ScrollBar::setValue(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  if (value == value_) return;
  value_ = value;
  markDirty();
  // Runs a copy, so the callback may replace onValueChanged_ without destroying the function being
  // executed.
  if (auto fn = onValueChanged_) fn(value_);
}

void ScrollBar::setValueSilently(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  if (value == value_) return;
  value_ = value;
  markDirty();
}

void ScrollBar::setHandleSize(float fraction) {
  handleSize_ = std::clamp(fraction, 0.0f, 1.0f);
  markDirty();
}

void ScrollBar::setColors(Color track, Color handle) {
  track_ = track;
  handle_ = handle;
  markDirty();
}

namespace {
struct Track {
  float length;  // along the bar
  float pos;     // the point's distance from the start (left or top)
};
}  // namespace

// Inverse of draw. With length 300 and handle 60, a point at 150 and no grab offset give (150 -
// 30) / 240 = 0.5. The result can lie outside 0..1; setValue clamps it.
float ScrollBar::valueAt(Vec2 world) const {
  const Vec2 local = worldToLocal(world);
  const bool h = direction_ == Direction::Horizontal;
  const Track t{h ? size().x : size().y, h ? local.x + size().x / 2 : size().y / 2 - local.y};
  const float handle = t.length * handleSize_;
  const float free = t.length - handle;
  if (free <= 0) return 0;
  return (t.pos - grabOffset_ - handle / 2) / free;
}

void ScrollBar::onPointerDown(const PointerEvent& event) {
  // On the handle: keep the grab point; elsewhere the handle jumps there.
  const bool h = direction_ == Direction::Horizontal;
  const float length = h ? size().x : size().y;
  const float handle = length * handleSize_;
  const Vec2 local = worldToLocal(event.position);
  const float pos = h ? local.x + size().x / 2 : size().y / 2 - local.y;
  const float handleCentre = handle / 2 + value_ * (length - handle);
  // With length 300, handle 60 and value 0.5 the centre is at 150: a press at 160 keeps offset 10,
  // so the value stays 0.5, while a press at 200 centres the handle there.
  grabOffset_ = std::fabs(pos - handleCentre) <= handle / 2 ? pos - handleCentre : 0;
  setValue(valueAt(event.position));
}

void ScrollBar::onDrag(const PointerEvent& event) { setValue(valueAt(event.position)); }

void ScrollBar::draw(DrawContext& ctx) const {
  const Vec2 s = size();
  const Rect track = Rect::centred(s);
  const float radius = std::min(s.x, s.y) / 2;
  ctx.renderer.fillRoundRect(ctx.toPixels, track, radius, ctx.apply(track_));
  if (direction_ == Direction::Horizontal) {
    const float handle = s.x * handleSize_;
    const float x = track.x + value_ * (s.x - handle);
    ctx.renderer.fillRoundRect(ctx.toPixels, {x, track.y, handle, s.y}, radius, ctx.apply(handle_));
  } else {
    const float handle = s.y * handleSize_;
    const float top = track.y + s.y - value_ * (s.y - handle);
    ctx.renderer.fillRoundRect(ctx.toPixels, {track.x, top - handle, s.x, handle}, radius,
                               ctx.apply(handle_));
  }
}

ScrollView::ScrollView(Scene& scene, std::string name) : Element(scene, std::move(name)) {
  setAcceptsPointer(true);
  content_ = &add<Element>("content");
}

Vec2 ScrollView::scrollRange() const {
  return {std::max(0.0f, content_->size().x - size().x), std::max(0.0f, content_->size().y - size().y)};
}

namespace {
// Content positions at normalised 0 (left / top edges aligned).
Vec2 startPosition(Vec2 view, Vec2 content) {
  // Measured centre to centre, y upward. A view 400 high with content 1000 high starts at y = 200
  // - 500 = -300 and, with a range of 600, ends at 300.
  return {-view.x / 2 + content.x / 2, view.y / 2 - content.y / 2};
}
}  // namespace

Vec2 ScrollView::normalizedPosition() const {
  const Vec2 range = scrollRange();
  const Vec2 start = startPosition(size(), content_->size());
  const Vec2 p = content_->position();
  return {range.x > 0 ? (start.x - p.x) / range.x : 0, range.y > 0 ? (p.y - start.y) / range.y : 0};
}

void ScrollView::setNormalizedPosition(Vec2 position) {
  const Vec2 range = scrollRange();
  const Vec2 start = startPosition(size(), content_->size());
  Vec2 p = content_->position();
  if (horizontal_) p.x = start.x - std::clamp(position.x, 0.0f, 1.0f) * range.x;
  if (vertical_) p.y = start.y + std::clamp(position.y, 0.0f, 1.0f) * range.y;
  content_->setPosition(p);
}

Vec2 ScrollView::clampContent(Vec2 p) const {
  const Vec2 range = scrollRange();
  const Vec2 start = startPosition(size(), content_->size());
  return {std::clamp(p.x, start.x - range.x, start.x), std::clamp(p.y, start.y, start.y + range.y)};
}

bool ScrollView::moveContent(Vec2 p) {
  const Vec2 before = content_->position();
  content_->setPosition(clampContent(p));
  if (content_->position() == before) return false;
  return true;
}

void ScrollView::onDragStart(const PointerEvent& event) {
  cancel("flick");
  contentAtPress_ = content_->position();
  prevAt_ = lastAt_ = worldToLocal(event.pressPosition);
  prevTime_ = lastTime_ = event.time;
}

void ScrollView::onDrag(const PointerEvent& event) {
  const Vec2 at = worldToLocal(event.position);
  const Vec2 d = at - worldToLocal(event.pressPosition);
  // Events sharing one time replace the last sample, so the two samples keep a time gap to divide
  // by.
  if (event.time > lastTime_) {
    prevAt_ = lastAt_;
    prevTime_ = lastTime_;
  }
  lastAt_ = at;
  lastTime_ = event.time;
  // Placed from the press, not the previous event: a drag 50 units past a limit must come back 50
  // before the content moves again.
  Vec2 p = contentAtPress_;
  if (horizontal_) p.x += d.x;
  if (vertical_) p.y += d.y;
  moveContent(p);
}

void ScrollView::onDragEnd(const PointerEvent& event) {
  Element::onDragEnd(event);
  // A finger that stopped before letting go does not flick.
  if (lastTime_ <= prevTime_ || event.time - lastTime_ > 0.1) return;
  const Vec2 velocity = (lastAt_ - prevAt_) * static_cast<float>(1.0 / (lastTime_ - prevTime_));
  startFlick({horizontal_ ? velocity.x : 0, vertical_ ? velocity.y : 0});
}

void ScrollView::startFlick(Vec2 velocity) {
  if (velocity.length() < kFlickMinSpeed) return;
  auto state = std::make_shared<std::pair<Vec2, double>>(velocity, scheduler().realTime());
  every(
      0,
      [this, state] {
        auto& [v, last] = *state;
        const double now = scheduler().realTime();
        const float dt = static_cast<float>(now - last);
        last = now;
        // A step of no time would not move the content and would be taken for reaching the limit,
        // ending the glide.
        if (dt <= 0) return;
        const bool moved = moveContent(content_->position() + v * dt);
        // Exponential in dt, so the slowing does not depend on frame rate: from 720 units a second
        // the speed reaches the cut-off, 240 / 8 = 30, after ln(24) / 4.5, about 0.7 s.
        v = v * std::exp(-kFlickDecay * dt);
        if (!moved || v.length() < kFlickMinSpeed / 8) cancel("flick");
      },
      TimeKind::Real, "flick");
}

// Stops a glide even when nothing can scroll. Returns true at a limit too, and false when no
// enabled axis has any range.
bool ScrollView::onWheel(float dy) {
  const Vec2 range = scrollRange();
  cancel("flick");
  // Turned away from the player: toward the list's top (or its left end).
  if (vertical_ && range.y > 0) {
    moveContent(content_->position() - Vec2{0, dy * kWheelStep});
    return true;
  }
  if (horizontal_ && range.x > 0) {
    moveContent(content_->position() + Vec2{dy * kWheelStep, 0});
    return true;
  }
  return false;
}

}  // namespace platform
