// The machine clock: today's local date, the local time of day and a monotonic millisecond counter.
// This is the only file of the values subsystem that reads state from the platform.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "informula/values/dates.h"

namespace informula {
namespace {

bool LocalNow(std::tm& out) noexcept {
    const std::time_t now = std::time(nullptr);
    return localtime_r(&now, &out) != nullptr;
}

}  // namespace

std::int64_t Today() {
    std::tm t{};
    if (!LocalNow(t)) return 0;
    return JulianDayNumber(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

std::string ClockTimeText() {
    std::tm t{};
    if (!LocalNow(t)) return "00:00:00";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour % 24, t.tm_min % 60, t.tm_sec % 60);
    return buf;
}

std::int64_t MillisecondCounter() {
    // steady_clock never runs backwards, unlike the wall clock, so differences of readings stay valid.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

}  // namespace informula
