/*
 * Holds a stream's records in a sliding window. At reads batches until record i is held. Forget
 * drops records before an index and hands them back to the stream in lists about a batch long.
 * first_ is the report index of held_.front(), so held_[i - first_] is record i.
 */
#include "record_window.h"

#include <string>
#include <utility>

namespace informula::report::walk {

// Takes every batch of a stream; throws StreamFailed when it stops short.
bool NextBatch(RecordStream& stream, std::vector<Value>& batch) {
    if (stream.Next(batch)) return true;
    if (std::string failure = stream.Failure(); !failure.empty()) throw StreamFailed(failure);
    return false;
}

const Value& RecordWindow::At(std::size_t i) {
    while (i >= first_ + held_.size()) {
        // At the stream's end, and below first_ after Forget, the shared empty hash stands in for
        // the record.
        if (!NextBatch(stream_, batch_)) return missing_;
        for (Value& record : batch_) held_.push_back(std::move(record));
    }
    return i >= first_ ? held_[i - first_] : missing_;
}

void RecordWindow::Forget(std::size_t i) {
    for (; first_ < i && !held_.empty(); ++first_) {
        spent_.push_back(std::move(held_.front()));
        held_.pop_front();
    }
    // Giving back waits until spent_ holds at least as many records as the last batch read, so the
    // stream gets whole lists to refill.
    if (spent_.size() >= batch_.size()) stream_.GiveBack(std::exchange(spent_, {}));
}

}  // namespace informula::report::walk
