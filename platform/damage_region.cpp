/*
 * Keeps a short list of pixel boxes that together cover what was added. A new box absorbs the
 * stored boxes it touches, one per pass, and is then appended. When the list grows too long, the
 * cheapest pair is joined and goes back through the same insertion, since the larger box may now
 * touch others.
 */
#include "platform/damage_region.h"

#include <limits>

namespace platform {

namespace {

// Inclusive comparisons, so a shared edge or corner counts: x 0..10 touches x 10..20.
bool touching(const PixelBox& a, const PixelBox& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

void DamageRegion::add(PixelBox box) {
  if (box.empty()) return;
  // Merging may make the box meet others it did not before: go round again.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes_.size(); ++i) {
      if (boxes_[i].contains(box)) return;
      if (!touching(boxes_[i], box)) continue;
      box = box.united(boxes_[i]);
      boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(i));
      merged = true;
      break;
    }
  }
  boxes_.push_back(box);
  while (boxes_.size() > kMaxBoxes) {
    size_t bestA = 0, bestB = 1;
    long long bestWaste = std::numeric_limits<long long>::max();
    for (size_t a = 0; a < boxes_.size(); ++a) {
      for (size_t b = a + 1; b < boxes_.size(); ++b) {
        // Extra pixels drawn after joining: 10x10 boxes at x 0 and x 20 give 300 - 200 = 100.
        const long long waste = boxes_[a].united(boxes_[b]).area() - boxes_[a].area() - boxes_[b].area();
        if (waste < bestWaste) bestWaste = waste, bestA = a, bestB = b;
      }
    }
    const PixelBox merged = boxes_[bestA].united(boxes_[bestB]);
    // The higher index goes first; erasing bestA would shift bestB.
    boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(bestB));
    boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(bestA));
    add(merged);
  }
}

long long DamageRegion::area() const {
  long long sum = 0;
  for (const PixelBox& b : boxes_) sum += b.area();
  return sum;
}

}  // namespace platform
