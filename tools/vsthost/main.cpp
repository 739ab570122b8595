// vsthost: a small headless VST 2 host for Linux.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/vsthost/EditorWindow.h"
#include "tools/vsthost/Session.h"
#include "tools/vsthost/SinePlayer.h"

namespace {

using namespace vsthost;

// Printed by main when the command is missing or unknown, and appended to argument-count errors.
// The parser does not read this text: a new option needs its line here, a lookup in its command
// and, when it takes no value, an entry in isSwitch.
const char kUsage[] =
    "usage:\n"
    "  vsthost info   PLUGIN.so\n"
    "  vsthost render PLUGIN.so IN.wav OUT.wav [--block N] [--rate HZ] [--tail SECONDS]\n"
    "                 [--format float|pcm16|pcm24] [SETTINGS]\n"
    "  vsthost chunk save PLUGIN.so FILE [--bank] [SETTINGS]\n"
    "  vsthost chunk load PLUGIN.so FILE [--bank] [--resume] [--save FILE2]\n"
    "  vsthost bench  PLUGIN.so [PLUGIN2.so] [--rate HZ] [--block N] [--seconds S] [SETTINGS] [SETTINGS2]\n"
    "  vsthost editor PLUGIN.so [--seconds S] [--screenshot OUT.png] [--input STEPS] [--print-edits] "
    "[--play-sine DBFS[:HZ]] [SETTINGS]\n"
    "                 (needs an X display; STEPS: XTest input, e.g. \"move 50 50; down 1; move 50 20; up "
    "1\",\n"
    "                 \"keydown Shift_L; click 1; keyup Shift_L\", \"screenshot menu.png\";\n"
    "                 \"movein X Y TITLE\" moves to a point of the window TITLE (a popup), \"printwindow\n"
    "                 TITLE\" prints where that window is and its size;\n"
    "                 --play-sine plays a sine (peak dBFS, 1000 Hz unless given) through the plug-in;\n"
    "                 --print-edits lists the edit gestures, automation and display updates the\n"
    "                 editor sent the host;\n"
    "                 --cycles N opens and closes the editor N times and fails when files stay open;\n"
    "                 --idle-ms N calls effEditIdle every N ms (33 unless given); --time-calls prints the\n"
    "                 longest effEditIdle and the effEditClose, in ms (a dialog open meanwhile included);\n"
    "                 --at X,Y places the window there and prints its place and size; --print-edits also\n"
    "                 names the current program at the end)\n"
    "  vsthost gen    impulse|sine|sweep|noise|demo OUT.wav [--rate HZ] [--seconds S] [--channels N]\n"
    "SETTINGS (applied in this order): --chunk FILE [--bank-chunk]  --program N  --param INDEX|NAME=VALUE "
    "...\n"
    "SETTINGS2 for the second plug-in of bench: --chunk2, --bank-chunk2, --program2, --param2\n"
    "every command: --host-version N (the host's answer to the version query; default 2400)\n";

// The command line after the command word, split by parse. Options sit in a multimap because
// --param may be repeated; settingsFrom walks all its entries, while get returns a single value
// per name, so the other options are meant to be given once.
struct Args {
    std::vector<std::string> positional;
    std::multimap<std::string, std::string> options;
    bool has(const std::string& name) const { return options.count(name) != 0; }
    std::string get(const std::string& name, const std::string& fallback = "") const {
        auto it = options.find(name);
        return it != options.end() ? it->second : fallback;
    }
};

// Options that stand alone; every other --option takes the next argument as its value.
bool isSwitch(const std::string& name) {
    // A name missing from this list makes parse swallow the following argument as its value, so a
    // new switch left out here would eat a file name.
    return name == "--bank" || name == "--bank-chunk" || name == "--bank-chunk2" || name == "--print-edits" ||
           name == "--time-calls" || name == "--resume";
}

// Splits arguments from index first on; options and positionals may be mixed freely, and
// positionals keep their order. Anything starting with two dashes is an option, so a single-dash
// word such as "-x" counts as positional.
Args parse(int argc, char** argv, int first) {
    Args args;
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) == 0) {
            if (isSwitch(a)) {
                args.options.emplace(a, "");
            } else {
                if (i + 1 >= argc) throw Error("option " + a + " needs a value");
                // The value is taken whatever it looks like, which is what lets "--play-sine
                // -12:440" or "--at -5,10" work. The increment keeps the loop from seeing the
                // value again as a positional.
                args.options.emplace(a, argv[++i]);
            }
        } else {
            args.positional.push_back(a);
        }
    }
    return args;
}

// Converts the whole text or throws, with what naming the value in the message. from_chars ignores
// the locale and skips neither leading blanks nor a plus sign, so " 5" and "+5" are refused.
template <typename T>
T number(const std::string& text, const char* what) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check catches partly numeric text: "12.5" read as int stops at the dot with 12
    // parsed, and is refused instead of being cut to 12. A value too large for T is reported
    // through ec.
    if (ec != std::errc() || end != text.data() + text.size())
        throw Error(std::string(what) + " \"" + text + "\" is not a number");
    return value;
}

// Collects one plug-in's settings. The suffix is appended to each option name, so "" reads --chunk
// and "2" reads --chunk2; this is how bench keeps its two plug-ins apart. Absent options leave the
// Settings defaults, such as program -1 for keeping the current one.
Settings settingsFrom(const Args& args, const std::string& suffix) {
    Settings s;
    s.chunkFile = args.get("--chunk" + suffix);
    s.bankChunk = args.has("--bank-chunk" + suffix);
    if (args.has("--program" + suffix)) s.program = number<int>(args.get("--program" + suffix), "program");
    // Equal keys stay in insertion order in a multimap, so repeated --param options reach the list
    // in command-line order.
    auto [from, to] = args.options.equal_range("--param" + suffix);
    for (auto it = from; it != to; ++it) s.parameters.push_back(parseParameterAssignment(it->second));
    return s;
}

HostOptions hostOptions(const Args& args) {
    HostOptions options;
    if (args.has("--host-version"))
        options.version = number<long>(args.get("--host-version"), "host version");
    return options;
}

// Demands an exact number of positionals, so a surplus argument is an error too. Commands call it
// before indexing positional, which has no bounds check of its own.
void need(const Args& args, size_t count) {
    if (args.positional.size() != count) throw Error(std::string("wrong number of arguments\n") + kUsage);
}

int info(const Args& args) {
    need(args, 1);
    auto plugin = Plugin::load(args.positional[0], hostOptions(args));
    describe(*plugin, std::cout);
    return 0;
}

// Loads, configures, renders and writes in one pass. The format name is checked before rendering,
// so a typo there throws before the output file is written.
int renderCommand(const Args& args) {
    need(args, 3);
    auto plugin = Plugin::load(args.positional[0], hostOptions(args));
    AudioBuffer input = readAudioFile(args.positional[1]);
    // --rate tells the plug-in a different rate for the same samples (no resampling).
    if (args.has("--rate")) input.sampleRate = number<double>(args.get("--rate"), "rate");
    RenderOptions options;
    options.blockSize = number<int>(args.get("--block", "512"), "block size");
    options.tailSeconds = number<double>(args.get("--tail", "0"), "tail");
    const std::string formatName = args.get("--format", "float");
    SampleFormat format = SampleFormat::Float32;
    if (formatName == "pcm16")
        format = SampleFormat::Pcm16;
    else if (formatName == "pcm24")
        format = SampleFormat::Pcm24;
    else if (formatName != "float")
        throw Error("unknown format \"" + formatName + "\"");
    // The plug-in learns the rate before the settings are applied, so a chunk or parameter that
    // depends on it is taken at the rate used for rendering. It must match input.sampleRate, since
    // render runs at the input's rate.
    plugin->setSampleRate(static_cast<float>(input.sampleRate));
    applySettings(*plugin, settingsFrom(args, ""));
    const AudioBuffer output = render(*plugin, input, options);
    writeAudioFile(args.positional[2], output, format);
    // Largest peak over all output channels; it stays 0 when the plug-in has no outputs.
    float p = 0.0f;
    for (const auto& channel : output.channels) p = std::max(p, peak(channel));
    std::cout << "rendered " << output.frames() << " frames x " << output.numChannels() << " channels at "
              << output.sampleRate << " Hz through " << plugin->effectName() << " into " << args.positional[2]
              << " (peak " << std::fixed << std::setprecision(4) << p << ")\n";
    return 0;
}

// Positionals are the action, the plug-in and the chunk file. The plug-in is loaded and must
// announce chunk support before the action is looked at, so both branches can rely on the flag.
int chunkCommand(const Args& args) {
    if (args.positional.size() != 3) throw Error(std::string("wrong number of arguments\n") + kUsage);
    const std::string& action = args.positional[0];
    auto plugin = Plugin::load(args.positional[1], hostOptions(args));
    const bool isPreset = !args.has("--bank");
    if ((plugin->flags() & effFlagsProgramChunks) == 0) throw Error("the plug-in keeps no chunks");
    if (action == "save") {
        // Settings come first so that the saved chunk contains them; the load branch reads no
        // settings, because its state comes from the file.
        applySettings(*plugin, settingsFrom(args, ""));
        const std::vector<uint8_t> chunk = plugin->getChunk(isPreset);
        if (chunk.empty()) throw Error("the plug-in gave an empty chunk");
        writeBinaryFile(args.positional[2], chunk);
        std::cout << "saved " << (isPreset ? "program" : "bank") << " chunk of " << chunk.size()
                  << " bytes to " << args.positional[2] << "\n";
        return 0;
    }
    if (action == "load") {
        const std::vector<uint8_t> chunk = readBinaryFile(args.positional[2]);
        // --resume: loaded as into a playing host's instance (switched on), whose state may differ
        // from a stopped one's where a plug-in derives values only while it runs.
        if (args.has("--resume")) plugin->resume();
        // The plug-in's answer decides the exit code at the end: 0 means not taken and gives 1.
        // The state is still printed, and still saved with --save, so that a refused chunk can be
        // examined.
        const VstIntPtr taken = plugin->setChunk(chunk, isPreset);
        std::cout << "loaded " << (isPreset ? "program" : "bank") << " chunk of " << chunk.size()
                  << " bytes (plug-in answered " << taken << ")\n";
        std::cout << "program: " << plugin->program() << " " << plugin->programName() << "\n";
        describeParameters(*plugin, std::cout);
        if (args.has("--save")) {
            // Read back with the same program-or-bank choice as the load, so the two files can be
            // compared.
            const std::vector<uint8_t> again = plugin->getChunk(isPreset);
            writeBinaryFile(args.get("--save"), again);
            std::cout << "saved " << again.size() << " bytes to " << args.get("--save") << "\n";
        }
        return taken != 0 ? 0 : 1;
    }
    throw Error("chunk needs save or load\n" + std::string(kUsage));
}

// Takes one or two plug-ins and gives both the same rate and block size, so that their figures
// compare. Each is fully configured before any measuring starts.
int benchCommand(const Args& args) {
    if (args.positional.empty() || args.positional.size() > 2)
        throw Error(std::string("wrong number of arguments\n") + kUsage);
    const auto rate = number<float>(args.get("--rate", "44100"), "rate");
    const int block = number<int>(args.get("--block", "512"), "block size");
    const double seconds = number<double>(args.get("--seconds", "10"), "length");
    // This vector owns the plug-ins, while raw only borrows them for bench. Growing the vector
    // moves the owning pointers but not the plug-ins, so the raw pointers taken in the loop stay
    // valid.
    std::vector<std::unique_ptr<Plugin>> plugins;
    std::vector<Plugin*> raw;
    for (size_t i = 0; i < args.positional.size(); ++i) {
        plugins.push_back(Plugin::load(args.positional[i], hostOptions(args)));
        plugins.back()->setSampleRate(rate);
        applySettings(*plugins.back(), settingsFrom(args, i == 0 ? "" : "2"));
        raw.push_back(plugins.back().get());
    }
    std::cout << "bench: " << seconds << " s of noise at " << rate << " Hz, block " << block << "\n";
    for (const BenchResult& r : bench(raw, rate, block, seconds)) {
        // The share of a core is the inverse of the realtime factor: a factor of 50 means 10 s of
        // audio took 0.2 s, printed as 2.00 %.
        std::cout << std::left << std::setw(24) << r.name << std::right << " realtime factor " << std::fixed
                  << std::setprecision(1) << std::setw(8) << r.realtimeFactor << "  (" << std::setprecision(3)
                  << r.audioSeconds << " s of audio in " << r.cpuSeconds << " s, " << std::setprecision(2)
                  << 100.0 / r.realtimeFactor << " % of one core)\n";
    }
    return 0;
}

// Open file descriptors of this process (X connections among them).
size_t openFileCount() {
    // The listing needs a descriptor of its own, which is counted as well. That cancels out as
    // long as counts are only compared with each other, as editorCommand does.
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Opens the editor once, or repeatedly with --cycles. Options are parsed and range-checked before
// a window appears. The cycle branch returns early, so --play-sine and --print-edits act only on
// the single run.
int editorCommand(const Args& args) {
    need(args, 1);
    auto plugin = Plugin::load(args.positional[0], hostOptions(args));
    applySettings(*plugin, settingsFrom(args, ""));
    EditorOptions options;
    options.seconds = number<double>(args.get("--seconds", "0"), "length");
    options.screenshot = args.get("--screenshot");
    options.input = args.get("--input");
    options.idleMilliseconds = number<int>(args.get("--idle-ms", "33"), "idle interval");
    options.timeCalls = args.has("--time-calls");
    if (options.seconds < 0.0) throw Error("length out of range");
    if (options.idleMilliseconds < 1 || options.idleMilliseconds > 1000)
        throw Error("idle interval out of range");
    // "100,50" splits at the first comma into x 100 and y 50. A blank after the comma is refused
    // by number. The placed flag tells a requested position from the defaults, so 0,0 can be asked
    // for.
    if (args.has("--at")) {
        const std::string at = args.get("--at");
        const size_t comma = at.find(',');
        if (comma == std::string::npos) throw Error("--at needs X,Y");
        options.x = number<int>(at.substr(0, comma), "window position");
        options.y = number<int>(at.substr(comma + 1), "window position");
        options.placed = true;
    }
    // Drops the host calls recorded while loading and applying settings, so that --print-edits
    // lists only what came afterwards.
    plugin->clearCalls();
    if (args.has("--cycles")) {
        // Opens and closes the editor again and again; what stays open afterwards (files, sockets,
        // X connections) is a leak. One cycle first, so that what a library keeps for good is counted
        // before.
        const int cycles = number<int>(args.get("--cycles"), "cycle count");
        if (cycles < 1) throw Error("cycle count out of range");
        // Keeps each cycle short: no length given means 0.05 s, 0.3 stays 0.3, and 5 is cut to 1
        // s.
        options.seconds = std::min(options.seconds > 0.0 ? options.seconds : 0.05, 1.0);
        // An X server resets when its last client leaves and refuses connections meanwhile: one
        // connection stays open across the cycles.
        const DisplayKeeper keeper;
        runEditor(*plugin, options);
        const size_t before = openFileCount();
        for (int i = 0; i < cycles; ++i) runEditor(*plugin, options);
        const size_t after = openFileCount();
        std::cout << "opened and closed the editor " << cycles << " times; open files before " << before
                  << ", after " << after << "\n";
        // Any difference fails, a lower count included. The keeper's connection is open at both
        // counts and so does not affect the result.
        return after == before ? 0 : 1;
    }
    bool waitsMet = true;
    {
        // Audio runs while the editor is open, as in a host, so that meters move.
        std::optional<SinePlayer> audio;
        // The text is parsed before the player is built, so a bad value throws without starting a
        // thread. From here on the plug-in processes audio on that thread while runEditor works on
        // this one.
        if (args.has("--play-sine")) audio.emplace(*plugin, parseSineSignal(args.get("--play-sine")));
        waitsMet = runEditor(*plugin, options);
    }
    if (!options.screenshot.empty())
        std::cout << "saved the editor's picture to " << options.screenshot << "\n";
    if (args.has("--print-edits")) {
        // By now the block above has ended and the audio thread is joined, so nothing is
        // processing while the recorded calls are read. Calls that editLine turns into an empty
        // string are skipped.
        for (const HostCall& call : plugin->calls())
            if (const std::string line = editLine(call); !line.empty()) std::cout << line << "\n";
        std::cout << "program " << plugin->programName() << "\n";
    }
    return waitsMet ? 0 : 1;
}

// Needs no plug-in: the first positional names the signal, the second the output file. Defaults
// are 44100 Hz, 2 s and 2 channels.
int genCommand(const Args& args) {
    need(args, 2);
    const AudioBuffer audio =
        generateSignal(args.positional[0], number<double>(args.get("--rate", "44100"), "rate"),
                       number<double>(args.get("--seconds", "2"), "length"),
                       number<int>(args.get("--channels", "2"), "channel count"));
    writeAudioFile(args.positional[1], audio);
    std::cout << "wrote " << args.positional[0] << " (" << audio.frames() << " frames x "
              << audio.numChannels() << " channels) to " << args.positional[1] << "\n";
    return 0;
}

}  // namespace

// Exit codes: 0 for success, 1 for a command that failed or threw, 2 for a missing or unknown
// command. Requested help goes to stdout with 0; the same text for a missing command goes to
// stderr, keeping stdout free for results.
int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string command = argv[1];
    try {
        // Parsing starts at index 2, past the program name and the command. It runs inside the try
        // block, so an option lacking its value is reported like any other error.
        if (command == "info") return info(parse(argc, argv, 2));
        if (command == "render") return renderCommand(parse(argc, argv, 2));
        if (command == "chunk") return chunkCommand(parse(argc, argv, 2));
        if (command == "bench") return benchCommand(parse(argc, argv, 2));
        if (command == "editor") return editorCommand(parse(argc, argv, 2));
        if (command == "gen") return genCommand(parse(argc, argv, 2));
        std::cerr << "vsthost: unknown command \"" << command << "\"\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "vsthost: " << e.what() << "\n";
        return 1;
    }
}
