#include "platform/os/atomic_peak.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A smaller peak after a take is kept (not judged against the value already taken); a NaN never
// replaces a held peak.
TEST(AtomicPeak, RaiseKeepsTheLargestSinceTheLastTake) {
    std::atomic<float> peak{0.0f};
    platform::os::RaisePeak(peak, 0.5f);
    platform::os::RaisePeak(peak, 0.25f);
    platform::os::RaisePeak(peak, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(platform::os::TakePeak(peak), 0.5f);
    EXPECT_EQ(platform::os::TakePeak(peak), 0.0f);
    platform::os::RaisePeak(peak, 0.25f);
    EXPECT_EQ(platform::os::TakePeak(peak), 0.25f);
}

}  // namespace
