// Host-like threading: the audio thread processes (sometimes a block larger than announced) while the
// interface thread automates parameters, changes programs, loads chunks and serves idle, which then
// rebuilds the buffers for the larger block. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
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
