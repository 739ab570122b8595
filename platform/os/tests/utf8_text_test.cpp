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

// Only well-formed UTF-8 passes as UTF-8: an overlong form, an encoded surrogate, a code point
// above U+10FFFF or a stray continuation byte makes the text a single-byte one, read as
// Windows-1252 (0x81, 0x8F, 0x90 are unassigned there: U+FFFD). The code points on each side of
// an excluded range pass, and so do noncharacters, which are well-formed. A text ending in the
// start of a character that could never be whole is not taken for one cut short.
TEST(Utf8Text, OnlyWellFormedUtf8PassesAsUtf8) {
    struct Case {
        std::string text;
        bool utf8;
        std::string shown;  // CleanUtf8
    };
    const Case cases[] = {
        {"\xED\x9F\xBF", true, "\xED\x9F\xBF"},                            // U+D7FF
        {"\xED\xA0\x80", false, "\u00ed\u00a0\u20ac"},                     // U+D800, a surrogate
        {"\xED\xBF\xBF", false, "\u00ed\u00bf\u00bf"},                     // U+DFFF
        {"\xEE\x80\x80", true, "\xEE\x80\x80"},                            // U+E000
        {"\xE0\xA0\x80", true, "\xE0\xA0\x80"},                            // U+0800
        {"\xE0\x81\x81", false, "\u00e0\ufffd\ufffd"},                     // 'A' in three bytes
        {"\xE0\x9F\xBF", false, "\u00e0\u0178\u00bf"},                     // U+07FF in three bytes
        {"\xC0\xAF", false, "\u00c0\u00af"},                               // '/' in two bytes
        {"\xF0\x90\x80\x80", true, "\xF0\x90\x80\x80"},                    // U+10000
        {"\xF0\x8F\xBF\xBF", false, "\u00f0\ufffd\u00bf\u00bf"},           // U+FFFF in four bytes
        {"\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},                    // U+10FFFF
        {"\xF4\x90\x80\x80", false, "\u00f4\ufffd\u20ac\u20ac"},           // U+110000
        {"\xF5\x80\x80\x80", false, "\u00f5\u20ac\u20ac\u20ac"},           // no lead byte at all
        {"a\x80z", false, "a\u20acz"},                                     // a lone continuation byte
        {"\u00e9\xBF", false, "\u00c3\u00a9\u00bf"},                       // one too many after a character
        {"\xEF\xBF\xBE \xEF\xBF\xBF", true, "\xEF\xBF\xBE \xEF\xBF\xBF"},  // U+FFFE, U+FFFF
        {"\xEF\xB7\x90\xF4\x8F\xBF\xBE", true, "\xEF\xB7\x90\xF4\x8F\xBF\xBE"},  // U+FDD0, U+10FFFE
        {"x\xED\x9F", false, "x"},                                               // U+D7FF cut short
        {"x\xED\xA0", false, "x\u00ed\u00a0"},                  // a surrogate's start: never whole
        {"\u00e9\xF4\x90", false, "\u00c3\u00a9\u00f4\ufffd"},  // the start of one above U+10FFFF
        {"\u00e9\xE0\x9F", false, "\u00c3\u00a9\u00e0\u0178"},  // the start of an overlong form
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::os::IsUtf8(c.text), c.utf8) << c.text;
        EXPECT_EQ(platform::os::CleanUtf8(c.text), c.shown) << c.text;
        // A store keeps what is shown the same way (a text that is not UTF-8 as it is).
        EXPECT_EQ(platform::os::CleanUtf8(platform::os::KeptText(c.text, 64)), c.shown) << c.text;
    }
}

}  // namespace
