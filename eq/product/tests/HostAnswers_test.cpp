// The equalizer in hosts that answer the old pin query oddly or never send a block size: whatever
// the host answers, the audio it passes comes out equalized, the same as in a host that answers
// everything the usual way.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "eq/product/TrevkaEQPlugin.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

using namespace GenericPluginFramework;

namespace {

enum class PinAnswer {
    Connected,          // every pin connected
    NeverConnected,     // "not connected" for every pin, audio passed all the same
    NotBeforeFirstRun,  // from a pin map that stays empty until the first block ran
};

std::atomic<PinAnswer> g_answer{PinAnswer::Connected};
std::atomic<bool> g_ran{false};

VstIntPtr PinHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode != audioMasterPinConnected) return 0;
    const PinAnswer answer = g_answer.load();
    const bool connected =
        answer == PinAnswer::Connected || (answer == PinAnswer::NotBeforeFirstRun && g_ran);
    return connected ? 0 : 1;  // 0 means connected
}

struct HostCase {
    const char* name;
    PinAnswer answer;
    bool sendsBlockSize;
};

constexpr int kFrames = 256;
constexpr int kBlocks = 8;

// The output of kBlocks blocks of stereo noise through "Bassdrum" in a host behaving as `host` says.
std::vector<float> RunHost(const HostCase& host, const std::vector<float>& input) {
    testsupport::TempFolder folder{"trevkaeq-host"};
    testsupport::ScopedEnv env{"XDG_CONFIG_HOME", folder.path().string()};
    g_answer = host.answer;
    g_ran = false;
    auto effect = std::make_unique<TrevkaEQPlugin>(&PinHost);
    if (effect->Initialize() < 0) return {};
    for (VstInt32 p = 0; p < effect->getAeffect()->numPrograms; ++p) {
        char name[kVstMaxProgNameLen + 1] = {};
        effect->getProgramNameIndexed(0, p, name);
        if (std::string(name) == "Bassdrum") effect->setProgram(p);
    }
    effect->setSampleRate(48000.0f);
    if (host.sendsBlockSize) effect->setBlockSize(kFrames);
    effect->resume();
    std::vector<float> output;
    std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
    for (int b = 0; b < kBlocks; ++b) {
        for (int i = 0; i < kFrames; ++i) {
            left[i] = input[static_cast<size_t>(2 * (b * kFrames + i))];
            right[i] = input[static_cast<size_t>(2 * (b * kFrames + i) + 1)];
        }
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        effect->processReplacing(in, out, kFrames);
        g_ran = true;
        for (int i = 0; i < kFrames; ++i) {
            output.push_back(outLeft[i]);
            output.push_back(outRight[i]);
        }
        if (b == kBlocks / 2) {  // hosts suspend and resume again, e.g. when the transport restarts
            effect->suspend();
            effect->resume();
        }
    }
    return output;
}

}  // namespace

TEST(HostAnswers, EveryPinAnswerAndAMissingBlockSizeGetTheEqualizedAudio) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> input(static_cast<size_t>(2 * kFrames * kBlocks));
    for (float& x : input) x = noise(rng);

    const std::vector<float> reference = RunHost({"usual", PinAnswer::Connected, true}, input);
    ASSERT_EQ(reference.size(), input.size());
    ASSERT_NE(reference, input);  // "Bassdrum" changes the sound: the reference is not the dry input
    ASSERT_NE(reference, std::vector<float>(input.size(), 0.0f));

    const HostCase cases[] = {
        {"never connected", PinAnswer::NeverConnected, true},
        {"not connected before the first run", PinAnswer::NotBeforeFirstRun, true},
        {"no block size", PinAnswer::Connected, false},
        {"never connected, no block size", PinAnswer::NeverConnected, false},
    };
    for (const HostCase& host : cases) EXPECT_EQ(RunHost(host, input), reference) << host.name;
}

TEST(HostAnswers, AnEffectThatWasToldOfOneInputAndOutputStaysMono) {
    // A host that answers from its pin map for a mono track: the count is taken as it is.
    testsupport::TempFolder folder{"trevkaeq-host"};
    testsupport::ScopedEnv env{"XDG_CONFIG_HOME", folder.path().string()};
    auto host = [](AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float) -> VstIntPtr {
        if (opcode == audioMasterVersion) return 2400;
        if (opcode == audioMasterPinConnected) return index < 1 ? 0 : 1;
        return 0;
    };
    auto effect = std::make_unique<TrevkaEQPlugin>(+host);
    ASSERT_GE(effect->Initialize(), 0);
    effect->resume();
    EXPECT_EQ(effect->GetNumAlgorithmInputs(), 1);
    EXPECT_EQ(effect->GetNumAlgorithmOutputs(), 1);
}
