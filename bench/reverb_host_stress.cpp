// The reverb under a host's real load, as a host's threads drive it:
//   audio thread       setParameter (two automated parameters) and processReplacing, one block
//                      of 256 frames at 48 kHz every 5.33 ms (paced like a sound card)
//   automation thread  setParameterAutomated on a third parameter about every millisecond
//   UI thread          program changes, bank chunk loads, precision switches and the getters
//                      a host's window calls, without pause
// Reports the audio thread's setParameter latency (median, 99.9th percentile, maximum), the
// processReplacing time, and how many blocks came out dry (passed through: with the initial
// programs' dry level at its minimum, a processed block never equals its input).
//
//   build/bench/bench_reverb_host_stress                 20000 paced blocks (about 107 s)
//   build/bench/bench_reverb_host_stress 5000 --unpaced  as fast as the engine runs
//   ... --alone                                          without the UI and automation threads
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench/HostStress.h"
#include "reverb/programs/ParameterIndex.h"
#include "reverb/shell/Naldor_vst.h"

namespace {

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const hoststress::Options options = hoststress::ParseOptions(argc, argv);
    const bool busy = options.busy;
    const std::string folder = hoststress::ScratchHome("reverb_host_stress");
    if (folder.empty()) return 1;

    auto* effect = new Naldor_vst(&Host);
    effect->setBlockSizeAndSampleRate(hoststress::kFrames, hoststress::kRate);
    effect->resume();
    void* data = nullptr;
    const int size = effect->getChunk(&data, false);
    const std::vector<char> bank(static_cast<char*>(data), static_cast<char*>(data) + size);

    std::atomic<bool> stop{false};
    std::atomic<long> uiRounds{0}, automationCalls{0};
    std::thread automation([&] {
        for (long i = 0; busy && !stop; ++i) {
            effect->setParameterAutomated(Kelmora::kDecay, float(i % 200) / 199.0f);
            ++automationCalls;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread ui([&] {
        char text[64];
        for (long i = 0; busy && !stop; ++i) {
            effect->setProgram(static_cast<VstInt32>(i % 10));
            if (i % 3 == 0) effect->setChunk(const_cast<char*>(bank.data()), size, false);
            if (i % 5 == 0) effect->SetParameterValue(Kelmora::kBitDepth, float((i / 5) % 2));
            for (int p = 0; p < Kelmora::kHostParameterCount; ++p) effect->getParameterDisplay(p, text);
            void* chunk = nullptr;
            effect->getChunk(&chunk, true);
            ++uiRounds;
        }
    });

    const hoststress::Figures figures =
        hoststress::RunAudio(effect, options, {Kelmora::kRoomWidth, Kelmora::kEchoSize});
    stop = true;
    automation.join();
    ui.join();
    delete effect;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    hoststress::Print(options, figures, uiRounds.load(), automationCalls.load());
    std::printf("dry pass-through blocks: %d of %d\n", figures.dry, options.blocks);
    return 0;
}
