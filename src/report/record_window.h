// The records of a stream as a walk reads them: a window around the current one.
#pragma once

#include <cstddef>
#include <deque>
#include <stdexcept>
#include <vector>

#include "informula/report/record_stream.h"
#include "informula/values/value.h"

namespace informula::report::walk {

// A stream that stopped before its last record (memory ran out on its reading thread), with its reason.
struct StreamFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Takes every batch of a stream; throws StreamFailed when it stops short.
bool NextBatch(RecordStream& stream, std::vector<Value>& batch);

// The records of a stream around the one being walked: the walk reads the one before it and the one after.
class RecordWindow {
  public:
    explicit RecordWindow(RecordStream& stream) : stream_(stream) {}

    // Record `i`, at or past the first not forgotten.
    const Value& At(std::size_t i);
    // Lets the records before `i` go, handing them back to the stream a batch at a time.
    void Forget(std::size_t i);

  private:
    RecordStream& stream_;
    std::deque<Value> held_;
    std::size_t first_ = 0;  // the index of held_.front()
    std::vector<Value> batch_;
    std::vector<Value> spent_;  // walked, not yet given back
    Value missing_ = Value::NewHash();
};

}  // namespace informula::report::walk
