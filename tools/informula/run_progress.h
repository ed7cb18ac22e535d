// A progress line on a terminal's standard error while a long run walks its records.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>

#include "informula/report/report_walk.h"

namespace informula::cli {

class TerminalProgress final : public report::WalkProgress {
  public:
    explicit TerminalProgress(std::ostream& err);
    ~TerminalProgress() override;

    void Walked(std::size_t records, std::size_t total) override;

  private:
    using Clock = std::chrono::steady_clock;
    std::ostream& err_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_{};
    Clock::time_point first_{};  // the first report of the walk
    std::size_t records_at_first_ = 0;
    bool shown_ = false;
};

}  // namespace informula::cli
