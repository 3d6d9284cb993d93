/*
 * Creates images, labels, panels, buttons and backdrops as children of a given parent. Each
 * builder sets the position and returns a reference to the new element, so the caller can adjust
 * it further or keep its address. Labels and panels are put together here, while buttons and the
 * dimmer come from the shared ui kit and are then placed, wired or renamed.
 */
#include "cards/ui/match_widgets.h"

#include "cards/ui/match_art.h"
#include "platform/scene.h"
#include "screens/ui_kit.h"

namespace match_ui {

namespace {

// Any string not listed gives Green, so a misspelt colour shows up as a green button and not as an
// error.
ui::ButtonStyle StyleOf(const std::string& colour) {
  if (colour == "gold") return ui::ButtonStyle::Gold;
  if (colour == "blue") return ui::ButtonStyle::Blue;
  if (colour == "red") return ui::ButtonStyle::Red;
  if (colour == "grey") return ui::ButtonStyle::Grey;
  return ui::ButtonStyle::Green;
}

}  // namespace

platform::Image& AddImage(platform::Element& parent, MatchArt& art, const std::string& picture, Vec2 size,
                          Vec2 position, std::string name) {
  // An empty name falls back to the picture's own name.
  auto& image = parent.add<platform::Image>(name.empty() ? picture : std::move(name), art.get(picture));
  image.setSize(size);
  image.setPosition(position);
  return image;
}

platform::Text& AddLabel(platform::Element& parent, std::string text, float pixelSize, Color color, Vec2 size,
                         Vec2 position, bool bold, std::string name) {
  auto& label = parent.add<platform::Text>(std::move(name), std::move(text), pixelSize, color);
  label.setFont(bold ? "bold" : "regular");
  label.setSize(size);
  label.setPosition(position);
  label.setShadow(kShadow);
  return label;
}

// Callers add their content to the returned container, not to the frame, so the frame's half scale
// does not reach it.
platform::Element& AddPanel(platform::Element& parent, MatchArt& art, const std::string& picture, float border,
                            Vec2 size, Vec2 position, std::string name) {
  auto& panel = parent.add<platform::Element>(name.empty() ? picture : std::move(name));
  panel.setSize(size);
  panel.setPosition(position);
  auto& frame = panel.add<platform::Image>("frame", art.get(picture));
  frame.setBorders({border, border, border, border});
  // A 720 by 420 panel gets a 1440 by 840 frame, and after halving a border of 44 shows as 22.
  frame.setSize(size * 2);
  frame.setScale(0.5f);
  return panel;
}

platform::Button& AddIconButton(platform::Element& parent, MatchArt&, const std::string& name,
                                const std::string& colour, const std::string& icon, float diameter,
                                Vec2 position, std::function<void(const std::string&)> onClick) {
  auto& button = ui::MakeIconButton(parent, name, icon, StyleOf(colour), diameter);
  button.setPosition(position);
  button.setOnClick(std::move(onClick));
  return button;
}

platform::Button& AddPillButton(platform::Element& parent, MatchArt&, const std::string& name,
                                const std::string& label, const std::string& colour, Vec2 size, Vec2 position,
                                std::function<void(const std::string&)> onClick) {
  auto& button = ui::MakeButton(parent, name, label, StyleOf(colour), size);
  button.setPosition(position);
  button.setOnClick(std::move(onClick));
  return button;
}

platform::Image& AddDimmer(platform::Element& parent, std::string name) {
  auto& dim = ui::MakeDimmer(parent);
  // The popups pass their own name and keep the reference, since they hand the backdrop to the
  // slide and hide it themselves.
  dim.setName(std::move(name));
  dim.setPosition({0, 0});
  return dim;
}

}  // namespace match_ui
