// Clocks: a monotonic high-resolution counter in place of the performance counter, the
// system clock in whole seconds, and conversions between seconds and local calendar time.
#pragma once

#include <ctime>
#include <cstdint>
#include <optional>

namespace platform::os {

int64_t performanceCounter();    // monotonic ticks
int64_t performanceFrequency();  // ticks per second
int64_t systemTimeSeconds();     // seconds since 1970-01-01 UTC
// The system clock's microseconds since 1970 and the counter's ticks, read together.
void readClocks(int64_t& realMicroseconds, int64_t& counterTicks);

// Local calendar fields of a time; dates before 1970 are refused, as the Windows calls do.
std::optional<std::tm> localTimeFields(int64_t seconds);
// The time of local calendar fields (daylight saving found by the C library); refused before 1970.
std::optional<int64_t> localTimeToSeconds(const std::tm& fields);

}  // namespace platform::os
