/*
 * Reads the system's clocks and converts between epoch seconds and local calendar fields; counter
 * ticks are nanoseconds, so performanceCounter and performanceFrequency must change together.
 */
#include "clock.h"

#include <time.h>

namespace platform::os {

int64_t performanceCounter() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t performanceFrequency() {
    return 1000000000;
}

int64_t systemTimeSeconds() {
    return static_cast<int64_t>(::time(nullptr));
}

void readClocks(int64_t& realMicroseconds, int64_t& counterTicks) {
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    counterTicks = performanceCounter();
    realMicroseconds = static_cast<int64_t>(real.tv_sec) * 1000000 + real.tv_nsec / 1000;
}

std::optional<std::tm> localTimeFields(int64_t seconds) {
    if (seconds < 0) return std::nullopt;
    const time_t t = static_cast<time_t>(seconds);
    std::tm fields{};
    if (::localtime_r(&t, &fields) == nullptr) return std::nullopt;
    return fields;
}

std::optional<int64_t> localTimeToSeconds(const std::tm& fields) {
    std::tm copy = fields;
    // Makes mktime work out daylight saving itself, whatever flag the caller's fields carry.
    copy.tm_isdst = -1;
    const time_t t = ::mktime(&copy);
    // mktime returns -1 on failure, which is also the second before 1970; both give nullopt.
    if (t == static_cast<time_t>(-1) || t < 0) return std::nullopt;
    return static_cast<int64_t>(t);
}

}  // namespace platform::os
