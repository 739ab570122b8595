#include "platform/os/utf8_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Host buffers are small and fixed: a text that does not fit is cut between characters, and a
// single-byte (Windows-1252) text arrives as UTF-8.
TEST(Utf8Text, CopiesCutBetweenCharactersAndReadOldTextsAsWindows1252) {
    struct Case {
        const char* text;
        std::size_t capacity;
        const char* copied;
    };
    const Case cases[] = {
        {"abc", 8, "abc"},
        {"180\u00b0", 5, "180"},        // two-byte sign, one byte short
        {"180\u00b0", 6, "180\u00b0"},  // exactly fits with the NUL
        {"\u20ac1", 3, ""},             // three-byte euro cut after two bytes
        {"x\U0001F3B5", 5, "x"},        // four-byte character cut after three
        {"x\U0001F3B5", 6, "x\U0001F3B5"},
        {"\xB0", 8, "\u00b0"},                     // the Windows-1252 degree sign
        {"Caf\xE9 \x80", 16, "Caf\u00e9 \u20ac"},  // Latin-1 and the code page's own euro
        {"Caf\xE9", 5, "Caf"},                     // converted first, then cut
        {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, 'Z', sizeof buffer);
        platform::os::CopyUtf8(c.text, buffer, c.capacity);
        EXPECT_STREQ(buffer, c.copied) << c.text << " into " << c.capacity;
        EXPECT_EQ(buffer[c.capacity], 'Z') << "wrote past the buffer: " << c.text;
    }
}

// A text from outside that is UTF-8 up to a last character cut short (by a host's buffer or a
// store's size) loses that character, never read as Windows-1252; a single-byte text whose last
// letter is accented is still one. Shown (CleanUtf8) and kept (KeptText, single-byte kept as is).
TEST(Utf8Text, ALastCharacterCutShortIsDroppedAndOnlyThat) {
    const std::string a22(22, 'a');
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += "\u00e9";
    struct Case {
        std::string text;
        std::string shown;  // CleanUtf8
        std::string kept;   // KeptText, 23 bytes
    };
    const Case cases[] = {
        {a22 + "\xE2\x82", a22, a22},                                // two of the euro's three bytes
        {"\u00e9t\u00e9 \xE2", "\u00e9t\u00e9 ", "\u00e9t\u00e9 "},  // a lead byte after whole characters
        {"x\xF0\x9F\x8E", "x", "x"},                                 // three of four
        {"Caf\xE9", "Caf\u00e9", "Caf\xE9"},                         // single-byte, accented at the end
        {"\xE2\x82x", "\u00e2\u201ax", "\xE2\x82x"},                 // not cut: not UTF-8 at all
        {a22 + "\u20ac", a22 + "\u20ac", a22},                       // whole, cut between characters
        {std::string(30, '\xE9'), thirty, std::string(23, '\xE9')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::os::CleanUtf8(c.text), c.shown) << c.text;
        EXPECT_EQ(platform::os::KeptText(c.text, 23), c.kept) << c.text;
    }
}

}  // namespace
