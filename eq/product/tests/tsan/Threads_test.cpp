// The equalizer as a host drives it from several threads at once: audio blocks on one thread,
// automation on another, program changes and chunk loads on a third, and an editor-like poller
// reading meters, the clip amount and the changed flag. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/tests/TrevkaEQTestHost.h"
#include "tools/testsupport/HostOrder.h"

using namespace GenericPluginFramework;

namespace {
// Band 1's frequency: one parameter of its own, different between the factory programs.
constexpr int kBandFreq0 = 3;
}  // namespace

TEST(TrevkaEQThreads, AutomationProgramsAndChunksAgainstProcessing) {
    trevkatest::Instance eq(48000.0f, 256);
    ASSERT_TRUE(eq.effect);
    TrevkaEQPlugin& effect = *eq.effect;
    void* data = nullptr;
    const VstInt32 size = effect.getChunk(&data, false);
    ASSERT_GT(size, 0);
    const std::vector<uint8_t> bank(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);

    std::atomic<bool> stop{false};
    std::atomic<int> nonFinite{0};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        std::vector<float> l(256), r(256), ol(256), orr(256);
        float phase = 0;
        while (!stop.load()) {
            for (int i = 0; i < 256; ++i) l[i] = r[i] = 0.5f * std::sin(phase += 0.05f);
            float* in[2] = {l.data(), r.data()};
            float* out[2] = {ol.data(), orr.data()};
            const int frames = 1 + static_cast<int>(blocks.load() % 256);
            effect.processReplacing(in, out, frames);
            for (int i = 0; i < frames; ++i)
                if (!std::isfinite(ol[i]) || !std::isfinite(orr[i])) nonFinite.fetch_add(1);
            blocks.fetch_add(1);
        }
    });
    std::thread automation([&] {
        std::mt19937 rng(1);
        std::uniform_int_distribution<int> index(0, 59);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        while (!stop.load()) effect.setParameterAutomated(index(rng), value(rng));
    });
    std::thread programs([&] {
        int n = 0;
        while (!stop.load()) {
            effect.setProgram(n++ % 15);
            if (n % 5 == 0) {
                std::vector<uint8_t> copy = bank;
                effect.setChunk(copy.data(), static_cast<VstInt32>(copy.size()), false);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::thread editor([&] {
        while (!stop.load()) {
            float in[2], out[2], clip;
            uint8_t changed;
            effect.ReadMeters(in, 2, out, 2);
            effect.GetAlgorithmInfo(0, &clip, 4);
            effect.GetAlgorithmInfo(1, &changed, 1);
            char text[128];
            for (int i = 0; i < 60; i += 7) effect.getParameterDisplay(i, text);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop.store(true);
    audio.join();
    automation.join();
    programs.join();
    editor.join();
    EXPECT_GT(blocks.load(), 10);
    EXPECT_EQ(nonFinite.load(), 0);
}

// A host reads back what it set even while its other threads redraw that parameter's display
// (each of which applies what waits): the value a display read is taking is not yet in effect,
// yet getParameter gives it.
TEST(TrevkaEQThreads, GetParameterGivesWhatThisThreadSetWhileThreeOthersReadItsDisplay) {
    trevkatest::Instance eq(48000.0f, 256);
    ASSERT_TRUE(eq.effect);
    const int pairs = testsupport::ReadBackPairs(200000);
    EXPECT_EQ(testsupport::CountStaleReadBacks(eq.effect->getAeffect(), kBandFreq0, 0.2f, 0.8f, pairs), 0);
}

// A host that changes the connected channels across resumes while automation on another thread
// moves the four levels (49-52, which set the channel gains) and audio keeps running. The gains
// and peaks stay where they are: nothing frees them under the automation or the meters.
TEST(TrevkaEQThreads, ChannelChangesAcrossResumesWhileTheLevelsAreAutomated) {
    trevkatest::Instance eq(48000.0f, 256);
    ASSERT_TRUE(eq.effect);
    TrevkaEQPlugin& effect = *eq.effect;
    std::atomic<bool> stop{false};
    std::atomic<int> nonFinite{0};
    std::thread automation([&] {
        for (int i = 0; !stop.load(); ++i) effect.setParameter(49 + i % 4, float(i % 101) / 100.0f);
    });
    std::thread audio([&] {
        std::vector<float> l(256, 0.25f), r(256, -0.25f), ol(256), orr(256);
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        while (!stop.load()) {
            effect.processReplacing(in, out, 256);
            if (!std::isfinite(ol[255]) || !std::isfinite(orr[255])) nonFinite.fetch_add(1);
        }
    });
    std::thread meters([&] {
        float in[2], out[2];
        while (!stop.load()) effect.ReadMeters(in, 2, out, 2);
    });
    const int layouts[][2] = {{1, 1}, {2, 2}, {1, 2}, {2, 1}, {2, 2}, {1, 1}};
    for (int round = 0; round < 300; ++round) {
        const int* pins = layouts[round % 6];
        effect.suspend();
        trevkatest::ResetHost(pins[0], pins[1]);
        effect.resume();
        ASSERT_EQ(effect.GetNumAlgorithmInputs(), pins[0]);
        ASSERT_EQ(effect.GetNumAlgorithmOutputs(), pins[1]);
    }
    stop.store(true);
    automation.join();
    audio.join();
    meters.join();
    EXPECT_EQ(nonFinite.load(), 0);

    // Stereo again: the gains follow the levels last set.
    effect.suspend();
    trevkatest::ResetHost(2, 2);
    effect.resume();
    GPFVstPreset& program = eq.Program();
    effect.setParameter(58, program.GetNormalized(58));
    effect.setParameter(49, 0.5f);
    const float left = program.GetValue(49), right = left - program.GetValue(58);
    auto* algorithm = effect.GetAlgorithm();
    EXPECT_NEAR(20.0f * std::log10(algorithm->GetInputGain(0)), left, 1e-3);
    EXPECT_NEAR(20.0f * std::log10(algorithm->GetInputGain(1)), std::clamp(right, -96.0f, 6.0f), 1e-3);
}

// Hosts poll getParameter from their GUI threads all the time: a value another control thread sets
// shows at once in that thread's display text and program chunk.
TEST(TrevkaEQThreads, AValueSetOnAControlThreadShowsInItsNextDisplayAndChunkWhileAnotherPolls) {
    trevkatest::Instance eq(48000.0f, 256);
    ASSERT_TRUE(eq.effect);
    const testsupport::StrandedReads missed =
        testsupport::CountStrandedReads(eq.effect->getAeffect(), kBandFreq0, 0.2f, 0.8f, 2000);
    EXPECT_EQ(missed.displays, 0);
    EXPECT_EQ(missed.chunks, 0);
}

// Hosts load programs and projects while automation runs: what a load brings stands over a value
// posted on the audio thread before it, and a value posted after it applies.
TEST(TrevkaEQThreads, AChunkOrProgramLoadedOnAControlThreadWinsOverAValuePostedBeforeIt) {
    trevkatest::Instance eq(48000.0f, 256);
    ASSERT_TRUE(eq.effect);
    const testsupport::LoadsOverPostedValue seen =
        testsupport::LoadOverPostedValue(eq.effect->getAeffect(), kBandFreq0, 0.9f, 0.5f, 4);
    ASSERT_NE(seen.programValue, 0.5f);
    EXPECT_NEAR(seen.afterChunk, seen.chunkValue, 1e-6f);
    EXPECT_NEAR(seen.afterProgram, seen.programValue, 1e-6f);
    EXPECT_NEAR(seen.afterLater, seen.later, 1e-3f);
}
