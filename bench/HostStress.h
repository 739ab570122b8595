// The audio thread of the host-stress benchmarks: paced blocks of noise at 48 kHz/256 with the
// host's setParameter calls before each block, and the figures they print.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "platform/vst2/AudioEffectX.h"

namespace hoststress {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 256;
constexpr float kRate = 48000.0f;

struct Options {
    int blocks = 20000;
    bool paced = true;  // one block every 5.33 ms, like a sound card
    bool busy = true;   // with the UI and automation threads
};

// [blocks] [--unpaced] [--alone]
inline Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unpaced") == 0) {
            options.paced = false;
        } else if (std::strcmp(argv[i], "--alone") == 0) {
            options.busy = false;  // no UI or automation thread: the audio thread's own figures
        } else {
            const long n = std::strtol(argv[i], nullptr, 10);  // not a number: 0, so one block
            options.blocks = static_cast<int>(std::clamp<long>(n, 1, std::numeric_limits<int>::max()));
        }
    }
    return options;
}

// A scratch folder made the user's home, configuration and data folders, so the effect keeps its
// preferences there; empty when it could not be made. Remove it with std::filesystem::remove_all.
inline std::string ScratchHome(const std::string& prefix) {
    std::string path = "/tmp/" + prefix + "_XXXXXX";
    if (mkdtemp(path.data()) == nullptr) return {};
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) setenv(name, path.c_str(), 1);
    return path;
}

inline double Micro(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Summary {
    double median, p999, max;
};

inline Summary Summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    auto at = [&](double q) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(q * double(values.size())))];
    };
    return {at(0.5), at(0.999), values.back()};
}

struct Figures {
    std::vector<double> setLatency, processTime;
    int dry = 0;  // blocks whose output equals their input (passed through)
    bool realtime = false;
};

// Runs the audio thread on the calling thread: per block, stereo noise (right = -left), then
// setParameter(index, value) for each index of `automated` (value moving with the block), then
// processReplacing.
inline Figures RunAudio(AudioEffect* effect, const Options& options, std::initializer_list<int> automated) {
    // Hosts run their audio thread at a real-time priority; so does this one when it may.
    sched_param priority{};
    priority.sched_priority = 70;
    Figures figures;
    figures.realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
    unsigned seed = 1;
    const auto blocks = static_cast<std::size_t>(options.blocks);
    figures.setLatency.reserve(automated.size() * blocks);
    figures.processTime.reserve(blocks);
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrames / double(kRate)));
    auto next = Clock::now();
    for (int b = 0; b < options.blocks; ++b) {
        for (int i = 0; i < kFrames; ++i) {
            seed = seed * 1664525u + 1013904223u;
            inL[i] = float(int(seed >> 9) - (1 << 22)) / float(1 << 23) * 0.5f;
            inR[i] = -inL[i];
        }
        for (int p : automated) {
            const auto t0 = Clock::now();
            effect->setParameter(p, 0.5f + 0.4f * float(((b + p) % 100) - 50) / 50.0f);
            figures.setLatency.push_back(Micro(Clock::now() - t0));
        }
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        const auto t0 = Clock::now();
        effect->processReplacing(in, out, kFrames);
        figures.processTime.push_back(Micro(Clock::now() - t0));
        if (outL == inL && outR == inR) ++figures.dry;
        if (options.paced) {
            next += period;
            std::this_thread::sleep_until(next);
        }
    }
    return figures;
}

inline void Print(const Options& options, const Figures& figures, long uiRounds, long automationCalls) {
    const Summary set = Summarise(figures.setLatency);
    const Summary proc = Summarise(figures.processTime);
    std::printf("blocks %d (%s, audio thread %s), UI rounds %ld, automation calls %ld\n", options.blocks,
                options.paced ? "paced at 48 kHz/256" : "unpaced",
                figures.realtime ? "SCHED_FIFO" : "normal priority", uiRounds, automationCalls);
    std::printf("setParameter on the audio thread: median %.2f us, p99.9 %.2f us, max %.2f us\n", set.median,
                set.p999, set.max);
    std::printf("processReplacing: median %.1f us, p99.9 %.1f us, max %.1f us (block %.0f us)\n", proc.median,
                proc.p999, proc.max, 1e6 * kFrames / kRate);
}

}  // namespace hoststress
