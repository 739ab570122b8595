// Speed of the equalizer's filter cascade alone. The "rt" counter is the real-time factor at
// 48 kHz: seconds of audio processed per second of CPU time on one core.
//
//   build/bench/bench_trevkaeq_cascade
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "eq/product/TrevkaEQP.h"

using namespace GenericPluginFramework;

namespace {

// Used both to build the equalizers and to divide the rt counters, so the factor stays tied to the
// rate being run.
constexpr int32_t kRate = 48000;

// `bands` peak bands on both channels (different gains left and right), the saturator on.
TrevkaEQPSettings Program(int bands) {
    TrevkaEQPSettings s = kTrevkaEQFlatSettings;
    for (int c = 0; c < 2; ++c) {
        for (int b = 0; b < 7; ++b) {
            s.type[c][b] = kTypePeak;
            // The first value runs 100, 400, 900 and so on up to 4900. Bands from `bands` upward
            // stay peak bands with gain 0, so a smaller count changes gains, not types.
            s.section[c][b] = {100.0f * static_cast<float>(b + 1) * (b + 1), 1.0f,
                               b < bands ? (c ? -4.0f : 5.0f) : 0.0f};
        }
    }
    return s;
}

std::vector<float> Noise(int frames, uint32_t seed) {
    std::vector<float> v(frames);
    for (float& x : v) {
        // The unsigned product wraps at 32 bits; read as signed and scaled, samples lie between
        // -0.25 and 0.25, and a given seed repeats the same noise.
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(static_cast<int32_t>(seed)) * (0.25f / 2147483648.0f);
    }
    return v;
}

void Stereo(benchmark::State& state) {
    const int bands = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    TrevkaEQP eq(kRate, 2, 2, 10);
    eq.Allocate();
    eq.Update(kUpdateAll, Program(bands));
    const std::vector<float> inL = Noise(frames, 1), inR = Noise(frames, 2);
    std::vector<float> l(frames), r(frames), outL(frames), outR(frames);
    for (auto _ : state) {
        // Refilled in the timed loop so that each pass starts from the same noise, whatever the
        // call leaves in l and r; the copying counts in the result.
        l = inL;
        r = inR;
        eq.ProcessStereo(l.data(), r.data(), outL.data(), outR.data(), frames);
        benchmark::DoNotOptimize(outL.data());
    }
    // The library multiplies this by the iterations and divides by CPU time: 512 frames are about
    // 10.7 ms of audio, so a pass of 10.7 us shows as 1000.
    state.counters["rt"] = benchmark::Counter(static_cast<double>(frames) / kRate,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void Mono(benchmark::State& state) {
    const int bands = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    TrevkaEQP eq(kRate, 1, 1, 10);
    eq.Allocate();
    eq.Update(kUpdateAll, Program(bands));
    const std::vector<float> in = Noise(frames, 3);
    std::vector<float> m(frames), out(frames);
    for (auto _ : state) {
        m = in;
        eq.ProcessMono(m.data(), out.data(), frames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["rt"] = benchmark::Counter(static_cast<double>(frames) / kRate,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// Six cases; those with 0 bands have every gain at zero and serve as the baseline.
BENCHMARK(Stereo)->ArgsProduct({{0, 4, 7}, {64, 512}});
BENCHMARK(Mono)->ArgsProduct({{0, 4, 7}, {64, 512}});
