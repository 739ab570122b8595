// Planar float audio in memory, WAV files through libsndfile, and the test signals vsthost generates.
#pragma once

#include <string>
#include <vector>

namespace vsthost {

struct AudioBuffer {
    double sampleRate = 44100.0;
    std::vector<std::vector<float>> channels;  // all the same length

    AudioBuffer() = default;
    AudioBuffer(int numChannels, size_t frames, double rate)
        : sampleRate(rate), channels(static_cast<size_t>(numChannels), std::vector<float>(frames, 0.0f)) {}
    int numChannels() const { return static_cast<int>(channels.size()); }
    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

enum class SampleFormat { Float32, Pcm16, Pcm24 };

// Throws vsthost::Error on a missing, unreadable or empty file.
AudioBuffer readAudioFile(const std::string& path);
void writeAudioFile(const std::string& path, const AudioBuffer& audio,
                    SampleFormat format = SampleFormat::Float32);

// Test signals: "impulse" (one full-scale sample), "sine" (440 Hz), "sweep" (20 Hz to 20 kHz,
// logarithmic), "noise" (white, repeatable), "demo" (a short phrase of plucked notes, panned).
// Everything but the impulse peaks at -6 dBFS. Throws vsthost::Error for an unknown kind.
AudioBuffer generateSignal(const std::string& kind, double sampleRate, double seconds, int numChannels);

// Measurements for tests and reports.
double rms(const std::vector<float>& samples, size_t begin = 0, size_t end = static_cast<size_t>(-1));
float peak(const std::vector<float>& samples, size_t begin = 0, size_t end = static_cast<size_t>(-1));

}  // namespace vsthost
