// Cost of one scheduler frame with a busy table's worth of timed work: every
// card of a deal flying (52 tweens), a few hundred delayed and repeating
// calls, and sequences stepping each frame; plus the cost of making and
// destroying an owner with its work (a popup opened and closed).
// Usage: bench_scheduler [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/scheduler.h"
#include "platform/sequence.h"
#include "platform/task_owner.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

Sequence pulse(float& value) {
  for (;;) {
    co_await nextFrame();
    value += 1;
    co_await waitGame(0.05);
  }
}

double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 20000;
  Scheduler scheduler;
  float sink = 0;
  {
    std::vector<std::unique_ptr<TaskOwner>> cards;
    for (int i = 0; i < 52; ++i) cards.push_back(std::make_unique<TaskOwner>(scheduler));
    TaskOwner table(scheduler);
    for (int i = 0; i < 200; ++i) table.after(1e9, [] {}, TimeKind::Game, "idle");
    for (int i = 0; i < 50; ++i) table.every(0.1 * (i % 5 + 1), [&] { sink += 1; });
    for (int i = 0; i < 20; ++i) table.start(pulse(sink));
    auto flyAll = [&] {
      for (auto& card : cards) {
        TweenSpec spec;
        spec.duration = 0.4;
        spec.onStep = [&](float eased) { sink += eased; };
        card->tween(spec);
      }
    };

    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
      if (f % 24 == 0) flyAll();  // a new flight as each one ends
      scheduler.advance(1.0 / 60.0);
    }
    const double perFrame = microsSince(start) / frames;
    std::printf("frame with %zu live tasks: %.2f us\n", scheduler.taskCount(), perFrame);

    const int popups = 20000;
    const auto made = Clock::now();
    for (int i = 0; i < popups; ++i) {
      TaskOwner popup(scheduler);
      TweenSpec open;
      open.duration = 0.3;
      popup.tween(open);
      popup.after(2, [] {}, TimeKind::Game, "close");
      popup.start(pulse(sink));
    }
    std::printf("popup with a tween, a delay and a sequence, made and destroyed: %.2f us\n",
                microsSince(made) / popups);
  }
  scheduler.advance(1.0 / 60.0);
  std::printf("tasks left: %zu (sink %.0f)\n", scheduler.taskCount(), sink > 0 ? 1.0 : 0.0);
  return scheduler.taskCount() == 0 ? 0 : 1;
}
