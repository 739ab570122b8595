/*
 * Checks the sample-rate converter in both directions: Convert takes float input to the working
 * precision and returns how many samples it made, while ConvertAdd mixes working-precision samples
 * into a float buffer for a requested count. The tests build each converter through one helper
 * that sets the rates and block limits before arming it. They cover equal rates, block counts,
 * constant signals and the delay on the output side. Fractional position carries over between
 * calls, so counts in a first block can differ from later ones.
 */
#include "reverb/engine/SampleRateConvert.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

template <typename T>
class RateConvert : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RateConvert, Precisions);

template <typename S>
std::unique_ptr<CSampleRateConvert<S>> Make(float source, float target, int maxIn, int maxOut) {
    auto c = std::make_unique<CSampleRateConvert<S>>();
    c->SetSourceRate(source);
    c->SetTargetRate(target);
    c->SetBlockSize(maxIn, maxOut);
    c->Arm();
    return c;
}

// With equal rates there is no delay either way. Convert overwrites its output, whereas ConvertAdd
// leaves the 10s in place and adds to them.
TYPED_TEST(RateConvert, EqualRatesCopyAndAdd) {
    using S = TypeParam;
    auto c = Make<S>(44100, 44100, 64, 64);
    std::vector<float> in = {1, 2, 3, 4};
    std::vector<S> out(4);
    EXPECT_EQ(c->Convert(in.data(), out.data(), 4), 4);
    EXPECT_EQ(out, (std::vector<S>{1, 2, 3, 4}));
    std::vector<float> host = {10, 10, 10, 10};
    c->ConvertAdd(out.data(), host.data(), 4, 4);
    EXPECT_EQ(host, (std::vector<float>{11, 12, 13, 14}));
}

TYPED_TEST(RateConvert, BlockCountsFollowTheRatio) {
    using S = TypeParam;
    struct Case {
        float source, target;
        int block, firstCount, steadyCount;
    };
    // Down by two: 256 per 512 block. Up by two: 511 in the first block after the rate
    // change (position 2.0), then 512 (position 1.5).
    for (const Case& k : {Case{44100, 22050, 512, 256, 256}, Case{22050, 44100, 256, 511, 512}}) {
        // A new converter for each case makes its first call the first block after a rate change.
        // The output room of 2 x 256 + 2 = 514 covers the 512 samples of the doubling case.
        auto c = Make<S>(k.source, k.target, k.block, 2 * k.block + 2);
        std::vector<float> in(k.block, 0.5f);
        std::vector<S> out(2 * k.block + 2);
        EXPECT_EQ(c->Convert(in.data(), out.data(), k.block), k.firstCount);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(c->Convert(in.data(), out.data(), k.block), k.steadyCount);
    }
    auto up = Make<S>(22050, 44100, 256, 600);
    std::vector<float> in(256, 0);
    std::vector<S> out(600);
    up->Convert(in.data(), out.data(), 256);
    up->Convert(in.data(), out.data(), 256);
    EXPECT_DOUBLE_EQ(up->GetPosition(), 1.5);
    up->Reset();
    EXPECT_DOUBLE_EQ(up->GetPosition(), 1.5);  // Reset keeps the position
}

TYPED_TEST(RateConvert, ConstantConvertsToConstantAtAnyRatio) {
    using S = TypeParam;
    // One target halves the rate and the others are not whole ratios. The largest needs about 512
    // x 96000 / 44100 = 1115 samples per block, within the 1200 provided.
    for (float target : {22050.0f, 32000.0f, 48000.0f, 96000.0f}) {
        auto c = Make<S>(44100, target, 512, 1200);
        std::vector<float> in(512, 1.0f);
        std::vector<S> out(1200);
        int n = 0;
        // Only the last of the 20 blocks is checked, after the start-up from silence has passed. n
        // is taken anew each time because the count varies at uneven ratios.
        for (int b = 0; b < 20; ++b) n = c->Convert(in.data(), out.data(), 512);
        for (int i = 0; i < n; ++i) ASSERT_NEAR(out[i], 1.0, 1e-3) << target << " " << i;
    }
}

TYPED_TEST(RateConvert, OutputSideDelaysByItsLatencyAndAdds) {
    using S = TypeParam;
    auto c = Make<S>(22050, 44100, 64, 64);
    EXPECT_EQ(c->GetLatency(), 5);  // c = 4 at 44.1 kHz, plus one
    auto in = Make<S>(44100, 22050, 64, 64);
    // An impulse through Convert at 22050 -> 44100 appears after the interpolation's own
    // two-sample delay; through ConvertAdd five samples later, added to what is there.
    std::vector<S> src(32, S(0));
    src[0] = S(1);
    std::vector<float> viaAdd(64, 1.0f);
    c->ConvertAdd(src.data(), viaAdd.data(), 32, 64);
    auto direct = Make<S>(22050, 44100, 64, 64);
    std::vector<float> srcF(32, 0.0f);
    srcF[0] = 1.0f;
    std::vector<S> out(64);
    const int n = direct->Convert(srcF.data(), out.data(), 32);
    // Makes sure the comparison below covers nearly the whole block and does not pass on a handful
    // of samples.
    ASSERT_GE(n, 58);
    // Before the latency has passed, the buffer must keep its exact old value.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(viaAdd[i], 1.0f);
    for (int i = 0; i + 5 < n; ++i) EXPECT_NEAR(viaAdd[i + 5], 1.0 + out[i], 1e-6) << i;
    (void)in;
}

}  // namespace
