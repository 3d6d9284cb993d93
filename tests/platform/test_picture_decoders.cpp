// The pool that decodes pictures off the game loop: its threads, the queue a
// cancel or a quit empties, and the budget of the decoded pictures held.
#include "platform/picture_decoders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/picture.h"
#include "watchdog.h"

namespace platform {
namespace {

PictureDecoders::Job pictureOf(int side) {
  return [side] { return std::make_shared<Picture>("p", side, side); };
}

TEST(PictureDecoders, DecodedPicturesStayWithinTheBudgetForAsLongAsTheyLive) {
  PictureDecoders pool(2, 1000);
  EXPECT_EQ(pool.threadsStarted(), 0u) << "no thread before the first job";
  EXPECT_TRUE(pool.submit(1, pictureOf(10), 400));
  EXPECT_TRUE(pool.submit(2, pictureOf(10), 400));
  EXPECT_FALSE(pool.submit(3, pictureOf(10), 400)) << "800 bytes expected, 400 more would pass 1000";
  pool.waitForAll();
  auto held = pool.takeFinished();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(pool.heldBytes(), 800u);
  EXPECT_FALSE(pool.submit(4, pictureOf(10), 400)) << "the delivered pictures still count while alive";
  held.clear();
  EXPECT_EQ(pool.heldBytes(), 0u);
  EXPECT_TRUE(pool.submit(5, pictureOf(10), 400));
  EXPECT_LE(pool.threadsStarted(), 2u);
}

// One thread, held by a first job: whatever is queued behind it waits there,
// where a cancel drops it and a quit drops all of it without running any.
TEST(PictureDecoders, ACancelOrAQuitDropsQueuedJobsUnrun) {
  const testing::Watchdog watchdog("the decoder pool's queue");
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::atomic<int> ran{0};
  auto blocker = [open] {
    open.wait();
    return std::shared_ptr<Picture>();
  };
  {
    PictureDecoders pool(1);
    pool.submit(1, blocker, 0);
    for (uint64_t id = 2; id <= 10; ++id) pool.submit(id, [&ran] { ++ran; return std::shared_ptr<Picture>(); }, 0);
    for (uint64_t id = 2; id <= 9; ++id) pool.cancel(id);
    gate.set_value();
    pool.waitForAll();
    const auto finished = pool.takeFinished();
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1].id, 10u);
    EXPECT_EQ(ran.load(), 1);
  }

  std::promise<void> secondGate;
  open = secondGate.get_future().share();
  auto pool = std::make_unique<PictureDecoders>(1);
  pool->submit(1, [open] { open.wait(); return std::shared_ptr<Picture>(); }, 0);
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> queued = token;
  for (uint64_t id = 2; id <= 60; ++id)
    pool->submit(id, [&ran, token] { ++ran; return std::shared_ptr<Picture>(); }, 0);
  token.reset();
  std::thread quit([&pool] { pool.reset(); });
  // The queued jobs are dropped (and what they hold with them) before the quit waits for the running one.
  while (!queued.expired()) std::this_thread::yield();
  secondGate.set_value();
  quit.join();
  EXPECT_EQ(ran.load(), 1) << "none of the 59 queued jobs ran";
}

}  // namespace
}  // namespace platform
