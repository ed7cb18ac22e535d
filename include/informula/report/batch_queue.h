// A small queue between one thread that makes batches and one that takes them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace informula::report {

// Holds at most `capacity` batches, so the maker runs only a little ahead of the taker and what is in flight
// stays small whatever the whole.
template <class Batch>
class BatchQueue {
  public:
    explicit BatchQueue(std::size_t capacity) : capacity_(capacity) {}

    // Waits for room; false when the taker has gone (the batch is dropped).
    bool Push(Batch batch) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return abandoned_ || batches_.size() < capacity_; });
        if (abandoned_) return false;
        batches_.push_back(std::move(batch));
        ready_.notify_one();
        return true;
    }

    // Waits for a batch; false once the maker has closed the queue and every batch is taken.
    bool Pop(Batch& batch) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return closed_ || !batches_.empty(); });
        if (batches_.empty()) return false;
        batch = std::move(batches_.front());
        batches_.pop_front();
        room_.notify_one();
        return true;
    }

    // The maker's last word: no batch follows.
    void Close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        ready_.notify_one();
    }

    // The taker's last word: no batch is taken any more; a waiting maker stops.
    void Abandon() {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        batches_.clear();
        room_.notify_one();
    }

  private:
    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<Batch> batches_;
    bool closed_ = false;
    bool abandoned_ = false;
};

}  // namespace informula::report
