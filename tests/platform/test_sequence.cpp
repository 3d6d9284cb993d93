/*
 * Runs coroutines under a task owner on a virtual clock and checks when their waits end and when
 * their frames are destroyed. start() runs a body up to its first real wait, and the scheduler
 * resumes it as the tests advance time in 1/60 s frames. Steps report through reference
 * parameters, so the variables behind them must outlive any step that still runs. Frame numbers
 * and logs show when a step ran, while LiveCounter objects held in a coroutine show whether its
 * frame still exists.
 */
#include "platform/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/task_owner.h"
#include "virtual_clock.h"

namespace platform {
namespace {

using Sequences = testing::VirtualClock;
using testing::LiveCounter;

// Appends the frame number at each step.
Sequence steps(Scheduler& s, std::vector<uint64_t>& frames) {
  frames.push_back(s.frame());
  co_await waitGame(0.5);
  frames.push_back(s.frame());
  co_await waitReal(0.5);
  frames.push_back(s.frame());
  co_await nextFrame();
  frames.push_back(s.frame());
}

TEST_F(Sequences, StartRunsToTheFirstWaitThenWaitsOnEachClock) {
  std::vector<uint64_t> frames;
  // Makes the two clocks disagree, so a wait on the wrong one would end on a different frame.
  scheduler.setTimeScale(2);
  const SeqId id = owner->start(steps(scheduler, frames));
  EXPECT_EQ(frames, std::vector<uint64_t>{0});  // ran at once up to its first wait
  EXPECT_TRUE(owner->isRunning(id));
  runSeconds(2);
  // 0.5 game s at scale 2 = 15 frames; then 0.5 real s = 30 more; then one frame.
  EXPECT_EQ(frames, (std::vector<uint64_t>{0, 15, 45, 46}));
  EXPECT_FALSE(owner->isRunning(id));
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

Sequence shortWaits(Scheduler& s, int count, double each, uint64_t& endFrame) {
  for (int i = 0; i < count; ++i) co_await waitGame(each);
  endFrame = s.frame();
}

TEST_F(Sequences, LeftoverTimeCarriesOverSoChainedWaitsDoNotDrift) {
  uint64_t tenths = 0, tiny = 0;
  owner->start(shortWaits(scheduler, 10, 0.07, tenths));
  owner->start(shortWaits(scheduler, 100, 0.001, tiny));  // several waits end within one frame
  runSeconds(1);
  // Each 0.07 s wait is 4.2 frames; rounded up one by one, ten would take 50 frames instead of 42.
  // The 0.001 s waits would take 100 frames at one per frame instead of 6.
  EXPECT_EQ(tenths, 42u);  // 0.7 s
  EXPECT_EQ(tiny, 6u);     // 0.1 s
}

Sequence tweenChain(TaskOwner& owner, int& links, uint64_t& endFrame) {
  for (int i = 0; i < 4; ++i) {
    TweenSpec spec;
    spec.duration = 0.31;
    // The next tween has to start at the moment this one ended: 4 * 0.31 s is 74.4 frames, so
    // frame 75, whereas rounding each 18.6 up to 19 gives 76.
    co_await waitTween(owner.tween(spec));
    ++links;
  }
  endFrame = owner.scheduler().frame();
}

TEST_F(Sequences, WaitingOnTweensKeepsTheirEndMoments) {
  int links = 0;
  uint64_t endFrame = 0;
  owner->start(tweenChain(*owner, links, endFrame));
  runSeconds(2);
  EXPECT_EQ(links, 4);
  EXPECT_EQ(endFrame, 75u);  // 1.24 s; timed from frame ends it would be 76
}

Sequence countFrames(int& frames, int& fixed, int untilFrames) {
  while (frames < untilFrames) {
    co_await nextFrame();
    ++frames;
  }
  for (;;) {
    co_await fixedStep();
    ++fixed;
  }
}

TEST_F(Sequences, NextFrameOncePerFrameFixedStepAtFiftyHertz) {
  int frames = 0, fixed = 0;
  owner->start(countFrames(frames, fixed, 30));
  runFrames(30);
  EXPECT_EQ(frames, 30);
  // The switch to fixed steps happens in the 30th frame, too late to catch one there, so the next
  // second brings exactly 50.
  EXPECT_EQ(fixed, 0);
  runSeconds(1);
  EXPECT_EQ(fixed, 50);
  // The second loop has no end of its own, so it is cancelled while the counters it refers to
  // still exist.
  owner->cancelAll();
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

// Zero and negative waits do not suspend, so the body finishes inside start() with no frame run.
Sequence instantWaits(int& after) {
  co_await waitGame(0);
  co_await waitReal(-1);
  ++after;
}

TEST_F(Sequences, ZeroWaitsContinueAtOnce) {
  int after = 0;
  owner->start(instantWaits(after));
  EXPECT_EQ(after, 1);
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

Sequence waitThenMark(TweenId tween, bool& continued) {
  co_await waitTween(tween);
  continued = true;
}

TEST_F(Sequences, WaitOnACancelledTweenEndsInsteadOfHanging) {
  struct Case {
    std::string name;
    std::function<void(TaskOwner& tweenOwner, TweenId)> end;
  };
  const Case cases[] = {
      {"killed", [](TaskOwner& o, TweenId id) { o.kill(id); }},
      {"completed", [](TaskOwner& o, TweenId id) { o.complete(id); }},
      {"cancelled by name", [](TaskOwner& o, TweenId) { o.cancel("fly"); }},
      {"owner cancelled all", [](TaskOwner& o, TweenId) { o.cancelAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskOwner card(scheduler);
    TweenSpec spec;
    spec.duration = 10;
    spec.name = "fly";
    const TweenId fly = card.tween(spec);
    bool continued = false;
    // The waiting sequence belongs to owner and the tween to card, so cancelling card's work ends
    // the tween but leaves the waiter to be resumed.
    owner->start(waitThenMark(fly, continued));
    runFrames(2);
    c.end(card, fly);
    // The waiter gets one frame to notice; the tween itself would last 10 s, so it cannot have
    // ended by time.
    runFrames(1);
    EXPECT_TRUE(continued);
  }

  // The tween's owner dies (a card destroyed mid-flight).
  bool continued = false;
  {
    TaskOwner card(scheduler);
    owner->start(waitThenMark(card.tween({}), continued));
    runFrames(2);
  }
  runFrames(1);
  EXPECT_TRUE(continued);

  // Already over before the wait: continues at once.
  continued = false;
  // Outlives the owner that made the tween, leaving a handle to something already gone; waiting on
  // it must not suspend, as no frame runs before the check.
  TweenId gone;
  {
    TaskOwner card(scheduler);
    gone = card.tween({});
  }
  owner->start(waitThenMark(gone, continued));
  EXPECT_TRUE(continued);
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

// The local counts this coroutine's frame for as long as it exists, and reached tells how far the
// body got: 1 before the wait, 2 after it.
Sequence guarded(int& live, int& reached) {
  LiveCounter local(live);
  ++reached;
  co_await waitGame(1);
  ++reached;  // must never run once the owner is gone
}

TEST_F(Sequences, OwnerDestroyedMidSequenceDestroysTheFrame) {
  int live = 0, reached = 0;
  owner->start(guarded(live, reached));
  runSeconds(0.5);
  EXPECT_EQ(live, 1);
  owner.reset();
  EXPECT_EQ(live, 0);  // locals destroyed with the owner
  runSeconds(2);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

TEST_F(Sequences, StopDestroysOnlyThatSequence) {
  int live = 0, reachedA = 0, reachedB = 0;
  const SeqId a = owner->start(guarded(live, reachedA));
  owner->start(guarded(live, reachedB));
  owner->stop(a);
  // Stopping a frees its frame at once, while the other sequence stays alive and later reaches its
  // second step.
  EXPECT_EQ(live, 1);
  runSeconds(1.5);
  EXPECT_EQ(reachedA, 1);
  EXPECT_EQ(reachedB, 2);
  EXPECT_EQ(live, 0);
}

Sequence closesItself(std::unique_ptr<TaskOwner>& self, int& live, std::vector<std::string>& log) {
  LiveCounter local(live);
  co_await waitGame(0.1);
  log.push_back("closing");
  // self refers to the test's pointer, not to the owner, so it stays valid here. The running frame
  // cannot be destroyed under its own code, so that has to wait for the next co_await.
  self.reset();  // the popup closes itself from its own sequence
  log.push_back("rest of the step");  // plain code runs on to the next wait...
  co_await waitGame(0);               // ...even an instant one stops it
  log.push_back("after the wait");
}

TEST_F(Sequences, OwnerDestroyedFromInsideItsOwnSequence) {
  int live = 0;
  std::vector<std::string> log;
  owner->start(closesItself(owner, live, log));
  runSeconds(1);
  EXPECT_EQ(log, (std::vector<std::string>{"closing", "rest of the step"}));
  EXPECT_EQ(live, 0);
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

Sequence child(int& live, std::vector<std::string>& log, double seconds) {
  LiveCounter local(live);
  log.push_back("child starts");
  co_await waitGame(seconds);
  log.push_back("child ends");
}

Sequence parent(int& live, std::vector<std::string>& log) {
  LiveCounter local(live);
  // The parent stays suspended with its locals alive until the child ends, so both frames count as
  // live during the wait.
  co_await child(live, log, 0.5);
  log.push_back("parent continues");
  co_await child(live, log, 10);
  log.push_back("parent ends");
}

TEST_F(Sequences, NestedSequencesRunUnderTheSameOwner) {
  int live = 0;
  std::vector<std::string> log;
  owner->start(parent(live, log));
  EXPECT_EQ(live, 2);
  // The first child ends at 0.5 s and the second then waits 10 s, so the parent is inside its
  // second child here.
  runSeconds(1);
  EXPECT_EQ(log, (std::vector<std::string>{"child starts", "child ends", "parent continues",
                                           "child starts"}));
  EXPECT_EQ(live, 2);
  owner.reset();  // dies inside the second child: both frames go
  EXPECT_EQ(live, 0);
  runSeconds(20);
  EXPECT_EQ(log.back(), "child starts");
}

Sequence instantChild(std::vector<std::string>& log) {
  log.push_back("instant child");
  // Makes this a coroutine although it never waits; without a co_ keyword it would be a plain
  // function that returns nothing.
  co_return;
}

Sequence startedLate(Scheduler& s, std::vector<std::string>& log) {
  co_await instantChild(log);  // finishes without waiting: the parent goes straight on
  log.push_back("body at frame " + std::to_string(s.frame()));
  co_await nextFrame();
  log.push_back("resumed at frame " + std::to_string(s.frame()));
}

TEST_F(Sequences, StartedDuringAFrameRunsItsBodyAtOnceAndResumesNextFrame) {
  std::vector<std::string> log;
  // The callback runs in frame 1, so the body logs frame 1 and its nextFrame() must not be
  // satisfied by that same frame.
  owner->after(0, [&] { owner->start(startedLate(scheduler, log)); });
  runFrames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"instant child", "body at frame 1", "resumed at frame 2"}));
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

// The counter is taken by value and so lives in the coroutine frame, which makes live the number
// of frames held by handles.
Sequence holds(LiveCounter counter) {
  co_await waitGame(1);
  (void)counter;
}

TEST(SequenceHandle, MoveOnlyOwnershipDestroysFramesExactlyOnce) {
  int live = 0;
  {
    Sequence a = holds(LiveCounter(live));
    Sequence b = holds(LiveCounter(live));
    EXPECT_EQ(live, 2);  // parameters live in the frames
    a = std::move(b);    // a's old frame must go, b's frame moves over
    EXPECT_EQ(live, 1);
    EXPECT_FALSE(b);
    Sequence c(std::move(a));
    EXPECT_TRUE(c);
    EXPECT_FALSE(a);
    // Destroying the target's frame before taking over the source's would lose the only frame here
    // and drop live to 0.
    c = std::move(c);  // self-move keeps the frame
    EXPECT_EQ(live, 1);
  }
  // Only c still held a frame at the end of the scope; the emptied handles a and b must not
  // destroy it again.
  EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace platform
