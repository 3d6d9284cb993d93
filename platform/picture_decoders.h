// Pictures decoded off the game loop by one small pool of worker threads
// (kDecoderThreads) fed from one queue, however many pictures arrive at once.
// The threads start with the first job. A job is queued under an id and its
// result taken on the game loop (takeFinished); a cancelled job that has not
// started never runs. Destroying the pool (quitting) drops every queued job
// and waits only for the few running, each bounded by the decoders' caps.
//
// Decoded pictures are held to a memory budget: the pixels of the pictures
// this pool delivered that are still alive, plus what the queued and running
// jobs are expected to hold, stay within budgetBytes; a job that would pass
// it is refused when it is submitted.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class Picture;

inline constexpr std::size_t kDecoderThreads = 2;
inline constexpr std::size_t kDecodedPictureBudget = 128u << 20;

class PictureDecoders {
 public:
  using Job = std::function<std::shared_ptr<Picture>()>;
  struct Finished {
    std::uint64_t id = 0;
    std::shared_ptr<Picture> picture;  // null when the job gave none
  };

  explicit PictureDecoders(std::size_t threads = kDecoderThreads, std::size_t budgetBytes = kDecodedPictureBudget);
  ~PictureDecoders();
  PictureDecoders(const PictureDecoders&) = delete;
  PictureDecoders& operator=(const PictureDecoders&) = delete;

  // Queues `job`, whose picture is expected to hold `bytes` of pixels; false
  // (nothing queued) when that would pass the budget.
  bool submit(std::uint64_t id, Job job, std::size_t bytes);
  // A queued job is dropped; a running one's result still comes (the caller ignores it).
  void cancel(std::uint64_t id);
  // The results finished since the last call; their pictures count against
  // the budget for as long as they are alive.
  std::vector<Finished> takeFinished();
  // Waits up to `ms` for a result while jobs are queued or running.
  void waitForFinished(int ms);
  // Waits until no job is queued or running (a virtual-clock run, so it replays alike).
  void waitForAll();

  // Pixel bytes held by delivered pictures still alive, and expected by the jobs not yet delivered.
  std::size_t heldBytes();
  std::size_t threadsStarted() const { return threads_.size(); }
  std::size_t budget() const { return budget_; }

 private:
  struct Task {
    std::uint64_t id = 0;
    Job job;
    std::size_t bytes = 0;
  };
  void work();
  std::size_t deliveredBytesLocked();

  const std::size_t threadCount_;
  const std::size_t budget_;
  std::mutex mutex_;
  std::condition_variable wake_;      // a job was queued, or the pool stops
  std::condition_variable finished_;  // a job finished
  std::deque<Task> queue_;
  std::vector<Finished> results_;
  std::vector<std::weak_ptr<Picture>> delivered_;
  std::size_t expected_ = 0;  // bytes of the jobs queued, running or finished but not taken
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace platform
