// The replay viewer (from the replays list's "replay0", "replay1" ...): the
// table of a kept match with every hand face up, stepped trick by trick. The
// steps are the deal, each trick as it lay on the table when it was over (the
// hands without its cards, the Thola marked, who picked up or who leads
// next), and the result (the finishing order and the loser's cards).
// Everything shown comes from the replay played through the rules engine
// (rules::ReadReplay), never from a screen.
//
// "replayBack" / "replayNext" step back and on (Left / Right do too),
// "replayPlay" plays from here at the pace of a match at the chosen card
// speed and pauses (Space too); it stops at the result. "closeReplay" and the
// back key close the viewer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cards/replay.h"
#include "platform/json.h"
#include "platform/tween.h"
#include "screens/ui_kit.h"

class ReplayViewer : public ui::PopupScreen {
 public:
  static ReplayViewer* Inst;

  ReplayViewer(platform::Scene& scene, rules::ReplayTimeline timeline, std::string title);
  ~ReplayViewer() override;

  // 0 the deal, 1 .. tricks() each trick, tricks() + 1 the result.
  size_t step() const { return step_; }
  size_t stepCount() const { return timeline_.tricks.size() + 2; }
  size_t tricks() const { return timeline_.tricks.size(); }
  bool atResult() const { return step_ + 1 == stepCount(); }
  bool playing() const { return playing_; }
  void goTo(size_t step);
  void forward();
  void back();
  void togglePlay();

  // The hands at the step shown (index = seat) and its trick (null at the deal and the result).
  const std::vector<rules::ReplayHand>& handsShown() const;
  const rules::ReplayTrick* trickShown() const;
  // How long the match took over the step after `step`, at the chosen card speed.
  double secondsToNext(size_t step) const;

  const rules::ReplayTimeline& timeline() const { return timeline_; }
  platform::Json stateJson() const;

 private:
  void onButton(const std::string& name);
  void buildFrame();
  void show();
  void showSeats(platform::Element& layer);
  // `thrown`: the cards come from their throwers' hands one after another (a
  // step on). Returns when the last one lands (0: laid down at once).
  double showTrick(platform::Element& layer, const rules::ReplayTrick& trick, bool thrown);
  void showResult(platform::Element& layer);
  std::string caption() const;
  std::string seatName(int32_t seat) const;
  void scheduleNext();

  rules::ReplayTimeline timeline_;
  std::string title_;
  size_t step_ = 0;
  bool playing_ = false;
  size_t shownStep_ = 0;  // the step the table showed before the last show()
  platform::Element* stepLayer_ = nullptr;  // rebuilt at each step
  platform::Text* trickText_ = nullptr;
  platform::Text* captionText_ = nullptr;
  platform::TweenId captionFade_;
  platform::Image* progressFill_ = nullptr;
  platform::Button* playButton_ = nullptr;
  platform::Button* backButton_ = nullptr;
  platform::Button* nextButton_ = nullptr;
};

// Opens the viewer over `parent` at the deal.
ReplayViewer& OpenReplayViewer(platform::Element& parent, rules::ReplayTimeline timeline, std::string title);

// The viewer's part of the script's `state` ({"open": false} without one).
platform::Json ReplayViewerState();
