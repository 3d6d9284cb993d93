/*
 * Prefixes a bare picture name and asks the scene's skin for it.
 */
#include "cards/ui/match_art.h"

#include <string>

#include "screens/ui_kit.h"

std::shared_ptr<const platform::Picture> MatchArt::get(std::string_view name) const {
  return ui::Skin::of(scene_).picture("ui/" + std::string(name));
}
