#include "run_progress.h"

#include <cstdio>
#include <string>

namespace informula::cli {

namespace {

// A run shorter than this shows nothing; a longer one redraws its line this often.
constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr auto kRedraw = std::chrono::milliseconds(200);

}  // namespace

TerminalProgress::TerminalProgress(std::ostream& err) : err_(err) {}

TerminalProgress::~TerminalProgress() {
    // The line goes away: what follows on the terminal starts on a clean line.
    if (shown_) err_ << "\r\033[K" << std::flush;
}

void TerminalProgress::Walked(std::size_t records, std::size_t total) {
    const Clock::time_point now = Clock::now();
    // The rate is the walk's own, from its first report: reading the data came before it.
    if (records_at_first_ == 0) {
        first_ = now;
        records_at_first_ = records;
    }
    if (now - start_ < kQuietStart || now - last_ < kRedraw || records >= total) return;
    last_ = now;
    shown_ = true;
    const double seconds = std::chrono::duration<double>(now - first_).count();
    const double rate = seconds > 0 ? static_cast<double>(records - records_at_first_) / seconds : 0;
    char line[160];
    if (rate > 0)
        std::snprintf(line, sizeof line,
                      "\rinformula run: %zu records read, %zu walked, %.0f a second, %.0f s left\033[K",
                      total, records, rate, static_cast<double>(total - records) / rate);
    else
        std::snprintf(line, sizeof line, "\rinformula run: %zu records read, %zu walked\033[K", total,
                      records);
    err_ << line << std::flush;
}

}  // namespace informula::cli
