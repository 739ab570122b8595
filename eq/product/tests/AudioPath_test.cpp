// The audio thread as hosts use it: setParameter between blocks (automation read on the audio
// thread) and processReplacing. Nothing on that path allocates, and the levels a host sets are the
// levels heard.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "eq/product/tests/TrevkaEQTestHost.h"
#include "tools/testsupport/AllocationCount.h"

TEST(AudioPath, AutomationAndProcessingAllocateNothing) {
    trevkatest::Instance eq(48000.0f, 256);
    ASSERT_TRUE(eq.effect);
    std::vector<float> l(256, 0.25f), r(256, -0.25f), ol(256), orr(256);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    eq.effect->processReplacing(in, out, 256);
    // The test host records whatever reaches it without allocating, so every allocation counted is
    // the plug-in's.
    trevkatest::Host().automated.reserve(100000);
    trevkatest::Host().events.reserve(100000);
    long allocations = 0;
    {
        testsupport::AllocationCount count;
        for (int block = 0; block < 500; ++block) {
            // The levels, a band's gain, frequency and type, the joystick and the loudness.
            for (int index : {49, 50, 51, 52, block % 49, 54, 55})
                eq.effect->setParameter(index, float(block % 97) / 96.0f);
            eq.effect->processReplacing(in, out, 64 + block % 193);
        }
        allocations = count.count();
    }
    EXPECT_EQ(allocations, 0);
}

TEST(AudioPath, TheHostsRightLevelsAreHeardOnTheRightChannel) {
    // Position 0.25 of a level is -11.9991 dB: In Right there gives the right channel 12 dB less
    // than the left, Out Right there 12 dB less again; the left channel stays as it was.
    trevkatest::Instance eq(48000.0f, 256);
    ASSERT_TRUE(eq.effect);
    std::vector<float> l(256, 0.05f), r(256, 0.05f), ol(256), orr(256);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    auto levels = [&] {
        for (int block = 0; block < 40; ++block) eq.effect->processReplacing(in, out, 256);  // settled
        return std::pair<float, float>(20.0f * std::log10(std::fabs(ol.back())),
                                       20.0f * std::log10(std::fabs(orr.back())));
    };
    const auto [left, right] = levels();
    EXPECT_NEAR(right, left, 0.01f);
    eq.effect->setParameter(50, 0.25f);
    auto [left2, right2] = levels();
    EXPECT_NEAR(left2, left, 0.01f);
    EXPECT_NEAR(right2, left - 11.9991f, 0.05f);
    eq.effect->setParameter(52, 0.25f);
    std::tie(left2, right2) = levels();
    EXPECT_NEAR(left2, left, 0.01f);
    EXPECT_NEAR(right2, left - 2 * 11.9991f, 0.05f);
}
