/*
 * Plays an advert of the game's own that can be closed only after its countdown. Show adds the
 * view to the current screen and opens it; the constructor fixes the length, builds the poster and
 * starts a one-second timer. Each tick lowers the number until the last one reports the advert as
 * played and unlocks the close button and the back key. closed_ links CloseScreen and the
 * destructor, so that a removal is reported to the ads manager either as closed or as destroyed
 * unclosed, not both.
 */
#include "screens/advert_view.h"

#include <cmath>

#include "platform/element_tweens.h"
#include "platform/scene.h"
#include "platform/screens.h"
#include "services/advert.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

AdvertView::AdvertView(platform::Scene& scene)
    : PopupScreen(scene, "Advert", platform::Scene::kCanvasSize, Anim::Own) {
  setBlocksInput(true);
  // An empty handler takes the back key and ignores it; tick replaces it when the countdown ends.
  setOnBack([] {});
  auto* ads = FacebookadsManager::Inst;
  // Rounded up to whole seconds, so 4.2 becomes 5; without an ads manager it is 5. It has to be
  // set before build, which writes it into the countdown pill.
  secondsLeft_ = ads ? static_cast<int>(std::ceil(ads->settings().playSeconds)) : 5;
  build();
  // Runs on real time rather than game time. The name is the handle by which tick cancels it.
  every(1.0, [this] { tick(); }, platform::TimeKind::Real, "advertCountdown");
}

AdvertView::~AdvertView() {
  // closed_ is still false when something other than CloseScreen removed the view, for instance a
  // change of screen.
  if (!closed_ && FacebookadsManager::Inst) FacebookadsManager::Inst->OnScreenDestroyedUnclosed();
}

AdvertView& AdvertView::Show(platform::Scene& scene) {
  platform::Element* parent = scene.screens().currentRoot();
  // With no current screen, the advert goes directly on the scene's screen layer.
  if (!parent) parent = &scene.screenLayer();
  auto& view = parent->add<AdvertView>();
  view.open();
  return view;
}

void AdvertView::build() {
  // Fully opaque, so the screen beneath does not show through the slightly transparent poster.
  _blurBG->setColor(platform::Color::rgba8(6, 14, 10, 255));
  auto& body = *_rect;
  auto& bg = ui::MakePicture(body, "poster", "ui/lobby_bg", platform::Scene::kCanvasSize);
  bg.setOpacity(0.85f);
  auto& rays = ui::MakePicture(body, "rays", "ui/glow", {900, 900});
  rays.setPosition({-250, 0});
  rays.setOpacity(0.6f);

  // The card fan: the ace of spades on top, the way a match opens.
  const char* faces[] = {"Cards/S-13", "Cards/L-12", "Cards/F-14", "Cards/K-14"};
  for (int i = 0; i < 4; ++i) {
    auto& card = ui::MakePicture(body, "posterCard", faces[i], {190, 243});
    // The offsets i - 1.5 spread the fan evenly about x = -250. Card 0 gets a = -24, so it is
    // turned by +24 and sits at x = -367, y = -41; card 1 is turned by +8 at x = -289, y = -27.
    // Cards 2 and 3 mirror them.
    const float a = (static_cast<float>(i) - 1.5f) * 16.0f;
    card.setPosition({-250 + (static_cast<float>(i) - 1.5f) * 78, -20 - std::abs(static_cast<float>(i) - 1.5f) * 14});
    card.setRotation(-a);
    card.setScale(0.0f);
    auto grow = platform::over(0.5, platform::Ease::OutBack);
    // The cards start 0.12 s apart, so the last begins at 0.36 s and is full size at 0.86 s.
    grow.delay = 0.12 * i;
    platform::scaleTo(card, {1, 1}, grow);
  }

  auto& title = ui::MakeLabel(body, "THOLA", 120, pal::kGold, true, true);
  title.setSize({560, 140});
  title.setPosition({300, 150});
  auto& tag = ui::MakeLabel(body, "Shed your cards. Dodge the Thola.", 30, pal::kCream, true);
  tag.setSize({600, 40});
  tag.setPosition({300, 60});
  auto& line = ui::MakeLabel(body, "Free chips every day  \xC2\xB7  3 to 6 seats  \xC2\xB7  110 levels", 22, pal::kMuted);
  line.setSize({600, 30});
  line.setPosition({300, 15});
  auto& play = ui::MakeButton(body, "posterPlay", "PLAY FREE", ui::ButtonStyle::Green, {300, 84});
  // Like an advert's button: it opens the advertised game's store page.
  play.setOnClick([this] { ui::Skin::of(*this).openUrl(GS::Inst->getShareRateUrl()); });
  play.setPosition({300, -100});
  auto pulse = platform::over(0.8, platform::Ease::OutBack);
  pulse.delay = 0.6;
  play.setScale(0.9f);
  platform::scaleTo(play, {1, 1}, pulse);

  auto& adTag = body.add<platform::Image>("adTag", nullptr, platform::Color::rgba8(250, 200, 60));
  adTag.setSize({56, 30});
  adTag.setCornerRadius(6);
  adTag.setPosition({-600, 330});
  auto& adText = ui::MakeLabel(adTag, "Ad", 18, pal::kInk, true);
  adText.setShadow({0, 0, 0, 0});
  adText.setSize({56, 28});

  auto& pill = body.add<platform::Image>("countdownPill", nullptr, platform::Color::rgba8(0, 0, 0, 150));
  pill.setSize({230, 44});
  pill.setCornerRadius(22);
  pill.setPosition({500, 322});
  countdown_ = &ui::MakeLabel(pill, "Reward in " + std::to_string(secondsLeft_) + " s", 20, pal::kWhite, true);
  countdown_->setName("advertCountdown");
  countdown_->setSize({220, 30});

  close_ = &ui::MakeIconButton(body, "close", "close", ui::ButtonStyle::Grey, 56);
  close_->setPosition({590, 322});
  // Hidden until tick has reported the advert as played, which leaves no way to close it early.
  close_->setActive(false);
  close_->setOnClick([this] { onCloseScreen(); });
}

void AdvertView::tick() {
  // Starting from 5, four ticks show 4, 3, 2 and 1, and the fifth falls through to the end. A
  // starting value of 0 ends at the first tick.
  if (--secondsLeft_ > 0) {
    countdown_->setText("Reward in " + std::to_string(secondsLeft_) + " s");
    return;
  }
  // Without this the timer would go on and report the advert as played again every second.
  cancel("advertCountdown");
  countdown_->setText("Reward earned");
  // Makes room for the close button. At x = 500 the 230-wide pill reaches to 615, over the
  // button's left edge at 562; at 420 it ends at 535.
  countdown_->parent()->setPosition({420, 322});
  if (FacebookadsManager::Inst) FacebookadsManager::Inst->OnPlayedToEnd();
  close_->setActive(true);
  close_->setScale(0.0f);
  platform::scaleTo(*close_, {1, 1}, platform::over(0.3, platform::Ease::OutBack));
  setOnBack([this] { onCloseScreen(); });
}

void AdvertView::CloseScreen() {
  if (closed_) return;
  // Set before destroy, so the destructor does not also report the advert as unclosed.
  closed_ = true;
  if (FacebookadsManager::Inst) FacebookadsManager::Inst->OnClosed();
  destroy();
}
