// Small builders for the match screen's pieces, so every seat, popup and
// button is made the same way: pictures at half their pixel size (the art is
// drawn at twice its display size), bold labels with a soft shadow, round icon
// buttons and pill buttons whose element name is the text their handler gets.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/button.h"
#include "platform/image_element.h"
#include "platform/text.h"

class MatchArt;

namespace match_ui {

using platform::Color;
using platform::Vec2;

// The palette: gold for amounts and titles, cream for names, a win green and a loss red.
inline constexpr Color kGold = Color::rgba8(255, 214, 92);
inline constexpr Color kCream = Color::rgba8(255, 246, 224);
// Where a title centred on its ink sits on a "popup_title" ribbon: the middle
// of the red face as drawn (its gold rim is thicker below), measured on screen.
inline constexpr float kRibbonFaceCentre = 1;
inline constexpr Color kWin = Color::rgba8(120, 235, 120);
inline constexpr Color kLoss = Color::rgba8(255, 110, 96);
inline constexpr Color kShadow = Color::rgba8(0, 0, 0, 150);

platform::Image& AddImage(platform::Element& parent, MatchArt& art, const std::string& picture, Vec2 size,
                          Vec2 position, std::string name = {});

platform::Text& AddLabel(platform::Element& parent, std::string text, float pixelSize, Color color, Vec2 size,
                         Vec2 position, bool bold = true, std::string name = {});

// A 9-slice panel ("panel", "popup_frame", "name_plate", ...): a container of
// `size` whose child "frame" is the picture, drawn at twice the size and
// halved so its corners keep their drawn size. `border` is in picture pixels.
platform::Element& AddPanel(platform::Element& parent, MatchArt& art, const std::string& picture, float border,
                            Vec2 size, Vec2 position, std::string name = {});

// A round gold-rimmed button with a white icon, named `name`.
platform::Button& AddIconButton(platform::Element& parent, MatchArt& art, const std::string& name,
                                const std::string& colour, const std::string& icon, float diameter,
                                Vec2 position, std::function<void(const std::string&)> onClick);

// A pill button with a bold label, named `name`.
platform::Button& AddPillButton(platform::Element& parent, MatchArt& art, const std::string& name,
                                const std::string& label, const std::string& colour, Vec2 size, Vec2 position,
                                std::function<void(const std::string&)> onClick);

// A full-canvas dark backdrop that swallows presses beneath it.
platform::Image& AddDimmer(platform::Element& parent, std::string name = "dimmer");

}  // namespace match_ui
