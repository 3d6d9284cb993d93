// Short messages drawn by the platform over everything, at the bottom centre:
// a rounded dark pill with white text that fades in and out. Toasts queue one
// after another. Duration values: 1 is the long duration (3.5 s); every other
// value, 2 and 3 included, the short one (2 s). Every toast shown is recorded.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/element.h"

namespace platform {

class Image;
class Text;

struct ToastRecord {
  std::string text;
  int duration = 2;    // the value given
  double time = 0;     // real time it was asked for
};

class Toasts : public Element {
 public:
  static constexpr double kShortSeconds = 2.0;
  static constexpr double kLongSeconds = 3.5;
  static constexpr double kFadeSeconds = 0.25;

  explicit Toasts(Scene& scene);

  void show(std::string text, int duration);
  const std::vector<ToastRecord>& history() const { return history_; }
  // The text on screen now ("" when none).
  std::string showing() const;
  static double secondsFor(int duration);

 private:
  void showNext();

  Image* pill_ = nullptr;
  Text* label_ = nullptr;
  std::deque<ToastRecord> queue_;
  std::vector<ToastRecord> history_;
  bool busy_ = false;
};

}  // namespace platform
