// Speed of the reverb engine. The "rt" counter is the real-time factor: seconds of audio
// processed per second of CPU time on one core.
//
//   build/bench/bench_reverb_engine                      every case
//   build/bench/bench_reverb_engine --benchmark_filter=Default/44100/1/0/512
#include "reverb/engine/Reverb.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

enum Scenario { kDefault = 0, kWorst = 1 };

// Largest room, full density and every effect on.
void ApplyWorstCase(CReverbBase& engine) {
    engine.SetRevType(2);
    engine.SetRoomSize(0.99f);
    engine.SetDensity(1.0f);
    engine.SetDiffusion(1.0f);
    engine.SetDecay(20.0f);
    engine.SetRoomWidth(1.0f);
    engine.SetSpread(1.0f);
    engine.SetAttack(1.0f);
    engine.SetModulation(1.0f);
    engine.SetEcho(1.0f, 750.0f);
    engine.SetPredelay(200.0f);
    engine.SetBands(200.0f, 4000.0f, 0.8f, 1.0f, 1.2f);
    engine.SetCutFrequencies(80.0f, 9000.0f);
    engine.SetCutEnable(true, true);
    engine.SetDryLevel(0.5f);
    engine.SetWetLevel(0.5f);
}

struct Signal {
    std::vector<float> inL, inR, outL, outR;
    explicit Signal(int frames) : inL(frames), inR(frames), outL(frames), outR(frames) {
        uint32_t state = 12345;
        for (int i = 0; i < frames; ++i) {
            state = state * 1664525u + 1013904223u;
            inL[i] = float(int32_t(state)) * 1e-10f;
            state = state * 1664525u + 1013904223u;
            inR[i] = float(int32_t(state)) * 1e-10f;
        }
    }
};

// Args: scenario, host rate, quality, bit depth, block size.
void BM_Engine(benchmark::State& state) {
    const auto scenario = Scenario(state.range(0));
    const float rate = float(state.range(1));
    const int quality = int(state.range(2));
    const int bits = int(state.range(3));
    const int block = int(state.range(4));
    CReverbBase* engine = nullptr;
    if (!CreateReverbEngine(&engine, rate, block, quality, bits)) {
        state.SkipWithError("engine not created");
        return;
    }
    if (scenario == kWorst) ApplyWorstCase(*engine);
    Signal signal(block);
    float* in[2] = {signal.inL.data(), signal.inR.data()};
    float* out[2] = {signal.outL.data(), signal.outR.data()};
    for (int i = 0; i < 50; ++i)  // let the tail build up
        engine->Process(in, out, block, true);
    for (auto _ : state) {
        engine->Process(in, out, block, true);
        benchmark::DoNotOptimize(signal.outL.data());
        benchmark::ClobberMemory();
    }
    state.counters["rt"] =
        benchmark::Counter(double(state.iterations()) * block / rate, benchmark::Counter::kIsRate);
    state.SetLabel(scenario == kWorst ? "worst" : "default");
    delete engine;
}

void EngineArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"case", "rate", "quality", "bits", "block"});
    for (int scenario : {kDefault, kWorst})
        for (int rate : {44100, 48000, 96000})
            for (int quality : {1, 0})
                for (int bits : {0, 1})
                    for (int block : {64, 512, 4096}) b->Args({scenario, rate, quality, bits, block});
}
BENCHMARK(BM_Engine)->Apply(EngineArgs)->MinTime(0.1);

// Cost of the setters that rebuild the most: a room-type change (reset and all stages),
// a room-size change (stages 0-4 and 7, pattern layout; a setter only posts its value, the
// work happens when the engine settles at the next block, here forced by Settle) and a
// precision switch.
void BM_SetRevType(benchmark::State& state) {
    CReverbBase* engine = nullptr;
    CreateReverbEngine(&engine, 44100.0f, 512, 1, int(state.range(0)));
    int type = 0;
    for (auto _ : state) {
        type = (type + 1) % 10;
        engine->SetRevType(type);
    }
    delete engine;
}
BENCHMARK(BM_SetRevType)->ArgName("bits")->Arg(0)->Arg(1);

void BM_SetRoomSize(benchmark::State& state) {
    CReverbBase* engine = nullptr;
    CreateReverbEngine(&engine, 44100.0f, 512, 1, int(state.range(0)));
    float size = 0;
    for (auto _ : state) {
        size = size >= 0.99f ? 0.0f : size + 0.01f;
        engine->SetRoomSize(size);
        if (engine->Is64Bit())
            static_cast<CReverb_64*>(engine)->Settle();
        else
            static_cast<CReverb_32*>(engine)->Settle();
    }
    delete engine;
}
BENCHMARK(BM_SetRoomSize)->ArgName("bits")->Arg(0)->Arg(1);

void BM_SetEngineBitDepth(benchmark::State& state) {
    CReverbBase* engine = nullptr;
    CreateReverbEngine(&engine, 44100.0f, 512, 1, 0);
    int bits = 0;
    for (auto _ : state) {
        bits ^= 1;
        SetEngineBitDepth(&engine, bits);
    }
    delete engine;
}
BENCHMARK(BM_SetEngineBitDepth)->Unit(benchmark::kMillisecond);

}  // namespace
