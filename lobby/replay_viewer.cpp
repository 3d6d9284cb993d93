// The replay viewer's frame, its stepping and its state; the table of each
// step is drawn in replay_viewer_table.cpp.
#include "lobby/replay_viewer.h"

#include <algorithm>

#include "cards/card.h"
#include "cards/match_speed.h"
#include "cards/ui/match_pace.h"
#include "cards/ui/match_widgets.h"
#include "platform/element_tweens.h"
#include "platform/scene.h"
#include "state/gs.h"

using platform::Vec2;
namespace pal = ui::palette;

ReplayViewer* ReplayViewer::Inst = nullptr;

namespace {

// With the header 68 high and the footer 64, these centres put the outer edges at 360 and -360. A
// change to either height needs a new centre here.
constexpr float kHeaderY = 326;
constexpr float kFooterY = -328;
constexpr float kProgressLeft = 210;
constexpr float kProgressWidth = 380;
// The middles of the match's drawn pauses (a robot's thought, a trick's stay, the Thola pause).
constexpr double kThought = 0.3;
constexpr double kTrickStay = 0.3;
constexpr double kTholaPause = 2.5;
// The result stays this long before play stops there.
constexpr double kResultPause = 1.0;

// Cards are stored as indexes into CardNames and are not range checked here, so a hand must hold
// valid card numbers only.
platform::Json NamesOf(const rules::ReplayHand& hand) {
  platform::Json names = platform::Json::array();
  for (const int32_t card : hand) names.push_back(std::string(rules::CardNames()[static_cast<size_t>(card)]));
  return names;
}

}  // namespace

// The frame is built before the first show(), which writes to the labels, buttons and progress bar
// made there. The timeline is moved in and kept for the viewer's whole life, since the hands and
// tricks shown are references into it.
ReplayViewer::ReplayViewer(platform::Scene& scene, rules::ReplayTimeline timeline, std::string title)
    : PopupScreen(scene, "ReplayViewer", platform::Scene::kCanvasSize, Anim::Own),
      timeline_(std::move(timeline)),
      title_(std::move(title)) {
  Inst = this;
  buildFrame();
  setOnBack([this] { onButton("closeReplay"); });
  // The keys take the same path as the buttons, sound included, but they do not look at whether a
  // button is interactable. That is why back() and forward() check the ends themselves. Other keys
  // return false, as not handled here.
  setOnKey([this](platform::Key key) {
    if (key == platform::Key::Left) onButton("replayBack");
    else if (key == platform::Key::Right) onButton("replayNext");
    else if (key == platform::Key::Space) onButton("replayPlay");
    else return false;
    return true;
  });
  show();
}

ReplayViewer::~ReplayViewer() {
  if (Inst == this) Inst = nullptr;
}

void ReplayViewer::buildFrame() {
  auto& body = *_rect;
  _blurBG->setColor(platform::Color::rgba8(0, 0, 0, 255));
  ui::MakePicture(body, "background", "ui/table_bg", platform::Scene::kCanvasSize);
  // An empty first layer, so that show() can always destroy the old one before it adds the next.
  stepLayer_ = &body.add<platform::Element>("step");

  // The header: back, the title and table, the trick count.
  auto& header = ui::MakePanel(body, "replayHeader", {1280, 68}, ui::PanelStyle::Bar);
  header.setPosition({0, kHeaderY});
  auto& close = ui::MakeIconButton(header, "closeReplay", "back", ui::ButtonStyle::Blue, 54);
  close.setPosition({-598, 0});
  close.setOnClick([this](const std::string& n) { onButton(n); });
  auto& title = ui::MakeLabel(header, "Replay  |  " + title_, 26, pal::kGold, true);
  title.setAlign(platform::TextAlign::Left);
  title.setSize({330, 34});
  title.setPosition({-556 + 165, 0});
  const rules::ReplayResult& r = timeline_.result;
  auto& table = ui::MakeLabel(header,
                              std::string(VarientName(r.mode)) + "  |  " + std::to_string(r.seats) + " seats  |  Boot " +
                                  GS::FormatNumber(timeline_.boot),
                              20, pal::kCream, false);
  table.setName("replayTable");
  table.setSize({420, 30});
  table.setPosition({40, 0});
  trickText_ = &ui::MakeLabel(header, "", 26, pal::kGold, true);
  trickText_->setName("replayTrick");
  trickText_->setAlign(platform::TextAlign::Right);
  trickText_->setSize({300, 34});
  trickText_->setPosition({610 - 150, 0});

  // Under the trick: what happened to it.
  captionText_ = &ui::MakeLabel(body, "", 24, pal::kCream, true);
  captionText_->setName("replayCaption");
  captionText_->setSize({760, 34});
  captionText_->setPosition({0, -128});

  // The footer: the controls in the middle, the pace on the left, the progress on the right.
  auto& footer = ui::MakePanel(body, "replayFooter", {1280, 64}, ui::PanelStyle::Bar);
  footer.setPosition({0, kFooterY});
  backButton_ = &ui::MakeIconButton(footer, "replayBack", "step_back", ui::ButtonStyle::Blue, 54);
  backButton_->setPosition({-84, 2});
  playButton_ = &ui::MakeIconButton(footer, "replayPlay", "play", ui::ButtonStyle::Gold, 60);
  playButton_->setPosition({0, 2});
  nextButton_ = &ui::MakeIconButton(footer, "replayNext", "step_next", ui::ButtonStyle::Blue, 54);
  nextButton_->setPosition({84, 2});
  // The click passes the button's own name, which onButton compares, so renaming a button here
  // means changing onButton and the key handler too.
  for (auto* button : {backButton_, playButton_, nextButton_})
    button->setOnClick([this](const std::string& n) { onButton(n); });
  // The pace text is written once here, whereas secondsToNext reads the match speed anew for each
  // wait.
  auto& pace = ui::MakeLabel(footer, std::string(MatchSpeedName(GS::Inst->matchSpeed())) + " pace", 19, pal::kMuted,
                             false);
  pace.setName("replayPace");
  pace.setAlign(platform::TextAlign::Left);
  pace.setSize({260, 28});
  pace.setPosition({-590 + 130, 0});
  auto& track = footer.add<platform::Image>("progressTrack", nullptr, platform::Color::rgba8(255, 255, 255, 40));
  track.setSize({kProgressWidth, 10});
  track.setCornerRadius(5);
  // The track runs from 210 to 590, centred at 400. The fill gets its size and position from
  // show(), growing from the same left edge.
  track.setPosition({kProgressLeft + kProgressWidth / 2, 0});
  progressFill_ = &footer.add<platform::Image>("progressFill", nullptr, pal::kGold);
  progressFill_->setCornerRadius(5);
}

void ReplayViewer::onButton(const std::string& name) {
  GS::Inst->PlaySFX(0);
  if (name == "replayBack") {
    back();
  } else if (name == "replayNext") {
    forward();
  } else if (name == "replayPlay") {
    togglePlay();
  } else if (name == "closeReplay") {
    // The waiting step is cancelled before closing starts, so it cannot redraw the table while the
    // popup goes away.
    cancel("replayStep");
    onCloseScreen();
  }
}

// Step 0 is the deal, step n shows trick n, and the result comes last. A step beyond the end is
// brought back to the result.
void ReplayViewer::goTo(size_t step) {
  step_ = std::min(step, stepCount() - 1);
  show();
}

void ReplayViewer::forward() {
  if (!atResult()) goTo(step_ + 1);
}

void ReplayViewer::back() {
  if (step_ > 0) goTo(step_ - 1);
}

// The playing flag is settled before show() at the end, which picks the pause or play icon from
// it. That redraw keeps the same step when pausing, so the cards are laid down without flying in
// again.
void ReplayViewer::togglePlay() {
  if (playing_) {
    playing_ = false;
    cancel("replayStep");
  } else {
    // Play from the deal again once the result was reached.
    if (atResult()) step_ = 0;
    playing_ = true;
    scheduleNext();
  }
  show();
}

// Cancelling first keeps at most one step waiting under this name. Reaching the result turns
// playing off. The timer's callback calls this before show(), so the last redraw already has the
// play icon back.
void ReplayViewer::scheduleNext() {
  cancel("replayStep");
  if (!playing_) return;
  if (atResult()) {
    playing_ = false;
    return;
  }
  after(secondsToNext(step_), [this] {
    step_ = step_ + 1;
    scheduleNext();
    show();
  }, platform::TimeKind::Game, "replayStep");
}

// The wait is worked out from the trick that comes next, since tricks[step] is the one after the
// trick on the table. With four throws it is four times a thought plus a flight, then one stay and
// one clearing, and a Thola adds its own pause. After the last trick there is no next one, so only
// the result pause applies.
double ReplayViewer::secondsToNext(size_t step) const {
  const MatchPace& pace = PaceFor(GS::Inst->matchSpeed());
  if (step >= tricks()) return pace.pause(kResultPause, 0);
  const rules::ReplayTrick& next = timeline_.tricks[step];
  const double perThrow = pace.pause(kThought, pace.robotThink) + pace.throwFlight;
  double seconds = static_cast<double>(next.throws.size()) * perThrow + pace.pause(kTrickStay, pace.trickStay);
  if (next.thola) seconds += pace.pause(kTholaPause, pace.tholaPause);
  return seconds + pace.clear;
}

// The two ends must be sorted out before the index: at the deal step_ - 1 would wrap around, and
// at the result it would lie past the last trick. The reference points into timeline_ and lasts as
// long as the viewer.
const std::vector<rules::ReplayHand>& ReplayViewer::handsShown() const {
  if (step_ == 0) return timeline_.dealt;
  if (atResult()) return timeline_.final;
  return timeline_.tricks[step_ - 1].hands;
}

// Null at the deal and at the result, so callers have to test it before use.
const rules::ReplayTrick* ReplayViewer::trickShown() const {
  if (step_ == 0 || atResult()) return nullptr;
  return &timeline_.tricks[step_ - 1];
}

// Seat 0 is "You" even if the replay stores a name for it. A seat without a stored name is counted
// from one, so seat 3 becomes "Seat 4".
std::string ReplayViewer::seatName(int32_t seat) const {
  if (seat == 0) return "You";
  const auto& players = timeline_.players;
  if (static_cast<size_t>(seat) < players.size() && !players[static_cast<size_t>(seat)].name.empty())
    return players[static_cast<size_t>(seat)].name;
  return "Seat " + std::to_string(seat + 1);
}

// Rebuilds everything that belongs to the step and updates the frame around it. It works from
// step_ and playing_ alone, so both must be set before the call.
void ReplayViewer::show() {
  stepLayer_->destroy();
  stepLayer_ = &_rect->add<platform::Element>("step");
  stepLayer_->setSiblingIndex(1);  // over the felt, under the header and footer
  showSeats(*stepLayer_);
  // A step on throws the trick's cards in; a step back or a jump lays them down at once.
  double landed = 0;
  if (const rules::ReplayTrick* trick = trickShown()) landed = showTrick(*stepLayer_, *trick, step_ == shownStep_ + 1);
  // Set only after the comparison above has used the old value. Drawing the same step again
  // therefore does not count as a step on.
  shownStep_ = step_;
  if (atResult()) showResult(*stepLayer_);

  if (step_ == 0) trickText_->setText("The deal");
  else if (atResult()) trickText_->setText("Result");
  else trickText_->setText("Trick " + std::to_string(step_) + " of " + std::to_string(tricks()));
  captionText_->setText(caption());
  // What became of the trick shows once its last card is down.
  captionText_->kill(captionFade_);
  // The earlier fade is stopped first, or it would go on raising the opacity of the new caption
  // before its cards are down. With nothing in flight the caption shows at once.
  captionText_->setOpacity(landed > 0 ? 0.f : 1.f);
  if (landed > 0) {
    platform::TweenSpec fade = platform::over(0.2, platform::Ease::OutExpo);
    fade.delay = landed;
    captionFade_ = platform::fadeTo(*captionText_, 1, fade);
  }
  const rules::ReplayTrick* trick = trickShown();
  // The colour follows the trick and not the player: any picked up trick is in the loss colour,
  // whoever takes it, and a discarded one in the win colour.
  captionText_->setColor(!trick ? pal::kCream : trick->pickedUp ? match_ui::kLoss : match_ui::kWin);
  // The share of steps done, 0 at the deal and 1 at the result. Halfway the fill is 190 wide and
  // centred at 305, so it covers 210 to 400. At the deal it is hidden, having no width.
  const float done = static_cast<float>(step_) / static_cast<float>(stepCount() - 1);
  progressFill_->setActive(done > 0);
  progressFill_->setSize({kProgressWidth * done, 10});
  progressFill_->setPosition({kProgressLeft + kProgressWidth * done / 2, 0});
  if (auto* icon = playButton_->findAs<platform::Image>("icon"))
    icon->setPicture(ui::UiPicture(*this, playing_ ? "ui/icon_pause" : "ui/icon_play"));
  backButton_->setInteractable(step_ > 0);
  nextButton_->setInteractable(!atResult());
}

std::string ReplayViewer::caption() const {
  if (step_ == 0) {
    // The leader is the seat of the first throw in the first trick. A replay without tricks falls
    // back to seat 0, but a trick that is there must have at least one throw.
    const int32_t leader = timeline_.tricks.empty() ? 0 : timeline_.tricks.front().throws.front().seat;
    return leader == 0 ? "You hold the ace of spades and lead" : seatName(leader) + " holds the ace of spades and leads";
  }
  if (atResult()) return {};
  const rules::ReplayTrick& trick = timeline_.tricks[step_ - 1];
  const std::string who = seatName(trick.winner);
  // In a picked up trick the winner field names the seat that takes the cards.
  if (trick.pickedUp) return trick.winner == 0 ? "Thola! You pick up the trick" : "Thola! " + who + " picks up the trick";
  // The next trick's first card says who led on (the winner, or the next seat with cards).
  if (step_ >= tricks()) return "Discarded";
  // The shown trick is tricks[step_ - 1], so this index is the one after it: at step 3 the leader
  // comes from tricks[3], the fourth trick. The check above returns first on the last trick, where
  // that entry does not exist.
  const int32_t leader = timeline_.tricks[step_].throws.front().seat;
  return leader == 0 ? "Discarded - you lead next" : "Discarded - " + seatName(leader) + " leads next";
}

platform::Json ReplayViewer::stateJson() const {
  platform::Json out = platform::Json::object();
  out["open"] = true;
  out["step"] = step_;
  out["steps"] = stepCount();
  out["stage"] = step_ == 0 ? "deal" : atResult() ? "result" : "trick";
  // Counts 0 at the deal and stays at the last trick's number on the result, so "step" and "trick"
  // differ only there.
  out["trick"] = atResult() ? tricks() : step_;
  out["tricks"] = tricks();
  out["playing"] = playing_;
  out["table"] = {{"mode", std::string(VarientName(timeline_.result.mode))},
                  {"seats", timeline_.result.seats},
                  {"boot", timeline_.boot}};
  platform::Json names = platform::Json::array();
  for (int32_t seat = 0; seat < timeline_.result.seats; ++seat) names.push_back(seatName(seat));
  out["players"] = std::move(names);
  platform::Json hands = platform::Json::array();
  for (const auto& hand : handsShown()) hands.push_back(NamesOf(hand));
  out["hands"] = std::move(hands);
  platform::Json cards = platform::Json::array();
  const rules::ReplayTrick* trick = trickShown();
  // Without a trick the cards stay an empty array, and below "thola" and "pickedUp" are false and
  // "winner" is null, so these keys are present at every step.
  if (trick)
    for (const auto& [seat, card] : trick->throws)
      cards.push_back({{"seat", seat}, {"card", std::string(rules::CardNames()[static_cast<size_t>(card)])}});
  out["cards"] = std::move(cards);
  out["thola"] = trick && trick->thola;
  out["winner"] = trick ? platform::Json(trick->winner) : platform::Json(nullptr);
  out["pickedUp"] = trick && trick->pickedUp;
  out["caption"] = caption();
  // These two keys exist only at the result. The loser is null when the replay names none.
  if (atResult()) {
    out["finish"] = timeline_.result.finish;
    out["loser"] = timeline_.result.loser ? platform::Json(*timeline_.result.loser) : platform::Json(nullptr);
  }
  return out;
}

// Takes over the timeline and adds the viewer under the given parent. The opening fade is started
// here and not in the constructor, so a viewer added any other way appears without it.
ReplayViewer& OpenReplayViewer(platform::Element& parent, rules::ReplayTimeline timeline, std::string title) {
  auto& viewer = parent.add<ReplayViewer>(std::move(timeline), std::move(title));
  viewer.open();
  // A quick fade in over whatever it covers.
  viewer.setOpacity(0);
  platform::fadeTo(viewer, 1, platform::over(0.25, platform::Ease::OutExpo));
  return viewer;
}

platform::Json ReplayViewerState() {
  // Gives an object with "open" false where the replay list's state gives null, so a reader can
  // look at "open" in either case. A viewer already marked destroyed counts as closed.
  if (!ReplayViewer::Inst || ReplayViewer::Inst->destroyed()) return {{"open", false}};
  return ReplayViewer::Inst->stateJson();
}
