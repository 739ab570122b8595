// A control thread changing every parameter while the audio thread processes: run under
// ThreadSanitizer as well. The output must stay finite and no access may race.
#include "reverb/engine/ReverbBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Runs two loops against one engine: this thread steps through the setters while the audio thread
// processes blocks. Each loop ends on what the other reports, steps one way and done the other, so
// both keep running until there have been at least 300 blocks and 200 setter steps, whichever
// thread the scheduler favours.
void SetterAgainstAudio(int bits) {
    CReverbBase* engine = nullptr;
    ASSERT_TRUE(CreateReverbEngine(&engine, 48000, 256, 1, bits));
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::atomic<int> steps{0};
    // A plain bool is enough: only the audio thread touches it while running, and this thread
    // reads it after join().
    bool finite = true;

    std::thread audio([&] {
        std::vector<float> inL(256), inR(256), outL(256), outR(256);
        for (int i = 0; i < 256; ++i) inL[i] = inR[i] = std::sin(i * 0.05f);
        float* ins[2] = {inL.data(), inR.data()};
        float* outs[2] = {outL.data(), outR.data()};
        // At least 300 blocks, and on until the control thread has made its changes.
        for (int b = 0; b < 300 || steps.load(std::memory_order_relaxed) < 200; ++b) {
            // The last argument is false for blocks 0, 3, 6 and so on, so both of its states meet
            // the changing settings.
            engine->Process(ins, outs, 256, b % 3 != 0);
            for (int i = 0; i < 256; ++i) finite = finite && std::isfinite(outL[i]) && std::isfinite(outR[i]);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
        done = true;
    });

    // Keep changing settings until the audio thread has finished its blocks.
    int step = 0;
    while (!done) {
        // x runs from 0.0 to 1.0 in steps of 0.1. As 11 and 16 share no factor, each case meets
        // each of the eleven values once in 176 steps, which the 200-step minimum covers.
        const float x = float(step % 11) / 10.0f;
        switch (step % 16) {
            case 0:
                engine->SetRoomSize(x);
                break;
            case 1:
                engine->SetDensity(x);
                break;
            case 2:
                engine->SetSpread(x);
                break;
            case 3:
                engine->SetAttack(x);
                break;
            case 4:
                engine->SetRoomWidth(x);
                break;
            case 5:
                engine->SetModulation(x);
                break;
            case 6:
                engine->SetEcho(x, 100 + 500 * x);
                break;
            case 7:
                engine->SetPredelay(100 * x);
                break;
            case 8:
                engine->SetDecay(0.1f + 5 * x);
                break;
            case 9:
                engine->SetBands(200 + 1000 * x, 3000, 0.5f + x, 1, 1.2f);
                break;
            case 10:
                engine->SetCutFrequencies(50 + 100 * x, 12000 - 5000 * x);
                break;
            case 11:
                engine->SetCutEnable(step & 1, step & 2);
                break;
            case 12:
                engine->SetRevType(step % 10);
                break;
            case 13:
                engine->SetDiffusion(x);
                break;
            case 14:
                engine->SetQuality(step & 1);
                break;
            case 15:
                engine->SetDryLevel(x), engine->SetWetLevel(1 - x), engine->Reset();
                break;
        }
        if (step % 8 == 5) {  // what the editor reads while the settings change
            EarlyReflectionList list{};
            engine->GetEarlyReflections(&list);
            float lo = 0, hi = 0;
            engine->GetCutFrequencies(&lo, &hi);
        }
        // Steps 63, 191 and so on set 48000, steps 127, 255 and so on set 44100, so the first real
        // change of rate comes at step 127.
        if (step % 64 == 63) engine->SetSampleRate(step & 64 ? 44100.0f : 48000.0f);
        ++step;
        // Stored after the step's calls, so the count the audio thread waits for covers finished
        // steps only.
        steps.store(step, std::memory_order_relaxed);
    }
    // Joining first makes the last write to finite visible here and ends the use of the engine
    // before it is deleted.
    audio.join();
    EXPECT_TRUE(finite);
    EXPECT_GE(blocks.load(), 300);
    EXPECT_GE(step, 200);
    delete engine;
}

TEST(EngineThreads, SetterThreadAgainstAudioThread32) {
    SetterAgainstAudio(0);
}
TEST(EngineThreads, SetterThreadAgainstAudioThread64) {
    SetterAgainstAudio(1);
}

}  // namespace
