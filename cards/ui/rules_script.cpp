/*
 * Builds the rules popup: five pages laid side by side in one wide strip, with a row of dots and
 * two arrows below. Swipes, arrow buttons and the back key all change or read the same `page`
 * number, a whole value from 0 to 4. A turn changes `page` first, then animateTo slides the strip
 * towards page / 4 and PageRound refreshes dots and arrows. The hidden scroll bar holds the
 * current scroll position, so a new turn starts from wherever the strip stands.
 */
#include "cards/ui/rules_script.h"

#include "platform/button.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

RulesScript* RulesScript::Inst = nullptr;

namespace {

constexpr Vec2 kBody{1060, 620};
constexpr Vec2 kCard{100, 128};

struct PageText {
  const char* title;
  const char* text;
};

// Row i is the text of the page whose picture is case i in drawIllustration, so reordering one
// means reordering the other. A row left out would still compile, but with null pointers for its
// title and text.
constexpr PageText kPageTexts[RulesScript::kPages] = {
    {"The Goal", "Shed your cards! Tricks go round the table and players who empty their hands leave the play. "
                 "Be quick: the player left holding the most cards is the loser."},
    {"The Opening", "Every match opens with the Ace of Spades. Whoever holds it throws it first, and play goes "
                    "round the table from there."},
    {"Follow Suit", "Hold a card of the led suit? You must play it. When everyone follows, the trick is "
                    "discarded and the highest card of the led suit leads the next trick."},
    {"Thola!", "Can't follow? Throw any other suit: a Thola. The trick ends at once and the player who threw "
               "the highest card of the led suit picks up the whole trick."},
    {"Winning", "Finish first - or second, at four or more seats - and you are paid from the pot. "
                "Every seat that is not paid loses its boot, and the player left holding the most cards "
                "is the loser."},
};

// `scale` multiplies the picture's size, so 1.5 gives a card of 150 x 192. The face folder is read
// when the card is made, so pages already built keep their faces; without a GS the classic faces
// are used.
platform::Image& card(platform::Element& parent, const char* name, Vec2 at, float angle = 0, float scale = 1) {
  const CardFaces faces = GS::Inst ? GS::Inst->cardFaces() : CardFaces::Classic;
  auto& c = ui::MakePicture(parent, "card", std::string(CardFacesFolder(faces)) + "/" + name, kCard * scale);
  c.setPosition(at);
  c.setRotation(angle);
  return c;
}

platform::Text& caption(platform::Element& parent, const std::string& text, Vec2 at, platform::Color colour = pal::kCream) {
  auto& t = ui::MakeLabel(parent, text, 20, colour, true);
  t.setPosition(at);
  return t;
}

// The picture side of each page (left half), drawn from the card faces.
void drawIllustration(platform::Element& art, int pageIndex) {
  auto& felt = art.add<platform::Image>("felt", nullptr, pal::kFeltDark);
  felt.setSize({420, 330});
  felt.setCornerRadius(28);
  switch (pageIndex) {
    case 0: {
      const char* hand[] = {"S-4", "F-9", "F-12", "L-7", "K-3", "K-11"};
      for (int i = 0; i < 6; ++i) {
        // t runs from -2.5 to 2.5, which bends the row into a fan. The first card lands at x -115,
        // y -5, turned 17.5 degrees; the two middle ones sit at y 19, turned 3.5 degrees either
        // way.
        const float t = static_cast<float>(i) - 2.5f;
        card(art, hand[i], {t * 46, 20 - t * t * 4}, -t * 7);
      }
      caption(art, "Empty your hand first", {0, -120}, pal::kGold);
      break;
    }
    case 1: {
      auto& glow = ui::MakePicture(art, "glow", "ui/glow", {300, 300});
      glow.setPosition({0, 20});
      card(art, "K-14", {0, 20}, 0, 1.5f);
      caption(art, "Ace of Spades opens", {0, -130}, pal::kGold);
      break;
    }
    case 2: {
      const char* trick[] = {"S-5", "S-9", "S-12", "S-3"};
      for (int i = 0; i < 4; ++i) {
        auto& c = card(art, trick[i], {-150 + static_cast<float>(i) * 100, 30}, 0, 0.85f);
        // Tints every card but the Queen at index 2. Her x is -150 + 2 * 100 = 50, which is why
        // the crown below is placed at x 50; moving the row means moving the crown too.
        if (i != 2) c.setColor({0.8f, 0.8f, 0.8f, 1});
      }
      auto& crown = ui::MakePicture(art, "crown", "ui/crown", {64, 48});
      crown.setPosition({50, 110});
      caption(art, "All followed: Queen leads next", {0, -80});
      caption(art, "The trick is discarded", {0, -112}, pal::kMuted);
      break;
    }
    case 3: {
      card(art, "L-4", {-130, 40}, -6, 0.85f);
      card(art, "L-11", {-30, 40}, 3, 0.85f);
      card(art, "K-7", {80, 40}, 10, 0.85f);
      auto& badge = ui::MakePicture(art, "badge", "ui/thola_badge", {150, 150});
      badge.setPosition({130, 100});
      badge.setRotation(-12);
      caption(art, "Spade on hearts: Thola!", {0, -80}, pal::kGold);
      caption(art, "The Jack picks up the trick", {0, -112});
      break;
    }
    // Takes the last page, index 4, and would also take any index added without its own case.
    default: {
      const char* medals[] = {"ui/medal_1", "ui/medal_2", "ui/medal_loser"};
      const char* labels[] = {"1st: paid", "2nd: paid", "Most cards: loser"};
      for (int i = 0; i < 3; ++i) {
        // The row sits a little left of centre: the loser's caption is the longest.
        const float x = -20 + static_cast<float>(i - 1) * 125;
        auto& m = ui::MakePicture(art, "medal", medals[i], {96, 96});
        m.setPosition({x, 50});
        caption(art, labels[i], {x, -20});
      }
      auto& pot = ui::MakePicture(art, "pot", "ui/pot", {180, 112});
      pot.setPosition({0, -100});
      break;
    }
  }
}

}  // namespace

// The order matters: moveRuleScreen needs the strip from buildPages, and PageRound needs all dots
// and both arrows, so these two calls come last. They bring the popup to page 0.
RulesScript::RulesScript(platform::Scene& scene) : PopupScreen(scene, "RulesScript", kBody) {
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, "How to Play", 400);
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string& n) { OnHelpBtnClick(n); });

  view_ = &body.add<platform::ScrollView>("pages");
  view_->setSize({kPageWidth, 440});
  view_->setPosition({0, 10});
  // Paging is by swipe and buttons, not by dragging the strip.
  view_->setHorizontal(false);
  view_->setVertical(false);
  rendContainer = &view_->content();
  buildPages();

  // Never shown: it only stores the scroll position that animateTo reads back.
  sb = &body.add<platform::ScrollBar>("sb", platform::ScrollBar::Direction::Horizontal);
  sb->setActive(false);

  auto& back = ui::MakeIconButton(body, "back", "back", ui::ButtonStyle::Blue, 64);
  backButton_ = &back;
  back.setPosition({-kBody.x / 2 + 70, -kBody.y / 2 + 58});
  back.setOnClick([this](const std::string& n) { OnHelpBtnClick(n); });
  auto& next = ui::MakeIconButton(body, "next", "back", ui::ButtonStyle::Blue, 64);
  next.setPosition({kBody.x / 2 - 70, -kBody.y / 2 + 58});
  // The same arrow picture serves both buttons; half a turn makes it point right.
  if (auto* icon = next.find("icon")) icon->setRotation(180);
  next.setOnClick([this](const std::string& n) { OnHelpBtnClick(n); });
  nextButton_ = &next;
  for (int i = 0; i < kPages; ++i) {
    auto& dot = ui::MakePicture(body, "dot" + std::to_string(i), "ui/dot_on", {22, 22});
    dot.setPosition({(static_cast<float>(i) - 2) * 36, -kBody.y / 2 + 58});
    Rounds[static_cast<size_t>(i)] = &dot;
  }

  // Listens to the whole screen, so a tap on an arrow reaches onPointer as well as the button's
  // own handler.
  setOnPointerAnywhere([this](const platform::PointerEvent& e) { onPointer(e); });
  // Goes through the button handler, so the back key also plays the click sound.
  setOnBack([this] { OnHelpBtnClick("close"); });
  moveRuleScreen(page / noOfPage);
  PageRound();
}

RulesScript::~RulesScript() {
  // Clears the pointer only if it still names this popup, so a newer one stays registered.
  if (Inst == this) Inst = nullptr;
}

void RulesScript::buildPages() {
  rendContainer->setSize({kPageWidth * kPages, 440});
  for (int i = 0; i < kPages; ++i) {
    auto& pageRoot = rendContainer->add<platform::Element>("page" + std::to_string(i));
    pageRoot.setSize({kPageWidth, 440});
    // Centres the pages on the strip's middle: with five pages of 940, page 0 sits at -1880, page
    // 2 at 0 and page 4 at 1880.
    pageRoot.setPosition({(static_cast<float>(i) - (kPages - 1) / 2.0f) * kPageWidth, 0});
    auto& art = pageRoot.add<platform::Element>("art");
    art.setSize({420, 330});
    art.setPosition({-220, 0});
    drawIllustration(art, i);
    auto& number = ui::MakeLabel(pageRoot, std::to_string(i + 1) + " / " + std::to_string(kPages), 18, pal::kMuted);
    number.setPosition({240, 150});
    auto& heading = ui::MakeLabel(pageRoot, kPageTexts[i].title, 40, pal::kGold, true, true);
    heading.setPosition({240, 100});
    auto& text = ui::MakeLabel(pageRoot, kPageTexts[i].text, 25, pal::kCream);
    text.setWrapWidth(400);
    text.setSize({400, 220});
    text.setPosition({240, -30});
  }
}

// Until this runs, onPointer drops every press; the arrow buttons do not check the flag.
void RulesScript::onAnimCompleted() { isANim = false; }

// Takes a scroll position from 0 to 1, not a page number. The bar is set silently so that storing
// the value raises no change callback.
void RulesScript::moveRuleScreen(float newVal) {
  if (sb) sb->setValueSilently(newVal);
  // The strip is placed by hand: the view itself does not scroll by dragging.
  const float range = kPageWidth * (kPages - 1);
  // Cancels the offset of the page to show: range is 3760, so position 0 puts the strip at 1880
  // and page 0 at the centre, while 0.25 gives 940 for page 1.
  rendContainer->setPosition({range / 2 - newVal * range, 0});
}

// Stops a running turn first, so two tweens never pull the strip in different directions. The
// tween must keep the name "turn" for that cancel to find it.
void RulesScript::animateTo(float position) {
  cancel("turn");
  auto spec = platform::valueTweenFromCurrent<float>([this] { return sb->value(); }, position,
                                                     [this](float v) { moveRuleScreen(v); }, kTurnSeconds,
                                                     platform::Ease::OutExpo);
  spec.name = "turn";
  tween(spec);
}

void RulesScript::onPointer(const platform::PointerEvent& e) {
  // Forgets the press as well, so a finger that went down before the popup began closing cannot
  // turn a page on release.
  if (isANim || closing()) {
    pressed_ = false;
    return;
  }
  if (e.phase == platform::PointerEvent::Phase::Down) {
    pressed_ = true;
    firstPos = e.position;
    lastPage = page;
    value = page / noOfPage;
  } else if (e.phase == platform::PointerEvent::Phase::Up && pressed_) {
    pressed_ = false;
    secondPos = e.position;
    resultPos = secondPos - firstPos;
    const float d = resultPos.x;
    // Only the sideways distance counts, and exactly 150 units is not enough. From page 1 a
    // release 200 units to the left gives page 2 and a target of 0.5; at either end the page
    // stays.
    if (d < -kSwipeThreshold && page < noOfPage) page += 1;
    if (d > kSwipeThreshold && page > 0) page -= 1;
    // To the page shown now: a button pressed by this very tap may have turned it already.
    animateTo(page / noOfPage);
    PageRound();
  }
}

void RulesScript::PageRound() {
  // `page` is a float but moves in steps of 1, so the cast to int is exact. Colour 1 marks the
  // current page and colour 0 the others.
  for (int i = 0; i < kPages; ++i) Rounds[static_cast<size_t>(i)]->setColor(roundClr[i == static_cast<int>(page) ? 1 : 0]);
  // An arrow that could not turn the page is not shown.
  backButton_->setActive(page > 0);
  nextButton_->setActive(page < noOfPage);
}

// Shared by the close button, both arrows and the back key, told apart by element name, so
// renaming a button breaks its action. The page limits are checked again here, independently of
// whether the arrows are shown.
void RulesScript::OnHelpBtnClick(const std::string& str) {
  GS::Inst->PlaySFX(0);
  if (str == "close") {
    onCloseScreen();
  } else if (str == "back") {
    if (page > 0) page -= 1;
    animateTo(page / noOfPage);
    PageRound();
  } else if (str == "next") {
    if (page < noOfPage) page += 1;
    animateTo(page / noOfPage);
    PageRound();
  }
}
