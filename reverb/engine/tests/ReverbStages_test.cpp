// Parameter stages: structure, seeded lengths, decay bands, stored values.
#include "reverb/engine/PatternTables.h"
#include "reverb/engine/Reverb.h"
#include "reverb/engine/ReverbRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The room-type table as written down for the engine: T[c] is column c of a type's row.
const float ReverbTypeTable[10][11] = {
    {22.7f, 7.937f, 2.32f, 1.68f, 21, 1.3f, 0.4f, 1.134f, 1.134f, 8, 1},
    {15, 6.8f, 2, 1.5f, 25, 2.6f, 0, 1.8f, 1.1f, 2, 0.5f},
    {10, 15, 7.5f, 1.5f, 25, 1.5f, 0.6f, 3.04f, 2, 3, 0.9f},
    {28, 7.8f, 1.6f, 1.5f, 15, 2.6f, 0.3f, 1.8f, 1.1f, 4, 0.5f},
    {22, 10, 2.32f, 1.68f, 20, 1.5f, 0.6f, 2.134f, 1.134f, 6, 0.9f},
    {12, 10, 2, 1.4f, 20, 1.5f, 0.2f, 2.134f, 1.134f, 2, 0.9f},
    {10, 15, 7.5f, 1.5f, 25, 1.5f, 0, 4.04f, 1, 8, 0.9f},
    {38, 7.8f, 1.6f, 1.5f, 15, 2.6f, 0.8f, 1.8f, 1.1f, 4, 0.5f},
    {8, 20, 6, 1.2f, 20, 1.1f, 0.4f, 2.8f, 1, 10, 0.9f},
    {22, 20, 4, 1.4f, 2, 1.5f, 0.8f, 2.134f, 1.134f, 2, 0.8f},
};

// The returned engine is fixed at 44100 Hz, the rate the expected lengths in the tests below
// multiply by. Changing it here means changing those sums as well.
template <typename S>
std::unique_ptr<CReverb<S>> MakeEngine(int quality = 1, int block = 512) {
    auto e = std::make_unique<CReverb<S>>();
    e->SetSampleRate(44100);
    e->SetQuality(quality);
    e->SetBlockSize(block);
    return e;
}

template <typename T>
class Stages : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Stages, Precisions);

// Checks the generator against hand-computed draws. The seeded length tests below replay the same
// sequence, so a change in its rule would move their expected lengths too.
TEST(ReverbRandom, FollowsTheLinearCongruentialRule) {
    ReverbRandom r;
    r.Seed(34);
    // state = 34 x 214013 + 2531011 = 9807453; (9807453 >> 16) & 0x7FFF = 149.
    EXPECT_EQ(r.Next(), 149);
    // 1 x 214013 + 2531011 = 2745024, and shifting that right by 16 bits leaves 41. The second
    // draw continues from the full state: restarting from the returned 41 would give 172 instead
    // of 18467.
    r.Seed(1);
    EXPECT_EQ(r.Next(), 41);  // the classic first draw after seeding with 1
    EXPECT_EQ(r.Next(), 18467);
}

// Goes to both ends of the pair counts. With size 0 and density 0 the count rule leaves int(0) +
// int(0) + 4 = 4 comb pairs and no allpass pairs.
TYPED_TEST(Stages, StructureFollowsTheTypeTable) {
    using S = TypeParam;
    auto e = MakeEngine<S>();
    e->SetRevType(9);
    e->SetRoomSize(0);
    e->SetDensity(0);
    EXPECT_EQ(e->CombPairCount(), 4);
    EXPECT_EQ(e->AllpassPairCount(), 0);
    // The index runs over single allpasses, two per pair, and covers the slots beyond the active
    // count as well.
    for (int i = 0; i < 80; ++i) EXPECT_TRUE(e->Allpass(i).IsCleared()) << i;

    e->SetRevType(0);
    e->SetRoomSize(S(0.99));
    e->SetDensity(1);
    EXPECT_EQ(e->CombPairCount(), 30);  // int(5.94) + 21 + 4
    EXPECT_EQ(e->AllpassPairCount(), 8);
    // The levels expected in this file, 0.45 here, 0.3 at diffusion 0.5 and 0 at diffusion 1, all
    // lie on 0.6 x (1 - diffusion).
    e->SetDiffusion(S(0.25));
    EXPECT_NEAR(e->EarlyLevel(), 0.45, 1e-6);
}

// The comb lengths of stage 1, computed here from the rule in double precision.
std::vector<int> ExpectedCombLengths(int type, double size, double density, double share, double fs) {
    const float* T = ReverbTypeTable[type];
    // The number of pairs, so 2n lengths are made. Both products are cut to integers separately:
    // type 0 with size 0.5 and density 0.5 gives int(3) + int(10.5) + 4 = 17.
    const int n = int(6 * size) + int(double(T[4]) * density) + 4;
    // B is a base time in milliseconds and R a ratio. For type 0 at size 0.5, B = 19.287 and R =
    // 2.84, so E, the upper end of the targets, is about 54.8 ms.
    const double B = T[0] * size + T[1], R = T[2] * size + T[3];
    const double A = B * (1 + 0.3 * R * (1 - density)), E = B * R, P = T[5];
    // The targets run geometrically from A towards E. With 2n steps the last index, 2n - 1, stops
    // one step short of E. The base P cancels out mathematically, but the lengths are truncated
    // later, so the sum keeps the same form to keep its rounding.
    const double start = std::log(A) / std::log(P);
    const double step = (std::log(E) - std::log(A)) / (2 * n * std::log(P));
    // A fresh generator with the fixed seed makes each call give the same lengths for the same
    // arguments.
    ReverbRandom random(34);
    double previous = A;
    const int k = int(n * share);
    std::vector<int> len(2 * n + 1);
    for (int i = 0; i < 2 * n; ++i) {
        const double target = std::pow(P, start + i * step);
        const double u = random.Next() / 32767.0;
        // With u from 0 to 1 the length falls between the previous length and as far again beyond
        // the target. For i = 0 the target equals A, the starting previous value, so that draw
        // hardly matters, yet it still has to be taken to keep the sequence in step.
        const double length = target + 2 * (target - previous) * (u - 0.5);
        previous = length;
        len[i] = int(0.001 * length * fs);
        // The first k pairs get two draws each. After them one draw fills both lengths of a pair
        // and i moves on by two, so fewer random numbers are used. With n = 17 and a share of 0.5,
        // k is 8 and the last 9 pairs are equal.
        if (i >= 2 * k) len[i + 1] = len[i], ++i;
    }
    std::vector<int> combs(2 * n);
    // Spreads each run of six lengths over three groups of t pairs, swapping the two sides in the
    // second group and in the remainder. Every length is used once. With n = 17, t is 5: pair 5
    // takes lengths 3 and 2, pair 10 takes 4 and 5, and pair 15 takes 31 and 30.
    const int t = n / 3;
    for (int p = 0; p < n; ++p) {
        int q;
        if (p < t)
            combs[2 * p] = len[6 * p], combs[2 * p + 1] = len[6 * p + 1];
        else if (p < 2 * t)
            q = p - t, combs[2 * p] = len[6 * q + 3], combs[2 * p + 1] = len[6 * q + 2];
        else if (p < 3 * t)
            q = p - 2 * t, combs[2 * p] = len[6 * q + 4], combs[2 * p + 1] = len[6 * q + 5];
        else
            combs[2 * p] = len[2 * p + 1], combs[2 * p + 1] = len[2 * p];
    }
    return combs;
}

// Compares the engine with the rule for exact integer lengths, in double precision only, because
// the rule above is computed in double.
TEST(StagesDouble, SeededCombLengthsFollowTheRule) {
    struct Case {
        int type;
        double size, density, width;
    };
    // The cases vary density from 0 to 1 and use different widths, giving 17, 20 and 9 comb pairs.
    for (const Case& c : {Case{0, 0.5, 0.5, 1.0}, Case{3, 0.2, 1.0, 0.75}, Case{8, 0.99, 0.0, 0.3}}) {
        auto e = MakeEngine<double>();
        e->SetRevType(c.type);
        e->SetRoomSize(float(c.size));
        e->SetDensity(float(c.density));
        e->SetRoomWidth(float(c.width));
        // The arguments pass through float just as they do on their way into the setters. 0.2f is
        // not 0.2, and a tiny difference can move a truncated length by one sample. The share is
        // read from the engine, so the mapping from width to share is not tested here.
        const auto expected = ExpectedCombLengths(c.type, double(float(c.size)), double(float(c.density)),
                                                  e->CombShare(), 44100);
        // Must stop the test on a mismatch, since the loop below indexes the expected lengths by
        // the engine's own count.
        ASSERT_EQ(int(expected.size()), 2 * e->CombPairCount());
        for (int i = 0; i < 2 * e->CombPairCount(); ++i)
            EXPECT_EQ(e->Comb(i).GetLength(), expected[i]) << "type " << c.type << " comb " << i;
    }
}

TEST(StagesDouble, SeededAllpassLengthsFollowTheRule) {
    // The two widths lie on either side of 0.9, above which the right allpasses get extra samples.
    for (float width : {0.5f, 1.0f}) {
        auto e = MakeEngine<double>();
        e->SetRevType(6);
        e->SetRoomSize(0.4f);
        e->SetDensity(1.0f);
        e->SetRoomWidth(width);
        const float* T = ReverbTypeTable[6];
        const double size = double(0.4f);
        // The first allpass length in milliseconds: 4.04 x 0.4 + 1 = 2.616, which truncates to 115
        // samples at 44100 Hz.
        const double AB = T[7] * size + T[8];
        const int a = int(1.0 * 1.0 * T[9]);
        ASSERT_EQ(e->AllpassPairCount(), a);
        // Three loops share this one generator: the lengths, then the shuffle, then the extras.
        // Their order and the number of draws in each must stay as they are, or every later value
        // shifts.
        ReverbRandom random(34);
        std::vector<int> len(a);
        double current = AB;
        // The lengths drift upwards by 20 percent over the whole set, before the random part of up
        // to 0.135 ms either way at each step.
        const double step = (1.2 * AB - AB) / a;
        for (int k = 0; k < a; ++k) {
            len[k] = int(0.001 * current * 44100);
            // The draw after the last length changes nothing that is stored, but it must be taken
            // so that the shuffle starts at the right place in the sequence.
            current = current + step + 0.27 * (random.Next() / 32767.0) - 0.135;
        }
        // Swaps each entry with a drawn position anywhere in the list. A draw of 32767 would give
        // index a, one past the end, so the index is limited to a - 1.
        for (int k = 0; k < a; ++k) std::swap(len[k], len[std::min(int(random.Next() / 32767.0 * a), a - 1)]);
        for (int k = 0; k < a; ++k) {
            // No number is drawn for narrow widths. At full width the extra is 0 to 100 samples,
            // 100 only for a draw of 32767.
            const int extra = width > 0.9f ? int(random.Next() / 32767.0 * 100) : 0;
            EXPECT_EQ(e->Allpass(2 * k).GetLength(), len[k]) << k;
            EXPECT_EQ(e->Allpass(2 * k + 1).GetLength(), len[k] + extra) << k;
            EXPECT_EQ(e->Allpass(2 * k).GetGain(), -0.5);
        }
    }
}

TYPED_TEST(Stages, LengthsRepeatAndWidthDecidesThePairs) {
    using S = TypeParam;
    auto a = MakeEngine<S>(), b = MakeEngine<S>();
    for (auto* e : {a.get(), b.get()}) {
        e->SetRoomSize(S(0.6));
        e->SetRoomWidth(1);
    }
    a->SetRoomSize(S(0.6));  // a stage run again with the same values changes nothing
    // Pairs are counted rather than each required to differ, because two separate draws can still
    // truncate to the same number of samples.
    int differing = 0;
    for (int i = 0; i < 80; ++i) EXPECT_EQ(a->Comb(i).GetLength(), b->Comb(i).GetLength()) << i;
    for (int p = 0; p < a->CombPairCount(); ++p)
        differing += a->Comb(2 * p).GetLength() != a->Comb(2 * p + 1).GetLength();
    EXPECT_GT(differing, a->CombPairCount() / 2);  // share 1: pair members drawn apart

    a->SetRoomWidth(0);  // share 0: equal pairs, mono ring input
    EXPECT_EQ(a->WidthGain(), S(0));
    for (int p = 0; p < a->CombPairCount(); ++p)
        EXPECT_EQ(a->Comb(2 * p).GetLength(), a->Comb(2 * p + 1).GetLength()) << p;

    // Full density makes sure there are allpass pairs to compare; at density 0 the loops would
    // have nothing to check.
    a->SetDensity(1);
    a->SetRoomWidth(S(0.95));  // the right allpass of a pair is 0..100 samples longer
    int longer = 0;
    for (int k = 0; k < a->AllpassPairCount(); ++k) {
        const int extra = a->Allpass(2 * k + 1).GetLength() - a->Allpass(2 * k).GetLength();
        EXPECT_GE(extra, 0);
        EXPECT_LE(extra, 100);
        longer += extra > 0;
    }
    EXPECT_GT(longer, 0);
    a->SetRoomWidth(S(0.5));
    for (int k = 0; k < a->AllpassPairCount(); ++k)
        EXPECT_EQ(a->Allpass(2 * k + 1).GetLength(), a->Allpass(2 * k).GetLength());
}

// Loop gain of a comb's filter at 0 Hz and at Nyquist, per pass.
template <typename S>
void LoopGains(const CComb<S>& comb, double& dc, double& nyquist) {
    // The feedback terms have positive signs in the denominator: 1 + a1/z + a2/z^2. At 0 Hz z is 1
    // and the coefficients simply add up; at Nyquist z is -1, so the two odd terms change sign.
    S a1, a2, b0, b1, b2;
    comb.GetCoefficients(a1, a2, b0, b1, b2);
    dc = (double(b0) + b1 + b2) / (1.0 + a1 + a2);
    nyquist = (double(b0) - b1 + b2) / (1.0 - a1 + a2);
}

TYPED_TEST(Stages, DecayBandsFollowTheRatios) {
    using S = TypeParam;
    auto e = MakeEngine<S>();
    e->SetDecay(2);
    e->SetBands(300, 3000, 0.05f, 1, 1);  // hi ratio at its lowest: the high band dies
    double dc, ny;
    LoopGains(e->Comb(0), dc, ny);
    EXPECT_NEAR(ny, 0.0, 1e-6);
    EXPECT_GT(dc, 0.5);

    e->SetBands(300, 3000, 1, 1, 1);
    e->SetDecay(0.05f);  // every band time below 0.08 s: low band at 0.2 s, pole 0.9981
    S a1, a2, b0, b1, b2;
    e->Comb(0).GetCoefficients(a1, a2, b0, b1, b2);
    // a1 is minus the sum of the two poles. One is the fixed 0.9981 and the other the second
    // crossover coefficient, so this shows that the first crossover no longer sets a pole.
    EXPECT_NEAR(a1, -(0.9981 + double(e->CrossoverCoefficient(1))), 1e-6);
    LoopGains(e->Comb(0), dc, ny);
    EXPECT_GT(dc, ny);
}

// Stage 2 and the late gain from their rule: arithmetic in the engine's precision, the
// powers and the exponential as double-precision functions. Exact, in both precisions.
TYPED_TEST(Stages, DecayFactorsAndLateGainRepeatExactly) {
    using S = TypeParam;
    struct Case {
        int type;
        float size, spread, echo, decay, hi, mid, lo;
    };
    // The shortest band time in these rows is 0.6 x 0.8 x 0.205, about 0.098 s. That stays above
    // the 0.08 s limit of the short-decay case, so the rule below needs no branch for it.
    const Case cases[] = {{2, 0.45f, 0.3f, 0.4f, 1.7f, 0.7f, 1.0f, 1.3f},
                          {0, 0.9f, 0.0f, 0.0f, 3.3f, 0.6f, 1.0f, 1.0f},
                          {5, 0.1f, 1.0f, 1.0f, 0.6f, 2.5f, 0.8f, 4.0f},
                          {8, 0.7f, 0.5f, 0.2f, 12.0f, 0.3f, 1.7f, 0.9f}};
    for (const Case& c : cases) {
        auto e = MakeEngine<S>();
        e->SetRevType(c.type);
        e->SetRoomSize(c.size);
        e->SetSpread(c.spread);
        e->SetEcho(c.echo, 300);
        e->SetDecay(c.decay);
        e->SetBands(400, 3500, c.hi, c.mid, c.lo);

        const float* T = ReverbTypeTable[c.type];
        const S fs = S(44100), size = S(c.size), decay = S(c.decay);
        const S ratios[3] = {S(c.hi), S(c.mid), S(c.lo)};
        // With echo and spread from 0 to 1 this runs from 0.04 to 0.94, which keeps the factor 1 -
        // 0.9 x ef x ef positive, at about 0.205 or more.
        const S ef = S(0.8) * std::sqrt(S(c.echo)) + S(0.04) + S(0.1) * S(c.spread);
        const S Bs = (S(T[0]) * size + S(T[1])) / S(1000);
        // One over the base time Bs in samples. Raising a gain per Bs to this power turns it into
        // a gain per sample, which does not depend on a comb's length.
        const double perSample = double(S(1) / (Bs * fs));
        double p[3], gain[3];
        for (int b = 0; b < 3; ++b) {
            const S time = decay * ratios[b] * (S(1) - S(0.9) * ef * ef);
            const S echoTime = ratios[b] * decay * std::sqrt(S(1.3) * ef);
            // A level falls by 60 dB, a factor of 10^-3, over the band time, so this is the fall
            // during Bs seconds. The exponent is worked out in S before it is widened; computing
            // it in double would break the exact comparison for float.
            const double g = std::pow(10.0, double(S(-3) * Bs / time));
            const double ge = std::pow(10.0, double(S(-3) * Bs / echoTime));
            p[b] = std::pow(g, perSample);
            gain[b] = (g + ge) / 2;
        }
        const double sum = gain[0] * gain[0] + gain[1] * gain[1] + gain[2] * gain[2];
        const S gout =
            S(std::sqrt((1.0 + std::exp(double(S(1.38629) - S(1.3375) * decay))) / (0.5 * std::sqrt(sum))));
        EXPECT_EQ(e->LateGain(), gout) << "type " << c.type;

        for (int comb : {0, 1, 5}) {
            // The reference takes its length and crossovers from the engine, so what is really
            // compared is the three factors per sample, in the order high, mid, low.
            CComb<S> reference(15000);
            reference.SetLength(e->Comb(comb).GetLength());
            reference.SetDecayBands(e->CrossoverCoefficient(0), e->CrossoverCoefficient(1), p[0], p[1], p[2]);
            S want[5], got[5];
            reference.GetCoefficients(want[0], want[1], want[2], want[3], want[4]);
            e->Comb(comb).GetCoefficients(got[0], got[1], got[2], got[3], got[4]);
            for (int k = 0; k < 5; ++k) EXPECT_EQ(got[k], want[k]) << "type " << c.type << " comb " << comb;
        }
    }
}

TYPED_TEST(Stages, SettersClampAndStore) {
    using S = TypeParam;
    auto e = MakeEngine<S>();
    // The echo size is held to 50 to 300, tried from both sides.
    e->SetEcho(0, 600);
    EXPECT_EQ(e->StoredEchoSize(), S(300));
    e->SetEcho(0.5f, 20);
    EXPECT_EQ(e->StoredEchoSize(), S(50));
    e->SetModulation(0);
    EXPECT_NEAR(e->StoredModulation(), 0.1, 1e-7);
    // The type is limited to 0 to 9, the rows of the table.
    e->SetRevType(12);
    EXPECT_EQ(e->RevType(), 9);
    e->SetRevType(-3);
    EXPECT_EQ(e->RevType(), 0);

    auto reference = MakeEngine<S>();
    reference->SetBands(1800, 2200, 1, 1, 1);
    // The middle of 3000 and 1000 is 2000, and the reference pair is 0.9 and 1.1 times that.
    e->SetBands(3000, 1000, 1, 1, 1);  // reordered around their middle
    EXPECT_EQ(e->CrossoverCoefficient(0), reference->CrossoverCoefficient(0));
    EXPECT_EQ(e->CrossoverCoefficient(1), reference->CrossoverCoefficient(1));

    auto low = MakeEngine<S>(0);
    // 15000 comes back as 10584, which is 0.24 x 44100, while 8000 is within the limit. Unlike the
    // band crossovers, a low cut above the high cut is not reordered.
    low->SetCutFrequencies(15000, 8000);
    float lo = 0, hi = 0;
    low->GetCutFrequencies(&lo, &hi);
    EXPECT_FLOAT_EQ(lo, 10584.0f);
    EXPECT_FLOAT_EQ(hi, 8000.0f);
    // With one pointer null the call writes nothing, not even through the valid one.
    float untouched = -1;
    low->GetCutFrequencies(&untouched, nullptr);
    EXPECT_EQ(untouched, -1.0f);
}

TYPED_TEST(Stages, NonFiniteValuesAreIgnored) {
    using S = TypeParam;
    auto e = MakeEngine<S>();
    const float nan = std::nanf(""), inf = INFINITY;
    // These values are taken before the bad calls and compared exactly afterwards, since an
    // ignored call must leave derived values as they were, not merely finite.
    const int pairs = e->CombPairCount();
    const S gin = e->InputGain(), gout = e->LateGain();
    for (float bad : {nan, inf, -inf}) {
        e->SetDecay(bad);
        e->SetRoomSize(bad);
        e->SetAttack(bad);
        e->SetSpread(bad);
        e->SetDiffusion(bad);
        e->SetDensity(bad);
        e->SetEcho(bad, 300);
        // Puts the bad value in the second argument, as the call before puts it in the first.
        e->SetEcho(0.5f, bad);
        e->SetPredelay(bad);
        e->SetRoomWidth(bad);
        e->SetModulation(bad);
        e->SetBands(bad, 2000, 1, 1, 1);
        e->SetCutFrequencies(bad, bad);
        e->SetDryLevel(bad);
        e->SetWetLevel(bad);
        e->SetSampleRate(bad);
    }
    EXPECT_EQ(e->CombPairCount(), pairs);
    EXPECT_EQ(e->InputGain(), gin);
    EXPECT_EQ(e->LateGain(), gout);
    EXPECT_EQ(e->GetSampleRate(), 44100.0f);
    EXPECT_EQ(e->GetBlockSize(), 512);
}

TYPED_TEST(Stages, EarlyReflectionsAreScaledByTheEarlyLevel) {
    using S = TypeParam;
    auto e = MakeEngine<S>();
    e->SetDiffusion(0.5f);
    EarlyReflectionList list{};
    e->GetEarlyReflections(&list);
    EXPECT_EQ(list.count, 24);
    EarlyReflectionList raw{};
    // The unscaled taps of the same engine, in the same order, so the levels can be compared index
    // by index.
    e->Pattern().ExportTaps(&raw);
    for (int i = 0; i < list.count; ++i)
        EXPECT_FLOAT_EQ(list.reflections[i].level, raw.reflections[i].level * 0.3f);
    e->SetDiffusion(1);
    // The count is read as well as written: new taps go in after those it reports, so it must be 0
    // before the list is used again.
    list.count = 0;
    e->GetEarlyReflections(&list);
    for (int i = 0; i < list.count; ++i) EXPECT_EQ(list.reflections[i].level, 0.0f);
    e->GetEarlyReflections(nullptr);
    list.count = 1000;  // a garbage count is treated as full, never overrun
    e->GetEarlyReflections(&list);
    EXPECT_EQ(list.count, 40);
}

}  // namespace
