// The game's shared look: palette, pill and round buttons, framed panels,
// labels, the dimmed backdrop of popups, and the popup base with the common
// opening and closing animation.
//
// Pictures come from the assets' "ui/" folder, drawn at twice their display
// size: a widget's picture is an Image of twice the widget's size shown at
// scale 0.5, so its 9-slice corners keep their drawn size and stay sharp.
//
// Popups (PopupScreen) have a body `_rect` and a backdrop `_blurBG`.
//   Common animation: open = backdrop opacity 0 -> 1 (0.5 s, ease-out expo,
//   through ValueUpdateAlpha) while the body scales 0 -> 1 (0.5 s, ease-out
//   back), then onAnimCompleted(); close (onCloseScreen) = backdrop 1 -> 0
//   (0.5 s, ease-out expo) while the body scales to 0 (0.5 s, ease-in back),
//   then CloseScreen() destroys the popup.
//   Alert animation: open = backdrop 0 -> 1 in 0.3 s and body to 1 in 0.5 s
//   (both ease-out expo); close = body to 0 in 0.3 s (ease-in expo), the
//   backdrop is not faded.
//   Own animation: the popup runs its own tweens (rate-us, table choice).
// A second onCloseScreen while closing is ignored; the tweens belong to the
// popup, so destroying it mid-animation stops them.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/button.h"
#include "platform/element.h"
#include "platform/renderer.h"  // before image_element.h, which uses Rect
#include "platform/image_element.h"
#include "platform/math.h"
#include "platform/task_id.h"
#include "platform/text.h"
#include "platform/tween.h"

namespace platform {
class Picture;
class Scene;
}  // namespace platform

namespace ui {

using PictureRef = std::shared_ptr<const platform::Picture>;

// Palette.
namespace palette {
constexpr platform::Color kGold = platform::Color::rgba8(255, 206, 84);
constexpr platform::Color kGoldDeep = platform::Color::rgba8(214, 150, 36);
constexpr platform::Color kCream = platform::Color::rgba8(255, 246, 222);
constexpr platform::Color kWhite = platform::Color::rgba8(255, 255, 255);
constexpr platform::Color kMuted = platform::Color::rgba8(196, 214, 200);
constexpr platform::Color kInk = platform::Color::rgba8(34, 28, 22);
constexpr platform::Color kShadow = platform::Color::rgba8(0, 0, 0, 150);
constexpr platform::Color kOutline = platform::Color::rgba8(40, 22, 6, 220);
constexpr platform::Color kFelt = platform::Color::rgba8(18, 92, 58);
constexpr platform::Color kFeltDark = platform::Color::rgba8(10, 52, 34);
constexpr platform::Color kRed = platform::Color::rgba8(214, 52, 46);
constexpr platform::Color kBackdrop = platform::Color::rgba8(4, 10, 8, 185);
constexpr platform::Color kBar = platform::Color::rgba8(10, 20, 16, 210);
}  // namespace palette

enum class ButtonStyle { Green, Gold, Blue, Red, Grey };
enum class PanelStyle { Popup, Dark, Title, Bar };

// The pictures of the assets folder, loaded once per run. Lives on the
// scene's persistent layer (one per scene), so it needs no global.
class Skin : public platform::Element {
 public:
  Skin(platform::Scene& scene, std::filesystem::path assetsDir);
  // The scene's skin; made on first use, reading the assets folder of GS
  // (or the platform's default folder).
  static Skin& of(platform::Scene& scene);
  static Skin& of(const platform::Element& element);

  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  // "ui/btn_green" or "Cards/K-14" (".png" optional). Null (logged once) when missing.
  PictureRef picture(std::string_view path);

  // Opens an address in the browser or store app. The app sets the way to do
  // it; without one (headless, offscreen, tests) the address is only logged.
  void openUrl(const std::string& url);
  void setUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }
  // Addresses asked for so far (for the script state and tests).
  const std::vector<std::string>& openedUrls() const { return opened_; }

 private:
  std::filesystem::path assetsDir_;
  std::map<std::string, PictureRef, std::less<>> pictures_;
  std::function<void(const std::string&)> urlOpener_;
  std::vector<std::string> opened_;
};

// Skin::of(element).picture(path).
PictureRef UiPicture(const platform::Element& anyElement, std::string_view path);

// A picture shown at half its pixel size (the assets' high-DPI convention).
platform::Image& MakePicture(platform::Element& parent, std::string name, std::string_view path,
                             platform::Vec2 size);

// A pill button: 9-slice face, bold label with a shadow, pressed scale. The
// name is what its handler receives and what scripts tap.
platform::Button& MakeButton(platform::Element& parent, std::string name, std::string label,
                             ButtonStyle style, platform::Vec2 size);
// A round button with a white icon ("settings", "sound_on", "close" ...: ui/icon_<icon>).
platform::Button& MakeIconButton(platform::Element& parent, std::string name, std::string_view icon,
                                 ButtonStyle style, float diameter);
// The label of a button made by MakeButton (to change its text).
platform::Text* ButtonLabel(platform::Button& button);

// A 9-slice panel of `size`: a container whose child "frame" is the picture;
// put the contents under the container.
platform::Element& MakePanel(platform::Element& parent, std::string name, platform::Vec2 size,
                           PanelStyle style = PanelStyle::Popup);

// A text; bold uses the bold face; outline adds a dark rim (titles on busy art).
// Every label has a soft drop shadow.
platform::Text& MakeLabel(platform::Element& parent, std::string text, float size,
                          platform::Color colour = palette::kCream, bool bold = false,
                          bool outline = false);

// Full-canvas dark translucent backdrop that swallows input beneath it.
platform::Image& MakeDimmer(platform::Element& parent, platform::Color colour = palette::kBackdrop);

// A popup title: the red ribbon with a gold-edged bold title on it.
platform::Image& MakeTitleRibbon(platform::Element& parent, std::string title, float width);

// A popup body's frame: the panel "panel" filling `body` and the title ribbon
// across its top edge. Returns the title text.
platform::Text& MakePopupFrame(platform::Element& body, std::string title, float ribbonWidth);
// The round red close button on the top-right corner of `body`; `name` is what
// its handler receives.
platform::Button& MakeCornerClose(platform::Element& body, std::string name, float diameter = 60);

// A popup's body and backdrop with the opening and closing animation above.
class PopupScreen : public platform::Element {
 public:
  enum class Anim { Common, Alert, Own };
  static constexpr double kCommonSeconds = 0.5;
  static constexpr double kAlertFadeSeconds = 0.3;
  static constexpr double kAlertOpenSeconds = 0.5;
  static constexpr double kAlertCloseSeconds = 0.3;

  // The popup covers the canvas (at world (0, 0)); `bodySize` is `_rect`'s size.
  PopupScreen(platform::Scene& scene, std::string name, platform::Vec2 bodySize, Anim anim = Anim::Common);

  // Places the popup over the canvas and starts the opening animation; call
  // once the popup's contents exist (own-animation popups run theirs).
  void open();
  // Backdrop opacity.
  void ValueUpdateAlpha(float alpha);
  // End of the opening animation (opening() turns false first).
  virtual void onAnimCompleted() {}
  // Starts the closing animation, then CloseScreen().
  virtual void onCloseScreen();
  // Destroys the popup.
  virtual void CloseScreen();

  bool opening() const { return opening_; }
  bool closing() const { return closing_; }
  Anim anim() const { return anim_; }

  platform::Image* _blurBG = nullptr;  // the dimmed backdrop
  platform::Element* _rect = nullptr;  // the body; builders put the contents under it

 private:
  Anim anim_;
  platform::TweenId fade_;
  bool opening_ = false;
  bool closing_ = false;
};

}  // namespace ui
