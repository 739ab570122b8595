#pragma once
// Whole-file writes that either succeed completely or leave the old file as it was, so a crash or a
// full disk never leaves half a preference, preset or configuration file behind.
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace platform::os {

// Writes `size` bytes into a fresh temporary file in the folder of the file they replace (never
// an existing file or link), checks every write, syncs and closes it, renames it over that file
// and syncs the folder, so a power cut leaves either the old contents or the new.
// - A symbolic link at `path` is followed to its final target, which is replaced (or created,
//   when only its folder exists); the link stays.
// - An existing file this user may not write (by its mode, or because another user owns it:
//   renaming would take it over) is left byte for byte and the result is false. Root may write
//   any file, as with any editor, and the file keeps its owner and group.
// - The new file keeps the permissions of the file it replaces (a new one gets 0644) unless
//   `mode` is given.
// On any failure the temporary file is removed, an existing file is untouched and the result is
// false.
bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size,
                         std::optional<mode_t> mode = std::nullopt);

inline bool ReplaceFileContents(const std::string& path, const std::string& text,
                                std::optional<mode_t> mode = std::nullopt) {
    return ReplaceFileContents(path, text.data(), text.size(), mode);
}

}  // namespace platform::os
