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

}  // namespace
