#include "tools/testsupport/HostEcho.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tools/testsupport/HostOrder.h"

namespace testsupport {
namespace {

std::string Text(AEffect* effect, VstInt32 opcode, VstInt32 index) {
    char text[512] = {};
    effect->dispatcher(effect, opcode, index, 0, text, 0.0f);
    return std::string(text, strnlen(text, sizeof text));
}

bool IsPlainAscii(const std::string& text) {
    for (const char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::string Exact(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// What the host shows of one parameter and keeps of the program.
struct Seen {
    float value = 0.0f;
    std::string display;
    std::vector<char> chunk;
};

Seen Look(AEffect* effect, int index) {
    Seen seen;
    seen.value = effect->getParameter(effect, index);
    seen.display = Text(effect, effGetParamDisplay, index);
    seen.chunk = ProgramChunk(effect);
    return seen;
}

// The differences between two looks, as " value a -> b", " display "a" -> "b"", " chunk".
std::string Moved(const Seen& before, const Seen& after) {
    std::string moved;
    if (Bits(before.value) != Bits(after.value))
        moved += " value " + Exact(before.value) + " -> " + Exact(after.value);
    if (before.display != after.display)
        moved += " display \"" + before.display + "\" -> \"" + after.display + "\"";
    if (before.chunk != after.chunk) moved += " chunk";
    return moved;
}

}  // namespace

std::vector<std::string> HostTextsThatAreNotAscii(AEffect* effect, int steps) {
    std::vector<std::string> faults;
    OnControlThread([&] {
        const auto checkAll = [&](const std::string& where) {
            for (int i = 0; i < effect->numParams; ++i) {
                const std::string at = where + ", parameter " + std::to_string(i);
                for (const auto& [what, opcode] :
                     {std::pair{"name", effGetParamName}, std::pair{"label", effGetParamLabel},
                      std::pair{"display", effGetParamDisplay}}) {
                    const std::string text = Text(effect, opcode, i);
                    if (!IsPlainAscii(text)) faults.push_back(at + ", " + what + ": " + text);
                }
            }
        };
        for (int p = 0; p < effect->numPrograms; ++p) {
            effect->dispatcher(effect, effSetProgram, 0, p, nullptr, 0.0f);
            const std::string program = "program " + std::to_string(p);
            checkAll(program);
            for (int i = 0; i < effect->numParams; ++i) {
                const float kept = effect->getParameter(effect, i);
                for (int s = 0; s <= steps; ++s) {
                    const float value = static_cast<float>(s) / static_cast<float>(steps);
                    effect->setParameter(effect, i, value);
                    checkAll(program + ", parameter " + std::to_string(i) + " at " + Exact(value));
                }
                effect->setParameter(effect, i, kept);
            }
        }
    });
    return faults;
}

std::vector<std::string> ValuesMovedByEchoes(AEffect* effect, int echoes, EchoThread thread,
                                             const std::vector<float>& setFirst) {
    std::vector<std::string> moved;
    const bool audio = thread == EchoThread::kAudio;
    // Host calls of a control thread: on this thread when the echoes come from a control thread
    // (all of it runs on one), on one of their own when this thread is the audio thread.
    const auto control = [&](auto fn) {
        if (audio)
            OnControlThread(fn);
        else
            fn();
    };
    // On the audio thread a value the host sets is taken at the start of the next block, unless
    // another thread holds the plug-in's parameters then (the reverb's engine builder does after
    // a quality change); that holder applies it when it lets go. The host's look at the control's
    // text, from a control thread, waits for that, so the value the echoes start from is the one
    // in effect, not one still on its way (a stepped value read back before it was rounded).
    const auto set = [&](int index, float value) {
        effect->setParameter(effect, index, value);
        if (audio) {
            RunBlock(effect);
            control([&] { Text(effect, effGetParamDisplay, index); });
        }
    };
    const auto echo = [&](int index, int times) {
        for (int n = 0; n < times; ++n) {
            effect->setParameter(effect, index, effect->getParameter(effect, index));
            if (audio) RunBlock(effect);
        }
    };
    const auto look = [&](int index) {
        Seen seen;
        control([&] { seen = Look(effect, index); });
        return seen;
    };
    const auto run = [&] {
        for (int p = 0; p < effect->numPrograms; ++p) {
            control([&] { effect->dispatcher(effect, effSetProgram, 0, p, nullptr, 0.0f); });
            for (int i = 0; i < effect->numParams; ++i) {
                const float own = look(i).value;
                for (size_t s = 0; s <= setFirst.size(); ++s) {
                    // The program's own value first, as it stands; then each value the host sets.
                    const std::string start =
                        s == 0 ? "at its own value" : "set to " + Exact(setFirst[s - 1]);
                    if (s > 0) set(i, setFirst[s - 1]);
                    const Seen before = look(i);
                    echo(i, 1);
                    const Seen once = look(i);
                    echo(i, echoes);
                    const Seen after = look(i);
                    const std::string at =
                        "program " + std::to_string(p) + ", parameter " + std::to_string(i) + " " + start;
                    if (const std::string m = Moved(before, once); !m.empty())
                        moved.push_back(at + ", one echo:" + m);
                    if (const std::string m = Moved(once, after); !m.empty())
                        moved.push_back(at + ", " + std::to_string(echoes) + " more:" + m);
                }
                if (!setFirst.empty()) set(i, own);
            }
        }
    };
    if (audio) {
        RunBlock(effect);
        run();
    } else {
        OnControlThread(run);
    }
    return moved;
}

}  // namespace testsupport
