// A picture that turns by showing frames drawn in advance at the size it
// shows, instead of being turned as it is drawn: the software renderer turns
// a picture through a turned copy made every frame and redraws that copy's
// whole box, about twice the picture's own. The art repeats every
// `periodDegrees` (rays of a sunburst); frame k of N shows it turned
// k x period / N counter-clockwise. The element's own rotation (set by a
// Rotate, say) picks the nearest frame, drawn unturned, so its box is the
// picture's.
//
// Art that is also its own mirror image (each ray symmetric about its axis)
// needs only the first half: frame N - k is frame k mirrored left to right,
// so N = 2 x given - 1 and the memory of the frames is about halved. Art
// that is its own image turned half a circle (rays every 180 / n degrees)
// needs only the top half of each frame: the bottom half is the top one
// turned about the centre, which halves the memory again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/element.h"
#include "platform/picture.h"

struct RotateFramesSymmetry {
  bool mirrored = false;  // the frames given are the first half, the rest are them mirrored
  bool halfTurn = false;  // each frame given is the top half (its height half the width)
};

class RotateFrames : public platform::Element {
 public:
  using Frames = std::vector<std::shared_ptr<const platform::Picture>>;

  using Symmetry = RotateFramesSymmetry;

  RotateFrames(platform::Scene& scene, std::string name, Frames frames, float periodDegrees,
               Symmetry symmetry = {});

  // The frame shown at a turn of `degrees` (any value, either way round), 0..frameCount() - 1.
  size_t frameFor(float degrees) const;
  size_t frameCount() const;
  // Degrees between two frames.
  float frameStep() const;

  void draw(platform::DrawContext& ctx) const override;

 private:
  Frames frames_;
  float period_;
  Symmetry symmetry_;
};
