/*
 * Wraps the POSIX file calls for paths in drive-letter form. The calls that take a path translate
 * it first and report failure for an unmapped drive or an empty result, before touching the file
 * system. The rest work on the descriptor that openFile returns, which the caller owns until
 * closeFile. No state is kept between calls, and failures come back as nullopt, false or -1.
 */
#include "file_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

#include "drive_map.h"

namespace platform::os {
namespace {

// Compares byte by byte, so only the lower-casing of single bytes counts. A name that is a prefix
// of the other comes first.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // a stable order for names that differ only in case
}

std::string lastElement(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<FileAttributes> fileAttributes(std::string_view windowsPath) {
    const auto path = nativePath(windowsPath);
    if (!path || path->empty()) return std::nullopt;
    struct stat link {};
    // lstat looks at the link itself, so isLink is known before the link is followed for the other
    // fields.
    if (::lstat(path->c_str(), &link) != 0) return std::nullopt;
    struct stat target = link;
    FileAttributes a;
    a.isLink = S_ISLNK(link.st_mode);
    if (a.isLink && ::stat(path->c_str(), &target) != 0) target = link;  // a dangling link is a file
    a.isFolder = S_ISDIR(target.st_mode);
    a.readOnly = (target.st_mode & S_IWUSR) == 0;
    const std::string name = lastElement(*path);
    a.hidden = !name.empty() && name[0] == '.' && name != "." && name != "..";
    a.size = a.isFolder ? 0 : static_cast<int64_t>(target.st_size);
    a.modifiedSeconds = static_cast<int64_t>(target.st_mtim.tv_sec);
    a.modifiedNanoseconds = static_cast<int32_t>(target.st_mtim.tv_nsec);
    return a;
}

// Creates the last element only: a missing parent or an existing folder gives false. The process's
// umask may take bits off 0755.
bool createFolder(std::string_view windowsPath) {
    const auto path = nativePath(windowsPath);
    return path && !path->empty() && ::mkdir(path->c_str(), 0755) == 0;
}

bool removePath(std::string_view windowsPath) {
    const auto path = nativePath(windowsPath);
    if (!path || path->empty()) return false;
    struct stat link {};
    if (::lstat(path->c_str(), &link) != 0) return false;
    // The type comes from lstat, so a link to a folder goes to unlink and the folder stays.
    return S_ISDIR(link.st_mode) ? ::rmdir(path->c_str()) == 0 : ::unlink(path->c_str()) == 0;
}

std::optional<std::vector<FolderEntry>> listFolder(std::string_view windowsPath) {
    const auto path = nativePath(windowsPath);
    if (!path || path->empty()) return std::nullopt;
    // The pointer closes the folder on every return, and does not call closedir when opendir gave
    // null.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path->c_str()), ::closedir);
    if (!dir) return std::nullopt;
    const int dirFd = ::dirfd(dir.get());
    std::vector<FolderEntry> entries;
    while (const dirent* e = ::readdir(dir.get())) {
        FolderEntry entry;
        entry.name = e->d_name;
        struct stat link {};
        // Names are looked up relative to the open folder, so the listing holds together even if
        // the folder is renamed meanwhile. An entry deleted since readdir returned it is left out
        // rather than failing the list.
        if (::fstatat(dirFd, e->d_name, &link, AT_SYMLINK_NOFOLLOW) != 0) continue;
        entry.isLink = S_ISLNK(link.st_mode);
        struct stat target = link;
        // A dangling link keeps its own data and so is listed as a link that is not a folder.
        if (entry.isLink && ::fstatat(dirFd, e->d_name, &target, 0) != 0) target = link;
        entry.isFolder = S_ISDIR(target.st_mode);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return lessIgnoringCase(a.name, b.name); });
    return entries;
}

std::optional<int64_t> freeSpace(std::string_view windowsPath) {
    const auto path = nativePath(windowsPath);
    if (!path || path->empty()) return std::nullopt;
    struct statvfs fs {};
    if (::statvfs(path->c_str(), &fs) != 0) return std::nullopt;
    // The product of two 64-bit values is taken in 128 bits so that it cannot wrap before it is
    // capped at INT64_MAX.
    const unsigned __int128 bytes = static_cast<unsigned __int128>(fs.f_bavail) * fs.f_frsize;
    return bytes > INT64_MAX ? INT64_MAX : static_cast<int64_t>(bytes);
}

int openFile(std::string_view windowsPath, const OpenRequest& request) {
    const auto path = nativePath(windowsPath);
    if (!path || path->empty()) return -1;
    int flags = request.access == 0 ? O_RDONLY : (request.access == 1 ? O_WRONLY : O_RDWR);
    if (request.create) flags |= O_CREAT;
    if (request.truncate) flags |= O_TRUNC;
    // Without O_CLOEXEC the descriptor stays open in programs this process executes, which is what
    // inheritable asks for.
    if (!request.inheritable) flags |= O_CLOEXEC;
    const int fd = ::open(path->c_str(), flags, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    // Opening a folder for reading succeeds on Linux, so the type is checked afterwards, on the
    // descriptor and not on the path, which could name something else by then.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {  // a folder is not a file to open
        ::close(fd);
        return -1;
    }
    return fd;
}

int64_t seekFile(int fd, int64_t offset, int whence) {
    return fd < 0 ? -1 : ::lseek(fd, offset, whence);
}

// Reads on until count bytes are in or the file ends, since one read may return fewer. An error
// after some bytes reports those bytes: 60 of 100 read, then a failure, gives 60. So a short count
// alone does not prove the end of the file.
int64_t readFile(int fd, void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? done : -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

// Repeats after partial writes. A result below count means that a later write failed, and -1 that
// nothing was written.
int64_t writeFile(int fd, const void* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::write(fd, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        // Zero also stops the loop, which would otherwise spin without progress.
        if (n <= 0) return done > 0 ? done : -1;
        done += n;
    }
    return done;
}

// The file position does not move, and a file made longer reads as zeros in the new part.
bool truncateFile(int fd, int64_t size) {
    return ::ftruncate(fd, size) == 0;
}
bool flushFile(int fd) {
    // fsync gives EINVAL for descriptors that cannot be synced, such as pipes; that counts as
    // flushed.
    return ::fsync(fd) == 0 || errno == EINVAL;
}
// Linux releases the descriptor even when close reports an error, so a false result must not be
// answered with a second close: the number may already belong to another file.
bool closeFile(int fd) {
    return ::close(fd) == 0;
}

}  // namespace platform::os
