/*
 * Checks a stereo delay with modulation and cross-channel feedback, together with the sine
 * oscillator type it exposes through Lfo. With depth set to zero the output becomes exactly
 * predictable, which lets the tests pin down the direct delay, the feedback path and the wrap of
 * the delay line. Others read back periods, depths and delays in samples after parameter or rate
 * changes. The oscillator is also tested alone, including its restart after a frequency change.
 */
#include "reverb/engine/StereoModDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

template <typename T>
class ModDelay : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ModDelay, Precisions);

TYPED_TEST(ModDelay, WithoutDepthOrFeedbackItDelaysByOneSample) {
    using S = TypeParam;
    auto d = std::make_unique<CStereoModDelay<S>>();
    d->SetDepths(0, 0);
    d->SetDelays(S(10), S(10));
    std::vector<S> l = {1, 2, 3, 4}, r = {5, 6, 7, 8};
    // Input and output are the same buffers, so this also covers processing in place.
    d->Process(l.data(), r.data(), l.data(), r.data(), 4);
    EXPECT_EQ(l, (std::vector<S>{0, 1, 2, 3}));
    EXPECT_EQ(r, (std::vector<S>{0, 5, 6, 7}));
}

TYPED_TEST(ModDelay, FeedbackCrossesChannelsInverted) {
    using S = TypeParam;
    auto d = std::make_unique<CStereoModDelay<S>>();
    d->SetDepths(0, 0);
    d->SetDelays(S(100) / S(44.1), S(100) / S(44.1));
    ASSERT_EQ(d->GetDelay(0), 100);
    // Factors of 1 in all three bands keep the loop at full level. Each crossing takes 100 + 1
    // samples and flips the sign: left at 1, right at 102 inverted, left again at 203 upright.
    d->SetDecayBands(S(0.5), S(-0.5), 1.0, 1.0, 1.0);
    std::vector<S> l(300, S(0)), r(300, S(0)), outL(300), outR(300);
    l[0] = S(1);
    d->Process(l.data(), r.data(), outL.data(), outR.data(), 300);
    EXPECT_NEAR(outL[1], 1.0, 1e-6);
    EXPECT_NEAR(outR[102], -1.0, 1e-6);
    EXPECT_NEAR(outL[203], 1.0, 1e-6);
    EXPECT_NEAR(outL[102], 0.0, 1e-6);
}

TYPED_TEST(ModDelay, RatesDepthsAndDelaysFollowTheRate) {
    using S = TypeParam;
    auto d = std::make_unique<CStereoModDelay<S>>();
    d->SetRates(0, 0);
    // 882000 samples at 44100 Hz are 20 s, or 0.05 Hz; the other end of the range, 2205 samples,
    // is 20 Hz.
    EXPECT_EQ(d->GetPeriod(0), 882000);
    d->SetRates(1, 1);
    EXPECT_EQ(d->GetPeriod(1), 2205);
    EXPECT_NEAR(d->Lfo(1).GetFrequency(), 20.0, 1e-4);
    d->SetDepths(1, 1);
    EXPECT_EQ(d->GetDepth(0), 2205);
    d->SetDepths(S(0.5), S(0.5));
    // Depth follows the square of the setting: 2205 x 0.25 = 551.25, cut to 551.
    EXPECT_EQ(d->GetDepth(1), 551);
    d->SetDelays(1000, 1000);
    // 1000 ms would be 44100 samples, so the limit of 34000 applies. Halving the rate then gives
    // 17000 and not 22050: the limit scales with the rate.
    EXPECT_EQ(d->GetDelay(0), 34000);
    d->SetSampleRate(22050);
    EXPECT_EQ(d->GetDelay(0), 17000);
    EXPECT_EQ(d->GetDepth(1), 275);
}

TYPED_TEST(ModDelay, WriteIndexWrapMirrorsTheLastElement) {
    using S = TypeParam;
    auto d = std::make_unique<CStereoModDelay<S>>();
    d->SetDepths(0, 0);
    d->SetDelays(S(10), S(10));
    // A ramp long enough to wrap the 34000-sample line: the read just after the wrap
    // interpolates between element 0 (a copy of 34000) and element 1, so the one-sample
    // delay continues seamlessly.
    const int n = 34010;
    std::vector<S> l(n), r(n, S(0)), outL(n), outR(n);
    // Small whole numbers are exact in float, and neighbours differ, so a repeated or skipped
    // sample at the wrap would show.
    for (int i = 0; i < n; ++i) l[i] = S(i % 1000);
    d->Process(l.data(), r.data(), outL.data(), outR.data(), n);
    for (int i = 33995; i < n; ++i) EXPECT_EQ(outL[i], l[i - 1]) << i;
}

TEST(SineLfo, RestartsAtItsPhaseAfterAChange) {
    CSineLfo lfo(44100, 100, 0);
    EXPECT_NEAR(lfo.Tick(), 0.0, 1e-12);
    EXPECT_NEAR(lfo.Tick(), std::sin(2 * M_PI * 100 / 44100), 1e-12);
    // Moves the phase away from zero, so that the zero after the change proves a restart.
    for (int i = 0; i < 10; ++i) lfo.Tick();
    lfo.SetFrequency(441);
    EXPECT_NEAR(lfo.Tick(), 0.0, 1e-12);
    EXPECT_NEAR(lfo.Tick(), std::sin(2 * M_PI * 441 / 44100), 1e-12);
    lfo.SetFrequency(-1);  // ignored
    lfo.SetSampleRate(1);  // ignored
    EXPECT_DOUBLE_EQ(lfo.GetFrequency(), 441);
    EXPECT_DOUBLE_EQ(lfo.GetSampleRate(), 44100);
    // A full period later the sine is back where it started.
    CSineLfo period(44100, 441, 0);
    double y = 0;
    // The first tick returns the starting phase, so 101 ticks advance 100 steps, one period of
    // 44100 / 441 samples.
    for (int i = 0; i <= 100; ++i) y = period.Tick();
    EXPECT_NEAR(y, 0.0, 1e-9);
}

}  // namespace
