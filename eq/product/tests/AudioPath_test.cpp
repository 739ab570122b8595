// The audio thread as hosts use it: setParameter between blocks (automation read on the audio
// thread) and processReplacing. Nothing on that path allocates.
#include <gtest/gtest.h>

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
    // Linked band switches pass their values on as automation: the test host records it without
    // allocating, so every allocation counted is the plug-in's.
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
