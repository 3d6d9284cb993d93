// The rate-us popup: five stars "star0".."star4" (star i lights the stars up
// to i; the choice is only shown), "submit" (stores rate = 1 and rateDate =
// now, saves, opens the game's store page; the popup stays) and "close" (fades
// out over 0.4 s, gone after 0.3 s). The back key closes it too.
#pragma once

#include <array>
#include <string>

#include "platform/image_element.h"
#include "screens/ui_kit.h"

class RateUs : public ui::PopupScreen {
 public:
  static RateUs* Inst;
  static constexpr double kOpenFade = 0.5;
  static constexpr double kCloseFade = 0.4;
  static constexpr double kCloseAfter = 0.3;

  explicit RateUs(platform::Scene& scene);
  ~RateUs() override;

  void OnStarClick(int _star);
  void OnrateUsClick(const std::string& name);
  void CloseScreen() override;
  // Stars lit now.
  int litStars() const;

  std::array<platform::Image*, 5> star{};
  std::array<platform::Image*, 5> starShadow{};
  std::array<platform::Color, 2> _clr{platform::Color{1, 1, 1, 1}, platform::Color::rgba8(70, 70, 80)};

 private:
  bool closingDown_ = false;
};
