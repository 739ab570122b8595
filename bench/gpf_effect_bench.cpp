// The framework's audio path on its test plug-in: the time of one 64-frame block alone, and while
// another thread automates parameters, changes programs and loads chunks as hosts do. The longest
// block is reported next to the mean: the audio thread must never wait for the interface thread.
//   cmake --build build --target bench_gpf_effect && build/bench/bench_gpf_effect
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "eq/gpf/testplugin/GPFTestPlugin.h"

namespace {

using GenericPluginFramework::GPFTestPlugin;

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::unique_ptr<GPFTestPlugin> MakePlugin() {
    static const bool configured = [] {
        char folder[] = "/tmp/gpf-bench-XXXXXX";  // settings written at close stay out of the user's
        if (mkdtemp(folder) != nullptr) setenv("XDG_CONFIG_HOME", folder, 1);
        return true;
    }();
    (void)configured;
    auto plugin = std::make_unique<GPFTestPlugin>(&Host);
    plugin->Initialize();
    plugin->setSampleRate(48000.0f);
    plugin->setBlockSize(64);
    plugin->resume();
    return plugin;
}

void Run(benchmark::State& state, bool contended) {
    auto plugin = MakePlugin();
    std::vector<float> in0(64, 0.25f), in1(64, -0.25f), out0(64), out1(64);
    float* ins[2] = {in0.data(), in1.data()};
    float* outs[2] = {out0.data(), out1.data()};
    void* data = nullptr;
    const VstInt32 size = plugin->getChunk(&data, false);
    const std::string bank(static_cast<char*>(data), static_cast<size_t>(size));
    std::atomic<bool> stop{false};
    std::thread ui;
    if (contended)
        ui = std::thread([&] {
            std::string copy;
            for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
                plugin->setParameter(i % 5, static_cast<float>(i % 7) / 6.0f);
                if (i % 64 == 0) plugin->setProgram((i / 64) % 3);
                if (i % 256 == 0) {
                    copy = bank;
                    plugin->setChunk(copy.data(), static_cast<VstInt32>(copy.size()), false);
                }
            }
        });
    double longest = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        plugin->processReplacing(ins, outs, 64);
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (ns > longest) longest = ns;
        benchmark::DoNotOptimize(out0.data());
    }
    stop = true;
    if (ui.joinable()) ui.join();
    state.counters["longest_block_ns"] = longest;
    state.SetItemsProcessed(state.iterations() * 64);
}

void BM_GPFBlockAlone(benchmark::State& state) {
    Run(state, false);
}
void BM_GPFBlockWhileAutomated(benchmark::State& state) {
    Run(state, true);
}

BENCHMARK(BM_GPFBlockAlone);
BENCHMARK(BM_GPFBlockWhileAutomated)->UseRealTime();

}  // namespace
