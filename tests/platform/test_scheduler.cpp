#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/task_owner.h"
#include "virtual_clock.h"

namespace platform {
namespace {

using Scheduling = testing::VirtualClock;

TEST_F(Scheduling, ClocksAndFixedStepsFollowTheTimeScale) {
  runSeconds(1);
  EXPECT_EQ(scheduler.frame(), 60u);
  EXPECT_NEAR(scheduler.realTime(), 1.0, 1e-9);
  EXPECT_NEAR(scheduler.gameTime(), 1.0, 1e-9);
  EXPECT_EQ(scheduler.fixedSteps(), 50u);

  scheduler.setTimeScale(2);
  runSeconds(1);
  EXPECT_NEAR(scheduler.realTime(), 2.0, 1e-9);
  EXPECT_NEAR(scheduler.gameTime(), 3.0, 1e-9);
  EXPECT_EQ(scheduler.fixedSteps(), 150u);
  EXPECT_EQ(scheduler.fixedStepsThisFrame(), 2);  // 1/30 s of game time per frame now
}

TEST_F(Scheduling, DueTasksRunInInsertionOrderWhateverTheirKind) {
  std::vector<std::string> log;
  owner->after(0.01, [&] { log.push_back("late-due delay"); });
  owner->every(0, [&] { log.push_back("per-frame"); });
  owner->after(0.001, [&] { log.push_back("early-due delay"); });
  TweenSpec spec;
  spec.duration = 0;
  spec.onComplete = [&] { log.push_back("tween"); };
  owner->tween(spec);
  runFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"late-due delay", "per-frame", "early-due delay", "tween"}));
}

TEST_F(Scheduling, WorkAddedDuringAFrameFirstRunsInTheNext) {
  std::vector<uint64_t> ranAt;
  owner->after(0, [&] {
    owner->after(0, [&] { ranAt.push_back(scheduler.frame()); });
    owner->every(0, [&] { ranAt.push_back(100 + scheduler.frame()); }, TimeKind::Game, "tick");
  });
  runFrames(1);
  EXPECT_TRUE(ranAt.empty());
  runFrames(2);
  EXPECT_EQ(ranAt, (std::vector<uint64_t>{2, 102, 103}));
}

TEST_F(Scheduling, CancelTakesEffectAtOnceEvenLaterInTheSameFrame) {
  int ran = 0;
  TaskId victim;
  owner->after(0, [&] { owner->cancel(victim); });
  victim = owner->after(0, [&] { ++ran; });
  EXPECT_TRUE(owner->isPending(victim));
  runFrames(3);
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(owner->isPending(victim));
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

TEST_F(Scheduling, CancelByNameHitsOnlyThatNameOfThatOwner) {
  TaskOwner other(scheduler);
  std::vector<std::string> ran;
  owner->after(0.5, [&] { ran.push_back("mine hide"); }, TimeKind::Game, "hide");
  owner->every(0.1, [&] { ran.push_back("mine hide tick"); }, TimeKind::Real, "hide");
  owner->after(0.5, [&] { ran.push_back("mine show"); }, TimeKind::Game, "show");
  other.after(0.5, [&] { ran.push_back("other hide"); }, TimeKind::Game, "hide");

  EXPECT_TRUE(owner->isPending("hide"));
  owner->cancel("hide");
  EXPECT_FALSE(owner->isPending("hide"));
  EXPECT_TRUE(other.isPending("hide"));
  runSeconds(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"mine show", "other hide"}));
  EXPECT_FALSE(owner->isPending("show"));  // a call that ran is no longer pending
}

TEST_F(Scheduling, DelayedCallIsNotPendingInsideItselfSoItCanRearm) {
  int calls = 0;
  std::function<void()> blink = [&] {
    EXPECT_FALSE(owner->isPending("blink"));
    if (++calls < 3) owner->after(0.25, blink, TimeKind::Game, "blink");
  };
  owner->after(0.25, blink, TimeKind::Game, "blink");
  runSeconds(1);
  EXPECT_EQ(calls, 3);
}

TEST_F(Scheduling, RepeatingCallsKeepCountAndPhase) {
  int quarter = 0, perFrame = 0;
  owner->every(0.25, [&] { ++quarter; });
  owner->every(0, [&] { ++perFrame; });
  runSeconds(1);
  EXPECT_EQ(quarter, 4);
  EXPECT_EQ(perFrame, 60);

  // A long stall: at most kMaxRepeatsPerFrame calls, then the phase is kept.
  int second = 0;
  TaskOwner ticker(scheduler);
  ticker.every(1, [&] { ++second; });
  scheduler.advance(30);
  EXPECT_EQ(second, Scheduler::kMaxRepeatsPerFrame);
  runSeconds(1);
  EXPECT_EQ(second, Scheduler::kMaxRepeatsPerFrame + 1);
}

TEST_F(Scheduling, TimeScaleAffectsOnlyGameTimeWork) {
  double gameFired = -1, realFired = -1;
  owner->after(1, [&] { gameFired = scheduler.realTime(); }, TimeKind::Game);
  owner->after(1, [&] { realFired = scheduler.realTime(); }, TimeKind::Real);
  scheduler.setTimeScale(4);
  runSeconds(1);
  EXPECT_NEAR(gameFired, 0.25, 1e-9);
  EXPECT_NEAR(realFired, 1.0, 1e-9);
}

// The winner popup: time scale 5 set after 0.5 s of real time, back to 1 one
// real second later.
TEST_F(Scheduling, WinnerPopupFastForwardForOneRealSecond) {
  owner->after(0.5, [&] {
    scheduler.setTimeScale(5);
    owner->after(1, [&] { scheduler.setTimeScale(1); }, TimeKind::Real);
  }, TimeKind::Real);
  double gameAtTwo = 0;
  owner->after(2, [&] { gameAtTwo = scheduler.gameTime(); }, TimeKind::Real);
  runSeconds(2.5);
  EXPECT_FLOAT_EQ(scheduler.timeScale(), 1);
  EXPECT_NEAR(gameAtTwo, 0.5 + 5 * 1.0 + 0.5, 1e-6);
  EXPECT_NEAR(scheduler.gameTime(), 6.5, 1e-6);
}

TEST_F(Scheduling, ChainedCallsAreTimedFromTheirDueMomentNotTheFrameEnd) {
  // Most 0.07 s links fall between 1/60 s frame edges; timed from the frame
  // end instead, ten links would end up several frames late.
  int links = 0;
  uint64_t lastFrame = 0;
  std::function<void()> link = [&] {
    lastFrame = scheduler.frame();
    if (++links < 10) owner->after(0.07, link);
  };
  owner->after(0.07, link);
  runSeconds(2);
  EXPECT_EQ(links, 10);
  EXPECT_EQ(lastFrame, 42u);  // 0.7 s = frame 42
}

TEST_F(Scheduling, NextDueInTellsTheLoopHowLongItMaySleep) {
  EXPECT_FALSE(scheduler.nextDueIn().has_value());
  EXPECT_FALSE(scheduler.busy());

  scheduler.setTimeScale(2);
  const TaskId slow = owner->after(3, [] {}, TimeKind::Game);
  EXPECT_NEAR(*scheduler.nextDueIn(), 1.5, 1e-9);  // game seconds / scale
  owner->after(0.5, [] {}, TimeKind::Real);
  EXPECT_NEAR(*scheduler.nextDueIn(), 0.5, 1e-9);
  runSeconds(0.75);
  EXPECT_NEAR(*scheduler.nextDueIn(), 0.75, 1e-6);

  scheduler.setTimeScale(0);  // paused game time: nothing will ever come due
  EXPECT_FALSE(scheduler.nextDueIn().has_value());
  EXPECT_TRUE(scheduler.busy());
  owner->cancel(slow);

  const TaskId frameTask = owner->every(0, [] {});
  EXPECT_EQ(*scheduler.nextDueIn(), 0);
  owner->cancel(frameTask);

  TweenSpec spec;
  spec.delay = 0.2;
  spec.time = TimeKind::Real;
  owner->tween(spec);
  EXPECT_NEAR(*scheduler.nextDueIn(), 0.2, 1e-9);
  runSeconds(0.25);
  EXPECT_EQ(*scheduler.nextDueIn(), 0);  // a running tween wants every frame
}

TEST_F(Scheduling, StaleHandlesAreRejectedAfterSlotsAreReused) {
  int oldRan = 0, newRan = 0;
  const TaskId old = owner->after(0, [&] { ++oldRan; });
  runFrames(1);
  const TaskId fresh = owner->after(0, [&] { ++newRan; });
  ASSERT_EQ(fresh.index, old.index);  // the slot was reused...
  EXPECT_FALSE(owner->isPending(old));
  owner->cancel(old);  // ...so the old handle must not reach the new task
  runFrames(1);
  EXPECT_EQ(oldRan, 1);
  EXPECT_EQ(newRan, 1);

  // Owners too: a new owner in a dead owner's slot gets a new generation.
  const OwnerId deadId = owner->ownerId();
  owner.reset();
  TaskOwner next(scheduler);
  EXPECT_EQ(next.ownerId().index, deadId.index);
  EXPECT_NE(next.ownerId(), deadId);
}

TEST_F(Scheduling, OwnerDestroyedCancelsEverythingItOwns) {
  int ran = 0;
  owner->after(0.1, [&] { ++ran; });
  owner->every(0, [&] { ++ran; }, TimeKind::Real);
  owner->tween(valueTween<float>(0, 1, [&](float) { ++ran; }));
  EXPECT_EQ(scheduler.taskCount(), 3u);
  owner.reset();
  EXPECT_EQ(scheduler.taskCount(), 0u);
  runSeconds(1);
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(scheduler.nextDueIn().has_value());
}

TEST_F(Scheduling, OwnerDestroyedFromInsideItsOwnCallback) {
  int afterwards = 0;
  std::string capturedText = "a capture that must outlive the running call";
  owner->after(0.1, [&, text = capturedText] {
    owner.reset();                    // the element closes itself from its own timer
    EXPECT_EQ(text, capturedText);   // the running callback is still intact
  });
  owner->after(0.1, [&] { ++afterwards; });  // due in the same frame, after it
  owner->every(0, [&] { ++afterwards; });
  runSeconds(1);
  EXPECT_EQ(afterwards, 5);  // the per-frame call ran on frames 1..5; frame 6 killed it first
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

}  // namespace
}  // namespace platform
