// A picture that turns by showing frames drawn in advance at the size it
// shows, instead of being turned as it is drawn: the software renderer turns
// a picture through a turned copy made every frame and redraws that copy's
// whole box, about twice the picture's own. The art repeats every
// `periodDegrees` (rays of a sunburst); frame k shows it turned k x period / N
// counter-clockwise. The element's own rotation (set by a Rotate, say) picks
// the nearest frame, drawn unturned, so its box is the picture's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/element.h"
#include "platform/picture.h"

class RotateFrames : public platform::Element {
 public:
  RotateFrames(platform::Scene& scene, std::string name, std::vector<std::shared_ptr<const platform::Picture>> frames,
               float periodDegrees);

  // The frame shown at a turn of `degrees` (any value, either way round).
  size_t frameFor(float degrees) const;
  size_t frameCount() const { return frames_.size(); }
  // Degrees between two frames.
  float frameStep() const;

  void draw(platform::DrawContext& ctx) const override;

 private:
  std::vector<std::shared_ptr<const platform::Picture>> frames_;
  float period_;
};
