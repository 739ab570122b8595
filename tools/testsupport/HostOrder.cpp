/*
 * Plays the host's part against one plug-in instance: sets values, loads chunks and switches
 * programs, then compares what it reads back with a reference. The two contention counts record
 * that reference with no rival thread running, then repeat the sets while other threads read. Host
 * calls from a control thread go through OnControlThread, which joins before it returns, so
 * results captured by reference are complete when the caller uses them. The posted-value check
 * also runs blocks on the calling thread, between such calls. The name checks take tables of bytes
 * set and text expected through a program switch, and one of them through a patched chunk as well.
 */
#include "tools/testsupport/HostOrder.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace testsupport {
namespace {

// The zeroed buffer gives an empty string when the plug-in writes nothing, and strnlen keeps the
// read inside the 512 bytes when it writes no terminator.
std::string Text(AEffect* effect, VstInt32 opcode, VstInt32 index = 0) {
    char text[512] = {};
    effect->dispatcher(effect, opcode, index, 0, text, 0.0f);
    return std::string(text, strnlen(text, sizeof text));
}

}  // namespace

void RunBlock(AEffect* effect, int frames) {
    // Both inputs share one silent buffer, while the outputs need separate room: with 64 frames,
    // out holds 128 floats and the second channel starts at the 65th.
    std::vector<float> in(static_cast<size_t>(frames)), out(static_cast<size_t>(frames) * 2);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out.data(), out.data() + frames};
    effect->processReplacing(effect, inputs, outputs, frames);
}

std::vector<char> ProgramChunk(AEffect* effect) {
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 1, 0, &data, 0.0f);
    if (data == nullptr || size <= 0) return {};
    // Copied out because the plug-in owns the memory behind data; a chunk kept for a later
    // comparison must not change with the next call.
    return std::vector<char>(static_cast<char*>(data), static_cast<char*>(data) + size);
}

StrandedReads CountStrandedReads(AEffect* effect, int index, float a, float b, int sets) {
    StrandedReads missed;
    OnControlThread([&] {
        const float values[2] = {a, b};
        std::string displays[2];
        std::vector<char> chunks[2];
        // The reference texts and chunks are taken before the reader starts. The loop ends on b,
        // so the first counted set, to a, is already a change.
        for (int i = 0; i < 2; ++i) {
            effect->setParameter(effect, index, values[i]);
            displays[i] = Text(effect, effGetParamDisplay, index);
            chunks[i] = ProgramChunk(effect);
        }
        std::atomic<bool> stop{false};
        // The value read is thrown away; the thread is there only to keep getParameter running
        // against the sets.
        std::thread reader([&] {
            while (!stop.load(std::memory_order_relaxed)) effect->getParameter(effect, index);
        });
        for (int n = 0; n < sets; ++n) {
            const int i = n % 2;
            effect->setParameter(effect, index, values[i]);
            // A stale display and a stale chunk are counted apart, so one set can add to both.
            if (Text(effect, effGetParamDisplay, index) != displays[i]) ++missed.displays;
            if (ProgramChunk(effect) != chunks[i]) ++missed.chunks;
        }
        // Must come before the join, since the reader loops until it sees the flag.
        stop = true;
        reader.join();
    });
    return missed;
}

int CountStaleReadBacks(AEffect* effect, int index, float a, float b, int sets, int readers) {
    int stale = 0;
    OnControlThread([&] {
        const float values[2] = {a, b};
        float readBack[2] = {};
        for (int i = 0; i < 2; ++i) {
            effect->setParameter(effect, index, values[i]);
            readBack[i] = effect->getParameter(effect, index);
        }
        // Leaves the lambda before a thread has been started, so there is nothing to stop or join
        // on this path.
        if (readBack[0] == readBack[1]) {
            stale = -1;
            return;
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> displays;
        for (int r = 0; r < readers; ++r)
            displays.emplace_back([&] {
                while (!stop.load(std::memory_order_relaxed)) Text(effect, effGetParamDisplay, index);
            });
        for (int n = 0; n < sets; ++n) {
            const int i = n % 2;
            effect->setParameter(effect, index, values[i]);
            // The value set, or what the plug-in makes of it once applied (a parameter may keep
            // its values on a scale of its own); never the value before.
            const float now = effect->getParameter(effect, index);
            // Compared exactly, with no tolerance. If 0.3 reads back as 0.25 when undisturbed,
            // both 0.3 and 0.25 pass here, and the other value's 0.75 counts as stale.
            if (now != values[i] && now != readBack[i]) ++stale;
        }
        stop = true;
        for (std::thread& display : displays) display.join();
    });
    return stale;
}

// Integer division: 200 pairs become 20, and fewer than 10 become none. GCC announces the
// sanitizer with a macro and Clang through __has_feature, which is tested in a nested #if so that
// a preprocessor without it never has to parse the call.
int ReadBackPairs(int full) {
#if defined(__SANITIZE_THREAD__)
    return full / 10;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    return full / 10;
#else
    return full;
#endif
#else
    return full;
#endif
}

LoadsOverPostedValue LoadOverPostedValue(AEffect* effect, int index, float loaded, float posted,
                                         int program) {
    LoadsOverPostedValue seen{};
    std::vector<char> chunk;
    // Collects the expected values before the calling thread runs a block. The program that was
    // current is selected again before `loaded` is set, so the chunk is made from that program and
    // not from `program`.
    OnControlThread([&] {
        const VstIntPtr current = effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0f);
        seen.programValue = effect->getParameter(effect, index);
        effect->dispatcher(effect, effSetProgram, 0, current, nullptr, 0.0f);
        effect->setParameter(effect, index, loaded);
        seen.chunkValue = effect->getParameter(effect, index);
        chunk = ProgramChunk(effect);
    });
    const auto later = [&](float value) {
        effect->setParameter(effect, index, value);  // on the audio thread: posted, not yet applied
    };

    RunBlock(effect);  // this thread is now the audio thread
    later(posted);
    // The join inside puts the load strictly between the post above and the block below, so the
    // block meets a posted value that is older than the load.
    OnControlThread([&] {
        effect->dispatcher(effect, effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()), chunk.data(), 0.0f);
    });
    RunBlock(effect);
    seen.afterChunk = effect->getParameter(effect, index);

    later(posted);
    OnControlThread([&] { effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0f); });
    RunBlock(effect);
    seen.afterProgram = effect->getParameter(effect, index);

    // The last post has to differ from the program's own value, or its arrival could not be seen.
    // If posted and programValue are both 0.8, `loaded` is sent instead, which therefore needs to
    // be something other than 0.8.
    seen.later = posted == seen.programValue ? loaded : posted;
    later(seen.later);
    RunBlock(effect);
    seen.afterLater = effect->getParameter(effect, index);
    return seen;
}

bool IsUtf8(const std::string& text) {
    // iconv, not the plug-ins' own code, decides.
    iconv_t convert = iconv_open("UTF-32LE", "UTF-8");
    // Without a converter every text counts as not UTF-8, so a check built on this reports faults
    // instead of passing unnoticed.
    if (convert == reinterpret_cast<iconv_t>(-1)) return false;
    std::string input = text;
    // Four output bytes for each input byte is the worst case, reached by ASCII, so the conversion
    // cannot stop for lack of room. The extra four keep the buffer non-empty for an empty text.
    std::vector<char> output(text.size() * 4 + 4);
    char* in = input.data();
    char* out = output.data();
    size_t inLeft = input.size(), outLeft = output.size();
    const size_t result = iconv(convert, &in, &inLeft, &out, &outLeft);
    iconv_close(convert);
    // iconv returns -1 for an invalid sequence and also for one cut off at the end of the input,
    // so a name ending in half a character fails too.
    return result != static_cast<size_t>(-1) && inLeft == 0;
}

// The text read back is longer than the bytes set: four degree signs go in as 4 bytes and come
// back as 8 in UTF-8.
std::vector<ProgramNameCase> SingleByteProgramNames() {
    return {{"Caf\xE9", "Caf\u00e9"}, {"\xB0\xB0\xB0\xB0", "\u00b0\u00b0\u00b0\u00b0"}};
}

std::vector<ProgramNameCase> CutProgramNames() {
    // 22 bytes plus a three-byte character make 25, and a cut at 24 leaves two of those three. The
    // second name has only 20 characters in its 22 bytes, so counting characters instead of bytes
    // would give a different cut.
    const std::string a22(22, 'a'), chorale = "Chorale \u00e9t\u00e9 en hiver";  // 22 bytes each
    return {
        {a22 + "\u20ac", a22},
        {chorale + "\u2026", chorale},
        {a22 + "\xE2\x82", a22},  // the first two of the euro's three bytes
        {chorale + "\xE2\x80", chorale},
    };
}

// In the expected texts each byte stands alone: ED, A0, 80 become U+00ED, U+00A0 and the euro
// sign, while 81 and 90, which have no character in Windows-1252, become U+FFFD. The space after
// each escape also ends it; "\x80A" would be read as one longer hex escape.
std::vector<ProgramNameCase> MalformedProgramNames() {
    return {
        {"Hall \xED\xA0\x80 A", "Hall \u00ed\u00a0\u20ac A"},            // U+D800, a surrogate
        {"Hall \xE0\x81\x81 A", "Hall \u00e0\ufffd\ufffd A"},            // 'A' in three bytes
        {"Hall \xF4\x90\x80\x80 A", "Hall \u00f4\ufffd\u20ac\u20ac A"},  // U+110000
        {"Hall \x80 A", "Hall \u20ac A"},                                // a lone continuation byte
        {"Hall \xEF\xBF\xBE A", "Hall \xEF\xBF\xBE A"},                  // U+FFFE, a noncharacter
    };
}

namespace {

// The dispatcher takes a pointer to writable memory, so the name goes over in a terminated copy of
// its own.
void SetProgramName(AEffect* effect, const std::string& text) {
    std::vector<char> name(text.begin(), text.end());
    name.push_back('\0');
    effect->dispatcher(effect, effSetProgramName, 0, 0, name.data(), 0.0f);
}

// The current program's name as the host reads it, current and indexed (once another program was
// selected and this one again), as "current | indexed".
std::string ReadBack(AEffect* effect, VstInt32 program, int other) {
    const std::string current = Text(effect, effGetProgramName);
    // `other` must not be `program`, or nothing is switched and the indexed name is read while its
    // program is still the current one.
    effect->dispatcher(effect, effSetProgram, 0, other, nullptr, 0.0f);
    const std::string indexed = Text(effect, effGetProgramNameIndexed, program);
    effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0f);
    return current + " | " + indexed;
}

VstInt32 CurrentProgram(AEffect* effect) {
    return static_cast<VstInt32>(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f));
}

}  // namespace

std::vector<std::string> ProgramNamesNotReadBack(AEffect* effect, const std::vector<ProgramNameCase>& cases,
                                                 int other) {
    std::vector<std::string> faults;
    OnControlThread([&] {
        // Asked once, as ReadBack selects this program again after each case. It keeps the name of
        // the last case when the check ends.
        const VstInt32 program = CurrentProgram(effect);
        for (const ProgramNameCase& c : cases) {
            SetProgramName(effect, c.set);
            const std::string seen = ReadBack(effect, program, other);
            if (seen != c.readBack + " | " + c.readBack) faults.push_back(c.set + ": " + seen);
        }
    });
    return faults;
}

std::vector<std::string> ProgramNamesNotReadBackAndWritten(AEffect* effect,
                                                           const std::vector<ProgramNameCase>& cases,
                                                           int other) {
    std::vector<std::string> faults;
    OnControlThread([&] {
        const VstInt32 program = CurrentProgram(effect);
        const auto check = [&](const std::string& route, const ProgramNameCase& c) {
            std::string seen = ReadBack(effect, program, other);
            // Taken after ReadBack has left the program and come back, so it shows the name as it
            // survived the switch.
            const std::vector<char> bytes = ProgramChunk(effect);
            const std::string chunk(bytes.begin(), bytes.end());
            // A search over raw bytes, which embedded zeros do not stop. For "Caf" + 0xE9 the
            // chunk must hold the UTF-8 form and must not hold the single-byte one; where both
            // names are equal the second condition would contradict the first and is dropped.
            const bool written = chunk.find(c.readBack) != std::string::npos &&
                                 (c.set == c.readBack || chunk.find(c.set) == std::string::npos);
            if (seen != c.readBack + " | " + c.readBack || !written)
                faults.push_back(route + " " + c.set + ": " + seen + (written ? "" : " | not in the chunk"));
        };
        for (const ProgramNameCase& c : cases) {
            SetProgramName(effect, c.set);
            check("host", c);
            // A chunk the plug-in wrote, with a placeholder name of the same size replaced by the
            // case's bytes, so that every length and count in it stays right.
            const std::string placeholder(c.set.size(), 'q');
            SetProgramName(effect, placeholder);
            std::vector<char> chunk = ProgramChunk(effect);
            const auto at = std::search(chunk.begin(), chunk.end(), placeholder.begin(), placeholder.end());
            // Also reached when the plug-in shortened the placeholder, since the whole run of q's
            // has to be found. Only the chunk route of this case is given up; the host route has
            // been checked by then.
            if (at == chunk.end()) {
                faults.push_back("chunk " + c.set + ": no placeholder in the chunk");
                continue;
            }
            std::copy(c.set.begin(), c.set.end(), at);
            effect->dispatcher(effect, effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()), chunk.data(),
                               0.0f);
            // The same expectation as for the host route: a name that arrives in a chunk has to be
            // repaired on loading, both in what is read back and in the next chunk written.
            check("chunk", c);
        }
    });
    return faults;
}

std::vector<std::string> TextsThatAreNotUtf8(AEffect* effect) {
    std::vector<std::string> faults;
    const auto check = [&](const std::string& what, const std::string& text) {
        if (!IsUtf8(text)) faults.push_back(what + ": " + text);
    };
    OnControlThread([&] {
        check("effect name", Text(effect, effGetEffectName));
        check("vendor", Text(effect, effGetVendorString));
        check("product", Text(effect, effGetProductString));
        for (int i = 0; i < effect->numParams; ++i) {
            const std::string at = " of parameter " + std::to_string(i);
            check("name" + at, Text(effect, effGetParamName, i));
            check("label" + at, Text(effect, effGetParamLabel, i));
            const float kept = effect->getParameter(effect, i);
            // The label is read again at each value because a plug-in may change the unit along
            // with the number.
            for (float value : {0.0f, 0.37f, 0.5f, 1.0f}) {
                effect->setParameter(effect, i, value);
                check("display at " + std::to_string(value) + at, Text(effect, effGetParamDisplay, i));
                check("label at " + std::to_string(value) + at, Text(effect, effGetParamLabel, i));
            }
            effect->setParameter(effect, i, kept);
        }
        // Read by index, so no program is switched and the current one stays selected for the last
        // check.
        for (int p = 0; p < effect->numPrograms; ++p) {
            char name[256] = {};
            effect->dispatcher(effect, effGetProgramNameIndexed, p, 0, name, 0.0f);
            check("name of program " + std::to_string(p), name);
        }
        check("current program name", Text(effect, effGetProgramName));
    });
    return faults;
}

}  // namespace testsupport
