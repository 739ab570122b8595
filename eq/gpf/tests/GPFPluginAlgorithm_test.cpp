/*
 * Runs an algorithm whose Process only copies, so a difference between inputs and outputs has to
 * come from the gains, meters and buffers of the base class around it. A test gives the channel
 * counts to the constructor, then sets the block size, then gains or metering, and processes last.
 * Buffers owns the samples and hands out the float** that the processing calls take. Results are
 * read back from the samples, the meters or the getters.
 */
#include "eq/gpf/GPFPluginAlgorithm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace GenericPluginFramework;

namespace {
// Copies the inputs to the outputs (the first input to outputs beyond the inputs).
class CopyAlgorithm : public GPFPluginAlgorithm {
public:
    using GPFPluginAlgorithm::GPFPluginAlgorithm;
    void Process(float** inputs, float** outputs, int32_t frames) override {
        for (int32_t c = 0; c < GetNumOutputs(); ++c)
            for (int32_t i = 0; i < frames; ++i) outputs[c][i] = inputs[c < GetNumInputs() ? c : 0][i];
    }
};

struct Buffers {
    Buffers(int channels, int frames, float value) : data(channels, std::vector<float>(frames, value)) {
        // Taken once data is complete, because the pointers refer into its inner vectors. Resizing
        // one of those, or copying a Buffers, would leave them pointing at the wrong storage.
        for (auto& d : data) pointers.push_back(d.data());
    }
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
    float** get() { return pointers.data(); }
};
}  // namespace

TEST(GPFPluginAlgorithm, ThreeOutputsUseTheStereoThenTheMonoKernel) {
    CopyAlgorithm algorithm(44100.0f, 1, 3);
    ASSERT_EQ(algorithm.Init(), 0);
    ASSERT_EQ(algorithm.SetBlockSize(16), 1);
    algorithm.SetMetering(true);
    const float gains[3] = {1.0f, 0.5f, 0.25f};
    // With false the gains are plain factors. The single input feeds all three outputs, so they
    // become -2 * 1, -2 * 0.5 and -2 * 0.25.
    algorithm.SetOutputGains(gains, 3, false);
    Buffers in(1, 16, -2.0f), out(3, 16, 0.0f);
    algorithm.ProcessReplacing(in.get(), out.get(), 16);
    EXPECT_EQ(out.data[0][3], -2.0f);
    EXPECT_EQ(out.data[1][3], -1.0f);
    EXPECT_EQ(out.data[2][3], -0.5f);
    float in1[1], outs[3];
    algorithm.ReadMeters(in1, 1, outs, 3);
    // Meters hold absolute peaks, those of the outputs taken after the gain: |-2 * 0.25| = 0.5 for
    // the third.
    EXPECT_EQ(in1[0], 2.0f);
    EXPECT_EQ(outs[0], 2.0f);
    EXPECT_EQ(outs[1], 1.0f);
    EXPECT_EQ(outs[2], 0.5f);
    EXPECT_EQ(algorithm.HasNewMeterValues(), 0);
    algorithm.ReadMeters(in1, 1, outs, 3);
    EXPECT_EQ(outs[2], 0.0f);  // reading clears the peaks
}

TEST(GPFPluginAlgorithm, GainsInDecibelsAndTheirSwitch) {
    CopyAlgorithm algorithm(44100.0f, 2, 2);
    ASSERT_EQ(algorithm.Init(), 0);
    const float flat[2] = {0.0f, 0.0f};
    algorithm.SetInputGains(flat, 2, true);
    EXPECT_EQ(algorithm.GetInputGain(0), 1.0f);
    // 0 dB is a factor of 1 on both channels, so the gain stage stays switched off. Below, 1 dB
    // gives 10^(1/20) = 1.122, and that one channel is enough to switch it on.
    EXPECT_EQ(algorithm.IsInputGainActive(), 0);
    const float one[2] = {1.0f, 0.0f};
    algorithm.SetInputGains(one, 2, true);
    EXPECT_NEAR(algorithm.GetInputGain(0), 1.122f, 0.001f);
    EXPECT_EQ(algorithm.GetInputGain(1), 1.0f);
    EXPECT_EQ(algorithm.IsInputGainActive(), 1);
}

TEST(GPFPluginAlgorithm, InputGainsLeaveTheHostsInputAlone) {
    CopyAlgorithm algorithm(44100.0f, 2, 2);
    ASSERT_EQ(algorithm.Init(), 0);
    ASSERT_EQ(algorithm.SetBlockSize(8), 1);
    const float half[2] = {0.5f, 0.5f};
    algorithm.SetInputGains(half, 2, false);
    Buffers in(2, 8, 1.0f), out(2, 8, 0.0f);
    algorithm.ProcessReplacing(in.get(), out.get(), 8);
    EXPECT_EQ(out.data[1][7], 0.5f);
    EXPECT_EQ(in.data[0][0], 1.0f);
    EXPECT_EQ(in.data[1][7], 1.0f);
}

TEST(GPFPluginAlgorithm, MetersOffFillTheCallersArraysWithZeros) {
    CopyAlgorithm algorithm(44100.0f, 2, 2);
    ASSERT_EQ(algorithm.Init(), 0);
    // The arrays are longer than the two channels, and a 9 would show up in an entry left
    // unwritten.
    float in[4] = {9, 9, 9, 9}, out[4] = {9, 9, 9, 9};
    algorithm.ReadMeters(in, 4, out, 4);
    for (float v : in) EXPECT_EQ(v, 0.0f);
    for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST(GPFPluginAlgorithm, BuffersFollowBlockSizeAndChannels) {
    CopyAlgorithm algorithm(44100.0f, 2, 2);
    ASSERT_EQ(algorithm.Init(), 0);
    // Size 0 succeeds but leaves no work buffers.
    EXPECT_EQ(algorithm.SetBlockSize(0), 1);
    EXPECT_EQ(algorithm.GetWorkBuffers(), nullptr);
    ASSERT_EQ(algorithm.SetBlockSize(32), 1);
    float* const* before = algorithm.GetWorkBuffers();
    ASSERT_NE(before, nullptr);
    // The channels lie one after another in memory, a block size apart.
    EXPECT_EQ(before[1] - before[0], 32);
    EXPECT_EQ(algorithm.SetChannels(2, 2), 0);
    EXPECT_EQ(algorithm.GetWorkBuffers(), before);
    EXPECT_EQ(algorithm.SetChannels(2, 3), 0);
    EXPECT_EQ(algorithm.GetNumOutputs(), 3);
    EXPECT_EQ(algorithm.GetOutputGain(2), 1.0f);
}

TEST(GPFPluginAlgorithm, AccumulatingAddsToTheOutputs) {
    CopyAlgorithm algorithm(44100.0f, 2, 2);
    ASSERT_EQ(algorithm.Init(), 0);
    ASSERT_EQ(algorithm.SetBlockSize(8), 1);
    Buffers in(2, 8, 0.25f), out(2, 8, 1.0f);
    algorithm.ProcessAccumulating(in.get(), out.get(), 8);
    EXPECT_EQ(out.data[0][0], 1.25f);
    EXPECT_EQ(out.data[1][7], 1.25f);
}

TEST(GPFPluginAlgorithm, EventsAreClampedToTheBlock) {
    CopyAlgorithm algorithm(44100.0f, 2, 2);
    ASSERT_EQ(algorithm.SetBlockSize(64), 1);
    VstMidiEvent event{};
    event.type = kVstMidiType;
    // A block of 64 frames has offsets 0 to 63, so 100 is moved to 63 in the caller's own event.
    event.deltaFrames = 100;
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[2];
    } list{1, 0, {reinterpret_cast<VstEvent*>(&event), nullptr}};
    EXPECT_EQ(algorithm.ProcessEvents(reinterpret_cast<VstEvents*>(&list)), 1);
    EXPECT_EQ(event.deltaFrames, 63);
}
