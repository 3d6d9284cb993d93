/*
 * Decodes pictures on worker threads while keeping their pixel memory within a budget. submit
 * reserves a job's expected bytes and queues it; work runs jobs in queue order and stores their
 * results until takeFinished hands them over, after which only weak references keep count of them.
 * The shared state is guarded by mutex_, which workers release while a job runs.
 */
#include "platform/picture_decoders.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/picture.h"

namespace platform {

namespace {

std::size_t pixelBytes(const Picture& picture) {
  // Counts the full RGBA size from the dimensions, whether or not the pixels are in memory now.
  return static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()) * 4;
}

}  // namespace

PictureDecoders::PictureDecoders(std::size_t threads, std::size_t budgetBytes)
    : threadCount_(std::max<std::size_t>(1, threads)), budget_(budgetBytes) {}

PictureDecoders::~PictureDecoders() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  // Every idle worker must wake to see stopping_. The lock is released before the joins because a
  // worker needs it to store its last result and leave.
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

std::size_t PictureDecoders::deliveredBytesLocked() {
  std::erase_if(delivered_, [](const std::weak_ptr<Picture>& p) { return p.expired(); });
  std::size_t total = 0;
  for (const auto& weak : delivered_) {
    // The last owner may drop the picture on another thread after the erase above, so lock() is
    // tested again.
    if (const auto picture = weak.lock()) total += pixelBytes(*picture);
  }
  for (const auto& f : results_) {
    if (f.picture) total += pixelBytes(*f.picture);  // finished, not yet taken
  }
  return total;
}

std::size_t PictureDecoders::heldBytes() {
  std::lock_guard lock(mutex_);
  return deliveredBytesLocked() + expected_;
}

bool PictureDecoders::submit(std::uint64_t id, Job job, std::size_t bytes) {
#if defined(__EMSCRIPTEN__)
  // A web page has no threads: the picture is decoded here, on the game loop; its result is
  // still taken by the next takeFinished, as a worker's would be.
  {
    std::lock_guard lock(mutex_);
    if (deliveredBytesLocked() + expected_ + bytes > budget_) return false;
  }
  std::shared_ptr<Picture> picture;
  try {
    picture = job();
  } catch (const std::exception&) {
    picture = nullptr;
  }
  std::lock_guard lock(mutex_);
  results_.push_back({id, std::move(picture)});
  return true;
#endif
  {
    std::lock_guard lock(mutex_);
    if (deliveredBytesLocked() + expected_ + bytes > budget_) return false;
    queue_.push_back({id, std::move(job), bytes});
    expected_ += bytes;
    // A thread is added only when jobs outnumber threads: with one thread busy and one job queued,
    // 1 < 1 + 1 starts a second; with that thread idle, 1 < 1 + 0 fails and it takes the job.
    if (threads_.size() < threadCount_ && threads_.size() < queue_.size() + running_)
      threads_.emplace_back([this] { work(); });
  }
  wake_.notify_one();
  return true;
}

void PictureDecoders::cancel(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(queue_.begin(), queue_.end(), [id](const Task& t) { return t.id == id; });
  if (it == queue_.end()) return;
  expected_ -= it->bytes;
  queue_.erase(it);
}

std::vector<PictureDecoders::Finished> PictureDecoders::takeFinished() {
  std::lock_guard lock(mutex_);
  std::vector<Finished> out;
  out.swap(results_);
  for (const auto& f : out) {
    if (f.picture) delivered_.push_back(f.picture);
  }
  return out;
}

void PictureDecoders::waitForFinished(int ms) {
  std::unique_lock lock(mutex_);
  // With nothing queued or running no notification would come, so waiting would just use up the
  // timeout.
  if (queue_.empty() && running_ == 0) return;
  finished_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !results_.empty(); });
}

void PictureDecoders::waitForAll() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void PictureDecoders::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    Task task = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    std::shared_ptr<Picture> picture;
    try {
      picture = task.job();
    } catch (const std::exception&) {
      picture = nullptr;  // out of memory in a decoder: no picture
    }
    task.job = nullptr;  // what the job captured (the downloaded bytes) goes now, off the loop
    lock.lock();
    --running_;
    // The estimate gives way to the picture's real size under one lock, so heldBytes never counts
    // both or neither.
    expected_ -= task.bytes;
    results_.push_back({task.id, std::move(picture)});
    finished_.notify_all();
  }
}

}  // namespace platform
