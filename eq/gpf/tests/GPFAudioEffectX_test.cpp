/*
 * Drives the test plug-in through its effect interface as a host would, and checks audio,
 * programs, parameters, host notifications and data sizes. Each test builds its own plug-in with
 * MakePlugin; passing false as the second argument leaves it suspended, so the test can call
 * resume itself. Audio supplies the channel buffers, and results are read back from the plug-in,
 * from the atomics of its algorithm or from the host double behind Host and TakeEvents. Order
 * matters: the gain is heard only after resume, and a changed block size or channel count takes
 * effect only at fxIdle or the next resume.
 */
#include "eq/gpf/GPFAudioEffectX.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eq/gpf/tests/GPFTestHost.h"

using namespace GenericPluginFramework;
using namespace GenericPluginFramework::GPFTestParams;
using gpftest::Host;
using gpftest::MakePlugin;
using gpftest::TakeEvents;

namespace {
// Channel buffers with the pointer lists that the process calls take. Input sample i of channel c
// is (c + 1) + i * 0.001, so channel 1 starts at 2.0 and frame 10 of channel 0 is 1.01; a swapped
// channel or shifted frame shows up. Outputs start at the fill value, which exposes samples that
// were not written.
struct Audio {
    Audio(int ins, int outs, int frames, float fill = 0.0f)
        : in(ins, std::vector<float>(frames)), out(outs, std::vector<float>(frames, fill)) {
        for (int c = 0; c < ins; ++c)
            for (int i = 0; i < frames; ++i) in[c][i] = static_cast<float>(c + 1) + i * 0.001f;
        // The pointers refer to the vectors' storage, so they are taken once the sizes are final.
        // Resizing a channel later, or copying the struct, would leave them pointing at the wrong
        // memory.
        for (auto& v : in) inPtr.push_back(v.data());
        for (auto& v : out) outPtr.push_back(v.data());
    }
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPtr, outPtr;
};

class GPFEffect : public ::testing::Test {
protected:
    gpftest::ScopedConfig config;
};
}  // namespace

TEST_F(GPFEffect, PassesThroughBeforeResumeAndRepeatsTheLastInput) {
    auto plugin = MakePlugin(64, false);
    ASSERT_TRUE(plugin);
    // Three outputs against two inputs make the pass-through handle an output that has no input of
    // its own.
    plugin->setNumOutputs(3);
    Audio audio(2, 3, 64, 9.0f);
    plugin->processReplacing(audio.inPtr.data(), audio.outPtr.data(), 64);
    EXPECT_EQ(audio.out[0], audio.in[0]);
    EXPECT_EQ(audio.out[1], audio.in[1]);
    EXPECT_EQ(audio.out[2], audio.in[1]);  // outputs beyond the inputs repeat the last one

    // The process call adds to the output where processReplacing overwrites it: 1.0 already there
    // plus the input's 1.0 gives 2.0.
    Audio accumulate(2, 3, 64, 1.0f);
    plugin->process(accumulate.inPtr.data(), accumulate.outPtr.data(), 64);
    EXPECT_FLOAT_EQ(accumulate.out[0][0], 2.0f);
}

TEST_F(GPFEffect, ProcessesAfterResumeWithTheGain) {
    auto plugin = MakePlugin(64);
    ASSERT_TRUE(plugin);
    plugin->setProgram(1);  // "Quiet": -12 dB
    Audio audio(2, 2, 64);
    plugin->processReplacing(audio.inPtr.data(), audio.outPtr.data(), 64);
    // -12 dB is a factor of 10^(-12/20) = 0.2512, so frame 10 turns from 1.01 into about 0.2537.
    EXPECT_NEAR(audio.out[0][10], audio.in[0][10] * 0.2512f, 1e-4);
    EXPECT_EQ(audio.in[0][0], 1.0f);
}

// The block size cannot grow inside the audio call. The oversized block is passed on without the
// gain, its length is kept as pending, and the next fxIdle adopts it and leaves the plug-in
// resumed. Only then does a 200-frame block get the gain, up to its last frame.
TEST_F(GPFEffect, AnOversizedBlockPassesEveryFrameAndIdleGrowsTheBlock) {
    auto plugin = MakePlugin(64);
    ASSERT_TRUE(plugin);
    plugin->setProgram(1);
    Audio big(2, 2, 200, 7.0f);
    plugin->processReplacing(big.inPtr.data(), big.outPtr.data(), 200);
    EXPECT_EQ(big.out[0], big.in[0]);  // every frame, not only the first 64
    EXPECT_EQ(plugin->GetPendingFrameCount(), 200);
    plugin->fxIdle();
    EXPECT_EQ(plugin->getBlockSize(), 200);
    EXPECT_EQ(plugin->GetPendingFrameCount(), 0);
    EXPECT_TRUE(plugin->TestFlags(kGPFResumed));
    Audio again(2, 2, 200);
    plugin->processReplacing(again.inPtr.data(), again.outPtr.data(), 200);
    EXPECT_NEAR(again.out[1][199], again.in[1][199] * 0.2512f, 1e-4);
}

TEST_F(GPFEffect, MissingBuffersAndEmptyBlocksAreHarmless) {
    auto plugin = MakePlugin(64);
    ASSERT_TRUE(plugin);
    Audio audio(2, 2, 64, 3.0f);
    plugin->processReplacing(nullptr, audio.outPtr.data(), 64);
    EXPECT_EQ(audio.out[0][63], 0.0f);  // silence, not the old contents
    // With no outputs, or with zero or negative frames, there is nothing to write. These calls
    // must return without touching memory, and none of them may be recorded as a pending block
    // size.
    plugin->processReplacing(audio.inPtr.data(), nullptr, 64);
    plugin->processReplacing(audio.inPtr.data(), audio.outPtr.data(), 0);
    plugin->processReplacing(audio.inPtr.data(), audio.outPtr.data(), -5);
    plugin->process(nullptr, nullptr, 64);
    EXPECT_EQ(plugin->GetPendingFrameCount(), 0);
}

TEST_F(GPFEffect, ResumeAndSuspendRunOnce) {
    auto plugin = MakePlugin(64, false);
    ASSERT_TRUE(plugin);
    plugin->resume();
    plugin->resume();
    // A host may repeat resume or suspend. A second resume that did its work again would ask the
    // host for idle calls twice.
    EXPECT_EQ(Host().idleRequests, 1);
    EXPECT_EQ(plugin->TestFlags(kGPFResumed | kGPFOpened), 1);
    plugin->suspend();
    plugin->suspend();
    EXPECT_EQ(plugin->TestFlags(kGPFResumed), 0);
    EXPECT_EQ(plugin->TestAlgorithm()->IsRunning(), 0);
}

TEST_F(GPFEffect, ChannelChangeKeepsTheGainsOfTheParameters) {
    auto plugin = MakePlugin(64, false);
    ASSERT_TRUE(plugin);
    Host().connectedOutputs = 1;
    plugin->resume();
    EXPECT_EQ(plugin->GetNumAlgorithmOutputs(), 1);
    const int before = plugin->TestAlgorithm()->changes.load();
    // The channel count is taken from the host's connections when resuming. The suspend in between
    // is needed because resume does nothing on a plug-in that is already resumed.
    plugin->suspend();
    Host().connectedOutputs = 2;
    plugin->resume();
    EXPECT_EQ(plugin->GetNumAlgorithmOutputs(), 2);
    EXPECT_GT(plugin->TestAlgorithm()->changes.load(), before);  // parameters pushed again
}

TEST_F(GPFEffect, VendorRequestsAndCapabilities) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    // The old contents are longer than the nine characters of the answer, so the comparison also
    // proves that a terminator was written.
    char vendor[64] = "xxxxxxxxxxxxxxxxxxxxxxxx";
    AEffect* effect = plugin->getAeffect();
    EXPECT_EQ(effect->dispatcher(effect, effVendorSpecific, GPFFourCC("QvAU"), 0, vendor, 0), 1);
    EXPECT_STREQ(vendor, "GPF TESTS");
    EXPECT_EQ(effect->dispatcher(effect, effVendorSpecific, GPFFourCC("QvAU"), 0, nullptr, 0), 0);
    EXPECT_EQ(effect->dispatcher(effect, effVendorSpecific, 0x73744341, 0x57686565, nullptr, 1.0f), 0);
    EXPECT_FALSE(plugin->setBypass(true));
    char text[] = "2in1out";
    EXPECT_EQ(plugin->canDo(text), -1);
    char midi[] = "receiveVstMidiEvent";
    EXPECT_EQ(plugin->canDo(midi), 0);
    // The qualified calls below bypass the test plug-in's override and ask the framework itself.
    // Its answer follows the synth flag: -1 means no, and 1 means yes once isSynth(true) was
    // called.
    char events[] = "receiveVstEvents";
    EXPECT_EQ(plugin->GPFAudioEffectX::canDo(events), -1);
    plugin->isSynth(true);
    EXPECT_EQ(plugin->GPFAudioEffectX::canDo(events), 1);
}

TEST_F(GPFEffect, MessagesPendOneAtATime) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    plugin->SetMessage(5, 0);
    // A message that arrives while another is pending is dropped, not queued, so the code stays 5.
    // After ClearMessage the slot is free and 6 is taken.
    plugin->SetMessage(6, 0);
    EXPECT_EQ(plugin->GetMessageCode(), 5);
    EXPECT_FALSE(plugin->DeliverMessage(true));  // the product gives no texts: nothing is delivered
    plugin->ClearMessage(0);
    plugin->SetMessage(6, 0);
    EXPECT_EQ(plugin->GetMessageCode(), 6);
}

TEST_F(GPFEffect, ProgramsAndTheSetProgramBracket) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    GPFTestAlgorithm* algorithm = plugin->TestAlgorithm();
    const int before = algorithm->changes.load();
    plugin->setProgram(0);  // the current one: nothing happens
    EXPECT_EQ(algorithm->changes.load(), before);

    char name[32];
    EXPECT_TRUE(plugin->getProgramNameIndexed(0, 2, name));
    EXPECT_STREQ(name, "Loud");
    EXPECT_FALSE(plugin->getProgramNameIndexed(0, 3, name));

    // Between the two calls a parameter is stored but the algorithm is not told. endSetProgram
    // then pushes the whole program, which the algorithm sees as index -1.
    plugin->beginSetProgram();
    plugin->setParameter(kGain, 1.0f);
    EXPECT_EQ(algorithm->changes.load(), before);
    plugin->endSetProgram();
    EXPECT_EQ(algorithm->lastIndex.load(), -1);
    EXPECT_NEAR(algorithm->Gain(), 3.98f, 0.01f);  // +12 dB

    // Copies the current program over program 2, name included, which is why "Loud" reads "Unity"
    // afterwards.
    EXPECT_TRUE(plugin->copyProgram(2));
    plugin->setProgram(2);
    EXPECT_EQ(plugin->getParameter(kGain), 1.0f);
    plugin->getProgramName(name);
    EXPECT_STREQ(name, "Unity");
}

TEST_F(GPFEffect, GlobalParametersFollowProgramChanges) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    // Set while program 0 is current and read from program 1: a normalized 1.0 is the top of
    // Trim's range, 6 dB.
    plugin->setParameter(kTrim, 1.0f);
    plugin->setProgram(1);
    EXPECT_EQ(plugin->GetCurrentPreset()->GetValue(kTrim), 6.0f);
}

TEST_F(GPFEffect, DeferredParametersReachTheAlgorithmAtTheNextBlock) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    GPFTestAlgorithm* algorithm = plugin->TestAlgorithm();
    // Mode starts at 1 in this program, and a normalized 1.0 means 3. The new value waits as
    // pending while the algorithm keeps 1, until processReplacing delivers it.
    plugin->setParameter(kMode, 1.0f);
    EXPECT_EQ(algorithm->Mode(), 1);
    EXPECT_EQ(plugin->GetCurrentPreset()->GetParameter(kMode)->GetPending(), 1);
    Audio audio(2, 2, 16);
    plugin->processReplacing(audio.inPtr.data(), audio.outPtr.data(), 16);
    EXPECT_EQ(algorithm->Mode(), 3);
    EXPECT_EQ(plugin->GetCurrentPreset()->GetParameter(kMode)->GetPending(), 0);
}

TEST_F(GPFEffect, ParameterTextsAndString2Parameter) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    char text[64];
    plugin->getParameterDisplay(kGain, text);
    EXPECT_STREQ(text, "+0.0");
    plugin->getParameterLabel(kGain, text);
    EXPECT_STREQ(text, "dB");
    plugin->getParameterName(kMute, text);
    EXPECT_STREQ(text, "Mute");
    plugin->getParameterName(99, text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(plugin->getParameter(99), 0.0f);

    // As the host asks: through the dispatcher. A null text asks whether texts are taken at all.
    auto toParameter = [&](VstInt32 index, char* t) {
        return plugin->dispatcher(effString2Parameter, index, 0, t, 0.0f);
    };
    EXPECT_EQ(toParameter(kGain, nullptr), 1);
    // Text that is not a number is refused with 0. The -6 further down is read as dB, a factor of
    // 10^(-6/20) = 0.501.
    char bad[] = "loud";
    EXPECT_EQ(toParameter(kGain, bad), 0);
    char good[] = "-6";
    EXPECT_EQ(toParameter(kGain, good), 1);
    EXPECT_NEAR(plugin->TestAlgorithm()->Gain(), 0.501f, 0.001f);  // told like setParameter
}

TEST_F(GPFEffect, AutomationAndEditBracketsReachTheHostForItsOwnParametersOnly) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    ASSERT_EQ(plugin->getAeffect()->numParams, kPublicCount);
    // Depth is the last public index, Zoom and Stored are private, and 99 and -1 do not exist. The
    // host knows only the public ones, so just Depth's begin, automate and end may reach it, in
    // that order.
    const VstInt32 indexes[] = {kDepth, kZoom, kStored, 99, -1};
    for (VstInt32 index : indexes) {
        plugin->beginEdit(index);
        plugin->setParameterAutomated(index, 0.25f);
        plugin->endEdit(index);
    }
    const std::string depth = std::to_string(kDepth);
    EXPECT_EQ(TakeEvents(), "b" + depth + " a" + depth + "=0.25 e" + depth);
    // The private parameter still takes its value.
    EXPECT_EQ(plugin->getParameter(kDepth), 0.25f);
    EXPECT_EQ(plugin->getParameter(kZoom), 0.25f);
}

TEST_F(GPFEffect, PresetDataSize) {
    auto plugin = MakePlugin();
    ASSERT_TRUE(plugin);
    // 24 bytes of header and four bytes for each of the eight parameters, private ones included:
    // 56.
    EXPECT_EQ(plugin->GetPresetDataSize(), 24 + 4 * kCount);
    EXPECT_EQ(plugin->GetParameterCount(), kCount);
    EXPECT_EQ(plugin->GetPublicParameterCount(), kPublicCount);
}
