// The filter cascade: update indexes, the band and fixed paths, the saturator, and the block
// kernels against a plain reference that runs each active section over the block in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "eq/product/TrevkaEQKernels.h"
#include "eq/product/TrevkaEQP.h"

using namespace GenericPluginFramework;

namespace {

TrevkaEQPSettings Settings() {
    TrevkaEQPSettings s = kTrevkaEQFlatSettings;
    return s;
}

// Allocate comes before Update, which then computes every section. The check is an EXPECT because
// a fatal ASSERT cannot be used in a function that returns a value.
std::unique_ptr<TrevkaEQP> Cascade(int32_t rate, const TrevkaEQPSettings& s) {
    auto eq = std::make_unique<TrevkaEQP>(rate, 2, 2, 10);
    EXPECT_EQ(eq->Allocate(), 0);
    eq->Update(kUpdateAll, s);
    return eq;
}

// Compares bits, so even a rounding difference in the last place counts as a difference.
bool Same(const BiquadCoefficients& a, const BiquadCoefficients& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// With b0 at 1 and the rest at 0 the output equals the input; it stands for a section that is
// switched off.
const BiquadCoefficients kPass{1, 0, 0, 0, 0};

// The definition, one section over the whole block after the other, then the saturator.
struct Reference {
    BiquadSection section[2][10] = {};
    float clip = 0.0f;

    // Copies the coefficients as they are now, so call it after the last Update. The histories
    // stay as they were, zero at first.
    void Take(const TrevkaEQP& eq) {
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 10; ++s) StoreSectionCoefficients(section[c][s], eq.Coefficients(c, s));
    }
    // Filters the buffer in place and keeps the histories in section, so successive calls continue
    // one signal just as the cascade does.
    void Channel(const TrevkaEQP& eq, float* buffer, int frames, int channel) {
        for (int s = 0; s < 10; ++s) {
            if (!eq.IsActive(channel, s)) continue;
            BiquadSection& q = section[channel][s];
            for (int n = 0; n < frames; ++n) {
                const double x = buffer[n];
                // The c terms are added, so the coefficients already carry the sign of the
                // feedback.
                const double y = q.b0 * x + q.b1 * q.x1 + q.b2 * q.x2 + q.c1 * q.y1 + q.c2 * q.y2;
                // Each section hands the next one a float while its own history keeps the double.
                // A kernel that rounds elsewhere fails the byte comparisons.
                buffer[n] = static_cast<float>(y);
                // The older sample is moved before the newer one is overwritten; the other way
                // round both would hold the same value.
                q.x2 = q.x1, q.x1 = x, q.y2 = q.y1, q.y1 = y;
            }
            // Done once a block and not per sample, so the result depends on where the blocks end.
            if (q.y1 > -1e-15f && q.y1 < 1e-15f) q.y1 = 0.0;
        }
        if (!eq.SoftSaturation()) return;
        for (int n = 0; n < frames; ++n) {
            float removed;
            buffer[n] = TrevkaEQSaturate(buffer[n], 0.5f, 1.5f, &removed);
            // Holds the largest amount over both channels and all blocks since construction.
            if (removed > clip) clip = removed;
        }
    }
};

std::vector<float> Noise(int frames, unsigned seed, float amplitude) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    std::vector<float> v(frames);
    for (float& x : v) x = d(rng);
    return v;
}

// A busy program: every band and fixed section in use, left and right different, some sections on
// one channel only.
TrevkaEQPSettings Busy() {
    TrevkaEQPSettings s = Settings();
    const int types[7] = {1, 0, 3, 0, 0, 0, 2};
    for (int c = 0; c < 2; ++c) {
        for (int b = 0; b < 7; ++b) {
            s.type[c][b] = types[b];
            // Left gains run from 3 to 9 and right ones from -3 to -9, so swapped channels show
            // up.
            s.section[c][b].gain = (c ? -1.0f : 1.0f) * (3.0f + b);
            // The top band lands near 6803 Hz (60 times 2.2 to the sixth), under half of each rate
            // used, so the frequency limit stays out of play.
            s.section[c][b].frequency = 60.0f * std::pow(2.2f, static_cast<float>(b));
            s.section[c][b].width = types[b] == 3 ? 10.0f : types[b] == 0 ? 1.0f : 1.0f;
        }
    }
    s.active[0][3] = 0;  // band 3 on the right only
    s.active[1][5] = 0;  // band 5 on the left only
    s.joystick = 1;
    s.loudness = 4.0f;
    s.treble = -3.0f;
    return s;
}

}  // namespace

TEST(Cascade, UpdateAnswersOnlyKnownIndexes) {
    auto eq = Cascade(44100, Settings());
    for (int32_t index : {-1, 0, 49, 50, 99, 101, 102, 103, 104})
        EXPECT_EQ(eq->Update(index, Settings()), 1) << index;
    // 100 is refused although 99 and 101 are accepted, so the known indexes are not one unbroken
    // range.
    for (int32_t index : {-2, 100, 105, 1000}) EXPECT_EQ(eq->Update(index, Settings()), 0) << index;
}

TEST(Cascade, BandPathSwitchesZeroGainSectionsOffExceptNotches) {
    TrevkaEQPSettings s = Settings();
    s.section[0][2].gain = 0.0f;  // peak
    // A notch shapes the sound without its gain, so zero gain must not switch it off as it does
    // the peak above.
    s.type[0][3] = kTypeNotch;
    s.section[0][3].gain = 0.0f;
    s.section[0][3].width = 10.0f;
    s.section[1][2].gain = 6.0f;
    auto eq = Cascade(44100, s);
    EXPECT_FALSE(eq->IsActive(0, 2));
    EXPECT_TRUE(Same(eq->Coefficients(0, 2), kPass));
    EXPECT_TRUE(eq->IsActive(0, 3));
    EXPECT_FALSE(Same(eq->Coefficients(0, 3), kPass));
    EXPECT_TRUE(eq->IsActive(1, 2));
    // Each index of a section recomputes the whole section of its own channel only.
    s.section[0][2].gain = 6.0f;
    // Five indexes belong to a section, so section 2 of the left channel starts at 10. The right
    // channel's gain in s is 6 as well; that it stays inactive shows the update did not reach it.
    for (int32_t m = 0; m < 5; ++m) {
        auto fresh = Cascade(44100, Settings());
        fresh->Update(10 + m, s);
        EXPECT_TRUE(fresh->IsActive(0, 2)) << m;
        EXPECT_FALSE(fresh->IsActive(1, 2)) << m;
    }
}

TEST(Cascade, BandFrequencyIsLimitedBelowHalfTheRate) {
    TrevkaEQPSettings s = Settings();
    s.section[0][1] = {15000.0f, 1.0f, 6.0f};
    auto eq = Cascade(22050, s);
    BiquadCoefficients expected;
    // Half of 22050 is 11025, and the limit lies 50 Hz below it at 10975.
    DesignPeak(expected, {10975.0f, 1.0f, 6.0f}, 1.0 / 22050, 1.0);
    EXPECT_TRUE(Same(eq->Coefficients(0, 1), expected));
    // The limit works on a copy; the caller keeps the frequency that was asked for.
    EXPECT_EQ(s.section[0][1].frequency, 15000.0f);
}

TEST(Cascade, FixedSectionsFollowJoystickLoudnessAndTreble) {
    TrevkaEQPSettings s = Settings();
    s.joystick = 1;
    s.loudness = 6.0f;
    s.treble = -4.5f;
    auto eq = Cascade(44100, s);
    const double T = 1.0 / 44100;
    BiquadCoefficients low, high, treble;
    // Loudness sets the gain of sections 7 and 8, a low and a high shelf, and treble that of
    // section 9.
    DesignLowShelf(low, {250, 0, 6}, T, 1.0);
    DesignHighShelf(high, {6000, 1, 6}, T, 1.0);
    DesignHighShelf(treble, {4000, 0, -4.5f}, T, 1.0);
    for (int c = 0; c < 2; ++c) {
        for (int sec = 7; sec < 10; ++sec) EXPECT_TRUE(eq->IsActive(c, sec));
        EXPECT_TRUE(Same(eq->Coefficients(c, 7), low));
        EXPECT_TRUE(Same(eq->Coefficients(c, 8), high));
        EXPECT_TRUE(Same(eq->Coefficients(c, 9), treble));
    }
    // Loudness and treble keep their values, yet all three sections go off: the joystick switch
    // governs them together.
    s.joystick = 0;
    eq->Update(kUpdateJoystick, s);
    for (int c = 0; c < 2; ++c)
        for (int sec = 7; sec < 10; ++sec) EXPECT_FALSE(eq->IsActive(c, sec));
}

TEST(Cascade, SaturatorTable) {
    struct Case {
        float in, out;
    };
    // Up to 0.5 the sample passes as it is, from there to 1.5 it bends, and beyond that it stays
    // at 0.999; negative samples mirror this.
    const Case cases[] = {{0.5f, 0.5f},   {-0.5f, -0.5f},   {1.0f, 0.874f}, {-1.0f, -0.874f},
                          {2.0f, 0.999f}, {-2.0f, -0.999f}, {1.5f, 0.999f}, {0.25f, 0.25f}};
    for (const Case& c : cases) {
        float removed;
        EXPECT_FLOAT_EQ(TrevkaEQSaturate(c.in, 0.5f, 1.5f, &removed), c.out) << c.in;
    }
    TrevkaEQPSettings s = Settings();
    s.softSat = 0;
    auto eq = Cascade(44100, s);
    float block[2] = {2.0f, -2.0f};
    // The block must come back unchanged from here, since the second call takes the same 2 and -2.
    eq->SoftSaturate(block, 2);
    EXPECT_EQ(block[0], 2.0f);  // switched off: untouched
    EXPECT_EQ(eq->ReadAndResetClip(), 0.0f);
    s.softSat = 1;
    eq->Update(kUpdateSoftSat, s);
    eq->SoftSaturate(block, 2);
    EXPECT_EQ(block[0], 0.999f);
    EXPECT_EQ(block[1], -0.999f);
    EXPECT_NEAR(eq->ReadAndResetClip(), 1.001f, 1e-6);
    EXPECT_EQ(eq->ReadAndResetClip(), 0.0f);
}

TEST(Cascade, SaturatorBlockKernelMatchesTheSampleRule) {
    // 1027 leaves 3 samples over for steps of 4, 8 or 16, so the end of the block is tested too.
    // An amplitude of 2.5 reaches the linear, the bent and the flat range.
    std::vector<float> in = Noise(1027, 7, 2.5f);
    in[3] = std::numeric_limits<float>::quiet_NaN();
    in[5] = -0.0f;
    in[6] = std::numeric_limits<float>::infinity();
    std::vector<float> block = in;
    const float most = SaturateBlock(block.data(), static_cast<int32_t>(block.size()), 0.5f, 1.5f);
    float expectedMost = 0.0f;
    for (size_t n = 0; n < in.size(); ++n) {
        float removed;
        const float y = TrevkaEQSaturate(in[n], 0.5f, 1.5f, &removed);
        // A NaN fails this comparison and so does not become the maximum.
        if (removed > expectedMost) expectedMost = removed;
        // Bytes are compared because NaN is unequal to itself and -0.0 equals 0.0 under the
        // ordinary comparison.
        EXPECT_EQ(std::memcmp(&y, &block[n], sizeof y), 0) << n;
    }
    EXPECT_EQ(most, expectedMost);
}

TEST(Cascade, FlatProgramWithinTheLinearRangePassesAudioUnchanged) {
    auto eq = Cascade(44100, Settings());  // "Flat", saturator on
    std::vector<float> l = Noise(512, 1, 0.5f), r = Noise(512, 2, 0.5f);
    std::vector<float> outL(512), outR(512);
    // The inputs are passed as temporary copies, which live until the call returns; l and r stay
    // untouched as the expected output.
    eq->ProcessStereo(std::vector<float>(l).data(), std::vector<float>(r).data(), outL.data(), outR.data(),
                      512);
    EXPECT_EQ(outL, l);
    EXPECT_EQ(outR, r);
    EXPECT_EQ(eq->ReadAndResetClip(), 0.0f);
}

TEST(Cascade, StereoAndMonoKernelsEqualTheSectionBySectionDefinition) {
    for (int32_t rate : {44100, 48000, 96000}) {
        TrevkaEQPSettings s = Busy();
        s.softSat = 1;
        auto eq = Cascade(rate, s);
        auto mono = Cascade(rate, s);
        Reference ref, refMono;
        ref.Take(*eq);
        refMono.Take(*mono);
        // The same cascade and reference run through all blocks, so the histories have to carry
        // over from one length to the next, the empty block included.
        for (int block : {1, 3, 64, 511, 512, 0, 7}) {
            std::vector<float> l = Noise(block, block * 3 + 1, 1.2f), r = Noise(block, block * 5 + 2, 1.2f);
            std::vector<float> wl = l, wr = r, outL(block), outR(block);
            eq->ProcessStereo(wl.data(), wr.data(), outL.data(), outR.data(), block);
            std::vector<float> el = l, er = r;
            ref.Channel(*eq, el.data(), block, 0);
            ref.Channel(*eq, er.data(), block, 1);
            // A fatal check, because once a sample differs the histories differ too and later
            // blocks would only repeat the failure.
            ASSERT_EQ(std::memcmp(outL.data(), el.data(), sizeof(float) * block), 0) << rate << " " << block;
            ASSERT_EQ(std::memcmp(outR.data(), er.data(), sizeof(float) * block), 0) << rate << " " << block;

            std::vector<float> m = l, outM(block), em = l;
            mono->ProcessMono(m.data(), outM.data(), block);
            refMono.Channel(*mono, em.data(), block, 0);
            ASSERT_EQ(std::memcmp(outM.data(), em.data(), sizeof(float) * block), 0) << rate << " " << block;
        }
        // The reference maximum covers both channels, as the cascade's must.
        EXPECT_EQ(eq->ReadAndResetClip(), ref.clip);
        for (int c = 0; c < 2; ++c) {
            for (int sec = 0; sec < 10; ++sec) {
                if (!eq->IsActive(c, sec)) continue;
                // Compares histories along with coefficients, so a flush of tiny values missed by
                // the kernel shows here even if the audio agreed.
                EXPECT_EQ(std::memcmp(&eq->Section(c, sec), &ref.section[c][sec], sizeof(BiquadSection)), 0);
            }
        }
    }
}

TEST(Cascade, MonoToStereoCarriesTheLeftFilteringOnBothOutputs) {
    TrevkaEQPSettings s = Busy();
    auto eq = Cascade(44100, s);
    Reference ref;
    ref.Take(*eq);
    std::vector<float> in = Noise(300, 9, 0.4f), expected = in, outL(300), outR(300);
    std::vector<float> work = in;
    eq->ProcessMonoToStereo(work.data(), outL.data(), outR.data(), 300);
    // Only channel 0 is computed. The busy settings differ on the right, so filtering with the
    // right sections would not match.
    ref.Channel(*eq, expected.data(), 300, 0);
    EXPECT_EQ(outL, expected);
    EXPECT_EQ(outR, expected);
}

TEST(Cascade, StateSurvivesCoefficientChangesAndTinyTailsAreFlushed) {
    TrevkaEQPSettings s = Settings();
    s.section[0][1].gain = 6.0f;
    s.section[1][1].gain = 6.0f;
    auto eq = Cascade(44100, s);
    std::vector<float> l(64, 0.0f), r(64, 0.0f), o(64);
    l[0] = 1e-30f;  // decays far below the flush threshold within the block
    eq->ProcessStereo(l.data(), r.data(), o.data(), o.data() /*unused twice*/, 64);
    EXPECT_EQ(eq->Section(0, 1).y1, 0.0);
    std::vector<float> a(64, 0.25f), b(64, 0.25f), oa(64), ob(64);
    eq->ProcessStereo(a.data(), b.data(), oa.data(), ob.data(), 64);
    const double y1 = eq->Section(0, 1).y1;
    s.section[0][1].gain = 3.0f;
    // Index 5 is the first of section 1 on the left; it recomputes the whole section, the changed
    // gain included.
    eq->Update(5, s);
    float none[1];
    eq->ProcessStereo(none, none + 0, none, none, 0);  // a block of 0 frames
    EXPECT_EQ(eq->Section(0, 1).y1, y1);               // state kept over the change
    EXPECT_EQ(eq->ReadAndResetClip(), 0.0f);
}

TEST(Cascade, NonFiniteInputDoesNotPoisonLaterBlocks) {
    TrevkaEQPSettings s = Busy();
    auto eq = Cascade(44100, s);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        std::vector<float> l(64, 0.1f), r(64, 0.1f), ol(64), orr(64);
        l[10] = bad;
        r[20] = bad;
        // The output of the block holding the bad samples is not checked; only what follows has to
        // be finite.
        eq->ProcessStereo(l.data(), r.data(), ol.data(), orr.data(), 64);
        std::vector<float> m(64, 0.1f), om(64);
        // Gives the left channel one clean block in between. The right channel meets its first
        // clean block in the stereo call below, straight after the bad one.
        eq->ProcessChannel(m.data(), 64, 0);
        std::vector<float> l2(64, 0.1f), r2(64, 0.1f);
        eq->ProcessStereo(l2.data(), r2.data(), ol.data(), orr.data(), 64);
        for (int n = 0; n < 64; ++n) {
            ASSERT_TRUE(std::isfinite(ol[n])) << n;
            ASSERT_TRUE(std::isfinite(orr[n])) << n;
        }
    }
}

TEST(Cascade, AllocateReportsNothingBeforeAndSetsNoSectionActive) {
    TrevkaEQP eq(44100, 2, 2, 10);
    float x[4] = {1, 2, 3, 4};
    eq.ProcessChannel(x, 4, 0);  // no memory yet: nothing happens
    EXPECT_EQ(x[3], 4.0f);
    ASSERT_EQ(eq.Allocate(), 0);
    // Memory alone makes no section active; that takes an Update.
    for (int c = 0; c < 2; ++c)
        for (int sec = 0; sec < 10; ++sec) EXPECT_FALSE(eq.IsActive(c, sec));
    EXPECT_EQ(eq.SetSampleRate(48000, 2, 2), 0);
    EXPECT_EQ(eq.SampleRate(), 48000);
    EXPECT_DOUBLE_EQ(eq.SamplePeriod(), 1.0 / 48000);
}
