// The waiting indicator of a screen: a spinner over a light veil that keeps
// taps off the screen while a screen change or a slow call is under way.
// Each screen makes one; Inst is the current screen's (absent between
// screens, so callers test it). It rotates only while shown, so a still
// screen schedules nothing.
#pragma once

#include "platform/element.h"
#include "platform/image_element.h"

class Preloader : public platform::Element {
 public:
  static Preloader* Inst;
  static constexpr double kSpinStep = 1.0 / 12.0;  // the spinner turns one dot at a time

  explicit Preloader(platform::Scene& scene);
  ~Preloader() override;

  void PreloaderOnOff(bool isOn);
  bool isOn() const;
  // Where the spinner sits, how big it is (across its disc), and whether a
  // veil dims the screen behind it.
  void place(platform::Vec2 position, bool veil, float diameter = kDiameter);

  static constexpr float kDiameter = 132;

  platform::Element* child = nullptr;  // the indicator's own element

 private:
  platform::Image* spinner_ = nullptr;
  platform::Image* disc_ = nullptr;
  platform::Image* veil_ = nullptr;
};

// The preloader of a screen, made under its root (on top of everything there).
Preloader& MakePreloader(platform::Element& screenRoot);
