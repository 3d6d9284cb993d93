// The window's real-time loop, driven through a clock of the test's own: idle
// sleeps until a timer, short frames while something animates, and a stall
// the loop did not plan. Every timer must fire within a frame of its time on
// that clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/loop_clock.h"
#include "platform/platform.h"
#include "platform/task_owner.h"
#include "test_temp_folder.h"

namespace platform::testing {
namespace {

// Time moves only when the loop sleeps, plus a small cost for each frame's work.
class FakeLoopClock final : public LoopClock {
 public:
  double now() override {
    t += workPerFrame / 2;  // the loop reads the clock twice a frame
    return t;
  }
  bool waitEvent(double seconds) override {
    waits.push_back(seconds);
    if (stallAt >= 0 && t >= stallAt) {
      t += stall;
      stallAt = -1;
    }
    t += seconds < 0 ? 60.0 : seconds + (seconds > 0 ? lateWake : 0);
    return false;
  }
  double t = 100.0;  // any origin
  double lateWake = 0;  // every timed wait ends this much late
  double workPerFrame = 0.002;
  double stallAt = -1;
  double stall = 0;
  std::vector<double> waits;
};

class WindowLoop : public ::testing::Test {
 protected:
  WindowLoop() {
    PlatformOptions o;
    o.dataDir = folder.path();
    o.assetsDir = THOLA_ASSETS_DIR;
    o.sound = false;
    o.quietLog = true;
    platform = std::make_unique<Platform>(o);
    auto clock = std::make_unique<FakeLoopClock>();
    fake = clock.get();
    platform->setLoopClock(std::move(clock));
    owner = std::make_unique<TaskOwner>(platform->scheduler());
    origin = fake->t;
  }
  ~WindowLoop() override { owner.reset(); }

  // A timer that notes the test clock's time (from the loop's start) when it fires.
  void timer(const std::string& name, double seconds, TimeKind kind = TimeKind::Game) {
    owner->after(seconds, [this, name] { fired.push_back({name, fake->t - origin}); }, kind);
  }
  void runUntilReal(double seconds) {
    platform->runLoop([this, seconds] { return platform->scheduler().realTime() < seconds; });
  }
  double firedAt(const std::string& name) const {
    for (const auto& f : fired)
      if (f.name == name) return f.at;
    return -1;
  }

  struct Fired {
    std::string name;
    double at;
  };
  TempFolder folder;
  std::unique_ptr<Platform> platform;
  FakeLoopClock* fake = nullptr;
  std::unique_ptr<TaskOwner> owner;
  double origin = 0;
  std::vector<Fired> fired;
  static constexpr double kFrame = Platform::kFrameSeconds;
};

TEST_F(WindowLoop, IdleSleepsLastUntilTheNextTimerAndCountInFull) {
  timer("a", 0.5);
  timer("b", 1.5);
  timer("c", 2.0, TimeKind::Real);
  timer("d", 4.25);
  std::vector<double> ticks;
  owner->every(1.0, [this, &ticks] { ticks.push_back(fake->t - origin); });
  runUntilReal(6.0);
  for (const auto& [name, due] : std::vector<std::pair<std::string, double>>{
           {"a", 0.5}, {"b", 1.5}, {"c", 2.0}, {"d", 4.25}}) {
    SCOPED_TRACE(name);
    EXPECT_NEAR(firedAt(name), due, kFrame);
  }
  // The repeating tick kept pace with the test clock, once a second.
  ASSERT_EQ(ticks.size(), 6u);
  for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], static_cast<double>(i + 1), kFrame);
  // It slept through the gaps instead of stepping frames.
  EXPECT_LT(fake->waits.size(), 30u);
  EXPECT_TRUE(std::any_of(fake->waits.begin(), fake->waits.end(), [](double w) { return w > 0.9; }));
}

TEST_F(WindowLoop, WhileAnimatingFramesAreShortAndTimersKeepTheirTimes) {
  owner->every(0, [] {});  // something moves every frame
  timer("a", 0.3);
  timer("b", 1.0);
  runUntilReal(1.5);
  EXPECT_NEAR(firedAt("a"), 0.3, kFrame);
  EXPECT_NEAR(firedAt("b"), 1.0, kFrame);
  for (double w : fake->waits) EXPECT_LE(w, kFrame);
  // About 60 frames a second (each frame's own work comes on top of its wait).
  EXPECT_GT(fake->waits.size(), 80u);
  EXPECT_LT(fake->waits.size(), 92u);
}

TEST_F(WindowLoop, WakeUpsALittleLateStillGiveSixtyFramesASecond) {
  owner->every(0, [] {});
  fake->lateWake = 0.0008;  // a wait rounded up to the next millisecond
  const uint64_t before = platform->frameStats().frames;
  runUntilReal(2.0);
  EXPECT_NEAR(static_cast<double>(platform->frameStats().frames - before), 120.0, 2.0);
}

TEST_F(WindowLoop, AStallIsClampedAndTheTimersDueInsideItFireInOrderOnce) {
  owner->every(0, [] {});
  // Added out of order on purpose: they must still fire by their times.
  timer("third", 1.15);
  timer("second", 1.1);
  timer("first", 1.05);
  timer("after", 2.0);
  fake->stallAt = origin + 1.0;
  fake->stall = 30.0;
  runUntilReal(2.5);
  std::vector<std::string> order;
  for (const auto& f : fired) order.push_back(f.name);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third", "after"}));
  // The stall counted as at most kMaxStall (plus the frame it cut into).
  const double lost = (fake->t - origin) - platform->scheduler().realTime();
  EXPECT_GT(lost, 30.0 - Platform::kMaxStall - kFrame);
  EXPECT_LT(lost, 30.0);
  // The three fell inside the stall's frame; the next one keeps real time again.
  EXPECT_NEAR(firedAt("third"), firedAt("first"), 1e-9);
  EXPECT_NEAR(firedAt("after") - firedAt("first"), 2.0 - (1.0 + Platform::kMaxStall), 3 * kFrame);
}

TEST_F(WindowLoop, OnlySleepsWithNothingMovingCountAsStill) {
  timer("a", 0.5);
  runUntilReal(1.0);
  const uint64_t still = platform->frameStats().stillWaits;
  EXPECT_GE(still, 1u) << "the sleep until the timer";
  EXPECT_LE(still, 3u);
  owner->every(0, [] {});
  runUntilReal(2.0);
  EXPECT_EQ(platform->frameStats().stillWaits, still) << "frame waits while something moves";
}

TEST_F(WindowLoop, ATaskThatDoesNotWakeRunsAtItsOwnTimeOnTheNextFrameMadeForAnythingElse) {
  // Quiet work: timed, but nobody sees it; the loop makes no frame for it.
  struct Call {
    double due, ranAt;  // the game time it belongs to, the test clock when it ran
  };
  std::vector<Call> quiet;
  const TaskId tick = owner->every(0.5, [this, &quiet] {
    quiet.push_back({platform->scheduler().now(TimeKind::Game), fake->t - origin});
  });
  owner->setWakes(tick, false);
  timer("loud", 2.2);
  runUntilReal(2.0);
  EXPECT_NEAR(firedAt("loud"), 2.2, kFrame);
  // Caught up on the frame the loud timer made, each call at its own time, in order.
  ASSERT_GE(quiet.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(quiet[i].due, 0.5 * static_cast<double>(i + 1), 1e-9);
    EXPECT_NEAR(quiet[i].ranAt, firedAt("loud"), kFrame) << "call " << i << " woke the loop";
  }
}

TEST_F(WindowLoop, WithAnEndMomentAStillScreenSleepsUntilItInsteadOfAskingEveryFewSeconds) {
  const size_t waitsBefore = fake->waits.size();
  platform->runLoop([this] { return platform->scheduler().realTime() < 20.0; }, 20.0);
  EXPECT_GE(platform->scheduler().realTime(), 20.0);
  EXPECT_LE(fake->waits.size() - waitsBefore, 2u) << "one sleep to the end, not one every " << Platform::kMaxIdleWait << " s";
  // Without one, the test is asked every kMaxIdleWait.
  const size_t waitsAfter = fake->waits.size();
  runUntilReal(40.0);
  EXPECT_GE(fake->waits.size() - waitsAfter, 4u);
}

TEST_F(WindowLoop, StepsOfOneIntervalFallDueTogetherWhenEverTheyBegan) {
  std::vector<double> a, b;  // the game times the calls belong to
  const auto noteInto = [this](std::vector<double>& v) {
    return [this, &v] { v.push_back(platform->scheduler().now(TimeKind::Game)); };
  };
  owner->after(0.03, [&] { owner->everyStep(0.1, noteInto(a)); });
  owner->after(0.07, [&] { owner->everyStep(0.1, noteInto(b)); });
  const size_t waitsBefore = fake->waits.size();
  runUntilReal(2.0);
  ASSERT_GE(a.size(), 19u);
  ASSERT_GE(b.size(), 19u);
  for (size_t i = 0; i < 19; ++i) {
    EXPECT_NEAR(a[i], 0.1 * static_cast<double>(i + 1), 1e-9) << "on the clock's whole steps";
    EXPECT_DOUBLE_EQ(a[i], b[i]);
  }
  // One wake a step for both (and the two starts).
  EXPECT_LE(fake->waits.size() - waitsBefore, 24u);
}

TEST_F(WindowLoop, AnEndOfFrameCallFollowsEachFrameWithoutAskingForOne) {
  int calls = 0;
  uint64_t lateFrame = 0;
  bool sameFrame = false;
  owner->atFrameEnd([&] {
    ++calls;
    sameFrame = sameFrame || platform->scheduler().frame() == lateFrame;
  });
  // Made after the call, yet the call sees what it did in the same frame.
  owner->after(0.5, [&] { lateFrame = platform->scheduler().frame(); });
  const size_t waitsBefore = fake->waits.size();
  const uint64_t framesBefore = platform->frameStats().frames;
  runUntilReal(2.0);
  EXPECT_TRUE(sameFrame);
  // At least once a frame (a long frame cut at the times inside it runs each piece).
  EXPECT_GE(static_cast<uint64_t>(calls), platform->frameStats().frames - framesBefore);
  EXPECT_LE(fake->waits.size() - waitsBefore, 4u) << "it rode on the few frames there were";
  EXPECT_FALSE(platform->nextWake().frame);
}

// A millisecond timer like SDL's on a clock of the test's own: it counts whole
// milliseconds of a tick counter that truncates, so a wait begun late in a
// millisecond ends up to one early; or it ends at once on an event.
struct TickTimer {
  double t = 50.0;
  int eventAfterWaits = -1;
  int waits = 0;
  bool wait(int ms) {
    ++waits;
    if (waits == eventAfterWaits) return true;
    t = (std::floor(t * 1000.0) + ms) / 1000.0 + 1e-6;  // woken just after the tick
    return false;
  }
};

TEST(LoopClockWait, ATimerEndingEarlyIsWaitedOutAndAnEventEndsTheWaitAtOnce) {
  struct Case {
    const char* name;
    double seconds, phase;  // where in its millisecond the wait begins
    int eventAfterWaits;
    bool event;
    int maxWaits;
  };
  for (const Case& c : std::vector<Case>{
           {"begun early in a millisecond", 0.0167, 0.0001, -1, false, 1},
           {"begun late in a millisecond", 0.0167, 0.0009, -1, false, 2},
           {"a long wait begun late", 0.2, 0.00095, -1, false, 2},
           {"an event at once", 0.0167, 0.0005, 1, true, 1},
           {"an event on the second round", 0.0167, 0.0009, 2, true, 2},
           {"nothing to wait", 0, 0.0005, -1, false, 0},
       }) {
    SCOPED_TRACE(c.name);
    TickTimer timer{.t = 50.0 + c.phase, .eventAfterWaits = c.eventAfterWaits};
    const double start = timer.t;
    const bool event = WaitAtLeast(
        c.seconds, [&] { return timer.t; }, [&](int ms) { return timer.wait(ms); });
    EXPECT_EQ(event, c.event);
    if (!c.event) {
      EXPECT_GE(timer.t - start, c.seconds);
      EXPECT_LT(timer.t - start, c.seconds + 0.0011);
    }
    EXPECT_LE(timer.waits, c.maxWaits);
  }
}

}  // namespace
}  // namespace platform::testing
