// Host-like threading: the audio thread processes (sometimes a block larger than announced) while the
// interface thread automates parameters, changes programs, loads chunks and serves idle, which then
// rebuilds the buffers for the larger block. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "eq/gpf/tests/GPFTestHost.h"

using namespace GenericPluginFramework;
using namespace GenericPluginFramework::GPFTestParams;

TEST(GPFThreads, ParametersProgramsChunksAndIdleAgainstProcessing) {
    gpftest::ScopedConfig config;
    auto plugin = gpftest::MakePlugin(64);
    ASSERT_TRUE(plugin);
    void* data = nullptr;
    const VstInt32 size = plugin->getChunk(&data, false);
    const std::string bank(static_cast<char*>(data), static_cast<size_t>(size));

    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        std::vector<float> in(512, 0.5f), out0(512), out1(512), in1(512, -0.5f);
        float* ins[2] = {in.data(), in1.data()};
        float* outs[2] = {out0.data(), out1.data()};
        for (int block = 0; !stop.load(); ++block) {
            const int frames = block % 97 == 0 ? 300 : 64;  // now and then more than the block size
            plugin->processReplacing(ins, outs, frames);
            if (!std::isfinite(out0[frames - 1])) finite = false;
        }
    });
    for (int i = 0; i < 3000; ++i) {
        plugin->setParameter(i % kPublicCount, static_cast<float>(i % 11) / 10.0f);
        if (i % 50 == 0) plugin->setProgram((i / 50) % kGPFTestProgramCount);
        if (i % 200 == 0) {
            std::string copy = bank;
            plugin->setChunk(copy.data(), static_cast<VstInt32>(copy.size()), false);
        }
        if (i % 20 == 0) plugin->fxIdle();
        char text[64];
        plugin->getParameterDisplay(i % kPublicCount, text);
        if (i % 100 == 0) std::this_thread::yield();
    }
    stop = true;
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_GE(plugin->getBlockSize(), 64);
}

// A host that changes programs on one thread while automation writes on another: the global parameter
// is carried from the outgoing program while it is being written.
TEST(GPFThreads, ProgramChangesAgainstAutomationOnAnotherThread) {
    gpftest::ScopedConfig config;
    auto plugin = gpftest::MakePlugin(64);
    ASSERT_TRUE(plugin);

    std::atomic<bool> stop{false};
    std::thread automation([&] {
        for (int i = 0; !stop.load(); ++i) {
            plugin->setParameter(kTrim, static_cast<float>(i % 11) / 10.0f);
            plugin->setParameter(kGain, static_cast<float>(i % 7) / 6.0f);
            if (i % 64 == 0) std::this_thread::yield();
        }
    });
    for (int i = 0; i < 2000; ++i) plugin->setProgram(i % kGPFTestProgramCount);
    stop = true;
    automation.join();

    // Whatever value won, the global parameter is one value in every program the host visits next.
    plugin->setParameter(kTrim, 0.25f);
    for (int p = 1; p <= kGPFTestProgramCount; ++p) {
        plugin->setProgram((plugin->getProgram() + 1) % kGPFTestProgramCount);
        EXPECT_FLOAT_EQ(plugin->getParameter(kTrim), 0.25f);
    }
}

// While another thread holds the change lock (a program change or chunk load in progress),
// setParameter and processReplacing return at once; the holder applies the posted value before it
// lets go, and the host reads back what it set meanwhile.
TEST(GPFThreads, SetParameterAndProcessingNeverWaitForTheChangeLock) {
    gpftest::ScopedConfig config;
    auto plugin = gpftest::MakePlugin(64);
    ASSERT_TRUE(plugin);
    GPFTestAlgorithm* algorithm = plugin->TestAlgorithm();
    auto held = std::make_unique<GPFAudioEffectX::ChangeSection>(*plugin);
    algorithm->lastIndex = -2;
    auto audio = std::async(std::launch::async, [&] {
        std::vector<float> in(64, 0.5f), out0(64), out1(64);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {out0.data(), out1.data()};
        plugin->setParameter(kGain, 0.75f);
        plugin->processReplacing(ins, outs, 64);
        return plugin->getParameter(kGain);
    });
    ASSERT_EQ(audio.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the audio thread waited";
    EXPECT_FLOAT_EQ(audio.get(), 0.75f);
    EXPECT_EQ(algorithm->lastIndex.load(), -2);  // not applied while the lock is held elsewhere
    held.reset();
    EXPECT_EQ(algorithm->lastIndex.load(), kGain);
    EXPECT_FLOAT_EQ(plugin->GetCurrentPreset()->GetParameter(kGain)->GetVstValue(), 0.75f);
}
