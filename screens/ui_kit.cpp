/*
 * Builds the shared widgets and runs the popups' opening and closing. The Make functions add
 * ready-sized elements under a parent and take their pictures from the scene's one Skin, which
 * loads each path once and keeps the result. PopupScreen puts a body over a backdrop: open()
 * starts the tweens once the contents exist, and onCloseScreen() stops them, plays the reverse and
 * ends in CloseScreen(). The flags opening_ and closing_ and the shared tween name "popupScale"
 * keep the two phases apart.
 */
#include "screens/ui_kit.h"

#include <algorithm>
#include <utility>

#include "platform/element_tweens.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "state/gs.h"

namespace ui {

using platform::Button;
using platform::Color;
using platform::Element;
using platform::Image;
using platform::Text;
using platform::Vec2;

namespace {

constexpr const char* kSkinName = "__skin";

// The pill pictures are 96 px high with their 9-slice corners 46 px wide.
constexpr float kPillHeight = 96;
// The two 48 px borders add up to kPillHeight, so the picture has no stretching band in its
// height.
constexpr Image::Borders kPillBorders{46, 46, 48, 48};

const char* colourName(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Green: return "green";
    case ButtonStyle::Gold: return "gold";
    case ButtonStyle::Blue: return "blue";
    case ButtonStyle::Red: return "red";
    case ButtonStyle::Grey: return "grey";
  }
  // Reached only by a value outside the enum, as the switch covers every style.
  return "green";
}

// Dark text reads better on the light gold pill.
Color labelColour(ButtonStyle style) {
  return style == ButtonStyle::Gold ? Color::rgba8(74, 40, 6) : palette::kWhite;
}

Color labelShadow(ButtonStyle style) {
  return style == ButtonStyle::Gold ? Color::rgba8(255, 240, 190, 160) : Color::rgba8(0, 0, 0, 140);
}

}  // namespace

Skin::Skin(platform::Scene& scene, std::filesystem::path assetsDir)
    : Element(scene, kSkinName), assetsDir_(std::move(assetsDir)) {
  // The skin is a store, not something to see, so it stays inactive and without size.
  setActive(false);
  setSize({0, 0});
}

// Finds the skin by its type among the persistent layer's children. One already marked destroyed
// may still be listed there, so it is passed over and a new one is made. The assets folder is
// fixed at that moment; a later change in GS does not reach an existing skin.
Skin& Skin::of(platform::Scene& scene) {
  auto& layer = scene.persistentLayer();
  for (const auto& child : layer.children()) {
    if (auto* skin = dynamic_cast<Skin*>(child.get()); skin && !skin->destroyed()) return *skin;
  }
  std::filesystem::path dir = GS::Inst ? GS::Inst->assetsFolder() : platform::assetsDir();
  return layer.add<Skin>(std::move(dir));
}

Skin& Skin::of(const Element& element) { return of(element.scene()); }

// Failures are cached too: a missing picture is stored as null, so it is warned about once and the
// disk is not tried again. The key is the path as given, so "ui/spinner" and "ui/spinner.png" are
// two entries.
PictureRef Skin::picture(std::string_view path) {
  if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
  std::string key(path);
  std::filesystem::path file = assetsDir_ / key;
  if (file.extension() != ".png") {
    // The asset tool keeps a picture that must show at once in the raw form.
    std::error_code ec;
    // The ending is added to a copy, so `file` can still take either one. A check that fails with
    // an error counts as no raw file, and ".png" is used.
    const std::filesystem::path raw = std::filesystem::path(file) += ".tpx";
    file += std::filesystem::is_regular_file(raw, ec) ? ".tpx" : ".png";
  }
  PictureRef loaded = platform::loadPicture(file, &scene().log());
  if (!loaded) scene().log().warn("missing picture " + file.string());
  pictures_.emplace(std::move(key), loaded);
  return loaded;
}

void Skin::openUrl(const std::string& url) {
  // Recorded before the opener is looked at, so openedUrls() lists the address either way.
  opened_.push_back(url);
  if (urlOpener_) {
    urlOpener_(url);
    return;
  }
  scene().log().info("open address " + url + " (no browser in this run)");
}

PictureRef UiPicture(const Element& anyElement, std::string_view path) {
  return Skin::of(anyElement).picture(path);
}

Image& MakePicture(Element& parent, std::string name, std::string_view path, Vec2 size) {
  auto& image = parent.add<Image>(std::move(name), UiPicture(parent, path));
  image.setSize(size);
  return image;
}

Button& MakeButton(Element& parent, std::string name, std::string label, ButtonStyle style, Vec2 size) {
  auto& button = parent.add<Button>(std::move(name));
  button.setSize(size);
  // The face is drawn at the picture's own height and scaled, so the
  // rounded ends keep their shape at any button height.
  const float s = size.y / kPillHeight;
  auto& face = button.add<Image>("face", UiPicture(parent, std::string("ui/btn_") + colourName(style)));
  face.setBorders(kPillBorders);
  face.setSize(size);
  auto& text = button.add<Text>("label", std::move(label), size.y * 0.42f, labelColour(style));
  text.setFont("bold");
  text.setShadow(labelShadow(style));
  // Leaves a quarter of the height free at each end, clear of the round caps: a 250 by 70 button
  // gets a label box 215 wide.
  text.setSize({size.x - size.y * 0.5f, size.y});
  // The pill's face sits a little above its centre (a lip below it).
  text.setPosition({0, 3 * s});
  return button;
}

Button& MakeIconButton(Element& parent, std::string name, std::string_view icon, ButtonStyle style,
                       float diameter) {
  auto& button = parent.add<Button>(std::move(name));
  button.setSize({diameter, diameter});
  auto& face = button.add<Image>("face", UiPicture(parent, std::string("ui/btn_round_") + colourName(style)));
  face.setSize({diameter, diameter});
  auto& glyph = button.add<Image>("icon", UiPicture(parent, "ui/icon_" + std::string(icon)));
  glyph.setSize({diameter * 0.6f, diameter * 0.6f});
  glyph.setPreserveAspect(true);
  glyph.setPosition({0, diameter * 0.02f});
  return button;
}

// Relies on the name MakeButton gives its text; MakeIconButton adds no such child.
Text* ButtonLabel(Button& button) { return button.findAs<Text>("label"); }

Element& MakePanel(Element& parent, std::string name, Vec2 size, PanelStyle style) {
  auto& panel = parent.add<Element>(std::move(name));
  panel.setSize(size);
  if (style == PanelStyle::Bar) {
    auto& bar = panel.add<Image>("frame", nullptr, palette::kBar);
    bar.setSize(size);
    // Low bars get fully round ends, higher ones stop at 24: a height of 40 gives 20, a height of
    // 60 gives 24.
    bar.setCornerRadius(std::min(size.y * 0.5f, 24.0f));
    return panel;
  }
  const char* path = "ui/popup_frame";
  Image::Borders borders{44, 44, 44, 44};
  if (style == PanelStyle::Dark) {
    path = "ui/panel";
    borders = {32, 32, 32, 32};
  } else if (style == PanelStyle::Title) {
    path = "ui/popup_title";
    borders = {28, 28, 28, 32};
  }
  // Drawn at twice the size and halved: the high-DPI pictures' corners keep their drawn size.
  auto& frame = panel.add<Image>("frame", UiPicture(parent, path));
  // Borders count in the frame's own units, before the halving: a 400 by 200 popup panel has an
  // 800 by 400 frame whose 44 borders show as 22.
  frame.setBorders(borders);
  frame.setSize(size * 2);
  frame.setScale(0.5f);
  return panel;
}

Text& MakeLabel(Element& parent, std::string text, float size, Color colour, bool bold, bool outline) {
  auto& label = parent.add<Text>("", std::move(text), size, colour);
  if (bold) label.setFont("bold");
  label.setShadow(palette::kShadow);
  if (outline) label.setOutline(palette::kOutline);
  // Measured after the font is chosen, since bold changes the width. The minimums keep an empty
  // label from having no size: at size 30 it is at least 1 by 36.
  const Vec2 measured = label.measuredSize();
  label.setSize({std::max(measured.x, 1.0f), std::max(measured.y, size * 1.2f)});
  return label;
}

Image& MakeDimmer(Element& parent, Color colour) {
  auto& dim = parent.add<Image>("dimmer", nullptr, colour);
  // Wider than the canvas so no letterbox edge shows through a resized window.
  dim.setSize({platform::Scene::kCanvasSize.x * 2, platform::Scene::kCanvasSize.y * 2});
  // Placed in world space, so it covers the canvas wherever the parent sits.
  dim.setWorldPosition({0, 0});
  dim.setAcceptsPointer(true);
  dim.setBlocksInput(true);
  return dim;
}

Image& MakeTitleRibbon(Element& parent, std::string title, float width) {
  constexpr float kHeight = 56;
  auto& panel = MakePanel(parent, "titleRibbon", {width, kHeight}, PanelStyle::Title);
  auto& label = MakeLabel(panel, std::move(title), 30, palette::kCream, true, true);
  label.setName("title");
  // Replaces the measured size with the ribbon's width less 20 on each side, so the title is laid
  // out across the ribbon.
  label.setSize({width - 40, kHeight});
  label.setCentreOnInk(true);
  // The red face of the ribbon, as drawn (its gold rim is thicker below),
  // has its middle this far from the ribbon's: measured on the art.
  constexpr float kFaceCentre = 1;
  label.setPosition({0, kFaceCentre});
  // Returns the picture, not the container; MakePopupFrame goes back up through parent() to move
  // the whole ribbon.
  return *panel.findAs<Image>("frame");
}

platform::Text& MakePopupFrame(Element& body, std::string title, float ribbonWidth) {
  MakePanel(body, "panel", body.size());
  auto& ribbon = *MakeTitleRibbon(body, std::move(title), ribbonWidth).parent();
  // On a body 440 high the centre is at 212, so the 56 high ribbon spans 184 to 240 and stands 20
  // above the top edge.
  ribbon.setPosition({0, body.size().y / 2 - 8});
  return *ribbon.findAs<platform::Text>("title");
}

platform::Button& MakeCornerClose(Element& body, std::string name, float diameter) {
  auto& close = MakeIconButton(body, std::move(name), "close", ButtonStyle::Red, diameter);
  // Its centre sits just inside the corner, so the button overhangs the rim.
  const float inset = diameter / 2 - 6;
  // With a diameter of 60 the inset is 24, so the button reaches 6 past both edges.
  close.setPosition({body.size().x / 2 - inset, body.size().y / 2 - inset});
  return close;
}

PopupScreen::PopupScreen(platform::Scene& scene, std::string name, Vec2 bodySize, Anim anim)
    : Element(scene, std::move(name)), anim_(anim) {
  setSize(platform::Scene::kCanvasSize);
  _blurBG = &MakeDimmer(*this);
  _blurBG->setName("blurBG");
  // MakeDimmer placed it in world space; the local zero keeps it centred on the popup when open()
  // moves that.
  _blurBG->setPosition({0, 0});
  _rect = &add<Element>("rect");
  _rect->setSize(bodySize);
  // Alert and Own popups get no back action here. The call is virtual, so a popup's own
  // onCloseScreen is used.
  if (anim_ == Anim::Common) setOnBack([this] { onCloseScreen(); });
  // A dialog for the keyboard: Tab moves between its buttons, Enter presses one.
  setKeyScope(true);
}

void PopupScreen::open() {
  setWorldPosition({0, 0});
  if (anim_ == Anim::Own) return;
  opening_ = true;
  // The start state is set at once, so the popup is not seen at full size before the first tween
  // step.
  _rect->setScale(0.0f);
  ValueUpdateAlpha(0);
  const bool common = anim_ == Anim::Common;
  fade_ = tween(platform::valueTween<float>(0, 1, [this](float a) { ValueUpdateAlpha(a); },
                                    common ? kCommonSeconds : kAlertFadeSeconds, platform::Ease::OutExpo));
  auto grow = platform::over(common ? kCommonSeconds : kAlertOpenSeconds,
                             common ? platform::Ease::OutBack : platform::Ease::OutExpo);
  grow.name = "popupScale";
  // Hangs on the body's tween because it is never shorter than the fade: an alert's backdrop is
  // done at 0.3 s, its body at 0.5 s.
  grow.onComplete = [this] {
    opening_ = false;
    onAnimCompleted();
  };
  platform::scaleTo(*_rect, {1, 1}, grow);
}

void PopupScreen::ValueUpdateAlpha(float alpha) {
  if (_blurBG) _blurBG->setOpacity(alpha);
}

void PopupScreen::onCloseScreen() {
  if (closing_) return;
  // Never reset, so a popup that has begun to close cannot be used again.
  closing_ = true;
  setKeyScope(false);  // the dialog under it takes the keys again
  opening_ = false;
  if (anim_ == Anim::Own) {
    CloseScreen();
    return;
  }
  // Whatever of the opening still runs gives way to the closing.
  kill(fade_);
  // Same name as the tween in open(); left running, it would fight the shrinking over the body's
  // scale.
  _rect->cancel("popupScale");
  platform::TweenSpec shrink;
  if (anim_ == Anim::Common) {
    // Starts from the present opacity, so closing halfway through the opening does not flash the
    // backdrop to full.
    const float from = _blurBG ? _blurBG->opacity() : 1.0f;
    fade_ = tween(platform::valueTween<float>(from, 0, [this](float a) { ValueUpdateAlpha(a); }, kCommonSeconds,
                                      platform::Ease::OutExpo));
    shrink = platform::over(kCommonSeconds, platform::Ease::InBack);
  } else {
    shrink = platform::over(kAlertCloseSeconds, platform::Ease::InExpo);
  }
  shrink.name = "popupScale";
  shrink.onComplete = [this] { CloseScreen(); };
  platform::scaleTo(*_rect, {0, 0}, shrink);
}

// Runs when the shrinking ends, or straight from onCloseScreen() for an Own popup.
void PopupScreen::CloseScreen() { destroy(); }

}  // namespace ui
