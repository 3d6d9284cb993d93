// The wheel's rotor picture. At rest and while it turns slowly it is drawn as
// a picture (turned smoothly). While it spins fast it is drawn as a textured
// disc of triangles turned by their corners: the software renderer turns a
// picture through a turned copy of the whole square every frame and redraws
// that copy's box, about twice the disc's area, with everything beneath it.
// Sampled without smoothing, the disc's edges step by a pixel, which the
// eye does not follow at that speed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/image_element.h"

class SpinRotor : public platform::Image {
 public:
  // Of the picture's half size: the rotor's face ends at 0.926 of it.
  static constexpr float kFaceReach = 0.95f;
  static constexpr int kSegments = 32;

  SpinRotor(platform::Scene& scene, std::string name, std::shared_ptr<const platform::Picture> picture);

  void setFast(bool fast);
  bool fast() const { return fast_; }

  void draw(platform::DrawContext& ctx) const override;

 private:
  bool fast_ = false;
};
