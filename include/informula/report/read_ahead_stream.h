// A record stream whose records are made on a thread of their own, a batch or two ahead of the walk.
#pragma once

#include <memory>
#include <vector>

#include "informula/report/record_stream.h"

namespace informula::report {

// The walk takes one batch while the next is made: reading a file or converting a host's columns costs
// the walk no time of its own. Records the walk gives back are let go by the making thread (each
// thread's allocator has its own lock, so freeing them on the walk's thread would contend on every
// free), and a table nobody else holds any more is handed to Make to be filled again.
//
// A stream derived from it calls StartMaking when it is ready to make its first batch, and StopMaking
// first thing in its destructor, while what Make reads is still there.
class ReadAheadStream : public RecordStream {
  public:
    ReadAheadStream();
    ~ReadAheadStream() override;

    // Anything Make threw (an exhausted allocator) is thrown here, to the walk, after the batches made
    // before it.
    bool Next(std::vector<Value>& batch) final;
    void GiveBack(std::vector<Value> records) final;

  protected:
    // The next records into `batch` (emptied), filling tables taken from the back of `reuse` where it
    // can; false once every record is made.
    virtual bool Make(std::vector<Value>& batch, std::vector<HashPtr>& reuse) = 0;

    // Without a thread (none can be started) each batch is made when the walk asks for it. At most
    // `kept_tables` tables given back are kept to be filled again (the records of the batches in flight
    // and those the walk holds are enough).
    void StartMaking(std::size_t kept_tables = 16384);
    void StopMaking() noexcept;

  private:
    struct Maker;
    std::unique_ptr<Maker> maker_;
};

}  // namespace informula::report
