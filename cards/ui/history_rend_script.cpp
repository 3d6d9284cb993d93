/*
 * Draws one finished trick as a small table. The constructor builds a hidden frame of slot anchors
 * for each table size from three to six seats, then gives cardContainer the scale and position of
 * the frame that fits. SetCards copies each anchor's placement onto a new image inside that
 * container. Because container and frame share one transform, the anchors' local values can be
 * used there unchanged.
 */
#include "cards/ui/history_rend_script.h"

#include "cards/ui/match_art.h"
#include "cards/ui/match_widgets.h"
#include "cards/ui/table_layout.h"
#include "platform/image_element.h"

using platform::Vec2;

HistoryRendScript::HistoryRendScript(platform::Scene& scene, MatchArt& art, int32_t seats)
    : platform::Element(scene, "page"), art_(art) {
  setSize(kPageSize);
  // A little felt oval with the seats marked round it.
  auto& felt = add<platform::Image>("felt", nullptr, platform::Color::rgba8(18, 92, 58));
  felt.setSize({kPageSize.x - 40, kPageSize.y - 30});
  felt.setCornerRadius((kPageSize.y - 30) / 2);
  auto& inner = add<platform::Image>("feltInner", nullptr, platform::Color::rgba8(26, 112, 70));
  inner.setSize({kPageSize.x - 56, kPageSize.y - 46});
  inner.setCornerRadius((kPageSize.y - 46) / 2);

  // The frames give the small table's scale and offset per seat count.
  for (int32_t n = 3; n <= 6; ++n) {
    auto& frame = add<platform::Element>("frame" + std::to_string(n));
    frame.setScale(match_layout::kHistoryPageScale * (n >= 5 ? 0.95f : 1.0f));
    frame.setPosition({-match_layout::kTrickCentre.x, -match_layout::kTrickCentre.y * 0.8f});
    // The frame stays inactive: its anchors are only read for their placement, and the cards are
    // added to cardContainer instead.
    frame.setActive(false);
    allMainContianer.push_back(&frame);
  }
  cardContainer = &add<platform::Element>("cardContainer");
  // Five seats give row 2. A count outside 3 to 6 gives row 3, the six-seat frame, which agrees
  // with the sixCardThrowRef fallback for thrownCardRef below.
  const int32_t row = seats >= 3 && seats <= 6 ? seats - 3 : 3;
  cardContainer->setScale(allMainContianer[static_cast<size_t>(row)]->scale());
  cardContainer->setPosition(allMainContianer[static_cast<size_t>(row)]->position());

  auto fill = [&](std::vector<platform::Element*>& into, int32_t n) {
    for (const auto& slot : match_layout::ThrowSlots(n)) {
      // Needs the frames from the loop above, with the n-seat frame at index n - 3.
      auto& anchor = allMainContianer[static_cast<size_t>(n - 3)]->add<platform::Element>("slot");
      anchor.setPosition(slot.position);
      anchor.setRotation(slot.angle);
      anchor.setSize(match_layout::kTableCardSize * 1.25f);
      into.push_back(&anchor);
    }
  };
  fill(threeCardThrowRef, 3);
  fill(fourCardThrowRef, 4);
  fill(fiveCardThrowRef, 5);
  fill(sixCardThrowRef, 6);
  thrownCardRef = seats == 3 ? threeCardThrowRef : seats == 4 ? fourCardThrowRef : seats == 5 ? fiveCardThrowRef
                                                                                             : sixCardThrowRef;
}

void HistoryRendScript::SetCards(std::span<CARD* const> cardList) {
  for (const CARD* card : cardList) {
    const auto seat = static_cast<size_t>(card->_deckindex);
    // A negative index turns into a huge size_t in the cast, so this one test covers both ends of
    // the range.
    if (seat >= thrownCardRef.size()) continue;  // not a thrown card: nothing to place
    const platform::Element& slot = *thrownCardRef[seat];
    auto& view = cardContainer->add<platform::Image>(card->card_name, card->card_sprite);
    view.setPosition(slot.position());
    view.setRotation(slot.rotation());
    view.setScale(slot.scale());
    view.setSize(slot.size());
    // Both lists grow together and skipped cards enter neither, so equal indices describe the same
    // card.
    names_.push_back(card->card_name);
    throwers_.push_back(card->_deckindex);
  }
}
