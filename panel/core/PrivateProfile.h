#pragma once
// INI files with the private-profile rules the panel's files follow: sections and keys match
// without regard to letter case, values are trimmed, a write replaces the key's line in place
// (or adds the key to its section, or the section to the file), and a read returns at most
// bufferSize - 1 bytes. Files are untrusted: reading is bounded, and a write replaces the whole
// file atomically, so a crash never leaves half a file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace panel::core {

// The value of `key` in `section`, or `fallback` when the file, section or key is missing.
std::string getPrivateProfileString(const std::filesystem::path& file, std::string_view section,
                                    std::string_view key, std::string_view fallback, size_t bufferSize);
// The same, but nothing when the file itself cannot be read (missing, or not readable by this
// user), so a caller can tell a file it cannot read from a key the file lacks.
std::optional<std::string> readPrivateProfileString(const std::filesystem::path& file,
                                                    std::string_view section, std::string_view key,
                                                    std::string_view fallback, size_t bufferSize);

// Writes `key`=`value` into `section`, creating the file and section as needed.
bool writePrivateProfileString(const std::filesystem::path& file, std::string_view section,
                               std::string_view key, std::string_view value);

// Whether a file of exactly this name exists.
bool fileExists(const std::filesystem::path& file);

// Copies `from` over `to` (replacing it) atomically; false when `from` cannot be read.
bool copyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace panel::core
