// Delay, allpass and comb blocks.
#include "reverb/engine/Allpass.h"
#include "reverb/engine/Comb.h"
#include "reverb/engine/Delay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

template <typename T>
class DelayLines : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DelayLines, Precisions);

template <typename S>
std::vector<S> Impulse(int n, int at = 0) {
    std::vector<S> v(n, S(0));
    v[at] = S(1);
    return v;
}

TYPED_TEST(DelayLines, DelayOfLengthOneAndZeroReturnsThePreviousSample) {
    using S = TypeParam;
    for (int length : {1, 0}) {
        CDelay<S> delay(50000);
        delay.SetDelay(length);
        std::vector<S> in = {1, 2, 3, 4}, out(4);
        delay.Process(in.data(), out.data(), 4);
        EXPECT_EQ(out, (std::vector<S>{0, 1, 2, 3})) << "length " << length;
    }
}

TYPED_TEST(DelayLines, DelayClampsAndDelaysInPlaceByItsLength) {
    using S = TypeParam;
    CDelay<S> delay(50000);
    delay.SetDelay(60000);
    EXPECT_EQ(delay.GetLength(), 50000);
    delay.SetDelay(-5);
    EXPECT_EQ(delay.GetLength(), 0);
    delay.SetDelay(7);
    auto buffer = Impulse<S>(20);
    delay.Process(buffer.data(), buffer.data(), 20);
    EXPECT_EQ(buffer, Impulse<S>(20, 7));
}

TYPED_TEST(DelayLines, ShortenedDelayReadsOneClearedSampleThenWraps) {
    using S = TypeParam;
    CDelay<S> delay(100);
    delay.SetDelay(10);
    std::vector<S> ramp(8), out(8);
    for (int i = 0; i < 8; ++i) ramp[i] = S(i + 1);
    delay.Process(ramp.data(), out.data(), 8);  // position now 8
    delay.SetDelay(4);                          // position beyond the new end
    std::vector<S> more = {10, 20, 30, 40, 50, 60}, got(6);
    delay.Process(more.data(), got.data(), 6);
    // One zero from the cleared tail, then the line from its start: 1, 2, 3, 4, then 20.
    EXPECT_EQ(got, (std::vector<S>{0, 1, 2, 3, 4, 20}));
}

TYPED_TEST(DelayLines, AllpassImpulseResponse) {
    using S = TypeParam;
    CAllpass<S> pure;
    pure.SetGain(0);
    pure.SetDelay(25);
    auto in = Impulse<S>(60);
    std::vector<S> out(60);
    pure.Process(in.data(), out.data(), 60);
    EXPECT_EQ(out, Impulse<S>(60, 25));

    CAllpass<S> diffuser;  // gain -0.5 by default
    diffuser.SetDelay(30);
    diffuser.Process(in.data(), out.data(), 60);
    EXPECT_EQ(out[0], S(0.5));
    EXPECT_EQ(out[30], S(0.75));
    EXPECT_FALSE(diffuser.IsCleared());
    diffuser.Clear();
    EXPECT_TRUE(diffuser.IsCleared());
}

TYPED_TEST(DelayLines, AllpassSettersClamp) {
    using S = TypeParam;
    CAllpass<S> ap;
    ap.SetDelay(5);
    EXPECT_EQ(ap.GetLength(), 10);
    ap.SetDelay(5000);
    EXPECT_EQ(ap.GetLength(), 1000);
    ap.SetGain(S(3));
    EXPECT_EQ(ap.GetGain(), S(1));
    ap.SetGain(S(-3));
    EXPECT_EQ(ap.GetGain(), S(-1));
}

TYPED_TEST(DelayLines, ShorteningAnAllpassRestartsOrKeepsItsPosition) {
    using S = TypeParam;
    std::vector<S> in(200, S(0)), out(200);
    in[0] = S(1);
    {
        // Position (50) beyond the new length (20): the line restarts from its start.
        CAllpass<S> ap;
        ap.SetGain(0);
        ap.SetDelay(100);
        ap.Process(in.data(), out.data(), 50);
        ap.SetDelay(20);
        std::vector<S> zeros(40, S(0)), got(40);
        ap.Process(zeros.data(), got.data(), 40);
        // The impulse sits at index 0, which the restarted line reads at once.
        EXPECT_EQ(got[0], S(1));
    }
    {
        // Position (10) inside the new length (40): it stays; the cut-off part is silent.
        CAllpass<S> ap;
        ap.SetGain(0);
        ap.SetDelay(100);
        std::vector<S> ones(100, S(1)), tmp(100);
        ap.Process(ones.data(), tmp.data(), 100);  // fills the whole line with ones
        ap.Process(in.data(), tmp.data(), 10);     // position 10
        ap.SetDelay(40);
        std::vector<S> zeros(40, S(0)), got(40);
        ap.Process(zeros.data(), got.data(), 40);
        // Elements 10..39 still hold the ones; then 0 (the impulse) and 0..9 (zeros).
        for (int i = 0; i < 30; ++i) EXPECT_EQ(got[i], S(1)) << i;
        EXPECT_EQ(got[30], S(1));  // element 0: the impulse
        for (int i = 31; i < 40; ++i) EXPECT_EQ(got[i], S(0)) << i;
    }
}

TYPED_TEST(DelayLines, CombTapRoundsDownToItsLengthAndTaperFollowsTheRule) {
    using S = TypeParam;
    CComb<S> comb(15000);
    comb.SetLength(100);
    comb.SetInputTap(250, 0);
    EXPECT_EQ(comb.GetTapDistance(), 200);

    // Untapered gain: 0.9^200 (the default largest factor) plus the offset.
    comb.SetInputTap(0, 0);
    comb.SetInputOffset(S(1));
    comb.SetLength(10);
    comb.SetInputTaper(S(0), 3000);
    EXPECT_EQ(comb.GetInputGain(), S(2));
    comb.SetInputTaper(S(1), 3000);
    EXPECT_NEAR(comb.GetInputGain(), 2 * 0.2525, 1e-6);
    comb.SetLength(3000);
    EXPECT_EQ(comb.GetInputGain(), S(2));
    comb.SetLength(1);  // at least 10
    EXPECT_EQ(comb.GetLength(), 10);
    comb.SetLength(20000);
    EXPECT_EQ(comb.GetLength(), 15000);
}

// Runs one comb fed by a ring holding `input` at the sample the comb reads first.
template <typename S>
std::vector<S> CombResponse(CComb<S>& comb, std::vector<S>& ring, int frames) {
    comb.SetInputRing(ring.data(), int(ring.size()));
    std::vector<S> acc(frames, S(0));
    comb.Process(acc.data(), frames);
    return acc;
}

TYPED_TEST(DelayLines, CombWithEqualFactorsHasAFlatLoop) {
    using S = TypeParam;
    CComb<S> comb(1000);
    comb.SetLength(50);
    comb.SetInputOffset(S(0));  // input gain 0.9^0 + 0 = 1
    comb.SetDecayBands(S(-0.7), S(0.6), 0.99, 0.99, 0.99);
    std::vector<S> ring(400, S(0));
    ring[0] = S(1);  // read first, then the read position moves to the ring end and back
    const auto out = CombResponse(comb, ring, 200);
    const double g = std::pow(0.99, 50);
    // The line receives -(g) x (output + input): the impulse returns inverted every loop.
    EXPECT_EQ(out[0], S(0));
    EXPECT_NEAR(out[50], -g, 1e-6);
    EXPECT_NEAR(out[100], g * g, 1e-6);
    EXPECT_NEAR(out[150], -g * g * g, 1e-6);
    EXPECT_NEAR(out[51], 0.0, 1e-7);
}

TYPED_TEST(DelayLines, CombWithZeroFactorsOutputsItsLineOnceAndAccumulates) {
    using S = TypeParam;
    CComb<S> comb(1000);
    comb.SetLength(20);
    comb.SetInputOffset(S(0));
    comb.SetDecayBands(S(-0.7), S(0.6), 1.0, 1.0, 1.0);  // unity loop: the line takes -input
    std::vector<S> ones(100, S(1)), silence(100, S(0));
    std::vector<S> acc(20, S(0));
    comb.SetInputRing(ones.data(), 100);
    comb.Process(acc.data(), 20);
    comb.SetDecayBands(S(-0.7), S(0.6), 0.0, 0.0, 0.0);
    comb.SetInputRing(silence.data(), 100);
    std::vector<S> out(60, S(5));
    comb.Process(out.data(), 60);
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(out[i], 5.0 - 1.0, 1e-6) << i;  // the line once, added to what was there
    for (int i = 20; i < 60; ++i) EXPECT_EQ(out[i], S(5)) << i;
}

TYPED_TEST(DelayLines, CombWithoutRingReadsSilence) {
    using S = TypeParam;
    CComb<S> comb(500);
    comb.SetLength(30);
    comb.SetDecayBands(S(-0.7), S(0.6), 0.9, 0.9, 0.9);
    std::vector<S> acc(300, S(0));
    comb.Process(acc.data(), 300);
    for (S v : acc) EXPECT_EQ(v, S(0));
}

// The comb bank runs independent combs side by side; the result must be the same, bit for
// bit, as processing comb after comb.
TYPED_TEST(DelayLines, CombBankEqualsCombAfterComb) {
    using S = TypeParam;
    const int ringLength = 3000;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<S> ring(ringLength);
    for (auto& v : ring) v = S(unit(random) - 0.5);
    for (int pairs : {1, 2, 3, 4, 5, 7, 15}) {
        std::vector<std::unique_ptr<CComb<S>>> bank, single;
        for (int i = 0; i < 2 * pairs; ++i) {
            for (auto* list : {&bank, &single}) {
                list->push_back(std::make_unique<CComb<S>>(2000));
                auto& c = *list->back();
                random.seed(100 + i);
                c.SetLength(10 + int(unit(random) * 900));
                c.SetDecayBands(S(-0.7), S(0.6), 0.999, 0.9995, 0.9999);
                c.SetInputRing(ring.data(), ringLength);
                c.SetInputTap(int(unit(random) * 1500), int(unit(random) * 2999));
                c.SetInputOffset(S(unit(random)));
            }
        }
        std::vector<CComb<S>*> bankList;
        for (auto& c : bank) bankList.push_back(c.get());
        std::vector<S> l1(700, S(0.25)), r1(700, S(-0.25)), l2 = l1, r2 = r1;
        for (int block : {700, 333, 64}) {
            CComb<S>::ProcessPairs(bankList.data(), pairs, l1.data(), r1.data(), block);
            for (int p = 0; p < pairs; ++p) {
                const bool evenLeft = p % 4 < 2;
                single[2 * p]->Process(evenLeft ? l2.data() : r2.data(), block);
                single[2 * p + 1]->Process(evenLeft ? r2.data() : l2.data(), block);
            }
        }
        EXPECT_EQ(l1, l2) << pairs << " pairs";
        EXPECT_EQ(r1, r2) << pairs << " pairs";
    }
}

}  // namespace

namespace {

// Plain per-sample forms of the delay and the allpass, to hold the block versions against.
template <typename S>
struct ReferenceAllpass {
    std::vector<S> line = std::vector<S>(1000, S(0));
    int pos = 0, length;
    S g;
    S Tick(S x) {
        const S y = line[pos] - g * x;
        line[pos] = x + g * y;
        if (++pos >= length) pos = 0;
        return y;
    }
};

TYPED_TEST(DelayLines, BlockFormsEqualSampleBySampleForms) {
    using S = TypeParam;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<S> in(5000);
    for (auto& v : in) v = S(unit(random));
    for (int length : {10, 13, 64, 999}) {
        CAllpass<S> ap;
        ap.SetDelay(length);
        ap.SetGain(S(-0.6));
        ReferenceAllpass<S> ref{.length = length, .g = S(-0.6)};
        CDelay<S> delay(2000);
        delay.SetDelay(length + 1);
        std::vector<S> buffer = in, delayed = in;
        for (int at = 0, size = 7; at < 5000; at += size, size = size * 5 % 601 + 1) {
            const int n = std::min(size, 5000 - at);
            ap.Process(buffer.data() + at, buffer.data() + at, n);  // in place
            delay.Process(delayed.data() + at, delayed.data() + at, n);
        }
        for (int i = 0; i < 5000; ++i) {
            ASSERT_EQ(buffer[i], ref.Tick(in[i])) << length << " " << i;
            ASSERT_EQ(delayed[i], i > length ? in[i - length - 1] : S(0)) << length << " " << i;
        }
    }
}

}  // namespace
