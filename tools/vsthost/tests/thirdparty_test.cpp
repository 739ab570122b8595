// The interface layer and host against real third-party Linux VST 2 plug-ins from Debian
// (dragonfly-reverb-vst, zam-plugins). Skipped with a message when they are not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "tools/vsthost/Session.h"

namespace vsthost {
namespace {

// Drives an installed reverb and an installed equaliser through loading, settings, rendering,
// chunks and the benchmark. Their exact output is not known here, so the tests check properties
// instead: a tail that decays, a tone that gets louder, values within range. Each test begins with
// LOAD_OR_SKIP, which ends it early when the plug-in file is absent.
const char kDragonflyRoom[] = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";
const char kZamEq2[] = "/usr/lib/vst/ZamEQ2-vst.so";

// Null means only that the file is absent. A file that exists but fails to load throws from
// Plugin::load and fails the test instead of skipping it.
std::unique_ptr<Plugin> loadOrSkip(const char* path) {
    if (!std::filesystem::exists(path)) return nullptr;
    return Plugin::load(path);
}

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and let the test go on with a null plug-in. The package argument must be
// a string literal, since it is joined to its neighbours.
#define LOAD_OR_SKIP(var, path, package)                         \
    auto var = loadOrSkip(path);                                 \
    if (!var)                                                    \
    GTEST_SKIP() << path                                         \
                 << " is not installed (Debian package " package \
                    "; scripts/setup.sh "                        \
                    "installs it)"

TEST(ThirdParty, DragonflyRoomListsParametersAndRendersATail) {
    LOAD_OR_SKIP(room, kDragonflyRoom, "dragonfly-reverb-vst");
    EXPECT_EQ(room->numInputs(), 2);
    EXPECT_EQ(room->numOutputs(), 2);
    ASSERT_GT(room->numParams(), 10);
    EXPECT_EQ(room->parameterName(0), "Dry Level");
    for (VstInt32 i = 0; i < room->numParams(); ++i) {
        EXPECT_FALSE(room->parameterName(i).empty()) << i;
        const float v = room->getParameter(i);
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << i;
    }
    EXPECT_EQ(room->effectName(), "Dragonfly Room Reverb");

    // Wet only, a long decay: an impulse must leave a tail long after it.
    applySettings(*room, {"", false, -1, {{"Dry Level", 0.0f}, {"Late Level", 1.0f}, {"Decay", 0.3f}}});
    RenderOptions options;
    options.tailSeconds = 1.5;
    const AudioBuffer input = generateSignal("impulse", 44100.0, 0.05, 2);
    const AudioBuffer output = render(*room, input, options);
    ASSERT_EQ(output.numChannels(), 2);
    // Frame positions at 0.5 s and 1.0 s. The input ends at frame 2205, so whatever sounds between
    // them comes from the reverb alone.
    const size_t half = 22050, second = 44100;
    for (int c = 0; c < 2; ++c) {
        EXPECT_GT(rms(output.channels[c], half, second), 1e-5) << "no tail in channel " << c;
        EXPECT_LT(peak(output.channels[c]), 1.0f);
        for (float s : output.channels[c]) ASSERT_TRUE(std::isfinite(s));
    }
    // Compares the first half second with everything after 1.0 s, up to frame 68355 (2205 of input
    // and 66150 of tail).
    EXPECT_GT(rms(output.channels[0], 0, half), rms(output.channels[0], second, output.frames()))
        << "the tail should decay";

    // The state survives a chunk round trip into a second instance.
    const std::vector<uint8_t> chunk = room->getChunk(true);
    ASSERT_FALSE(chunk.empty());
    auto other = Plugin::load(kDragonflyRoom);
    EXPECT_NE(other->setChunk(chunk, true), 0);
    // The index is looked up on the first instance and used on the second, which works because
    // both come from the same file.
    EXPECT_NEAR(other->getParameter(room->findParameter("Decay")), 0.3f, 1e-6);
}

// Works for a tone of any phase: amplitude A over N samples gives a hypot of about A * N / 2,
// which the final scaling turns back into A. The first skip samples are left out, and skip must be
// smaller than the buffer length or the division fails.
double levelAt(const AudioBuffer& audio, double frequency, size_t skip) {
    // Correlation with a sine and a cosine: the amplitude of that one frequency.
    const auto& x = audio.channels[0];
    double re = 0.0, im = 0.0;
    for (size_t i = skip; i < x.size(); ++i) {
        const double w = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / audio.sampleRate;
        re += x[i] * std::cos(w);
        im += x[i] * std::sin(w);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(x.size() - skip);
}

TEST(ThirdParty, ZamEq2ChangesTheSpectrumWhenAGainMoves) {
    LOAD_OR_SKIP(eq, kZamEq2, "zam-plugins");
    const int lowGain = eq->findParameter("Boost/Cut L");
    const int lowFreq = eq->findParameter("Frequency L");
    ASSERT_GE(lowGain, 0);
    ASSERT_GE(lowFreq, 0);

    // Two tones, one in the low shelf (100 Hz) and one far above it (5 kHz).
    AudioBuffer input(1, 44100, 44100.0);
    for (size_t i = 0; i < input.frames(); ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        input.channels[0][i] = static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * 100.0 * t) +
                                                  0.2 * std::sin(2 * std::numbers::pi * 5000.0 * t));
    }
    const size_t settle = 4410;
    // Rendered before the boost is applied, as the reference for both ratios.
    const AudioBuffer flat = render(*eq, input);
    applySettings(*eq, {"", false, -1, {{std::to_string(lowGain), 1.0f}}});  // full boost
    eq->suspend();  // a fresh start, no filter state from the flat pass
    const AudioBuffer boosted = render(*eq, input);

    const double lowRatio = levelAt(boosted, 100.0, settle) / levelAt(flat, 100.0, settle);
    const double highRatio = levelAt(boosted, 5000.0, settle) / levelAt(flat, 5000.0, settle);
    EXPECT_NEAR(levelAt(flat, 100.0, settle), 0.2, 0.02) << "flat settings should pass the tone";
    // A ratio of 2 in amplitude is about 6 dB.
    EXPECT_GT(lowRatio, 2.0) << "the low shelf boost should raise 100 Hz by well over 6 dB";
    EXPECT_NEAR(highRatio, 1.0, 0.1) << "5 kHz should stay where it was";
}

TEST(ThirdParty, BenchRunsAThirdPartyPluginBesideOurs) {
    LOAD_OR_SKIP(room, kDragonflyRoom, "dragonfly-reverb-vst");
    auto gain = Plugin::load(TESTPLUGIN_PATH);
    // bench gets plain pointers, so both owners must stay alive during the call. Results come back
    // in the order the plug-ins were passed.
    const auto results = bench({room.get(), gain.get()}, 44100.0f, 256, 0.5);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].name, "Dragonfly Room Reverb");
    EXPECT_EQ(results[1].name, "Test Gain");
    for (const auto& r : results) {
        EXPECT_GT(r.realtimeFactor, 0.0);
        // 0.5 s is 22050 frames, not a multiple of 256. Rounding up to 87 blocks would give about
        // 0.505 s, still within the tolerance.
        EXPECT_NEAR(r.audioSeconds, 0.5, 0.01);
    }
}

}  // namespace
}  // namespace vsthost
