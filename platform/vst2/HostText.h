#pragma once
// Texts a plug-in hands to its host, one conversion for every plug-in, cut to the buffer the host
// gives for that kind of text. Program names (the user's) are UTF-8 (older single-byte texts read
// as Windows-1252), cut only ever between characters. Parameter names, labels and value texts are
// plain ASCII: hosts cut them to a few bytes and some read them in the C locale, so a unit's symbol
// is spelt out ("deg" for the degree sign) and any other character that is not ASCII becomes '?'.
#include <cstddef>
#include <string>

#include "platform/vst2/aeffect.h"

namespace vst2 {

enum class HostText {
    kProgramName,       // effGetProgramName, effGetProgramNameIndexed
    kParameterName,     // effGetParamName
    kParameterLabel,    // effGetParamLabel
    kParameterDisplay,  // effGetParamDisplay
};

// Bytes of the host's buffer for a text of that kind, the NUL included. Program names hold
// kVstMaxProgNameLen bytes and the NUL. Hosts give parameter texts the extended size of the
// interface, 32 bytes, beyond the 8 characters the first version named.
constexpr std::size_t HostTextSize(HostText kind) {
    return kind == HostText::kProgramName ? std::size_t{kVstMaxProgNameLen} + 1 : std::size_t{32};
}

// Writes text into the host's buffer `into` (HostTextSize(kind) bytes), NUL-terminated.
void CopyHostText(const std::string& text, char* into, HostText kind);

}  // namespace vst2
