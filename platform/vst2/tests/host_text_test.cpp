#include "platform/vst2/HostText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A program name fills the host's buffer to the last character that fits, and a character
// straddling the end is left out whole, however many bytes it has.
TEST(HostText, ProgramNamesKeepEveryCharacterTheirBufferHoldsAndCutBetweenCharacters) {
    struct Kind {
        vst2::HostText kind;
        std::size_t size;  // the host's buffer, NUL included
    };
    const Kind kinds[] = {{vst2::HostText::kProgramName, 25}};
    for (const Kind& k : kinds) {
        ASSERT_EQ(vst2::HostTextSize(k.kind), k.size);
        const auto a = [](std::size_t n) { return std::string(n, 'a'); };
        const std::size_t n = k.size - 1;  // text bytes the buffer holds
        struct Case {
            std::string text, copied;
        };
        const Case cases[] = {
            {a(n - 2) + "\u00e9", a(n - 2) + "\u00e9"},  // two bytes, the last one fills the buffer
            {a(n - 1) + "\u00e9", a(n - 1)},             // two bytes straddling the end
            {a(n - 3) + "\u20ac", a(n - 3) + "\u20ac"},  // three bytes filling it
            {a(n - 2) + "\u20ac", a(n - 2)},             // three bytes, one past the end
            {a(n - 1) + "\u20ac", a(n - 1)},             // three bytes, two past the end
            {a(n - 2) + "\xE9", a(n - 2) + "\u00e9"},    // single-byte, made two
            {a(n - 1) + "\xE9", a(n - 1)},
            {"Caf\xE9", "Caf\u00e9"},
            {"\xB0\xB0\xB0\xB0", "\u00b0\u00b0\u00b0\u00b0"},
        };
        for (const Case& c : cases) {
            std::vector<char> buffer(k.size + 8, 'Z');
            vst2::CopyHostText(c.text, buffer.data(), k.kind);
            EXPECT_EQ(std::string(buffer.data()), c.copied) << "buffer of " << k.size << ": " << c.text;
            EXPECT_EQ(buffer[k.size], 'Z') << "wrote past the buffer of " << k.size << ": " << c.text;
        }
    }
}

// Parameter names, labels and value texts reach the host in plain ASCII, whatever code page they
// come in: a unit's symbol spelt out, other characters as '?', filled to the host's 32 bytes.
TEST(HostText, ParameterTextsArePlainAscii) {
    struct Case {
        std::string text, copied;
    };
    const std::string a29(29, 'a'), a31(31, 'a');
    const Case cases[] = {
        {"\xB0", "deg"},  // the degree sign in a single-byte code page
        {"\u00b0", "deg"},      {"160 \u00b0C", "160 degC"},
        {"Caf\xE9", "Caf?"},    {"\u20ac \U0001F600!", "? ?!"},
        {"-inf dB", "-inf dB"}, {a29 + "\u00b0", a29 + "de"},
        {a31 + "b", a31},
    };
    for (const vst2::HostText kind : {vst2::HostText::kParameterName, vst2::HostText::kParameterLabel,
                                      vst2::HostText::kParameterDisplay}) {
        ASSERT_EQ(vst2::HostTextSize(kind), 32u);
        for (const Case& c : cases) {
            std::vector<char> buffer(40, 'Z');
            vst2::CopyHostText(c.text, buffer.data(), kind);
            EXPECT_EQ(std::string(buffer.data()), c.copied) << c.text;
            EXPECT_EQ(buffer[32], 'Z') << "wrote past the buffer: " << c.text;
        }
    }
}

}  // namespace
