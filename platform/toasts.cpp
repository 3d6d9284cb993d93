/*
 * Shows queued messages one at a time in a single reused pill and label. show starts the chain
 * only when it is idle; after that each fade-out's completion calls showNext, which takes the next
 * record or hides the element. busy_ stays true through the whole chain, fades included.
 */
#include "platform/toasts.h"

#include <algorithm>

#include "platform/element_tweens.h"
#include "platform/image_element.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/text.h"

namespace platform {

namespace {
constexpr float kBottomMargin = 90;
constexpr float kTextSize = 26;
constexpr float kPadX = 36, kPadY = 18;
constexpr float kMaxTextWidth = 1000;
}  // namespace

Toasts::Toasts(Scene& scene) : Element(scene, "toasts") {
  setSize(Scene::kCanvasSize);
  pill_ = &add<Image>("toastPill", nullptr, Color{0.08f, 0.08f, 0.1f, 0.88f});
  pill_->setPosition({0, -Scene::kCanvasSize.y / 2 + kBottomMargin});
  label_ = &pill_->add<Text>("toastText", "", kTextSize, Color{1, 1, 1, 1});
  label_->setWrapWidth(kMaxTextWidth);
  setActive(false);
}

double Toasts::secondsFor(int duration) { return duration == 1 ? kLongSeconds : kShortSeconds; }

void Toasts::show(std::string text, int duration) {
  ToastRecord record{std::move(text), duration, scheduler().realTime()};
  // History gets its copy first, because the next line moves the record away.
  history_.push_back(record);
  queue_.push_back(std::move(record));
  if (!busy_) showNext();
}

std::string Toasts::showing() const { return busy_ ? label_->text() : std::string(); }

void Toasts::showNext() {
  if (queue_.empty()) {
    busy_ = false;
    setActive(false);
    return;
  }
  busy_ = true;
  const ToastRecord record = std::move(queue_.front());
  queue_.pop_front();
  label_->setText(record.text);
  const Vec2 text = label_->measuredSize();
  // For a measured text of 200 x 30 the label becomes 202 x 32 and the pill 274 x 68; half its
  // height is 34, so the corner radius is held at 30.
  label_->setSize({std::min(text.x, kMaxTextWidth) + 2, text.y + 2});
  pill_->setSize({label_->size().x + 2 * kPadX, label_->size().y + 2 * kPadY});
  pill_->setCornerRadius(std::min(pill_->size().y / 2, 30.0f));
  setActive(true);
  setOpacity(0);
  // Toasts run on real time: a sped-up match does not cut them short.
  TweenSpec in = over(kFadeSeconds);
  in.time = TimeKind::Real;
  fadeTo(*this, 1, in);
  const double total = secondsFor(record.duration);
  // Both fades count towards the total: a 2 s toast starts fading out at 1.75 s and is gone at 2
  // s.
  after(
      total - kFadeSeconds,
      [this] {
        TweenSpec out = over(kFadeSeconds, Ease::Linear);
        out.time = TimeKind::Real;
        // Carries the queue on. Without it busy_ would stay true and later toasts would only pile
        // up.
        out.onComplete = [this] { showNext(); };
        fadeTo(*this, 0, out);
      },
      TimeKind::Real, "toastHide");
}

}  // namespace platform
