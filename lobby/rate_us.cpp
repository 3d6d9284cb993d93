/*
 * Lets the player pick a number of stars and opens the game's rating page on submit. The
 * constructor builds the stars, lights them and fades the popup in. Star presses go to
 * OnStarClick, which only changes colours and glows; the other buttons and the back key go to
 * OnrateUsClick. Closing fades out and ends in CloseScreen, which destroys the popup. The click
 * handlers need GS::Inst to exist.
 */
#include "lobby/rate_us.h"

#include "platform/button.h"
#include "platform/datetime.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

RateUs* RateUs::Inst = nullptr;

namespace {

constexpr Vec2 kBody{660, 420};

}  // namespace

RateUs::RateUs(platform::Scene& scene) : PopupScreen(scene, "RateUs", kBody, Anim::Own) {
  Inst = this;
  auto& body = *_rect;
  ui::MakePopupFrame(body, "Enjoying Thola?", 400);
  ui::MakeCornerClose(body, "close").setOnClick([this](const std::string& n) { OnrateUsClick(n); });
  auto& ask = ui::MakeLabel(body, "Tap a star to rate us. Your rating helps other players find the game!", 24,
                            pal::kCream);
  ask.setWrapWidth(520);
  ask.setSize({520, 70});
  ask.setPosition({0, 90});
  for (int i = 0; i < 5; ++i) {
    // Five centres 110 apart, from -220 to 220, with star 2 in the middle at 0.
    const float x = -220 + static_cast<float>(i) * 110;
    auto& shadow = ui::MakePicture(body, "starShadow" + std::to_string(i), "ui/glow", {130, 130});
    shadow.setPosition({x, -6});
    shadow.setOpacity(0.7f);
    starShadow[static_cast<size_t>(i)] = &shadow;
    auto& b = body.add<platform::Button>("star" + std::to_string(i));
    b.setSize({96, 96});
    b.setPosition({x, -6});
    b.setOnClick([this, i] { OnStarClick(i); });
    star[static_cast<size_t>(i)] = &ui::MakePicture(b, "star", "ui/star_on", {92, 92});
  }
  auto& submit = ui::MakeButton(body, "submit", "SUBMIT", ui::ButtonStyle::Gold, {240, 74});
  submit.setPosition({0, -kBody.y / 2 + 62});
  submit.setOnClick([this](const std::string& n) { OnrateUsClick(n); });
  setOnBack([this] { OnrateUsClick("close"); });
  // All five lit to begin with; nothing was pressed, so no sound.
  for (size_t i = 0; i < star.size(); ++i) star[i]->setColor(_clr[0]);

  setOpacity(0);
  tween(platform::valueTween<float>(0, 1, [this](float a) { setOpacity(a); }, kOpenFade, platform::Ease::OutExpo));
}

RateUs::~RateUs() {
  if (Inst == this) Inst = nullptr;
}

// A press on star 2 lights 0 to 2, darkens 3 and 4 and hides their glows.
void RateUs::OnStarClick(int _star) {
  GS::Inst->PlaySFX(0);
  for (int i = 0; i < 5; ++i) {
    const bool lit = i <= _star;
    star[static_cast<size_t>(i)]->setColor(_clr[lit ? 0 : 1]);
    starShadow[static_cast<size_t>(i)]->setActive(lit);
  }
}

int RateUs::litStars() const {
  int n = 0;
  // The colour is the only record of the choice, so the two entries of _clr must differ for this
  // count to work.
  for (auto* s : star) n += s->color() == _clr[0] ? 1 : 0;
  return n;
}

void RateUs::OnrateUsClick(const std::string& name) {
  GS& gs = *GS::Inst;
  gs.PlaySFX(0);
  if (name == "submit") {
    auto& prefs = gs.host().prefs;
    prefs.setInt("rate", 1);
    prefs.setString("rateDate", gs.host().clock.now().format());
    // Saved before the page opens, so the stored rating does not depend on what the browser does.
    prefs.save();
    ui::Skin::of(*this).openUrl(gs.getShareRateUrl());
  } else if (name == "close") {
    // A second close during the fade would otherwise restart both the fade and the timer.
    if (closingDown_) return;
    closingDown_ = true;
    // Stops an opening fade still under way, which would keep raising the opacity; the closing
    // fade then starts from the value reached. The timer below must be set after this call.
    cancelAll();
    const float from = opacity();
    tween(platform::valueTween<float>(from, 0, [this](float a) { setOpacity(a); }, kCloseFade,
                                      platform::Ease::OutExpo));
    // Fires at three quarters of the fade, when the exponential ease has left about half a percent
    // of the starting opacity.
    after(kCloseAfter, [this] { CloseScreen(); }, platform::TimeKind::Game, "close");
  }
}

void RateUs::CloseScreen() { destroy(); }
