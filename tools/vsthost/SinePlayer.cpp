/*
 * Parses a sine's level and frequency, then feeds that sine through a plug-in from a dedicated
 * thread. The constructor resumes the plug-in before the thread starts, and run reads rate, block
 * size and channel counts once, so later changes to them go unnoticed. The destructor clears the
 * atomic flag that run checks between blocks, then joins. The plug-in is held by reference and
 * must outlive the player.
 */
#include "tools/vsthost/SinePlayer.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vsthost {

SineSignal parseSineSignal(const std::string& text) {
    SineSignal signal;
    const size_t colon = text.find(':');
    const std::string level = text.substr(0, colon);
    char* end = nullptr;
    signal.dbfs = std::strtod(level.c_str(), &end);
    // strtod stops at the first character it cannot use, so the check on end rejects trailing text
    // such as "-6dB"; the finite check rejects "nan" and "-inf".
    bool ok =
        !level.empty() && end != nullptr && *end == '\0' && std::isfinite(signal.dbfs) && signal.dbfs <= 24.0;
    if (colon != std::string::npos) {
        const std::string hz = text.substr(colon + 1);
        signal.frequency = std::strtod(hz.c_str(), &end);
        ok = ok && !hz.empty() && *end == '\0' && signal.frequency > 0.0 && signal.frequency < 1e6;
    }
    if (!ok) throw Error("--play-sine wants DBFS[:FREQ], e.g. -6 or -12:440");
    return signal;
}

SinePlayer::SinePlayer(Plugin& plugin, const SineSignal& signal) : plugin_(plugin) {
    if (!plugin_.resumed()) plugin_.resume();
    thread_ = std::thread([this, signal] { run(signal); });
}

SinePlayer::~SinePlayer() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

void SinePlayer::run(SineSignal signal) {
    const double rate = plugin_.sampleRate() > 0.0f ? plugin_.sampleRate() : 44100.0;
    const VstInt32 block = plugin_.blockSize() > 0 ? plugin_.blockSize() : 512;
    const size_t ins = size_t(std::max(plugin_.numInputs(), 0)),
                 outs = size_t(std::max(plugin_.numOutputs(), 0));
    // At least one buffer exists per direction, so a plug-in without inputs or outputs still gets
    // a usable pointer array.
    std::vector<std::vector<float>> in(std::max<size_t>(ins, 1), std::vector<float>(size_t(block)));
    std::vector<std::vector<float>> out(std::max<size_t>(outs, 1), std::vector<float>(size_t(block)));
    std::vector<float*> inPointers, outPointers;
    for (auto& channel : in) inPointers.push_back(channel.data());
    for (auto& channel : out) outPointers.push_back(channel.data());
    const double amplitude = std::pow(10.0, signal.dbfs / 20.0);
    // Radians per sample: 1000 Hz at 44100 Hz gives about 0.1425. The phase carries over between
    // blocks, so the sine has no jump at block borders.
    const double step = 2.0 * M_PI * signal.frequency / rate;
    double phase = 0.0;
    const auto period = std::chrono::duration<double>(double(block) / rate);
    auto next = std::chrono::steady_clock::now();
    while (running_) {
        for (VstInt32 i = 0; i < block; ++i) {
            const float sample = float(amplitude * std::sin(phase));
            for (auto& channel : in) channel[size_t(i)] = sample;
            phase += step;
            if (phase >= 2.0 * M_PI) phase -= 2.0 * M_PI;
        }
        plugin_.process(inPointers.data(), outPointers.data(), block);
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
        // A late block is not made up for with a burst: the pace restarts from now.
        const auto now = std::chrono::steady_clock::now();
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace vsthost
