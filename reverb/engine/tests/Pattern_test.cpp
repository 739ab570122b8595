/*
 * Runs the multi-tap early reflection pattern on its own, once in float and once in double, by
 * comparing sample-exact delays, gains and output. Most tests build a fresh pattern, change type,
 * room size, width or density, then read the tap table back through the getters. Those that
 * process audio call SetBlockSize first, since until then Process only copies input to output. The
 * impulse test ties the two views together by building the expected output from the same getters.
 */
#include "reverb/engine/Pattern.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

template <typename T>
class Pattern : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Pattern, Precisions);

TYPED_TEST(Pattern, RowsAreTakenByTheTableRules) {
    using S = TypeParam;
    auto p = std::make_unique<CPattern<S>>();
    // Indexed by type. Types outside 0 to 9 are clamped to the nearest end, which the two calls
    // after the loop check.
    const int rows[10] = {12, 12, 19, 17, 20, 8, 20, 1, 16, 20};
    for (int type = 0; type < 10; ++type) {
        p->SetType(type);
        EXPECT_EQ(p->GetTapCount(), rows[type]) << type;
    }
    p->SetType(12);
    EXPECT_EQ(p->GetTapCount(), 20);  // type 9
    p->SetType(-1);
    EXPECT_EQ(p->GetTapCount(), 12);  // type 0
}

TYPED_TEST(Pattern, TapDelaysScaleWithTheRoomSize) {
    using S = TypeParam;
    auto p = std::make_unique<CPattern<S>>();  // type 0, size factor 0.5, 44100 Hz
    // 5 ms x 0.5 x 44.1 samples per ms = 110.25, cut to 110 whole samples.
    EXPECT_EQ(p->GetTapDelay(0, 0), 110);      // 5 ms
    EXPECT_EQ(p->GetTapDelay(1, 11), 15435);   // 700 ms, the longest
    p->SetRoomSize(S(1));
    EXPECT_EQ(p->GetTapDelay(1, 11), 30870);
    // Halving the rate cancels the doubled size: 5 ms x 1 x 22.05 is 110.25 again.
    p->SetSampleRate(22050);
    EXPECT_EQ(p->GetTapDelay(0, 0), 110);
}

TYPED_TEST(Pattern, WidthZeroCentresEveryTap) {
    using S = TypeParam;
    auto p = std::make_unique<CPattern<S>>();
    p->SetWidth(0);
    for (int j = 0; j < p->GetTapCount(); ++j) {
        EXPECT_EQ(p->GetGain(0, j), p->GetGain(1, j));
        EXPECT_EQ(p->GetGain(2, j), p->GetGain(3, j));
    }
    p->SetWidth(1);                     // width 2: every tap fully to its side
    EXPECT_EQ(p->GetGain(1, 4), S(0));  // row 4 left pan 0
}

TYPED_TEST(Pattern, DensityClearsTheStagesItSwitchesOff) {
    using S = TypeParam;
    auto p = std::make_unique<CPattern<S>>();
    p->SetBlockSize(64);
    // Non-zero input leaves audio in all six diffusers, so a cleared stage later can only be the
    // work of SetDensity.
    std::vector<S> in(64, S(0.5)), outL(64), outR(64);
    p->Process(in.data(), in.data(), outL.data(), outR.data(), 64);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(p->Diffuser(i).IsCleared()) << i;
    p->SetDensity(S(0.3));
    EXPECT_FALSE(p->Diffuser(1).IsCleared());
    for (int i = 2; i < 6; ++i) EXPECT_TRUE(p->Diffuser(i).IsCleared()) << i;
    p->SetDensity(S(0.1));
    EXPECT_TRUE(p->Diffuser(0).IsCleared());
}

TYPED_TEST(Pattern, ImpulseArrivesAtEachTapWithItsGain) {
    using S = TypeParam;
    auto p = std::make_unique<CPattern<S>>();
    p->SetDensity(0);  // no diffusion: every tap takes the raw input
    p->SetAttack(1);   // no direct signal
    EXPECT_EQ(p->GetDirectGain(), S(0));
    // Longer than the longest default tap of 15435 samples, so each tap delay is a valid index
    // into the expected buffers.
    const int n = 16000;
    p->SetBlockSize(n);
    std::vector<S> inL(n, S(0)), inR(n, S(0)), outL(n), outR(n);
    inL[0] = S(1);
    p->Process(inL.data(), inR.data(), outL.data(), outR.data(), n);
    std::vector<S> expectL(n, S(0)), expectR(n, S(0));
    for (int j = 0; j < p->GetTapCount(); ++j) {
        // Added rather than assigned, because taps that fall on the same sample sum. With a unit
        // impulse each product is the gain itself, which allows the exact comparison below.
        expectL[p->GetTapDelay(0, j)] += p->GetGain(0, j);
        expectR[p->GetTapDelay(0, j)] += p->GetGain(1, j);
    }
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(outL[i], expectL[i]) << i;
        ASSERT_EQ(outR[i], expectR[i]) << i;
    }
}

TYPED_TEST(Pattern, ResultDoesNotDependOnTheBlockPartition) {
    using S = TypeParam;
    auto whole = std::make_unique<CPattern<S>>();
    auto parts = std::make_unique<CPattern<S>>();
    for (auto* p : {whole.get(), parts.get()}) {
        p->SetType(6);
        p->SetRoomSize(S(0.2));
        p->SetDensity(S(0.7));
        // Both get the same block size, so the two differ only in how the Process calls divide the
        // samples.
        p->SetBlockSize(8000);
    }
    const int n = 8000;
    std::vector<S> inL(n), inR(n), aL(n), aR(n), bL(n), bR(n);
    for (int i = 0; i < n; ++i) {
        // Repeatable test signal between -0.5 and 0.5; the channels repeat after 101 and 97
        // samples, so they stay different from each other.
        inL[i] = S((i * 7919) % 101) / S(100) - S(0.5);
        inR[i] = S((i * 104729) % 97) / S(96) - S(0.5);
    }
    whole->Process(inL.data(), inR.data(), aL.data(), aR.data(), n);
    // Uneven lengths 1, 4, 13, 40, 121, 364, 96 and so on. The + 1 keeps a length from becoming 0,
    // which would stall the loop, and min trims the last piece to the samples left.
    for (int at = 0, size = 1; at < n; at += size, size = size * 3 % 997 + 1) {
        const int len = std::min(size, n - at);
        parts->Process(inL.data() + at, inR.data() + at, bL.data() + at, bR.data() + at, len);
    }
    EXPECT_EQ(aL, bL);
    EXPECT_EQ(aR, bR);
}

TYPED_TEST(Pattern, BeforeABlockSizeTheInputPassesThrough) {
    using S = TypeParam;
    auto p = std::make_unique<CPattern<S>>();
    std::vector<S> l = {1, 2, 3}, r = {4, 5, 6}, outL(3), outR(3);
    p->Process(l.data(), r.data(), outL.data(), outR.data(), 3);
    EXPECT_EQ(outL, l);
    EXPECT_EQ(outR, r);
    EXPECT_FALSE(p->SetBlockSize(0));
}

TYPED_TEST(Pattern, ExportAppendsTwoTapsPerRowUpToForty) {
    using S = TypeParam;
    auto p = std::make_unique<CPattern<S>>();
    // Must start zeroed: the export appends after the current count.
    EarlyReflectionList list{};
    p->ExportTaps(&list);
    // Type 0 has 12 rows, two taps each. The second export would make 48, so 8 are dropped.
    EXPECT_EQ(list.count, 24);
    EXPECT_FLOAT_EQ(list.reflections[0].timeMs, 2.5f);
    EXPECT_FLOAT_EQ(list.reflections[1].timeMs, 27.5f);
    for (int i = 0; i < list.count; ++i) EXPECT_GE(list.reflections[i].level, 0.0f);
    p->ExportTaps(&list);  // a second export fills up to 40 and drops the rest
    EXPECT_EQ(list.count, 40);
}

TYPED_TEST(Pattern, RoomSizeChangeKeepsScheduledReflections) {
    using S = TypeParam;
    auto p = std::make_unique<CPattern<S>>();
    p->SetDensity(0);
    p->SetAttack(1);
    p->SetBlockSize(512);
    std::vector<S> in(512, S(0)), outL(512), outR(512);
    in[0] = S(1);
    p->Process(in.data(), in.data(), outL.data(), outR.data(), 512);
    // The 700 ms tap of the impulse is still pending after 512 samples; a small size change
    // must neither lose the ring nor read past it.
    p->SetRoomSize(S(0.48));
    std::fill(in.begin(), in.end(), S(0));
    double energy = 0;
    // 40 blocks are 20480 samples of silence, enough to pass the 15435-sample tap. With no new
    // input, any energy must come from the impulse already stored.
    for (int b = 0; b < 40; ++b) {
        p->Process(in.data(), in.data(), outL.data(), outR.data(), 512);
        for (int i = 0; i < 512; ++i) energy += double(outL[i]) * outL[i] + double(outR[i]) * outR[i];
    }
    EXPECT_GT(energy, 0.0);
}

}  // namespace
