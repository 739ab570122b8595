#pragma once
// Whole-file writes that either succeed completely or leave the old file as it was, so a crash or a
// full disk never leaves half a preference, preset or configuration file behind. Every save of the
// three programs goes through SaveFileContents (ReplaceFileContents when the reason does not matter).
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform::os {

// Why a save failed.
enum class SaveFailure {
    kNone,               // saved
    kFolderMissing,      // the folder the file goes into does not exist (or a part of its path is no folder)
    kFolderNotWritable,  // this user may not create files in that folder (its mode, a read-only file system)
    kFileReadOnly,       // the file's mode (or an attribute) does not let this user write it
    kOtherUsersFile,     // the file belongs to another user: replacing it would make it this user's
    kLinkNotFollowed,    // a link another user made in a shared folder (sticky and writable by all, as
                         // /tmp), which the kernel would not follow for this user either
    kNotRegularFile,     // the name, or the end of its links, is a folder, FIFO, device or socket
    kIoError,            // anything else (a full disk, a loop of links, ...): `error` says what
};

struct SaveResult {
    SaveFailure failure = SaveFailure::kNone;
    // What the failure is about: the folder for kFolderMissing and kFolderNotWritable, the link
    // for kLinkNotFollowed, otherwise the file (the end of the links). Empty after a save.
    std::string where;
    // The system's error number where a call failed (errno), else 0.
    int error = 0;

    bool ok() const { return failure == SaveFailure::kNone; }
    explicit operator bool() const { return ok(); }
};

// Writes `size` bytes into a fresh temporary file in the folder of the file they replace (a short
// hidden name, close-on-exec, never an existing file or link), checks every write, syncs and
// closes it and renames it over that file, so a power cut leaves either the old contents or the
// new. Once the rename has happened the save has succeeded; the folder is then synced where it
// can be (a folder this user may write but not read cannot be, and that fails nothing).
// - A symbolic link at `path` is followed (the link stays, the file at the end of its chain is
//   replaced, or created when only its folder exists) only where the kernel itself would follow
//   it for this user (fs.protected_symlinks), link by link: the link belongs to this user, or the
//   folder holding it is not both sticky and writable by everyone, or that folder's owner owns the
//   link. Otherwise (kLinkNotFollowed) nothing is created or changed. Root is no exception.
// - Only a regular file is replaced: a folder, FIFO, device or socket at the end stays as it is.
// - An existing file this user may not write (by its mode, or because another user owns it:
//   renaming would take it over) is left byte for byte. Root may write any file, as with any
//   editor, and the file keeps its owner and group.
// - An existing file keeps its mode (permissions, set-id and sticky bits); a new one gets
//   `newFileMode`.
// On any failure the temporary file is removed and an existing file is untouched.
SaveResult SaveFileContents(const std::string& path, const void* data, std::size_t size,
                            mode_t newFileMode = 0644);

inline SaveResult SaveFileContents(const std::string& path, const std::string& text,
                                   mode_t newFileMode = 0644) {
    return SaveFileContents(path, text.data(), text.size(), newFileMode);
}

// SaveFileContents for callers that only need to know whether the save happened.
inline bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size,
                                mode_t newFileMode = 0644) {
    return SaveFileContents(path, data, size, newFileMode).ok();
}

inline bool ReplaceFileContents(const std::string& path, const std::string& text, mode_t newFileMode = 0644) {
    return SaveFileContents(path, text.data(), text.size(), newFileMode).ok();
}

// The reason of a failed save as an English clause for a message or a log, to follow a sentence
// that names the file ("Cannot write "a.gpf": " + reason + "."): "it is read-only", "it belongs to
// another user", "the folder "/srv/presets" cannot be written", the system's text of an I/O error,
// ... Empty for a save that succeeded.
std::string SaveFailureReason(const SaveResult& result);

// The system's text for an error number (strerror), safe on any thread.
std::string SystemErrorText(int error);

}  // namespace platform::os
