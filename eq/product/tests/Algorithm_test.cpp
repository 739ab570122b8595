// The equalizer's processing object driven through the effect as a host drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/TrevkaEQAlgorithm.h"
#include "eq/product/TrevkaEQParameters.h"
#include "eq/product/TrevkaEQSettingsMap.h"
#include "eq/product/tests/TrevkaEQTestHost.h"

using namespace GenericPluginFramework;
using trevkatest::Instance;

namespace {

// The reference belongs to the effect and must not be used after the Instance is gone.
TrevkaEQAlgorithm& Algorithm(Instance& eq) {
    return *static_cast<TrevkaEQAlgorithm*>(eq.effect->GetAlgorithm());
}

// Amplitude ratio to decibels: 0.1 gives -20, and a gain of 0 gives minus infinity.
float Db(float gain) {
    return 20.0f * std::log10(gain);
}

// Sets the pin counts of the shared test host for one scope. Declare it before the Instance, so
// that the counts stand when the effect is built; the destructor puts back two and two for the
// tests that follow.
struct Pins {
    Pins(int ins, int outs) {
        trevkatest::Host().connectedInputs = ins, trevkatest::Host().connectedOutputs = outs;
    }
    ~Pins() { trevkatest::Host().connectedInputs = 2, trevkatest::Host().connectedOutputs = 2; }
};

// Samples stay within 0.3 either way, below the 0.5 where the saturator starts to bend, so a flat
// program can be compared sample for sample.
std::vector<float> Noise(int frames, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-0.3f, 0.3f);
    std::vector<float> v(frames);
    for (float& x : v) x = d(rng);
    return v;
}

}  // namespace

TEST(Algorithm, LevelDifferenceSetsTheRightLevel) {
    Instance eq;
    GPFVstPreset& p = eq.Program();
    p.SetValue(49, -2.0f);
    // SetValue works in decibels, setParameter in the host's 0 to 1 position; GetNormalized
    // converts between them.
    eq.effect->setParameter(49, p.GetNormalized(49));
    p.SetValue(58, 3.0f);
    eq.effect->setParameter(58, p.GetNormalized(58));
    TrevkaEQAlgorithm& a = Algorithm(eq);
    EXPECT_NEAR(Db(a.GetInputGain(0)), -2.0f, 1e-3);
    // The right level is the left minus the difference: -2 - 3 = -5.
    EXPECT_NEAR(Db(a.GetInputGain(1)), -5.0f, 1e-3);
    EXPECT_NEAR(p.GetValue(50), -5.0f, 1e-4);
    // Parameter 50 on its own is the right level: the left one stays, the difference follows.
    p.SetValue(50, -30.0f);
    eq.effect->setParameter(50, p.GetNormalized(50));
    EXPECT_NEAR(Db(a.GetInputGain(0)), -2.0f, 1e-3);
    EXPECT_NEAR(Db(a.GetInputGain(1)), -30.0f, 1e-3);
    // The same rule turned round: -2 - (-30) = 28.
    EXPECT_NEAR(p.GetValue(58), 28.0f, 1e-3);
    EXPECT_NEAR(p.GetValue(50), -30.0f, 1e-3);
    // Output side alike.
    p.SetValue(51, 1.0f);
    eq.effect->setParameter(51, p.GetNormalized(51));
    p.SetValue(59, -4.0f);
    eq.effect->setParameter(59, p.GetNormalized(59));
    EXPECT_NEAR(Db(a.GetOutputGain(0)), 1.0f, 1e-3);
    // A negative difference makes the right side louder: 1 - (-4) = 5.
    EXPECT_NEAR(Db(a.GetOutputGain(1)), 5.0f, 1e-3);
}

TEST(Algorithm, RightLevelStaysWithinTheLevelRange) {
    Instance eq;
    GPFVstPreset& p = eq.Program();
    p.SetValue(58, -112.0f);  // would make the right input 112 dB louder than the left
    eq.effect->setParameter(58, p.GetNormalized(58));
    // With the left level between -96 and 6, adding 112 gives at least 16, so the upper limit of 6
    // applies wherever the left one stands.
    EXPECT_NEAR(Db(Algorithm(eq).GetInputGain(1)), 6.0f, 1e-3);
    EXPECT_FLOAT_EQ(Algorithm(eq).Settings().inRight, 6.0f);
    p.SetValue(59, 112.0f);
    eq.effect->setParameter(59, p.GetNormalized(59));
    // Likewise 112 below the left is at most -106, which ends at the lower limit of -96.
    EXPECT_FLOAT_EQ(Algorithm(eq).Settings().outRight, -96.0f);
}

TEST(Algorithm, TheEditorsRecordIsTheAlgorithms) {
    // One mapping feeds both: the level heard (left minus difference, the difference following a
    // right level set directly) is the one shown.
    Instance eq;
    GPFVstPreset& p = eq.Program();
    // The order matters: 50 comes after 49 and 58, so the right level set directly wins. With 58
    // last, the difference would give -2 - 3 = -5 instead of the -30 expected below.
    const std::pair<int32_t, float> changes[] = {{49, -2.0f},
                                                 {58, 3.0f},
                                                 {50, -30.0f},
                                                 {54, 1.0f},
                                                 {55, 4.0f},
                                                 {56, -2.0f},
                                                 {57, 1.0f},
                                                 {BandParameter(2, kKindType), 3.0f},
                                                 {BandParameter(2, kKindWidth), 20.0f}};
    for (const auto& [index, value] : changes) {
        p.SetValue(index, value);
        eq.effect->setParameter(index, p.GetNormalized(index));
    }
    TrevkaEQPSettings editor{};
    MapProgramToSettings(&p, editor);
    const TrevkaEQPSettings heard = Algorithm(eq).Settings();
    EXPECT_NEAR(editor.inRight, -30.0f, 1e-3);
    // Asks for equal bytes, not near values, so both records must come out of the same arithmetic.
    EXPECT_EQ(std::memcmp(&editor, &heard, sizeof editor), 0);
}

TEST(Algorithm, ChangedFlagAndClipAreReadOnce) {
    Instance eq;
    TrevkaEQAlgorithm& a = Algorithm(eq);
    // Starts at 9, neither of the flag's two values, to prove that the call writes it.
    uint8_t changed = 9;
    EXPECT_EQ(a.GetInfo(1, &changed, 1), 1);
    EXPECT_EQ(changed, 1);  // the push at start
    a.GetInfo(1, &changed, 1);
    EXPECT_EQ(changed, 0);
    // A type change to the band's own type still counts as a change.
    eq.effect->setParameter(9, eq.Program().GetNormalized(9));
    a.GetInfo(1, &changed, 1);
    EXPECT_EQ(changed, 1);
    float clip = -1;
    EXPECT_EQ(a.GetInfo(0, &clip, 4), 1);
    EXPECT_EQ(clip, 0.0f);
    std::vector<float> l(64, 2.0f), r(64, -2.0f), ol(64), orr(64);
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    eq.effect->processReplacing(in, out, 64);
    a.GetInfo(0, &clip, 4);
    // The input peaks at 2.0 and the saturator lets 0.999 through, so 1.001 was removed; the next
    // read finds 0 because this one cleared it.
    EXPECT_NEAR(clip, 1.001f, 1e-6);
    a.GetInfo(0, &clip, 4);
    EXPECT_EQ(clip, 0.0f);
    int32_t other = 7;
    // An unknown index answers 0 and still clears the caller's buffer, here from 7 to 0.
    EXPECT_EQ(a.GetInfo(5, &other, 4), 0);
    EXPECT_EQ(other, 0);
}

TEST(Algorithm, FlatPassesAudioUnchangedAndSettingsMirrorTheProgram) {
    Instance eq;
    std::vector<float> l = Noise(512, 1), r = Noise(512, 2), ol(512), orr(512);
    const std::vector<float> keepL = l, keepR = r;
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    eq.effect->processReplacing(in, out, 512);
    // Exact equality can hold because no section is active, as the loop below checks, and the
    // noise stays in the saturator's linear range.
    EXPECT_EQ(ol, keepL);
    EXPECT_EQ(orr, keepR);
    EXPECT_EQ(l, keepL);  // the host's input untouched
    TrevkaEQP& cascade = *Algorithm(eq).Cascade();
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 10; ++s) EXPECT_FALSE(cascade.IsActive(c, s)) << c << " " << s;
}

TEST(Algorithm, ProgramChangeLeavesFixedSectionsAsTheProgramSays) {
    Instance eq;
    GPFVstPreset& p = eq.Program();
    p.SetValue(54, 1);
    p.SetValue(55, 6.0f);
    p.SetValue(56, -3.0f);
    // The values above were written to the program only; this hands them to the algorithm in one
    // go.
    eq.effect->PushAllParameters();
    TrevkaEQP& cascade = *Algorithm(eq).Cascade();
    for (int c = 0; c < 2; ++c)
        for (int s = 7; s < 10; ++s) EXPECT_TRUE(cascade.IsActive(c, s));
    BiquadCoefficients low;
    // The expected shelf has its corner at 250 Hz and the 6 dB given to parameter 55, at a rate of
    // 44100.
    DesignLowShelf(low, {250, 0, 6}, 1.0 / 44100, 1.0);
    const BiquadCoefficients got = Algorithm(eq).Cascade()->Coefficients(1, 7);
    EXPECT_EQ(std::memcmp(&low, &got, sizeof low), 0);
    eq.effect->setProgram(9);  // joystick off there
    for (int c = 0; c < 2; ++c)
        for (int s = 7; s < 10; ++s) EXPECT_FALSE(cascade.IsActive(c, s));
    // The band sections are still active, so switching the fixed ones off did not reach them.
    EXPECT_TRUE(cascade.IsActive(0, 0));
    EXPECT_TRUE(cascade.IsActive(1, 6));
}

TEST(Algorithm, MonoInputFeedsBothOutputsThroughTheLeftSections) {
    Pins pins(1, 2);
    Instance eq;
    eq.effect->setProgram(8);  // left and right differ
    std::vector<float> m = Noise(256, 3), ol(256), orr(256);
    // The second input is null, so the mono path must get by without reading it.
    float* in[2] = {m.data(), nullptr};
    float* out[2] = {ol.data(), orr.data()};
    eq.effect->processReplacing(in, out, 256);
    EXPECT_EQ(ol, orr);
    // Guards against a bare copy of the input, which would also make both outputs equal.
    EXPECT_NE(ol, m);
}

TEST(Algorithm, NoInputChannelWritesSilence) {
    // Hosts that report no input connected get every input (see HostAnswers); an algorithm set to
    // no inputs writes silence rather than what was in the outputs.
    Instance eq;
    {
        // The braces end the change section before processReplacing runs.
        GPFAudioEffectX::ChangeSection changes(*eq.effect);
        ASSERT_EQ(Algorithm(eq).SetChannels(0, 2), 0);
    }
    // Outputs start at 5 and inputs at 1, so neither stale output nor passed input can be taken
    // for silence.
    std::vector<float> ol(64, 5.0f), orr(64, 5.0f), dummy(64, 1.0f);
    float* in[2] = {dummy.data(), dummy.data()};
    float* out[2] = {ol.data(), orr.data()};
    eq.effect->processReplacing(in, out, 64);
    EXPECT_EQ(ol, std::vector<float>(64, 0.0f));
    EXPECT_EQ(orr, std::vector<float>(64, 0.0f));
}
