// What a host sees of a plug-in when it calls from several threads in the orders hosts use,
// checked through the plug-in interface alone (AEffect and its dispatcher), so that both
// plug-ins answer the same checks.
#pragma once

#include <string>
#include <vector>

#include "platform/vst2/aeffectx.h"

namespace testsupport {

// Runs fn on a thread of its own and waits for it: a control thread, never the audio thread.
template <typename Fn>
void OnControlThread(Fn fn);

// One block of silence through processReplacing on this thread, which the plug-in then takes for
// its audio thread.
void RunBlock(AEffect* effect, int frames = 64);

// The current program's chunk (effGetChunk, one program).
std::vector<char> ProgramChunk(AEffect* effect);

// Sets `index` to a and b in turn, `sets` times, on a control thread while another thread calls
// getParameter in a loop; after each set the setting thread reads the display text and the program
// chunk and counts those that do not show the value just set (compared with what they showed for
// a and b with no other thread running).
struct StrandedReads {
    int displays = 0;
    int chunks = 0;
};
StrandedReads CountStrandedReads(AEffect* effect, int index, float a, float b, int sets);

// Sets `index` to a and b in turn, `sets` times, on a control thread while `readers` other threads
// read that parameter's display text in a loop; after each set the setting thread reads the value
// back with getParameter and counts the read-backs that are neither the value set nor what it read
// back as with no other thread running; -1 when a and b read back alike, so that none could be told apart.
int CountStaleReadBacks(AEffect* effect, int index, float a, float b, int sets, int readers = 3);

// Set-and-read-back pairs for a threaded test: fewer under ThreadSanitizer, which runs each
// test several times and slows every atomic operation down.
int ReadBackPairs(int full);

// A value posted on the audio thread (this thread, after a block) meets loads on a control thread:
// a program chunk whose `index` holds `loaded`, then a switch to `program`. Each result is read
// with getParameter after the next block; a value posted after the switch is read after its block.
struct LoadsOverPostedValue {
    float chunkValue, afterChunk;      // what the chunk holds, and what stood after it
    float programValue, afterProgram;  // the program's own value, and what stood after the switch
    float later, afterLater;           // posted after the switch, and what stood after it
};
LoadsOverPostedValue LoadOverPostedValue(AEffect* effect, int index, float loaded, float posted, int program);

// Every text the plug-in hands a host (effect, vendor and product names; each parameter's name,
// label and display at its minimum, maximum and two values between; every program name) that is
// not valid UTF-8, as "what: text". Leaves the parameters at the values they had.
std::vector<std::string> TextsThatAreNotUtf8(AEffect* effect);

bool IsUtf8(const std::string& text);

// A name a host gives the current program (effSetProgramName) and the name it should read back.
struct ProgramNameCase {
    std::string set, readBack;
};

// Names as older preset files hold them, in a single-byte code page: "Caf" + 0xE9 and four degree
// signs (0xB0), each to be read back whole in UTF-8.
std::vector<ProgramNameCase> SingleByteProgramNames();

// UTF-8 names longer than a program name (25 bytes, the last character across the 24th byte) and
// the same names as a host hands them over, already cut at 24 bytes inside that character: each
// is to be read back without the cut character.
std::vector<ProgramNameCase> CutProgramNames();

// Gives each case's name to the current program and reads it back, as the current program's name
// and as its indexed name once the host has switched to program `other` (the switch stores the
// current program back where a plug-in keeps it apart), into buffers larger than the plug-in may
// fill. Returns the read-backs that differ, as "set: current | indexed"; the current program is
// selected again after each case.
std::vector<std::string> ProgramNamesNotReadBack(AEffect* effect, const std::vector<ProgramNameCase>& cases,
                                                 int other);

// Names that are not UTF-8 though each looks like it (an encoded surrogate, an overlong form, a code
// point above U+10FFFF, a lone continuation byte), each to be read back as the single-byte text it
// is (Windows-1252), and one holding a noncharacter, which is UTF-8 and reads back unchanged.
std::vector<ProgramNameCase> MalformedProgramNames();

// Gives each case's name to the current program twice: through the host (effSetProgramName) and
// through a program chunk (effSetChunk) the plug-in wrote, the name replaced byte for byte. Each
// time reads it back as ProgramNamesNotReadBack does and looks at the program chunk written then,
// which must hold the read-back name and not the bytes set, unless they are the same. Returns the
// faults, as "host|chunk set: current | indexed[ | not in the chunk]".
std::vector<std::string> ProgramNamesNotReadBackAndWritten(AEffect* effect,
                                                           const std::vector<ProgramNameCase>& cases,
                                                           int other);

}  // namespace testsupport

#include <thread>

template <typename Fn>
void testsupport::OnControlThread(Fn fn) {
    std::thread(fn).join();
}
