#pragma once
// Texts handed to hosts, written into chunks and files and drawn by the GUI kit are UTF-8, and
// "UTF-8" here is always well-formed UTF-8 (RFC 3629): no overlong forms, no encoded surrogates,
// nothing above U+10FFFF, no stray continuation bytes. Noncharacters (U+FFFE, U+FDD0..) are
// well-formed and pass. Older texts (preset files, names typed on other systems) may come in a
// single-byte code page instead; they are read as Windows-1252, and so is any other text that is
// not UTF-8. A text someone else cut to a byte count may end inside a character: that character
// is lost, the rest stays UTF-8.
#include <cstddef>
#include <string>

namespace platform::os {

bool IsUtf8(const std::string& text);

// Any text from outside (a host, a file, a file name) as clean UTF-8: valid UTF-8 passes
// unchanged; UTF-8 whose last character was cut short loses that character; anything else is read
// as Windows-1252 (Latin-1 in the upper half), its five unassigned bytes as U+FFFD.
std::string CleanUtf8(const std::string& bytes);

// What a store of maxBytes bytes keeps of a text from outside (a name from a host, a chunk, a file):
// UTF-8, and UTF-8 whose last character was cut short without that character, cut between two
// characters; any other text as it is, cut to maxBytes, to be shown, handed on and written through
// CleanUtf8 (or CopyUtf8).
std::string KeptText(const std::string& text, std::size_t maxBytes);

// The length of the longest start of text that has at most maxBytes bytes and ends between two
// characters: UTF-8 text is never cut inside a character; any other text is single-byte.
std::size_t CutLength(const std::string& text, std::size_t maxBytes);

// Copies text as UTF-8 (see CleanUtf8) into a buffer of `capacity` bytes, NUL included:
// cut where it does not fit, but never inside a character.
void CopyUtf8(const std::string& text, char* into, std::size_t capacity);

}  // namespace platform::os
