// What a host sees of the values and texts it shows in its own controls, checked through the
// plug-in interface alone (AEffect and its dispatcher), so that both plug-ins answer the same
// checks: values read and set back as they were, and texts a host can show in any locale.
#pragma once

#include <string>
#include <vector>

#include "platform/vst2/aeffectx.h"

namespace testsupport {

// Every parameter name, label and display text that is not plain printable ASCII, over every
// program: each parameter set to `steps` + 1 values from 0 to 1 in turn (and back to the
// program's own), with every parameter's texts read at each, as "program p, parameter i at v,
// what: text". Ends on the last program.
std::vector<std::string> HostTextsThatAreNotAscii(AEffect* effect, int steps);

// Where the host echoes a value: from a control thread, or from the audio thread between blocks
// (the calling thread, which runs the blocks).
enum class EchoThread { kControl, kAudio };

// For every program and every parameter, at the program's own value and then at each value of
// `setFirst` (set by the host first): the host reads the value and sets it back, once and then
// `echoes` times more. Returns every echo that moved the value read back (its bits), the
// parameter's display or the program chunk, as "program p, parameter i ...: before -> after".
// Ends on the last program.
std::vector<std::string> ValuesMovedByEchoes(AEffect* effect, int echoes, EchoThread thread,
                                             const std::vector<float>& setFirst = {});

}  // namespace testsupport
