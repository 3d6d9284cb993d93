// The replay viewer's table at one step: every hand face up at its seat with
// the seat's plate, the trick at the throw slots, and the result panel.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "cards/card.h"
#include "cards/ui/match_art.h"
#include "cards/ui/match_pace.h"
#include "cards/ui/match_widgets.h"
#include "cards/ui/table_layout.h"
#include "lobby/replay_viewer.h"
#include "platform/element_tweens.h"
#include "platform/picture.h"
#include "platform/scene.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

namespace {

// Where a seat's hand lies (its middle) and how wide it may spread.
struct HandSpot {
  Vec2 centre;
  // The full span of a row, from the left edge of its first card to the right edge of its last.
  float width = 0;
};

constexpr HandSpot kPlayerSpot{{0, -238}, 880};
// Indexed by seats - 3, then by seat, so the first row is the table of three. A table with fewer
// than six seats leaves its remaining entries zeroed, with width 0, and those must not be used for
// a hand.
constexpr std::array<std::array<HandSpot, 6>, 4> kSpots = {{
    {{kPlayerSpot, {{-320, 186}, 520}, {{320, 186}, 520}}},
    {{kPlayerSpot, {{-432, 30}, 340}, {{0, 190}, 560}, {{432, 30}, 340}}},
    {{kPlayerSpot, {{-432, 20}, 340}, {{-300, 190}, 500}, {{300, 190}, 500}, {{432, 20}, 340}}},
    {{kPlayerSpot, {{-440, 0}, 330}, {{-420, 190}, 370}, {{0, 190}, 370}, {{420, 190}, 370}, {{440, 0}, 330}}},
}};

constexpr Vec2 kPlayerCard{68, 88};
constexpr Vec2 kRobotCard{58, 74};
constexpr Vec2 kTrickCard{68, 87};
constexpr Vec2 kTrickCentre{0, 12};
// Stretches each throw slot's offset from the middle, so a slot 100 out lies at 122 and the larger
// replay cards have more room between them.
constexpr float kSlotSpread = 1.22f;
// Cards of one row overlap down to this much showing; more cards take a second row.
constexpr float kMinStep = 17;
constexpr float kRowDrop = 26;
constexpr Vec2 kPlate{206, 38};

// Only the seat count is clamped, to 3..6. The seat is a raw index and must lie in 0..5.
const HandSpot& SpotOf(int32_t seats, int32_t seat) {
  return kSpots[static_cast<size_t>(std::clamp(seats, 3, 6) - 3)][static_cast<size_t>(seat)];
}

// The faces of the chosen deck by card name.
std::shared_ptr<const platform::Picture> FaceOf(int32_t card) {
  // The card number indexes the rules' name table directly, so it must be a valid card. The deck
  // is then searched by name, so its pictures may be in any order and may have null entries.
  const std::string_view name = rules::CardNames()[static_cast<size_t>(card)];
  for (const auto& face : GS::Inst->cardFacePictures())
    if (face && face->name() == name) return face;
  return nullptr;
}

// Adds the shadow first so that the face lies over it. The two are siblings under `parent` and
// only the face is returned, so to move a card with its shadow, move the parent, as showTrick does
// with its holder.
platform::Image& AddCard(platform::Element& parent, int32_t card, Vec2 size, Vec2 position) {
  auto& shadow = parent.add<platform::Image>("cardShadow", nullptr, platform::Color::rgba8(0, 0, 0, 70));
  shadow.setSize(size);
  shadow.setCornerRadius(size.x * 0.08f);
  shadow.setPosition(position + Vec2{1.5f, -2.5f});
  auto& face = parent.add<platform::Image>(std::string(rules::CardNames()[static_cast<size_t>(card)]), FaceOf(card));
  face.setSize(size);
  face.setPosition(position);
  return face;
}

// A hand fanned left to right in hand order; a hand too long for one row
// takes more, each a little lower, so every card's corner shows.
void AddFan(platform::Element& parent, const rules::ReplayHand& hand, Vec2 card, float width) {
  // An empty hand would give no rows, and the division by `rows` below would be by zero.
  if (hand.empty()) return;
  const float naturalStep = card.x * 0.56f;
  // How many cards fit at the tightest overlap. A robot's spot 340 wide with cards 58 wide gives
  // floor(282 / 17) + 1 = 17, so 20 cards need 2 rows.
  const int perRow = std::max(1, static_cast<int>(std::floor((width - card.x) / kMinStep)) + 1);
  const int rows = (static_cast<int>(hand.size()) + perRow - 1) / perRow;
  // Shares the cards out evenly instead of filling the first row: 20 cards in 2 rows lie 10 and
  // 10, not 17 and 3.
  const int inRow = (static_cast<int>(hand.size()) + rows - 1) / rows;
  // The step widens up to the natural one when there is room. Ten cards of 58 in 340 get
  // min(32.48, 282 / 9) = 31.33. A single card takes 0, which avoids dividing by zero.
  const float step = inRow > 1 ? std::min(naturalStep, (width - card.x) / static_cast<float>(inRow - 1)) : 0;
  for (size_t i = 0; i < hand.size(); ++i) {
    const int row = static_cast<int>(i) / inRow;
    const int at = static_cast<int>(i) % inRow;
    // The last row may hold fewer cards. Counting it separately keeps it centred under the others.
    const int count = std::min(inRow, static_cast<int>(hand.size()) - row * inRow);
    const float rowWidth = card.x + step * static_cast<float>(count - 1);
    const float x = -rowWidth / 2 + card.x / 2 + step * static_cast<float>(at);
    // Rows are centred on the spot: two lie at +13 and -13. The lower row is added later, so it
    // covers the upper one except for its top strip.
    const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * kRowDrop;
    AddCard(parent, hand[i], card, {x, y});
  }
}

}  // namespace

// Fills the layer with one "replaySeat" element per seat, placed at the hand's middle, so the fan,
// plate and labels inside it use positions relative to that middle.
void ReplayViewer::showSeats(platform::Element& layer) {
  GS& gs = *GS::Inst;
  MatchArt art(scene());
  const auto& hands = handsShown();
  const rules::ReplayTrick* trick = trickShown();
  // One branch is a temporary, so the whole choice yields a temporary copy, which the const
  // reference keeps alive until the method ends. At the deal the list is empty.
  const std::vector<int32_t>& finished = atResult() ? timeline_.result.finish
                                         : trick     ? trick->finished
                                         : std::vector<int32_t>{};
  const int32_t seats = timeline_.result.seats;
  for (int32_t seat = 0; seat < seats; ++seat) {
    const HandSpot& spot = SpotOf(seats, seat);
    const rules::ReplayHand& hand = hands[static_cast<size_t>(seat)];
    const Vec2 card = seat == 0 ? kPlayerCard : kRobotCard;
    auto& place = layer.add<platform::Element>("replaySeat" + std::to_string(seat));
    place.setPosition(spot.centre);
    auto& fan = place.add<platform::Element>("hand");
    AddFan(fan, hand, card, spot.width);

    // The plate above the hand: portrait, name, cards held, the finish when there is one.
    float top = card.y / 2;
    // Finds the upper edge of the highest row, so a second row pushes the plate up. For a robot
    // with two rows it is 13 + 37 = 50, and the plate's middle goes to 50 + 19 + 6 = 75. An empty
    // hand keeps half a card's height.
    for (const auto& child : fan.children()) top = std::max(top, child->position().y + card.y / 2);
    // There is no trick at the deal or the result, so no plate is gilded there.
    const bool won = trick && trick->winner == seat;
    auto& plate = match_ui::AddPanel(place, art, "name_plate", 32, kPlate, {0, top + kPlate.y / 2 + 6}, "plate");
    if (won)
      if (auto* frame = plate.findAs<platform::Image>("frame")) frame->setColor(platform::Color::rgba8(255, 214, 120));
    auto& ring = plate.add<platform::Image>("portraitBacking", nullptr, platform::Color::rgba8(20, 40, 30));
    ring.setSize({32, 32});
    ring.setCornerRadius(16);
    ring.setPosition({-kPlate.x / 2 + 22, 0});
    // Seat 0 shows the profile's present picture, while the other seats look theirs up by the
    // player id kept in the replay. Either may come back null, hence the default below.
    std::shared_ptr<const platform::Picture> portrait =
        seat == 0 ? gs.profilePicture()
                  : (static_cast<size_t>(seat) < timeline_.players.size()
                         ? gs.avatarFor(timeline_.players[static_cast<size_t>(seat)].id)
                         : nullptr);
    if (!portrait) portrait = ui::UiPicture(*this, "ui/default_profile");
    auto& picture = plate.add<platform::Image>("portrait", portrait);
    picture.setSize({30, 30});
    picture.setCornerRadius(15);
    picture.setPosition({-kPlate.x / 2 + 22, 0});
    auto& name = match_ui::AddLabel(plate, seatName(seat), 18, won ? match_ui::kGold : match_ui::kCream, {110, 24},
                                    {-8, 1}, true, "seatName");
    name.setAlign(platform::TextAlign::Left);
    name.setEllipsis(true);
    // Replaces the position given above. 55 is half the label's width, so the text starts 44 from
    // the plate's left edge, clear of the portrait.
    name.setPosition({-kPlate.x / 2 + 44 + 55, 1});
    auto& count = match_ui::AddLabel(plate, std::to_string(hand.size()), 18, match_ui::kGold, {44, 24},
                                     {kPlate.x / 2 - 26, 1}, true, "cardCount");
    count.setAlign(platform::TextAlign::Right);
    const auto row = std::find(finished.begin(), finished.end(), seat);
    // The loser is marked only at the result, so stepping through the tricks does not give the
    // ending away.
    const bool lost = atResult() && timeline_.result.loser && *timeline_.result.loser == seat;
    // Only the first two finishers get a medal, and a loser who also stands in the finishing order
    // gets the loser's medal instead.
    if (row != finished.end() && row - finished.begin() < 2 && !lost) {
      static constexpr const char* kMedals[] = {"ui/medal_1", "ui/medal_2"};
      auto& medal = ui::MakePicture(plate, "medal", kMedals[std::min<ptrdiff_t>(row - finished.begin(), 1)], {40, 40});
      medal.setPosition({kPlate.x / 2 + 18, 0});
    } else if (lost) {
      auto& medal = ui::MakePicture(plate, "medal", "ui/medal_loser", {40, 40});
      medal.setPosition({kPlate.x / 2 + 18, 0});
    }
    if (hand.empty()) {
      auto& out = match_ui::AddLabel(place, row != finished.end() ? "Out of cards" : "No cards", 18, match_ui::kCream,
                                     {200, 24}, {0, 0}, false, "emptyHand");
      out.setOpacity(0.75f);
    }
  }
}

double ReplayViewer::showTrick(platform::Element& layer, const rules::ReplayTrick& trick, bool thrown) {
  // Half a throw's flight at the chosen card speed, one card after another; Instant lays them down.
  const MatchPace& pace = PaceFor(GS::Inst->matchSpeed());
  // With a flight of 0 every card is set straight at its place and no tween is started.
  const double flight = thrown ? pace.throwFlight / 2 : 0;
  MatchArt art(scene());
  const int32_t seats = timeline_.result.seats;
  const auto slots = match_layout::ThrowSlots(seats);
  auto& table = layer.add<platform::Element>("replayTrickCards");
  table.setPosition(kTrickCentre);
  for (size_t i = 0; i < trick.throws.size(); ++i) {
    const auto& [seat, card] = trick.throws[i];
    const match_layout::Slot& slot = slots[static_cast<size_t>(seat)];
    // Slots are given in the match table's coordinates. Taking its centre off makes them offsets,
    // which suits `table`, already moved to this viewer's own trick centre.
    const Vec2 at = (slot.position - match_layout::kTrickCentre) * kSlotSpread;
    auto& holder = table.add<platform::Element>("throw" + std::to_string(i));
    holder.setPosition(at);
    holder.setRotation(slot.angle * 0.6f);
    if (flight > 0) {
      // From the thrower's hand to its place, growing from nothing as it leaves.
      holder.setPosition(SpotOf(seats, seat).centre - kTrickCentre);
      holder.setScale(0);
      platform::TweenSpec fly = platform::over(flight, platform::Ease::OutExpo);
      // Each card leaves when the one before it is 60% through its flight, so the throws overlap
      // but keep their order.
      fly.delay = static_cast<double>(i) * flight * 0.6;
      platform::moveTo(holder, at, fly);
      platform::scaleTo(holder, {1, 1}, fly);
    }
    // The Thola is the card that ended the trick, so only the last throw can carry the tag.
    const bool thola = trick.thola && i + 1 == trick.throws.size();
    // Each seat throws once a trick, and a Thola never wins it.
    const bool winning = seat == trick.winner;
    if (winning) {
      auto& glow = holder.add<platform::Image>("winnerGlow", nullptr, platform::Color::rgba8(255, 214, 92, 150));
      glow.setSize(kTrickCard + Vec2{12, 12});
      glow.setCornerRadius(10);
    }
    AddCard(holder, card, kTrickCard, {});
    // The order the cards came in, on a gold-rimmed counter over the card's foot (clear of its corners).
    auto& rim = holder.add<platform::Image>("orderRim", nullptr, match_ui::kGold);
    rim.setSize({25, 25});
    rim.setCornerRadius(12.5f);
    rim.setPosition({0, -kTrickCard.y / 2 + 8});
    rim.setRotation(-holder.rotation());  // its number upright, whatever the card's lean
    auto& disc = rim.add<platform::Image>("order", nullptr, platform::Color::rgba8(20, 44, 30));
    disc.setSize({21, 21});
    disc.setCornerRadius(10.5f);
    match_ui::AddLabel(disc, std::to_string(i + 1), 14, match_ui::kCream, {21, 18}, {0, 1}, true, "orderText");
    if (thola) {
      auto& tag = match_ui::AddPanel(holder, art, "panel", 32, {96, 30}, {0, kTrickCard.y / 2 + 4}, "tholaTag");
      match_ui::AddLabel(tag, "THOLA", 18, match_ui::kLoss, {90, 24}, {0, 0}, true, "tholaText");
    }
  }
  // When the last card lands. With a flight of 0.2 s and 4 throws, it leaves at 3 x 0.2 x 0.6 =
  // 0.36 and lands at 0.56.
  return flight > 0 ? static_cast<double>(trick.throws.size() - 1) * flight * 0.6 + flight : 0;
}


// Collects the lines first and places them afterwards, because their number decides where the
// first one goes.
void ReplayViewer::showResult(platform::Element& layer) {
  MatchArt art(scene());
  const rules::ReplayResult& r = timeline_.result;
  auto& box = match_ui::AddPanel(layer, art, "popup_frame", 44, {470, 230}, {0, 26}, "replayResult");
  auto& ribbon = match_ui::AddPanel(box, art, "popup_title", 28, {260, 56}, {0, 115}, "title");
  match_ui::AddLabel(ribbon, "Result", 26, match_ui::kCream, {220, 40}, {0, match_ui::kRibbonFaceCentre}, true,
                     "resultTitle");
  struct Line {
    const char* medal;
    std::string text;
    platform::Color colour;
  };
  std::vector<Line> lines;
  // Two places are paid at a table of four or more, and only the first at a table of three.
  const size_t paidRows = r.seats >= 4 ? 2 : 1;
  for (size_t row = 0; row < r.finish.size(); ++row) {
    const int32_t seat = r.finish[row];
    // A loser listed last in the finishing order is left out here, since the line added below
    // shows them with their cards.
    if (r.loser && seat == *r.loser && row + 1 == r.finish.size()) continue;
    const std::string place = row == 0 ? "1st" : "2nd";
    lines.push_back({row == 0 ? "ui/medal_1" : "ui/medal_2",
                     place + "  " + seatName(seat) + (row < paidRows ? "  - paid" : ""),
                     row < paidRows ? match_ui::kGold : match_ui::kCream});
  }
  if (r.loser) {
    const auto left = timeline_.final[static_cast<size_t>(*r.loser)].size();
    lines.push_back({"ui/medal_loser",
                     "Lost  " + seatName(*r.loser) + "  - " + std::to_string(left) + (left == 1 ? " card" : " cards") +
                         " left",
                     match_ui::kLoss});
  }
  const float gap = 58;
  // Centres the lines on -8, a little below the box's middle to clear the ribbon: three lie at 50,
  // -8 and -66, two at 21 and -37.
  float y = (static_cast<float>(lines.size()) - 1) / 2 * gap - 8;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto& medal = ui::MakePicture(box, "resultMedal", lines[i].medal, {48, 48});
    medal.setPosition({-170, y});
    auto& text = match_ui::AddLabel(box, lines[i].text, 24, lines[i].colour, {330, 32}, {30, y}, true,
                                    "resultLine" + std::to_string(i));
    text.setAlign(platform::TextAlign::Left);
    text.setEllipsis(true);
    y -= gap;
  }
}
