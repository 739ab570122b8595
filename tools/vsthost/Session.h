// What vsthost does with a loaded plug-in: apply settings, render audio, move chunks to and from
// files, describe the plug-in, and measure how fast it processes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tools/vsthost/AudioFile.h"
#include "tools/vsthost/Plugin.h"

namespace vsthost {

// Applied in this order: chunk file, program, parameter values.
struct Settings {
    std::string chunkFile;                                  // empty: none
    bool bankChunk = false;                                 // the chunk file holds a bank (else one program)
    VstInt32 program = -1;                                  // -1: keep
    std::vector<std::pair<std::string, float>> parameters;  // index or exact name -> normalized value
};

// Throws Error when the chunk is refused, a program or parameter does not exist, or a value is not in 0..1.
void applySettings(Plugin& plugin, const Settings& settings);

// Parses "I=V" or "Name=V" as given on the command line.
std::pair<std::string, float> parseParameterAssignment(const std::string& text);

struct RenderOptions {
    VstInt32 blockSize = 512;
    double tailSeconds = 0.0;  // silence appended to the input so that tails are heard
};

// Runs the input through the plug-in at the input's sample rate, block by block. Input channels are
// repeated cyclically over the plug-in's inputs; the result has one channel per plug-in output.
AudioBuffer render(Plugin& plugin, const AudioBuffer& input, const RenderOptions& options = {});

std::vector<uint8_t> readBinaryFile(const std::string& path);
void writeBinaryFile(const std::string& path, const std::vector<uint8_t>& data);

// The info report: entry, IDs, version, flags, I/O, category, names, parameters, programs, canDo answers.
void describe(Plugin& plugin, std::ostream& out);
// An edit gesture, automation or display update the plug-in sent the host as one line
// ("beginEdit I", "endEdit I", "automate I V" with three decimals, "updateDisplay"); empty for
// every other call.
std::string editLine(const HostCall& call);
// Parameters alone: "index name = value display label".
void describeParameters(Plugin& plugin, std::ostream& out);

struct BenchResult {
    std::string name;
    double audioSeconds = 0.0;
    double cpuSeconds = 0.0;
    double realtimeFactor = 0.0;  // seconds of audio processed per second of processing time
};

// Processes `seconds` of repeatable noise through every plug-in at the given rate and block size,
// the plug-ins taking turns block by block so that they see the same machine state.
std::vector<BenchResult> bench(const std::vector<Plugin*>& plugins, float sampleRate, VstInt32 blockSize,
                               double seconds);

}  // namespace vsthost
