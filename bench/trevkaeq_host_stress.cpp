// The equalizer under a host's real load, as a host's threads drive it:
//   audio thread       setParameter (an input level and a band frequency) and processReplacing, one
//                      block of 256 frames at 48 kHz every 5.33 ms (paced like a sound card)
//   automation thread  setParameterAutomated on a band gain about every millisecond
//   UI thread          program changes, bank chunk loads and the getters a host's window calls,
//                      without pause
// Reports the audio thread's setParameter latency (median, 99.9th percentile, maximum) and the
// processReplacing time.
//
//   build/bench/bench_trevkaeq_host_stress                 20000 paced blocks (about 107 s)
//   build/bench/bench_trevkaeq_host_stress 5000 --unpaced  as fast as the equalizer runs
//   ... --alone                                            without the UI and automation threads
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "bench/HostStress.h"
#include "eq/product/TrevkaEQPlugin.h"

namespace {

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;  // every pin connected
}

}  // namespace

int main(int argc, char** argv) {
    const hoststress::Options options = hoststress::ParseOptions(argc, argv);
    const bool busy = options.busy;
    const std::string folder = hoststress::ScratchHome("trevkaeq_host_stress");
    if (folder.empty()) return 1;

    using GenericPluginFramework::TrevkaEQPlugin;
    auto* effect = new TrevkaEQPlugin(&Host);
    if (effect->Initialize() < 0) return 1;
    effect->setBlockSizeAndSampleRate(hoststress::kFrames, hoststress::kRate);
    effect->resume();
    void* data = nullptr;
    const int size = effect->getChunk(&data, false);
    const std::vector<char> bank(static_cast<char*>(data), static_cast<char*>(data) + size);

    std::atomic<bool> stop{false};
    std::atomic<long> uiRounds{0}, automationCalls{0};
    std::thread automation([&] {
        for (long i = 0; busy && !stop; ++i) {
            effect->setParameterAutomated(5, float(i % 200) / 199.0f);  // band 1's left gain
            ++automationCalls;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread ui([&] {
        char text[64];
        std::vector<char> copy;
        for (long i = 0; busy && !stop; ++i) {
            effect->setProgram(static_cast<VstInt32>(i % effect->getAeffect()->numPrograms));
            if (i % 3 == 0) {
                copy = bank;  // hosts hand over their own copy
                effect->setChunk(copy.data(), size, false);
            }
            for (int p = 0; p < effect->getAeffect()->numParams; ++p) effect->getParameterDisplay(p, text);
            void* chunk = nullptr;
            effect->getChunk(&chunk, true);
            ++uiRounds;
        }
    });

    // The left input level and band 0's frequency.
    const hoststress::Figures figures = hoststress::RunAudio(effect, options, {49, 3});
    stop = true;
    automation.join();
    ui.join();
    delete effect;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    hoststress::Print(options, figures, uiRounds.load(), automationCalls.load());
    std::printf("blocks equal to their input (passed through): %d of %d\n", figures.dry, options.blocks);
    return 0;
}
