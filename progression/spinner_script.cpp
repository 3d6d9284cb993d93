/*
 * Builds the bonus wheel's screen and drives it from its resting corner through opening, a spin
 * and collecting, then back. SpinnerClick switches lastState between "open" and "close", and named
 * tasks and tweens lead from stage to stage: opening ends in OnSpinDisplayComplete, closing runs
 * through onCloseScreen, RemoveScreen and CloseScreen. The wheel draws the sector and settles the
 * prize before it calls CompleteSpin here, so the panel, counter and coins are display only.
 * isFree is fixed at opening, while dailyPending asks the timer afresh and may change once the
 * free spin is used.
 */
#include "progression/spinner_script.h"

#include <algorithm>
#include <utility>

#include "platform/element_tweens.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "progression/quest_manager.h"
#include "progression/reward_news.h"
#include "progression/spinner_wheel.h"
#include "progression/timer_controller.h"
#include "screens/alert_ui.h"
#include "screens/coin_flight.h"
#include "screens/ui_kit.h"
#include "services/advert.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

SpinnerScript* SpinnerScript::Inst = nullptr;

namespace {

constexpr Vec2 kOpenPos{-200, -18};
constexpr float kColumnX = 340;
constexpr float kCloseTop = 360;  // the close button hangs from the top edge: y = kCloseTop + anchored y
constexpr float kOptionsOut = 800;
constexpr int kPathSegments = 20;

// Without a TimerController no free spin is pending, and the screen falls back to the video spin.
bool dailyPending() { return TimerController::Inst && TimerController::Inst->isAbleToCollect(); }

platform::Element& caption(platform::Element& parent, const char* name, const char* text) {
  auto& holder = parent.add<platform::Element>(name);
  holder.setSize({520, 80});
  holder.setPosition({kColumnX, 140});
  auto& label = ui::MakeLabel(holder, text, 28, pal::kCream, true);
  label.setSize({440, 80});
  label.setWrapWidth(440);
  return holder;
}

platform::Element& title(platform::Element& parent, const char* name, const char* text) {
  auto& holder = parent.add<platform::Element>(name);
  holder.setSize({440, 90});
  ui::MakeTitleRibbon(holder, text, 440);
  return holder;
}

}  // namespace

SpinnerScript::SpinnerScript(platform::Scene& scene) : Element(scene, "Spinner") {
  Inst = this;
  setSize(platform::Scene::kCanvasSize);
  // Has to come first: the rest of the constructor uses the element pointers it sets.
  build();
  // Creation: captions and buttons hidden at zero scale until the first opening.
  UpdateTitleText();
  Bg->setActive(false);
  Tokan->setActive(false);
  SpinBtn->setActive(false);
  freeSpinBtn->setActive(false);
  spinDailyText->setActive(false);
  spinWeelText->setActive(false);
  for (auto* e : {static_cast<platform::Element*>(freeSpinBtn), static_cast<platform::Element*>(SpinBtn),
                  spinDailyText, spinWeelText, Tokan})
    e->setScale(0.0f);
  // Taken before anything moves the wheel, because closing sends it back to this spot.
  spinnerOriginalPos = Spinner->position();
  showRestingPrizes();
}

// The resting wheel shows the prizes a tap on it would spin for: the daily
// list while the day's free spin waits, the video list otherwise.
void SpinnerScript::showRestingPrizes() { wheel->ShowPrizes(dailyPending()); }

SpinnerScript::~SpinnerScript() {
  // A screen that is no longer the current one must not clear the pointer to its successor.
  if (Inst == this) Inst = nullptr;
}

void SpinnerScript::build() {
  _blurBG = &ui::MakeDimmer(*this);
  _blurBG->setName("blurBG");
  _blurBG->setColor(platform::Color::rgba8(4, 10, 8, 225));
  _blurBG->setActive(false);
  Bg = &add<platform::Element>("Bg");
  Bg->setSize(platform::Scene::kCanvasSize);
  auto& column = ui::MakePanel(*Bg, "column", {480, 590}, ui::PanelStyle::Dark);
  column.setPosition({kColumnX, -22});
  // Under the spin button until a spin: the best prize of the mode.
  topPrize_ = &Bg->add<platform::Element>("topPrize");
  topPrize_->setSize({440, 200});
  topPrize_->setPosition({kColumnX, -150});
  auto& stack = ui::MakePicture(*topPrize_, "topPrizeChips", "ui/chip_stack", {110, 110});
  stack.setPosition({-120, 0});
  auto& caption = ui::MakeLabel(*topPrize_, "TOP PRIZE", 22, pal::kMuted, true);
  caption.setSize({240, 28});
  caption.setPosition({50, 30});
  topPrizeText_ = &ui::MakeLabel(*topPrize_, "", 50, pal::kGold, true, true);
  topPrizeText_->setSize({260, 60});
  topPrizeText_->setPosition({50, -18});
  auto& burst = ui::MakePicture(*Bg, "sunburst", "ui/sunburst", {760, 760});
  burst.setPosition(kOpenPos);
  burst.setOpacity(0.8f);
  SpinnerRef = &add<platform::Element>("SpinnerRef");
  SpinnerRef->setSize({0, 0});
  SpinnerRef->setPosition(kOpenPos);
  buildPanel();
  buildWheel();
  closeBtn = &ui::MakeIconButton(*this, "close", "close", ui::ButtonStyle::Red, 60);
  // An offset of 50 puts the centre at y = 360 + 50 = 410, so the 60-unit button sits wholly above
  // the top edge. Opening slides it to 360 - 50 = 310.
  CloseValueUpdate(50);
  closeBtn->setActive(false);
  closeBtn->setOnClick([this] {
    GS::Inst->PlaySFX(0);
    if (isOpen()) onCloseScreen();
  });
}

void SpinnerScript::buildWheel() {
  Spinner = &add<platform::Element>("wheelAssembly");
  Spinner->setSize({420, 420});
  Spinner->setPosition(kRestingPos);
  Spinner->setScale(kRestingScale);
  auto& rim = ui::MakePicture(*Spinner, "rim", "ui/wheel_rim", {420, 420});
  (void)rim;
  wheel = &Spinner->add<SpinWheel>();
  ui::MakePicture(*Spinner, "hub", "ui/wheel_hub", {100, 100});
  Tokan = &ui::MakePicture(*Spinner, "Tokan", "ui/wheel_pointer", {60, 75});
  Tokan->setPosition({0, 200});
  SpinTag = &Spinner->add<platform::Image>("SpinTag", nullptr, pal::kRed);
  SpinTag->setSize({170, 60});
  static_cast<platform::Image*>(SpinTag)->setCornerRadius(30);
  SpinTag->setPosition({0, -170});
  auto& tagText = ui::MakeLabel(*SpinTag, "SPIN", 40, pal::kWhite, true, true);
  tagText.setSize({170, 56});
  // The resting wheel opens the spinner when tapped.
  restingBtn_ = &Spinner->add<platform::Button>("wheel");
  restingBtn_->setSize({420, 420});
  restingBtn_->setPressedLook(false);
  restingBtn_->setOnClick([this] {
    GS::Inst->PlaySFX(0);
    SpinnerClick("open");
  });
}

void SpinnerScript::buildPanel() {
  TitleImg = &add<platform::Element>("TitleImg");
  TitleImg->setSize({440, 90});
  TitleImg->setPosition({kColumnX, 262});
  Title[0] = &title(*TitleImg, "dailyTitle", "DAILY BONUS");
  Title[1] = &title(*TitleImg, "wheelTitle", "LUCKY SPIN");
  TitleImg->setActive(false);
  spinDailyText = &caption(*this, "spinDailyText", "Your free spin of the day!\nEvery sector pays.");
  spinWeelText = &caption(*this, "spinWeelText", "Watch a short video\nfor one more spin.");

  // Both buttons send the same "spin"; OnOptionsBtnClick decides between the free and the video
  // spin by asking the timer, not by which button was pressed.
  auto click = [this](const std::string&) { OnOptionsBtnClick("spin"); };
  freeSpinBtn = &ui::MakeButton(*this, "freeSpin", "FREE SPIN", ui::ButtonStyle::Gold, {300, 86});
  freeSpinBtn->setPosition({kColumnX, 30});
  freeSpinBtn->setOnClick(click);
  SpinBtn = &ui::MakeButton(*this, "videoSpin", "WATCH & SPIN", ui::ButtonStyle::Green, {320, 86});
  SpinBtn->setPosition({kColumnX, 30});
  SpinBtn->setOnClick(click);

  // The options panel: the prize counter and "collect", parked off to the right.
  auto& slot = add<platform::Element>("optionsSlot");
  // The slot holds the panel's shown place, so the panel itself only slides between x = 0 and x =
  // 800, the latter being 340 + 800 = 1140 on the screen.
  slot.setSize({0, 0});
  slot.setPosition({kColumnX, -150});
  _optionsObj = &slot.add<platform::Element>("_optionsObj");
  _optionsObj->setSize({440, 230});
  _optionsObj->setPosition({kOptionsOut, 0});
  _optionsObj->setActive(false);
  ui::MakePanel(*_optionsObj, "frame", {440, 230}, ui::PanelStyle::Dark);
  auto& won = ui::MakeLabel(*_optionsObj, "YOU WON", 22, pal::kMuted, true);
  won.setSize({400, 28});
  won.setPosition({0, 82});
  auto& coin = ui::MakePicture(*_optionsObj, "prizeCoin", "ui/coin", {52, 52});
  coin.setPosition({-130, 28});
  spinAmount = &ui::MakeLabel(*_optionsObj, "0", 54, pal::kGold, true, true);
  spinAmount->setName("spinAmount");
  spinAmount->setSize({300, 64});
  spinAmount->setPosition({30, 28});
  auto& collect = ui::MakeButton(*_optionsObj, "collect", "COLLECT", ui::ButtonStyle::Green, {260, 76});
  collect.setPosition({0, -62});
  collect.setOnClick([this](const std::string&) { OnOptionsBtnClick("collect"); });

  // Coin path: from the wheel's face up and over into the prize counter.
  const Vec2 anchors[] = {{-200, -18}, {-60, 200}, {200, 120}, {kColumnX - 100, -122}};
  int i = 0;
  for (Vec2 p : anchors) {
    // Empty elements that mark the path's points; GenerateTweenPaths reads their places when the
    // coins are due.
    auto& a = add<platform::Element>("spinAnchor" + std::to_string(i++));
    a.setSize({0, 0});
    a.setPosition(p);
    _curvespinRef.push_back(&a);
  }
}

// Texts is the caption that opening and closing scale and switch, so it must not change while that
// caption is on show.
void SpinnerScript::UpdateTitleText() {
  const bool daily = dailyPending();
  Texts = daily ? spinDailyText : spinWeelText;
}

void SpinnerScript::SpinnerClick(const std::string& type) {
  if (type == "open") {
    // lastState is set at the very start of opening, so a second tap during the animation ends
    // here.
    if (lastState == "open") return;
    lastState = type;
    SpinTag->setActive(false);
    // Kept for the whole opening: paying a free spin makes dailyPending false, but the button and
    // caption to hide afterwards are still those of the free spin.
    isFree = dailyPending();
    UpdateTitleText();
    wheel->ShowPrizes(isFree);
    const auto& list = isFree ? wheel->DailyPrize : wheel->WeelPrize;
    // The best prize is 10000 in the daily list and 5000 in the video list. The list must not be
    // empty, as the iterator is read unchecked.
    topPrizeText_->setText(GS::FormatNumber(*std::max_element(list.begin(), list.end())));
    topPrize_->setActive(true);
    restingBtn_->setInteractable(false);
    bringToFront();
    closeButtonDisplay(!isFree);
    _blurBG->setActive(true);
    // The fade waits 0.2 s, so the dimmer must be clear now or it would show at its former opacity
    // until then.
    ValueUpdateAlpha(0);
    auto fade = platform::valueTween<float>(0, 1, [this](float a) { ValueUpdateAlpha(a); }, 0.6);
    fade.delay = 0.2;
    fade.name = "backdrop";
    tween(fade);
    platform::moveTo(*Spinner, SpinnerRef->position(), platform::over(0.5));
    platform::scaleTo(*Spinner, {1, 1}, platform::over(0.4));
    auto slide = platform::valueTween<float>(50, -50, [this](float y) { CloseValueUpdate(y); }, 0.4);
    slide.delay = 0.5;
    slide.name = "closeSlide";
    tween(slide);
    // Runs after the 0.5 s move and the 0.4 s scaling, so the pointer, caption and button appear
    // on a wheel at rest.
    after(0.6, [this] { OnSpinDisplayComplete(); }, platform::TimeKind::Game, "OnSpinDisplayComplete");
    Bg->setActive(true);
    // Back obeys the same rule as the close button: while that button is hidden, before a free
    // spin or during any spin, it does nothing.
    setOnBack([this] {
      if (closeBtn->activeInHierarchy() && isOpen()) onCloseScreen();
    });
    return;
  }
  if (type == "close") {
    lastState = type;
    SpinTag->setActive(true);
    platform::moveTo(*Spinner, spinnerOriginalPos, platform::over(0.5));
    platform::scaleTo(*Spinner, {kRestingScale, kRestingScale}, platform::over(0.4));
    // An opening fade may still be running and would pull the opacity the other way; the new one
    // starts from wherever that left off.
    cancel("backdrop");
    auto fade = platform::valueTween<float>(_blurBG->opacity(), 0, [this](float a) { ValueUpdateAlpha(a); }, 0.4);
    fade.name = "backdrop";
    fade.onComplete = [this] { _blurBG->setActive(false); };
    tween(fade);
    restingBtn_->setInteractable(true);
    setOnBack({});
  }
}

void SpinnerScript::OnSpinDisplayComplete() {
  SetTitle(false);
  Tokan->setActive(true);
  Texts->setActive(true);
  // The two spin buttons share one place, so just the one for this opening is made active.
  platform::Element* btn = isFree ? static_cast<platform::Element*>(freeSpinBtn) : SpinBtn;
  btn->setActive(true);
  for (auto* e : {btn, Tokan, Texts}) platform::scaleTo(*e, {1, 1}, platform::over(0.4));
}

void SpinnerScript::SetTitle(bool isHide) {
  TitleImg->setActive(!isHide);
  if (isHide) return;
  const bool daily = dailyPending();
  // Showing the title is also what triggers the daily quest reset, so each opening with a pending
  // free spin comes through here.
  if (daily) resetDailyQuestsOncePerDay();
  Title[0]->setActive(daily);
  Title[1]->setActive(!daily);
}

void SpinnerScript::resetDailyQuestsOncePerDay() {
  // Not checked for null: the caller gets here only when dailyPending is true, which needs a
  // TimerController.
  auto* timer = TimerController::Inst;
  GS& gs = *GS::Inst;
  auto& prefs = gs.host().prefs;
  // Only the first ten characters are compared, so a later time on the same day gives the same
  // key.
  const std::string today = timer->NowText().substr(0, 10);
  if (prefs.getString(kQuestResetKey) == today) return;
  if (QuestManager::Inst) QuestManager::Inst->ResetDailyQuest();
  prefs.setString(kQuestResetKey, today);
  gs.SaveData();
}

void SpinnerScript::OnOptionsBtnClick(const std::string& str) {
  if (str.empty()) return;
  GS::Inst->PlaySFX(0);
  if (str == "collect") {
    CollectAndLoad();
    return;
  }
  // collectShown_ blocks a further spin until the prize is collected, and spinning() blocks a
  // second press during the turn.
  if (str != "spin" || !isOpen() || wheel->spinning() || collectShown_) return;
  if (dailyPending()) {
    wheel->OnSpinBtnClick();
    closeButtonDisplay(false);
    return;
  }
  // This branch only offers the video and leaves the wheel still. The alert's plain OK gives way
  // to watch and cancel.
  auto& alert = ShowAlert(PopupParent(scene()), "Get Free Spin", "Watch video for Free Spin");
  alert.OkBtn->setActive(false);
  alert.watchBtn->setActive(true);
  alert.CancelBtn->setActive(true);
  // The result says whether a video is really showing; having no ads object counts as a failure.
  alert.onWatch = [] {
    auto* ads = FacebookadsManager::Inst;
    if (!ads) return false;
    ads->ShowRewardedVideo();
    return ads->showing();
  };
}

void SpinnerScript::setSpinButtonsInteractable(bool on) {
  freeSpinBtn->setInteractable(on);
  SpinBtn->setInteractable(on);
}

// Changes the scale alone. The button and caption stay active until CloseScreen switches them off.
void SpinnerScript::showSpinButton(bool show) {
  platform::Element* btn = isFree ? static_cast<platform::Element*>(freeSpinBtn) : SpinBtn;
  platform::scaleTo(*btn, show ? Vec2{1, 1} : Vec2{0, 0}, platform::over(0.3));
  // Its caption ("for one more spin") goes and comes with it.
  platform::scaleTo(*Texts, show ? Vec2{1, 1} : Vec2{0, 0}, platform::over(0.3));
}

void SpinnerScript::closeButtonDisplay(bool show) { closeBtn->setActive(show); }

void SpinnerScript::ValueUpdateAlpha(float alpha) { _blurBG->setOpacity(alpha); }

void SpinnerScript::CloseValueUpdate(float y) { closeBtn->setPosition({590, kCloseTop + y}); }

void SpinnerScript::CollectValueUpdate(int64_t value) { spinAmount->setText(GS::FormatNumber(value)); }

// Called by the wheel once the prize is settled. The close button has been hidden since the spin
// began and is not brought back, which leaves "collect" as the way out.
void SpinnerScript::CompleteSpin() {
  // One spin per opening: the options panel with "collect" takes the spin button's place.
  showSpinButton(false);
  topPrize_->setActive(false);
  collectShown_ = true;
  CollectValueUpdate(0);
  _optionsObj->setActive(true);
  platform::moveTo(*_optionsObj, {0, 0}, platform::over(0.5, platform::Ease::OutBack));
  SpinDown();
}

void SpinnerScript::SpinDown() {
  // The second's wait outlasts the 0.5 s slide, so the counter is in place before coins fly to it.
  after(1.0, [this] { GeneratePath(); }, platform::TimeKind::Game, "GeneratePath");
}

void SpinnerScript::GeneratePath() {
  GenerateTweenPaths();
  // A prize that could not be saved leaves prizeValue at 0, and the counter then runs from 0 to 0.
  CoinAnimations(0, wheel->prizeValue, _spinpath);
}

void SpinnerScript::GenerateTweenPaths() {
  std::vector<platform::Vec3> points;
  // The coin flight is added as a child of this element, so the points are turned into its local
  // space.
  for (auto* a : _curvespinRef) points.emplace_back(worldToLocal(a->worldPosition()));
  // The four anchors from buildPanel meet the minimum for the curve; with fewer, the raw points
  // would serve as the path.
  _spinpath = points.size() >= 4 ? GS::AddCurve(points, kPathSegments) : points;
}

void SpinnerScript::CoinAnimations(int64_t first, int64_t last, const std::vector<platform::Vec3>& path) {
  // The prize went into the balance when the wheel stopped; the coins show it.
  CoinFlight::Setup setup;
  for (const auto& p : path) setup.path.push_back({p.x, p.y});
  setup.from = first;
  setup.to = last;
  setup.onCount = [this](int64_t v) { CollectValueUpdate(v); };
  add<CoinFlight>(std::move(setup));
}

void SpinnerScript::CollectAndLoad() {
  if (!collectShown_) return;  // one press, one collect
  collectShown_ = false;
  GS& gs = *GS::Inst;
  auto& me = *gs._profileInfo.myInfo;
  auto& stats = gs._profileInfo.userStatistic;
  // A record that only rises: a balance below it changes nothing. The balance itself is not
  // touched here, having been paid when the wheel stopped.
  stats.highestChipsLevel = std::max(stats.highestChipsLevel, me.chip);
  gs.SaveData();
  CloseValueUpdate(50);
  auto out = platform::over(0.4, platform::Ease::InBack);
  // Switched off only after the slide, or the panel would vanish instead of leaving.
  out.onComplete = [this] { _optionsObj->setActive(false); };
  platform::moveTo(*_optionsObj, {kOptionsOut, 0}, out);
  AnnounceRewardChanged();
  onCloseScreen();
}

void SpinnerScript::onCloseScreen() {
  // lastState stays "open" until CloseScreen runs 0.4 s later, so isOpen alone would let a second
  // press start the closing again; the pending task covers that gap.
  if (!isOpen() || isPending("CloseScreen")) return;
  RemoveScreen();
  // The opening slide ends 0.9 s after the tap, so an early close can meet it still waiting or
  // running.
  cancel("closeSlide");
  auto slide = platform::valueTween<float>(-50, 50, [this](float y) { CloseValueUpdate(y); }, 0.4,
                                           platform::Ease::InExpo);
  slide.name = "closeSlide";
  tween(slide);
}

void SpinnerScript::RemoveScreen() {
  platform::scaleTo(*Tokan, {0, 0}, platform::over(0.4));
  if (isFree) {
    platform::scaleTo(*freeSpinBtn, {0, 0}, platform::over(0.4));
    // The free button also flies up to y = 400; CloseScreen puts it back at 30 for the next
    // opening.
    platform::moveTo(*freeSpinBtn, {kColumnX, 400}, platform::over(0.4, platform::Ease::InBack));
  } else {
    platform::scaleTo(*SpinBtn, {0, 0}, platform::over(0.4));
  }
  platform::scaleTo(*Texts, {0, 0}, platform::over(0.4));
  // Matches the 0.4 s tweens above, so nothing is switched off before it has shrunk away.
  after(0.4, [this] { CloseScreen(); }, platform::TimeKind::Game, "CloseScreen");
}

void SpinnerScript::CloseScreen() {
  SetTitle(true);
  CollectValueUpdate(0);
  // Sets lastState to "close", which lets the wheel be opened again, and starts its way back to
  // the corner.
  SpinnerClick("close");
  Tokan->setActive(false);
  SpinBtn->setActive(false);
  freeSpinBtn->setActive(false);
  freeSpinBtn->setPosition({kColumnX, 30});
  Texts->setActive(false);
  Bg->setActive(false);
  // Must follow the hiding of the old caption: after a used free spin Texts moves from the daily
  // caption to the video one, and the daily one would stay active.
  UpdateTitleText();
  // With the free spin used, the parked wheel changes from the daily prizes to the video ones.
  showRestingPrizes();
}
