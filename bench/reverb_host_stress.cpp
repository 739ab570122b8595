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
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "reverb/programs/ParameterIndex.h"
#include "reverb/shell/Naldor_vst.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 256;
constexpr float kRate = 48000.0f;

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

double Micro(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Summary {
    double median, p999, max;
};

Summary Summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    auto at = [&](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * double(values.size())))];
    };
    return {at(0.5), at(0.999), values.back()};
}

}  // namespace

int main(int argc, char** argv) {
    int blocks = 20000;
    bool paced = true, busy = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unpaced") == 0) {
            paced = false;
        } else if (std::strcmp(argv[i], "--alone") == 0) {
            busy = false;  // no UI or automation thread: the audio thread's own figures
        } else {
            const long n = std::strtol(argv[i], nullptr, 10);  // not a number: 0, so one block
            blocks = static_cast<int>(std::clamp<long>(n, 1, std::numeric_limits<int>::max()));
        }
    }
    // The effect keeps its preferences under the user's data folder: give it a scratch one.
    char folder[] = "/tmp/reverb_host_stress_XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    setenv("HOME", folder, 1);
    setenv("XDG_DATA_HOME", folder, 1);

    auto* effect = new Naldor_vst(&Host);
    effect->setBlockSizeAndSampleRate(kFrames, kRate);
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

    // Hosts run their audio thread at a real-time priority; so does this one when it may.
    sched_param priority{};
    priority.sched_priority = 70;
    const bool realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;

    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
    unsigned seed = 1;
    std::vector<double> setLatency, processTime;
    setLatency.reserve(2 * static_cast<std::size_t>(blocks));
    processTime.reserve(static_cast<std::size_t>(blocks));
    int dry = 0;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrames / double(kRate)));
    auto next = Clock::now();
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < kFrames; ++i) {
            seed = seed * 1664525u + 1013904223u;
            inL[i] = float(int(seed >> 9) - (1 << 22)) / float(1 << 23) * 0.5f;
            inR[i] = -inL[i];
        }
        for (int p : {Kelmora::kRoomWidth, Kelmora::kEchoSize}) {
            const auto t0 = Clock::now();
            effect->setParameter(p, 0.5f + 0.4f * float(((b + p) % 100) - 50) / 50.0f);
            setLatency.push_back(Micro(Clock::now() - t0));
        }
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        const auto t0 = Clock::now();
        effect->processReplacing(in, out, kFrames);
        processTime.push_back(Micro(Clock::now() - t0));
        if (outL == inL && outR == inR) ++dry;
        if (paced) {
            next += period;
            std::this_thread::sleep_until(next);
        }
    }
    stop = true;
    automation.join();
    ui.join();
    delete effect;
    std::string remove = std::string("rm -rf ") + folder;
    if (std::system(remove.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder);

    const Summary set = Summarise(setLatency);
    const Summary proc = Summarise(processTime);
    std::printf("blocks %d (%s, audio thread %s), UI rounds %ld, automation calls %ld\n", blocks,
                paced ? "paced at 48 kHz/256" : "unpaced", realtime ? "SCHED_FIFO" : "normal priority",
                uiRounds.load(), automationCalls.load());
    std::printf("setParameter on the audio thread: median %.2f us, p99.9 %.2f us, max %.2f us\n", set.median,
                set.p999, set.max);
    std::printf("processReplacing: median %.1f us, p99.9 %.1f us, max %.1f us (block %.0f us)\n", proc.median,
                proc.p999, proc.max, 1e6 * kFrames / kRate);
    std::printf("dry pass-through blocks: %d of %d\n", dry, blocks);
    return 0;
}
