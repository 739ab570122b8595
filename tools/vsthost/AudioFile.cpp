/*
 * Reads sound files into planar buffers, writes such buffers as WAV, synthesizes test signals and
 * measures levels. libsndfile works on interleaved frames, so reading and writing each go through
 * a temporary interleaved vector that is reordered to or from one vector per channel. Bad input
 * and failed file operations are reported by throwing Error, and the file handle is closed on
 * those paths too. The functions keep no state between calls, so equal arguments to the generator
 * give equal signals.
 */
#include "tools/vsthost/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "tools/vsthost/Plugin.h"

namespace vsthost {
namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

constexpr int kMaxFileChannels = 64;
// Counts samples over all channels together, not frames.
constexpr sf_count_t kMaxFileSamples = sf_count_t{1} << 31;  // 8 GB of floats is not a test signal

// Repeatable white noise in [-1, 1): a 32-bit linear congruential generator, no C library rand.
struct Noise {
    uint32_t state = 0x1234567u;
    // The top 24 bits of the state fit a float exactly: 0 to 16777215 divided by 8388608 gives 0
    // up to just under 2, and subtracting 1 centres it. The unsigned state wraps modulo 2^32 by
    // design.
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

}  // namespace

AudioBuffer readAudioFile(const std::string& path) {
    SF_INFO info{};
    // For reading, libsndfile wants the format field zero on entry, which the value-initialized
    // info provides.
    SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) throw Error("cannot read " + path + ": " + sf_strerror(nullptr));
    // The channel test comes first because the last test divides by the count. Dividing the limit,
    // rather than multiplying frames by channels, cannot overflow; stereo may have up to
    // 1073741824 frames.
    if (info.channels < 1 || info.channels > kMaxFileChannels || info.frames <= 0 || info.samplerate <= 0 ||
        info.frames > kMaxFileSamples / info.channels)
        throw Error(path + ": unsupported audio (" + std::to_string(info.channels) + " channels, " +
                    std::to_string(info.frames) + " frames)");
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file.get(), interleaved.data(), info.frames);
    if (got <= 0) throw Error(path + ": no audio could be read");
    // Sized by the frames actually delivered, so a file shorter than its header says yields a
    // shorter buffer, not trailing silence.
    AudioBuffer audio(info.channels, static_cast<size_t>(got), info.samplerate);
    // Sample c of frame i sits at i * channels + c: in stereo, frame 3 of channel 1 is element 7.
    for (sf_count_t i = 0; i < got; ++i)
        for (int c = 0; c < info.channels; ++c)
            audio.channels[static_cast<size_t>(c)][static_cast<size_t>(i)] =
                interleaved[static_cast<size_t>(i) * static_cast<size_t>(info.channels) +
                            static_cast<size_t>(c)];
    return audio;
}

void writeAudioFile(const std::string& path, const AudioBuffer& audio, SampleFormat format) {
    if (audio.numChannels() < 1) throw Error("nothing to write to " + path);
    SF_INFO info{};
    info.channels = audio.numChannels();
    // The file holds a whole-number rate, so a fractional one is rounded.
    info.samplerate = static_cast<int>(std::lround(audio.sampleRate));
    info.format = SF_FORMAT_WAV | (format == SampleFormat::Pcm16   ? SF_FORMAT_PCM_16
                                   : format == SampleFormat::Pcm24 ? SF_FORMAT_PCM_24
                                                                   : SF_FORMAT_FLOAT);
    SndfilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) throw Error("cannot write " + path + ": " + sf_strerror(nullptr));
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);  // integer formats clip instead of wrapping
    // Taken from channel 0; the loop below indexes every channel up to it, so all must be equally
    // long.
    const size_t frames = audio.frames();
    std::vector<float> interleaved(frames * static_cast<size_t>(info.channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < info.channels; ++c)
            interleaved[i * static_cast<size_t>(info.channels) + static_cast<size_t>(c)] =
                audio.channels[static_cast<size_t>(c)][i];
    if (sf_writef_float(file.get(), interleaved.data(), static_cast<sf_count_t>(frames)) !=
        static_cast<sf_count_t>(frames))
        throw Error("cannot write " + path + ": " + sf_strerror(file.get()));
}

AudioBuffer generateSignal(const std::string& kind, double sampleRate, double seconds, int numChannels) {
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (!(sampleRate >= 1000.0 && sampleRate <= 768000.0)) throw Error("sample rate out of range");
    if (!(seconds > 0.0 && seconds <= 3600.0)) throw Error("length out of range");
    if (numChannels < 1 || numChannels > kMaxFileChannels) throw Error("channel count out of range");
    const auto frames = static_cast<size_t>(std::llround(seconds * sampleRate));
    // At least one frame, since a very short length can round to 0 and the impulse writes mono[0].
    AudioBuffer audio(numChannels, std::max<size_t>(frames, 1), sampleRate);
    const double twoPi = 2.0 * std::numbers::pi;
    const float level = 0.5f;  // -6 dBFS
    std::vector<float> mono(audio.frames(), 0.0f);

    if (kind == "impulse") {
        mono[0] = 1.0f;
    } else if (kind == "sine") {
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] =
                level * static_cast<float>(std::sin(twoPi * 440.0 * static_cast<double>(i) / sampleRate));
    } else if (kind == "sweep") {
        // The upper end stays below half the sample rate: 19845 Hz at 44100, 20000 Hz at 48000.
        const double f0 = 20.0, f1 = std::min(20000.0, 0.45 * sampleRate),
                     duration = static_cast<double>(mono.size()) / sampleRate;
        const double k = std::log(f1 / f0);
        for (size_t i = 0; i < mono.size(); ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            // The integral of the frequency f0 * exp(k * t / duration). Putting the momentary
            // frequency straight into sin(2 * pi * f * t) would sweep wrongly. Halfway through a
            // 20 to 20000 Hz sweep the pitch is about 632 Hz.
            const double phase = twoPi * f0 * duration / k * (std::exp(t / duration * k) - 1.0);
            mono[i] = level * static_cast<float>(std::sin(phase));
        }
    } else if (kind == "noise") {
        // One generator runs on through the channels in turn, so they differ from each other;
        // hence the return before the mono copy at the end.
        Noise noise;
        for (auto& channel : audio.channels)
            for (float& s : channel) s = level * noise.next();
        return audio;
    } else if (kind == "demo") {
        // Plucked notes of a pentatonic phrase, each a few decaying harmonics, panned left and right.
        static const double kNotes[] = {220.0, 261.63, 293.66, 329.63, 392.0, 440.0, 392.0, 329.63};
        const double noteSeconds = 0.375;
        for (size_t n = 0; n < std::size(kNotes); ++n) {
            const auto start = static_cast<size_t>(static_cast<double>(n) * noteSeconds * sampleRate);
            if (start >= audio.frames()) break;
            const double pan = (n % 2 == 0) ? 0.3 : 0.7;
            for (size_t i = start; i < audio.frames(); ++i) {
                const double t = static_cast<double>(i - start) / sampleRate;
                const double envelope = std::exp(-4.0 * t);
                // Reached about 2.3 s into a note, long after the next one starts at 0.375 s, so
                // notes overlap and are added up.
                if (envelope < 1e-4) break;
                double s = 0.0;
                // Harmonic h has amplitude 1/h², that is 1, 1/4, 1/9 and 1/16.
                for (int h = 1; h <= 4; ++h) s += std::sin(twoPi * kNotes[n] * h * t) / (h * h);
                const float v = static_cast<float>(0.35 * envelope * s);
                audio.channels[0][i] += v * static_cast<float>(1.0 - pan);
                for (int c = 1; c < numChannels; ++c)
                    audio.channels[static_cast<size_t>(c)][i] += v * static_cast<float>(pan);
            }
        }
        // One gain for all channels, from the loudest sample in any of them, keeps the panning; a
        // gain per channel would change the balance.
        float top = 0.0f;
        for (const auto& channel : audio.channels) top = std::max(top, peak(channel));
        for (auto& channel : audio.channels)
            for (float& s : channel) s *= level / top;
        return audio;
    } else {
        throw Error("unknown signal \"" + kind + "\" (impulse, sine, sweep, noise, demo)");
    }
    for (auto& channel : audio.channels) channel = mono;
    return audio;
}

// The default end, the largest size_t, is clamped to the vector's size. An empty or reversed range
// gives 0 instead of dividing by zero.
double rms(const std::vector<float>& samples, size_t begin, size_t end) {
    end = std::min(end, samples.size());
    if (begin >= end) return 0.0;
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

float peak(const std::vector<float>& samples, size_t begin, size_t end) {
    end = std::min(end, samples.size());
    float p = 0.0f;
    // With p as the first argument, std::max keeps p when the sample is NaN, so NaN samples do not
    // show in the result.
    for (size_t i = begin; i < end; ++i) p = std::max(p, std::fabs(samples[i]));
    return p;
}

}  // namespace vsthost
