// Threads as a host runs them: a user-interface thread switching programs and loading
// chunks, an automation thread and an audio thread, all at once. Run under ThreadSanitizer.
#include <atomic>
#include <chrono>
#include <thread>

#include "EffectFixture.h"

using namespace shelltest;
using namespace Kelmora;

namespace {

TEST_F(EffectTest, ProgramSwitchesChunksAutomationAndAudioRunTogether) {
    TestEffect effect(true, false);
    effect.setBlockSizeAndSampleRate(128, 44100.0f);
    effect.resume();
    void* data = nullptr;
    const int size = effect.getChunk(&data, false);
    // The bank is copied before the threads start, so it stays usable whatever later getChunk
    // calls do with the buffer they hand out.
    const std::vector<char> bank(static_cast<char*>(data), static_cast<char*>(data) + size);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        StereoBlock block(128, 0.1f);
        while (!stop) {
            effect.processReplacing(block.in, block.out, 128);
            ++blocks;
        }
    });
    std::thread automation([&] {
        for (int i = 0; !stop; ++i) {
            // Indices run from 0 to 23 with decay standing in for quality, and values run from 0
            // to 1 inclusive: i = 96 gives 1.0 and i = 97 starts again at 0.
            effect.setParameterAutomated(i % 24 == kQuality ? kDecay : i % 24, float(i % 97) / 96.0f);
            effect.getParameter(i % 24);
        }
    });
    std::thread meters([&] {
        float in, out;
        while (!stop) {
            effect.ReadMeters(&in, &out);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
        effect.setProgram(i % 10);
        if (i % 3 == 0) effect.setChunk(const_cast<char*>(bank.data()), static_cast<int>(bank.size()), false);
        // Multiples of five alternate between even and odd, so this asks for precision 0, 1, 0 and
        // so on while audio is running.
        if (i % 5 == 0) effect.SetParameterValue(kBitDepth, float(i % 2));
        char name[64];
        effect.getProgramName(name);
        void* chunk = nullptr;
        effect.getChunk(&chunk, i % 2 == 0);
    }
    // The three loops end on this flag alone, so it must be set before the joins, and the joins
    // must come before `effect` goes out of scope.
    stop = true;
    audio.join();
    automation.join();
    meters.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_TRUE(effect.HasEngine());
}

}  // namespace
