// The match screen's pictures from the assets' ui/ folder, through the game's
// shared skin (loaded once per run, kept across screens). A missing picture is
// logged once and gives null (the element then draws its colour).
#pragma once

#include <memory>
#include <string_view>

namespace platform {
class Picture;
class Scene;
}  // namespace platform

class MatchArt {
 public:
  explicit MatchArt(platform::Scene& scene) : scene_(scene) {}

  // "table_bg" -> ui/table_bg.png.
  std::shared_ptr<const platform::Picture> get(std::string_view name) const;

 private:
  platform::Scene& scene_;
};
