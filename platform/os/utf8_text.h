#pragma once
// Texts handed to hosts and drawn by the GUI kit are UTF-8. Older texts (preset files, names typed
// on other systems) may come in a single-byte code page instead; they are read as Windows-1252.
#include <cstddef>
#include <string>

namespace platform::os {

bool IsUtf8(const std::string& text);

// Valid UTF-8 passes unchanged; anything else is read as Windows-1252 (Latin-1 in the upper half),
// its five unassigned bytes as U+FFFD.
std::string Utf8FromWindows1252(const std::string& bytes);

// The length of the longest start of text that has at most maxBytes bytes and ends between two
// characters: UTF-8 text is never cut inside a character; any other text is single-byte.
std::size_t CutLength(const std::string& text, std::size_t maxBytes);

// Copies text as UTF-8 (see Utf8FromWindows1252) into a buffer of `capacity` bytes, NUL included:
// cut where it does not fit, but never inside a character.
void CopyUtf8(const std::string& text, char* into, std::size_t capacity);

}  // namespace platform::os
