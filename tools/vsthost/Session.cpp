/*
 * Does a host's work on a loaded plug-in: sets its state, renders audio through it, measures its
 * speed and prints what it tells about itself. State is applied from coarse to fine, as chunk,
 * program, then single parameters. Rendering and measuring both set rate and block size, resume
 * the plug-in, feed it planar blocks and leave it resumed. Bad arguments, unreadable files and
 * refused chunks end in a thrown Error whose text names the cause.
 */
#include "tools/vsthost/Session.h"

#include "platform/os/atomic_file.h"
#include "platform/os/utf8_text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>

namespace vsthost {
namespace {

// Indexed by the number the plug-in answers to effGetPlugCategory, so the order must stay that of
// the VST categories: 2 is "synth". describe() prints "?" for numbers outside the table.
const char* const kCategoryNames[] = {"unknown",     "effect",      "synth",       "analysis",
                                      "mastering",   "spatializer", "room effect", "surround effect",
                                      "restoration", "offline",     "shell",       "generator"};

// Plug-ins compare these as text, so spelling and case have to stay exactly as they are.
const char* const kPlugCanDos[] = {"sendVstEvents",
                                   "sendVstMidiEvent",
                                   "receiveVstEvents",
                                   "receiveVstMidiEvent",
                                   "receiveVstTimeInfo",
                                   "offline",
                                   "midiProgramNames",
                                   "bypass",
                                   "1in1out",
                                   "1in2out",
                                   "2in1out",
                                   "2in2out",
                                   "2in4out",
                                   "4in2out",
                                   "4in4out",
                                   "4in8out",
                                   "8in4out",
                                   "8in8out",
                                   "plugAsChannelInsert",
                                   "plugAsSend",
                                   "mixDryWet",
                                   "noRealTime",
                                   "multipass",
                                   "metapass",
                                   "conformsToWindowRules"};

// Joins the names in table order, as in "editor, replacing". A bit that is not in the table adds
// nothing here but still shows in the hex number describe() prints beside it.
std::string flagNames(VstInt32 flags) {
    static const std::pair<VstInt32, const char*> kFlags[] = {{effFlagsHasEditor, "editor"},
                                                              {effFlagsHasClip, "clip"},
                                                              {effFlagsHasVu, "vu"},
                                                              {effFlagsCanMono, "mono"},
                                                              {effFlagsCanReplacing, "replacing"},
                                                              {effFlagsProgramChunks, "chunks"},
                                                              {effFlagsIsSynth, "synth"},
                                                              {effFlagsNoSoundInStop, "no-tail"},
                                                              {effFlagsCanDoubleReplacing, "double"}};
    std::string names;
    for (const auto& [bit, name] : kFlags) {
        if ((flags & bit) == 0) continue;
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

// " (In L, In R)" from the pins' labels, when the plug-in names them.
std::string pinLabels(Plugin& plugin, bool input) {
    std::string labels;
    const VstInt32 count = input ? plugin.numInputs() : plugin.numOutputs();
    for (VstInt32 i = 0; i < count; ++i) {
        VstPinProperties pin;
        // One pin without properties drops the labels of all, so a printed list is never a partial
        // one.
        if (!plugin.pinProperties(input, i, pin)) return "";
        labels += (i == 0 ? " (" : ", ") + std::string(pin.label);
    }
    // Without pins no bracket was opened, so none may be closed.
    return labels.empty() ? "" : labels + ")";
}

// A key that is a whole number is an index, anything else a name: "12" is index 12, while "2nd
// Gain" stops parsing at the "n" and is looked up. "-1" parses and then fails the range check, the
// same check that catches the -1 of an unknown name.
int resolveParameter(Plugin& plugin, const std::string& key) {
    int index = -1;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
    if (ec != std::errc() || end != key.data() + key.size()) index = plugin.findParameter(key);
    if (index < 0 || index >= plugin.numParams())
        throw Error("no parameter \"" + key + "\" (the plug-in has " + std::to_string(plugin.numParams()) +
                    ")");
    return index;
}

// Falls back from effect name to product to file name, so there is something to show for a plug-in
// that names neither: "./synth.so" gives "synth.so".
std::string displayName(Plugin& plugin) {
    std::string name = plugin.effectName();
    if (name.empty()) name = plugin.productString();
    if (name.empty()) {
        name = plugin.path();
        const size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
    }
    return name;
}

// Planar block buffers with pointer tables, sized once.
struct BlockBuffers {
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inPtr, outPtr;
    // Makes at least one channel a side, so the pointer tables hold a valid pointer even for a
    // plug-in without inputs or outputs.
    BlockBuffers(int numIn, int numOut, VstInt32 frames)
        : in(static_cast<size_t>(std::max(numIn, 1)), std::vector<float>(static_cast<size_t>(frames), 0.0f)),
          out(static_cast<size_t>(std::max(numOut, 1)),
              std::vector<float>(static_cast<size_t>(frames), 0.0f)) {
        // The pointers lead into the inner vectors' memory. They survive a move, as when the list
        // in bench() grows, but a copy would point into the original, and resizing a channel would
        // leave its pointer dangling.
        for (auto& c : in) inPtr.push_back(c.data());
        for (auto& c : out) outPtr.push_back(c.data());
    }
};

}  // namespace

std::pair<std::string, float> parseParameterAssignment(const std::string& text) {
    // Splits at the last "=", so a name may hold one itself: "A=B=0.5" gives "A=B" and 0.5. Both
    // sides must have text.
    const size_t eq = text.rfind('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        throw Error("parameter setting \"" + text + "\" is not INDEX=VALUE or NAME=VALUE");
    const std::string valueText = text.substr(eq + 1);
    float value = 0.0f;
    // from_chars ignores the locale, so the decimal sign is a point everywhere. It accepts no
    // leading blank or plus sign, and the end check below refuses leftovers such as the "x" in
    // "0.5x".
    const auto [end, ec] = std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
    if (ec != std::errc() || end != valueText.data() + valueText.size() || !(value >= 0.0f && value <= 1.0f))
        throw Error("parameter value \"" + valueText + "\" is not a number from 0 to 1");
    return {text.substr(0, eq), value};
}

// The order decides who wins: a chunk replaces the state, a program brings its own values, and
// single parameters go last so that neither overwrites them. The first failure throws, and what
// was applied before it stays in effect.
void applySettings(Plugin& plugin, const Settings& settings) {
    if (!settings.chunkFile.empty()) {
        const std::vector<uint8_t> chunk = readBinaryFile(settings.chunkFile);
        if ((plugin.flags() & effFlagsProgramChunks) == 0) throw Error("the plug-in does not take chunks");
        // A preset chunk is the default, a bank chunk the exception. An empty file ends here too,
        // because setChunk() gives 0 for it without asking the plug-in.
        if (plugin.setChunk(chunk, !settings.bankChunk) == 0)
            throw Error("the plug-in refused the chunk in " + settings.chunkFile);
    }
    // A negative number leaves the current program alone.
    if (settings.program >= 0) {
        if (settings.program >= plugin.numPrograms())
            throw Error("no program " + std::to_string(settings.program) + " (the plug-in has " +
                        std::to_string(plugin.numPrograms()) + ")");
        plugin.setProgram(settings.program);
    }
    for (const auto& [key, value] : settings.parameters) {
        // Written as a negation so that NaN, for which both comparisons are false, is refused as
        // well.
        if (!(value >= 0.0f && value <= 1.0f)) throw Error("parameter value out of 0..1 for \"" + key + "\"");
        plugin.setParameter(resolveParameter(plugin, key), value);
    }
}

// The result is as long as the input plus the tail and is not shifted by the plug-in's initial
// delay. One second at 48000 Hz with a tail of 0.5 s gives 72000 frames; in blocks of 512 that is
// 140 full blocks and a last one of 320.
AudioBuffer render(Plugin& plugin, const AudioBuffer& input, const RenderOptions& options) {
    if (input.numChannels() < 1) throw Error("no input audio");
    if (options.blockSize < 1 || options.blockSize > (1 << 20)) throw Error("block size out of range");
    if (!(options.tailSeconds >= 0.0 && options.tailSeconds <= 3600.0))
        throw Error("tail length out of range");
    const auto rate = static_cast<float>(input.sampleRate);
    // Values that already match are not sent again, since the setters would suspend and resume a
    // running plug-in, which may clear what it still holds from before.
    if (plugin.sampleRate() != rate) plugin.setSampleRate(rate);
    if (plugin.blockSize() != options.blockSize) plugin.setBlockSize(options.blockSize);
    plugin.resume();

    const size_t inFrames = input.frames();
    const size_t total = inFrames + static_cast<size_t>(std::llround(options.tailSeconds * input.sampleRate));
    const int numIn = plugin.numInputs();
    const int numOut = plugin.numOutputs();
    // Has one channel even for a plug-in without outputs; the copy loop below then writes nothing
    // into it.
    AudioBuffer output(std::max(numOut, 1), total, input.sampleRate);
    BlockBuffers block(numIn, numOut, options.blockSize);

    for (size_t pos = 0; pos < total; pos += static_cast<size_t>(options.blockSize)) {
        const size_t n = std::min(static_cast<size_t>(options.blockSize), total - pos);
        for (int c = 0; c < numIn; ++c) {
            // Input channels repeat when the plug-in has more: mono goes to each input, and stereo
            // reaches four inputs as 0, 1, 0, 1. Input channels beyond the plug-in's count are
            // left out.
            const std::vector<float>& source = input.channels[static_cast<size_t>(c % input.numChannels())];
            float* dst = block.inPtr[static_cast<size_t>(c)];
            // Past the end of the input the plug-in gets silence, which lets its tail ring out.
            // The block is refilled on each pass, so nothing the plug-in wrote into its inputs
            // comes back.
            for (size_t i = 0; i < n; ++i) dst[i] = pos + i < inFrames ? source[pos + i] : 0.0f;
        }
        // The last block may be shorter than the block size but never longer, as the plug-in was
        // promised.
        plugin.process(block.inPtr.data(), block.outPtr.data(), static_cast<VstInt32>(n));
        plugin.idle();  // between blocks, where a host's user-interface thread would give it
        for (int c = 0; c < numOut; ++c)
            std::copy(block.outPtr[static_cast<size_t>(c)], block.outPtr[static_cast<size_t>(c)] + n,
                      output.channels[static_cast<size_t>(c)].begin() + static_cast<std::ptrdiff_t>(pos));
    }
    return output;
}

std::vector<uint8_t> readBinaryFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("cannot read " + path);
    std::vector<uint8_t> data;
    char buffer[65536];
    // read() fails on the last, partly filled buffer, yet gcount() still tells how much arrived:
    // 70000 bytes come as 65536 and then 4464. Testing read() alone would lose that rest.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        data.insert(data.end(), buffer, buffer + in.gcount());
        // Checked after each piece, so an oversized file stops the loop soon after the limit
        // instead of filling the memory first.
        if (data.size() > kMaxChunkBytes) throw Error(path + " is too large for a chunk");
    }
    return data;
}

void writeBinaryFile(const std::string& path, const std::vector<uint8_t>& data) {
    // Replaced whole, so a failed write never leaves half a chunk file.
    const platform::os::SaveResult saved = platform::os::SaveFileContents(path, data.data(), data.size());
    if (!saved) throw Error("cannot write " + path + ": " + platform::os::SaveFailureReason(saved));
}

namespace {

// Texts from older plug-ins may come in an 8-bit code page (a degree sign as the single byte
// 0xB0): shown in UTF-8, so a terminal shows them as intended.
std::string forTerminal(const std::string& text) {
    return platform::os::CleanUtf8(text);
}

}  // namespace

// Opcodes other than these four give an empty string. Parameter 3 automated to 0.5 reads "automate
// 3 0.500"; values that differ less than the three decimals show give the same line.
std::string editLine(const HostCall& call) {
    std::ostringstream line;
    if (call.opcode == audioMasterBeginEdit) line << "beginEdit " << call.index;
    if (call.opcode == audioMasterEndEdit) line << "endEdit " << call.index;
    if (call.opcode == audioMasterAutomate)
        line << "automate " << call.index << " " << std::fixed << std::setprecision(3) << call.opt;
    if (call.opcode == audioMasterUpdateDisplay) line << "updateDisplay";
    return line.str();
}

// Puts the raw value beside the plug-in's own display text. The width of 3 applies to the index
// alone, while the fixed notation and precision remain set on the stream.
void describeParameters(Plugin& plugin, std::ostream& out) {
    for (VstInt32 i = 0; i < plugin.numParams(); ++i) {
        out << "  " << std::setw(3) << i << "  " << plugin.parameterName(i) << " = " << std::fixed
            << std::setprecision(6) << plugin.getParameter(i) << "  \""
            << forTerminal(plugin.parameterDisplay(i)) << "\"";
        const std::string label = forTerminal(plugin.parameterLabel(i));
        if (!label.empty()) out << " " << label;
        out << "\n";
    }
}

// Works on a plug-in that is not resumed. Listing the programs may switch them for a moment, as
// programName() does where the plug-in has no indexed names.
void describe(Plugin& plugin, std::ostream& out) {
    const VstInt32 category = plugin.category();
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<uint32_t>(plugin.uniqueId()));
    out << "file: " << plugin.path() << "\n"
        << "entry: " << plugin.entrySymbol() << "\n"
        << "unique ID: " << fourCCText(plugin.uniqueId()) << " (" << hex << ")\n"
        << "version: " << plugin.version() << "\n"
        << "VST version: " << plugin.vstVersion() << "\n";
    std::snprintf(hex, sizeof hex, "0x%X", static_cast<uint32_t>(plugin.flags()));
    out << "flags: " << hex << " (" << flagNames(plugin.flags()) << ")\n"
        << "inputs: " << plugin.numInputs() << pinLabels(plugin, true) << "\n"
        << "outputs: " << plugin.numOutputs() << pinLabels(plugin, false) << "\n"
        << "initial delay: " << plugin.initialDelay() << "\n"
        << "category: " << category << " ("
        << (category >= 0 && category < static_cast<VstInt32>(std::size(kCategoryNames))
                ? kCategoryNames[category]
                : "?")
        << ")\n"
        << "effect name: " << plugin.effectName() << "\n"
        << "vendor: " << plugin.vendorString() << "\n"
        << "product: " << plugin.productString() << "\n"
        << "vendor version: " << plugin.vendorVersion() << "\n";
    ERect rect{};
    // The line is left out when there is no editor or it tells no rectangle. The size is the
    // distance between the edges, as the rectangle need not start at 0.
    if (plugin.editorRect(rect))
        out << "editor: " << (rect.right - rect.left) << " x " << (rect.bottom - rect.top) << "\n";
    out << "parameters: " << plugin.numParams() << "\n";
    describeParameters(plugin, out);
    out << "programs: " << plugin.numPrograms() << " (current " << plugin.program() << ")\n";
    for (VstInt32 i = 0; i < plugin.numPrograms(); ++i)
        out << "  " << std::setw(3) << i << "  " << plugin.programName(i) << "\n";
    // Only definite answers; 0 ("don't know") is what plug-ins say to everything they never heard of.
    std::string yes, no;
    for (const char* what : kPlugCanDos) {
        // The sign decides, so any positive answer counts as yes and any negative one as no, not
        // just 1 and -1.
        const VstInt32 answer = plugin.canDo(what);
        if (answer > 0)
            yes += std::string(" ") + what;
        else if (answer < 0)
            no += std::string(" ") + what;
    }
    out << "canDo yes:" << yes << "\n"
        << "canDo no:" << no << "\n";
}

// Runs the plug-ins in turn within each block, so a change in the machine's load during the run
// touches them all alike. They share the same noise, and cpuSeconds is the steady-clock time that
// passed inside process().
std::vector<BenchResult> bench(const std::vector<Plugin*>& plugins, float sampleRate, VstInt32 blockSize,
                               double seconds) {
    using Clock = std::chrono::steady_clock;
    if (plugins.empty()) throw Error("nothing to measure");
    if (blockSize < 1 || blockSize > (1 << 20)) throw Error("block size out of range");
    if (!(seconds > 0.0 && seconds <= 36000.0)) throw Error("length out of range");
    // The lower bound keeps the rate, a divisor further down, away from zero; like the length
    // check above, the negated test also stops NaN.
    if (!(sampleRate >= 1000.0f && sampleRate <= 768000.0f)) throw Error("sample rate out of range");

    std::vector<BlockBuffers> buffers;
    for (Plugin* plugin : plugins) {
        // Unlike in render(), both values are sent even when they match. A plug-in that was
        // running already is resumed by the setters, and the resume() after them then does
        // nothing.
        plugin->setSampleRate(sampleRate);
        plugin->setBlockSize(blockSize);
        plugin->resume();
        buffers.emplace_back(plugin->numInputs(), plugin->numOutputs(), blockSize);
    }
    // Rounded up to whole blocks: 1 s at 48000 Hz in blocks of 512 is 93.75, so 94 blocks.
    const auto blocks = static_cast<long>(std::ceil(seconds * sampleRate / blockSize));
    // About a twentieth more, at least one block, runs untimed first, so that first-use work such
    // as filling caches does not count. For 94 blocks that is 4.
    const long warmup = std::max<long>(1, blocks / 20);
    // Four blocks of stereo noise, used in rotation. The copy below reads to the end of the
    // fourth, so the signal must have at least that many frames.
    const AudioBuffer noise =
        generateSignal("noise", sampleRate, static_cast<double>(blockSize) * 4 / sampleRate, 2);
    std::vector<Clock::duration> spent(plugins.size(), Clock::duration::zero());

    // Negative numbers are the warm-up: with 94 blocks and 4 of warm-up, b runs from -4 to 93.
    for (long b = -warmup; b < blocks; ++b) {
        // Adding the warm-up keeps the remainder from going negative. With those numbers b = -4
        // starts at frame 0, b = -3 at 512, and b = 0 is back at 0.
        const size_t offset = static_cast<size_t>((b + warmup) % 4) * static_cast<size_t>(blockSize);
        for (size_t p = 0; p < plugins.size(); ++p) {
            BlockBuffers& buf = buffers[p];
            // Fresh input every block: in-place plug-ins would otherwise feed on their own output.
            for (size_t c = 0; c < static_cast<size_t>(plugins[p]->numInputs()); ++c)
                std::copy_n(noise.channels[c % 2].begin() + static_cast<std::ptrdiff_t>(offset), blockSize,
                            buf.in[c].begin());
            // Taken after the input has been copied, so that work is not charged to the plug-in.
            const auto start = Clock::now();
            plugins[p]->process(buf.inPtr.data(), buf.outPtr.data(), blockSize);
            if (b >= 0) spent[p] += Clock::now() - start;
        }
    }

    std::vector<BenchResult> results;
    // Counts the blocks really run and not the seconds asked for; 94 blocks of 512 at 48000 Hz are
    // about 1.003 s.
    const double audioSeconds = static_cast<double>(blocks) * blockSize / sampleRate;
    for (size_t p = 0; p < plugins.size(); ++p) {
        BenchResult r;
        r.name = displayName(*plugins[p]);
        r.audioSeconds = audioSeconds;
        r.cpuSeconds = std::chrono::duration<double>(spent[p]).count();
        // Above 1 means faster than real time: 2 s of audio in 0.02 s gives 100. A time too short
        // for the clock to see gives infinity and avoids a division by zero.
        r.realtimeFactor = r.cpuSeconds > 0.0 ? audioSeconds / r.cpuSeconds : INFINITY;
        results.push_back(r);
    }
    return results;
}

}  // namespace vsthost
