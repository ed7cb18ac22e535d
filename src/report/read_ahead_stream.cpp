#include "informula/report/read_ahead_stream.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "informula/report/batch_queue.h"

namespace informula::report {

namespace {

// Enough batches in flight that the maker need not wait for the walk, few enough to stay small.
constexpr std::size_t kBatchesInFlight = 2;
// The tables of `records` that nobody else holds, kept (up to `limit`) to be filled again.
void KeepForRefill(const std::vector<Value>& records, std::vector<HashPtr>& reuse, std::size_t limit) {
    for (const Value& record : records)
        if (reuse.size() < limit && record.IsHash() && record.HashRef().use_count() == 1)
            reuse.push_back(record.HashRef());
}

}  // namespace

struct ReadAheadStream::Maker {
    std::size_t kept_tables = 0;
    BatchQueue<std::vector<Value>> queue{kBatchesInFlight};
    std::mutex spent_mutex;
    std::vector<std::vector<Value>> spent;  // given back, for the maker to free or fill again
    std::vector<HashPtr> reuse;             // by the making thread alone
    std::exception_ptr failure;             // written before the queue closes, read after
    std::thread thread;
};

ReadAheadStream::ReadAheadStream() : maker_(std::make_unique<Maker>()) {}

ReadAheadStream::~ReadAheadStream() {
    StopMaking();
}

void ReadAheadStream::StartMaking(std::size_t kept_tables) {
    maker_->kept_tables = kept_tables;
    try {
        maker_->thread = std::thread([this] {
            Maker& m = *maker_;
            std::vector<Value> batch;
            try {
                for (;;) {
                    batch.clear();
                    if (!Make(batch, m.reuse) || !m.queue.Push(std::move(batch))) break;
                    std::vector<std::vector<Value>> spent;
                    {
                        std::lock_guard lock(m.spent_mutex);
                        spent.swap(m.spent);
                    }
                    // The last list given back carries the next batch.
                    batch = {};
                    for (std::vector<Value>& records : spent) {
                        KeepForRefill(records, m.reuse, m.kept_tables);
                        records.clear();
                        batch = std::move(records);
                    }
                }
            } catch (...) {
                m.failure = std::current_exception();
            }
            m.queue.Close();
        });
    } catch (const std::system_error&) {
        // No thread: Next makes each batch itself.
    }
}

void ReadAheadStream::StopMaking() noexcept {
    if (!maker_->thread.joinable()) return;
    maker_->queue.Abandon();
    maker_->thread.join();
}

bool ReadAheadStream::Next(std::vector<Value>& batch) {
    Maker& m = *maker_;
    if (!m.thread.joinable()) {
        batch.clear();
        return Make(batch, m.reuse);
    }
    if (m.queue.Pop(batch)) return true;
    if (m.failure) std::rethrow_exception(std::exchange(m.failure, nullptr));
    return false;
}

void ReadAheadStream::GiveBack(std::vector<Value> records) {
    Maker& m = *maker_;
    if (!m.thread.joinable()) return KeepForRefill(records, m.reuse, m.kept_tables);
    std::lock_guard lock(m.spent_mutex);
    m.spent.push_back(std::move(records));
}

}  // namespace informula::report
