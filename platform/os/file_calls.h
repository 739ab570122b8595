// The file-system calls the Common library makes, on Windows-form paths (see drive_map.h).
// Hidden means a leading dot; read-only means no owner write bit; folder listings are sorted
// case-insensitively so that results and limits are the same on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

struct FileAttributes {
    bool isFolder = false;  // the path (followed through a link) is a folder
    bool isLink = false;    // the path itself is a symbolic link
    bool readOnly = false;
    bool hidden = false;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;  // since 1970-01-01 UTC
    int32_t modifiedNanoseconds = 0;
};

std::optional<FileAttributes> fileAttributes(std::string_view windowsPath);
bool createFolder(std::string_view windowsPath);
// Removes a file or a link (never what it points to), or an empty folder.
bool removePath(std::string_view windowsPath);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
    bool isLink = false;
};
// Every entry of the folder, "." and ".." included, sorted case-insensitively.
std::optional<std::vector<FolderEntry>> listFolder(std::string_view windowsPath);
// Bytes available to the caller on the volume holding the path.
std::optional<int64_t> freeSpace(std::string_view windowsPath);

// Open files, by descriptor. Access: 0 read, 1 write, 2 read and write.
struct OpenRequest {
    int access = 0;
    bool create = false;    // create when missing
    bool truncate = false;  // start empty
    bool inheritable = true;
};
int openFile(std::string_view windowsPath, const OpenRequest& request);  // -1 on failure
int64_t seekFile(int fd, int64_t offset, int whence);                    // the new position, -1 on failure
int64_t readFile(int fd, void* buffer, int64_t count);                   // bytes read, -1 on failure
int64_t writeFile(int fd, const void* buffer, int64_t count);            // bytes written, -1 on failure
bool truncateFile(int fd, int64_t size);
bool flushFile(int fd);
bool closeFile(int fd);

}  // namespace platform::os
