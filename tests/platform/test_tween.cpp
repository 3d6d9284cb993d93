/*
 * Runs tweens on a scheduler stepped in 1/60 s frames and checks the values they deliver, the
 * frame they complete on, and how they stop. Each test hands a TweenSpec to the fixture's owner,
 * advances the clock, then reads what the callbacks recorded. Expected frame numbers follow from
 * seconds times 60, so a different frame length in the fixture would change them. Several tests
 * end by checking that the scheduler holds no tasks.
 */
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/task_owner.h"
#include "virtual_clock.h"

namespace platform {
namespace {

using Tweens = testing::VirtualClock;

// Records every callback of one tween.
struct Trace {
  int starts = 0, completes = 0;
  std::vector<float> steps;
  std::vector<uint64_t> completeFrames;

  // Takes the spec by value, so a caller can attach the same spec to several traces. It replaces
  // all three callbacks, and they capture this trace, which must therefore stay in place while the
  // tween can still run.
  TweenSpec attach(TweenSpec spec, Scheduler& scheduler) {
    spec.onStart = [this] { ++starts; };
    spec.onStep = [this](float v) { steps.push_back(v); };
    spec.onComplete = [this, &scheduler] {
      ++completes;
      completeFrames.push_back(scheduler.frame());
    };
    return spec;
  }
};

TEST_F(Tweens, DefaultTweenIsOneSecondOfEaseOutExpo) {
  Trace trace;
  owner->tween(trace.attach({}, scheduler));
  runSeconds(2);
  EXPECT_EQ(trace.starts, 1);
  EXPECT_EQ(trace.completes, 1);
  EXPECT_EQ(trace.completeFrames, std::vector<uint64_t>{60});
  ASSERT_EQ(trace.steps.size(), 60u);
  // Index 29 is the 30th step, half of the 60 frames, so the progress there is 0.5.
  EXPECT_NEAR(trace.steps[29], evaluate(Ease::OutExpo, 0.5f), 1e-5);
  EXPECT_FLOAT_EQ(trace.steps.back(), 1);
  for (size_t i = 1; i < trace.steps.size(); ++i) EXPECT_GT(trace.steps[i], trace.steps[i - 1]);
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

TEST_F(Tweens, StartRunsWhenTheDelayEndsAndCapturesTheCurrentValue) {
  float value = 10;
  TweenSpec spec = valueTweenFromCurrent<float>([&] { return value; }, 20, [&](float v) { value = v; },
                                                0.5, Ease::Linear);
  spec.delay = 0.5;
  owner->tween(spec);
  runSeconds(0.25);
  value = 14;  // changed during the delay: the tween must start from here
  runSeconds(0.5);
  // At 0.75 s the delay has used 0.5 s and the tween is halfway through its own 0.5 s: 14 + 6 *
  // 0.5 = 17. A start value captured at creation would give 15.
  EXPECT_NEAR(value, 14 + (20 - 14) * 0.5f, 1e-3);
  runSeconds(0.5);
  EXPECT_FLOAT_EQ(value, 20);
}

// With no duration the only step is the end value 1, on frame 1. The further four frames show that
// neither the step nor the completion repeats.
TEST_F(Tweens, ZeroDurationCompletesOnItsFirstStepExactlyOnce) {
  Trace trace;
  TweenSpec spec;
  spec.duration = 0;
  spec.ease = Ease::InBack;
  owner->tween(trace.attach(spec, scheduler));
  runFrames(5);
  EXPECT_EQ(trace.starts, 1);
  EXPECT_EQ(trace.steps, std::vector<float>{1});
  EXPECT_EQ(trace.completes, 1);
  EXPECT_EQ(trace.completeFrames, std::vector<uint64_t>{1});
}

TEST_F(Tweens, KillStopsWhereItIsCompleteJumpsToTheEnd) {
  Trace killed, completed, early;
  const TweenId k = owner->tween(killed.attach({}, scheduler));
  const TweenId c = owner->tween(completed.attach({}, scheduler));
  TweenSpec delayed;
  delayed.delay = 5;
  const TweenId e = owner->tween(early.attach(delayed, scheduler));
  runSeconds(0.5);

  owner->kill(k);
  owner->complete(c);
  owner->complete(c);  // twice: still one completion
  owner->complete(e);  // never started: starts, then ends
  // Counted after the kill, so the later comparison catches any step the killed tween would still
  // take.
  const size_t killedSteps = killed.steps.size();
  runSeconds(1);

  EXPECT_EQ(killed.steps.size(), killedSteps);
  EXPECT_LT(killed.steps.back(), 1);
  EXPECT_EQ(killed.completes, 0);
  EXPECT_FALSE(owner->isRunning(k));

  EXPECT_FLOAT_EQ(completed.steps.back(), 1);
  EXPECT_EQ(completed.completes, 1);
  EXPECT_EQ(completed.steps.size(), 31u);  // 30 frames, then the jump

  EXPECT_EQ(early.starts, 1);
  EXPECT_EQ(early.steps, std::vector<float>{1});
  EXPECT_EQ(early.completes, 1);
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

// OutBack rises past 1 before settling there, so step values must not be assumed to lie between 0
// and 1.
TEST_F(Tweens, OvershootingCurvesPassThroughUnclamped) {
  float highest = 0;
  TweenSpec spec;
  spec.ease = Ease::OutBack;
  spec.onStep = [&](float v) { highest = std::max(highest, v); };
  owner->tween(spec);
  runSeconds(1);
  EXPECT_GT(highest, 1.05f);
}

// At scale 5 a 0.5 s game tween needs 0.1 s of clock time, which is 6 frames; the real-time one
// still needs 30. The scale is set after both tweens exist, so it must reach tweens already made.
TEST_F(Tweens, GameTweensFollowTheTimeScaleRealOnesDoNot) {
  Trace game, real;
  TweenSpec spec;
  spec.duration = 0.5;
  owner->tween(game.attach(spec, scheduler));
  spec.time = TimeKind::Real;
  owner->tween(real.attach(spec, scheduler));
  scheduler.setTimeScale(5);
  runSeconds(1);
  EXPECT_EQ(game.completeFrames, std::vector<uint64_t>{6});
  EXPECT_EQ(real.completeFrames, std::vector<uint64_t>{30});
}

TEST_F(Tweens, ATweenChainedFromCompletionKeepsTheLeftoverTime) {
  // Three 0.31 s tweens end to end finish on frames 19, 38 and 56 (0.93 s).
  // Started at each frame end instead, the last would end on frame 57.
  std::vector<uint64_t> ends;
  // Each spec stores a copy of this function, but the copy refers back to this local by reference,
  // so it has to outlive the run. In frames the ends fall at 18.6, 37.2 and 55.8, each rounded up
  // to the next whole frame.
  std::function<void()> next = [&] {
    ends.push_back(scheduler.frame());
    if (ends.size() == 3) return;
    TweenSpec spec;
    spec.duration = 0.31;
    spec.onComplete = next;
    owner->tween(spec);
  };
  TweenSpec first;
  first.duration = 0.31;
  first.onComplete = next;
  owner->tween(first);
  runSeconds(2);
  EXPECT_EQ(ends, (std::vector<uint64_t>{19, 38, 56}));
}

TEST_F(Tweens, ValueHelpersForEveryKind) {
  Vec2 v2;
  Vec3 v3;
  Color color;
  owner->tween(valueTween<Vec2>({0, 0}, {10, -10}, [&](Vec2 v) { v2 = v; }, 1, Ease::Linear));
  owner->tween(valueTween<Vec3>({0, 0, 0}, {2, 4, 6}, [&](Vec3 v) { v3 = v; }, 1, Ease::Linear));
  owner->tween(valueTween<Color>({1, 1, 1, 1}, {1, 0, 0, 0}, [&](Color c) { color = c; }, 1,
                                 Ease::Linear));
  runSeconds(0.5);
  EXPECT_NEAR(v2.x, 5, 1e-4);
  EXPECT_NEAR(v3.z, 3, 1e-4);
  EXPECT_NEAR(color.a, 0.5, 1e-4);
  runSeconds(0.5);
  // Compared exactly, unlike the halfway values: the last step has to land on the target itself,
  // without rounding residue.
  EXPECT_EQ(v2, Vec2(10, -10));
  EXPECT_EQ(v3, Vec3(2, 4, 6));
  EXPECT_EQ(color, (Color{1, 0, 0, 0}));
}

TEST_F(Tweens, OwnerDestroyedMidTweenStopsItAndItsCompletion) {
  Trace trace;
  owner->tween(trace.attach({}, scheduler));
  runSeconds(0.5);
  owner.reset();
  runSeconds(1);
  EXPECT_EQ(trace.steps.size(), 30u);
  EXPECT_EQ(trace.completes, 0);
  EXPECT_EQ(scheduler.taskCount(), 0u);
}

TEST_F(Tweens, OwnerDestroyedFromInsideOnStepOrOnComplete) {
  // The popup closes itself from its own tween: whatever else it owns stops.
  for (bool fromCompletion : {false, true}) {
    SCOPED_TRACE(fromCompletion ? "onComplete" : "onStep");
    // The previous pass destroyed the owner, so each pass needs a new one.
    owner = std::make_unique<TaskOwner>(scheduler);
    int otherSteps = 0, completes = 0;
    TweenSpec spec;
    spec.duration = 0.25;
    if (fromCompletion) {
      spec.onComplete = [&] { owner.reset(); };
    } else {
      spec.onStep = [&](float v) {
        // The default curve first exceeds 0.5 on frame 2 of 15, so the owner goes away early, from
        // inside a callback of a tween it owns. The completion must then never come.
        if (v > 0.5f) owner.reset();
      };
      spec.onComplete = [&] { ++completes; };
    }
    owner->tween(spec);
    TweenSpec other;
    other.onStep = [&](float) { ++otherSteps; };
    owner->tween(other);
    runSeconds(1);
    EXPECT_FALSE(owner);
    EXPECT_EQ(completes, 0);
    // 0.25 s is 15 frames. Even when the owner dies on the completing frame, the other tween,
    // added later, must not get its 15th step.
    EXPECT_LT(otherSteps, 15);
    EXPECT_EQ(scheduler.taskCount(), 0u);
  }
}

}  // namespace
}  // namespace platform
