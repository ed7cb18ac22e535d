// Records handed over while they are still being read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "informula/values/containers.h"

namespace informula::report {

// The records of a data file in file order, a batch at a time, with their count known before the first.
class RecordStream {
  public:
    virtual ~RecordStream() = default;
    // How many records the stream hands over in all.
    virtual std::size_t Count() const noexcept = 0;
    // The keys every record has, in their order, when the stream knows them before the first; else nullptr.
    virtual const Hash* Shape() const noexcept { return nullptr; }
    // The next records (one or more) into `batch`, replacing what it held; false once all are handed over.
    virtual bool Next(std::vector<Value>& batch) = 0;
    // Records the taker is done with, for the stream to let go where it made them: memory is freed most
    // cheaply by the thread that took it, which a stream reading on a thread of its own is not. By default
    // they are let go here and now.
    virtual void GiveBack(std::vector<Value> records) { records.clear(); }
    // Why Next said there was no more before Count() records were handed over (memory ran out while they
    // were read, say, with the line where); "" when it did not.
    virtual std::string Failure() const { return ""; }
};

// The records of a data file by their index, each read again from the data whenever it is asked for (the
// last few asked for are held): what is kept is the data and one offset a record, not a table a record.
class RecordSource {
  public:
    virtual ~RecordSource() = default;
    virtual std::size_t Count() const noexcept = 0;
    // The keys every record has, in their order.
    virtual const Hash& Shape() const noexcept = 0;
    // Record `i` (below Count()); the reference holds until some records later are asked for. Memory
    // running out while it is read throws std::bad_alloc.
    virtual const Value& At(std::size_t i) = 0;
};

}  // namespace informula::report
