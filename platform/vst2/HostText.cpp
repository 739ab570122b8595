#include "platform/vst2/HostText.h"

#include <string_view>

#include "platform/os/utf8_text.h"

namespace vst2 {
namespace {

// Symbols of the plug-ins' units as hosts get them.
struct Spelling {
    std::string_view symbol;  // UTF-8
    std::string_view plain;
};
constexpr Spelling kSpellings[] = {
    {"\u00b0", "deg"},  // degree sign
};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The text in plain ASCII: characters with a spelling get it, any other is a question mark.
std::string PlainAscii(const std::string& text) {
    const std::string utf8 = platform::os::CleanUtf8(text);
    std::string plain;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            plain += utf8[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[end]))) ++end;
        const std::string_view character(utf8.data() + i, end - i);
        std::string_view spelt = "?";
        for (const Spelling& s : kSpellings)
            if (s.symbol == character) spelt = s.plain;
        plain += spelt;
        i = end;
    }
    return plain;
}

}  // namespace

void CopyHostText(const std::string& text, char* into, HostText kind) {
    if (kind == HostText::kProgramName)
        platform::os::CopyUtf8(text, into, HostTextSize(kind));
    else
        platform::os::CopyUtf8(PlainAscii(text), into, HostTextSize(kind));
}

}  // namespace vst2
