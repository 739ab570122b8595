#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace platform::os {

namespace {

// Links followed before the path counts as a loop (the kernel's own limit).
constexpr int kMaxLinkHops = 40;

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write to `path` lands in: `path` itself, or the end of its chain of links.
// `existing` receives that file's status, or stays empty when it does not exist yet.
std::optional<std::string> FinalTarget(std::string path, std::optional<struct stat>& existing) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return std::nullopt;
            existing.reset();
            return path;
        }
        if (!S_ISLNK(st.st_mode)) {
            existing = st;
            return path;
        }
        if (hops == kMaxLinkHops) return std::nullopt;
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return std::nullopt;
        std::string next(link.data(), static_cast<std::size_t>(n));
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder at all; the rename itself has happened.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size,
                         std::optional<mode_t> mode) {
    if (path.empty() || (data == nullptr && size > 0)) return false;
    std::optional<struct stat> existing;
    const std::optional<std::string> target = FinalTarget(path, existing);
    if (!target) return false;
    const bool root = ::geteuid() == 0;
    if (existing) {
        // The rename would replace even a protected file, and would make another user's file ours.
        if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return false;
        if (!root && existing->st_uid != ::geteuid()) return false;
    }
    std::string pattern = *target + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    if (!mode) mode = existing ? (existing->st_mode & 07777) : 0644;
    bool ok = true;
    if (existing && (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid())) {
        // Root keeps the owner and group; a user keeps a group of theirs where the system lets them.
        const bool kept =
            ::fchown(fd, root ? existing->st_uid : static_cast<uid_t>(-1), existing->st_gid) == 0;
        ok = kept || !root;
    }
    ok = ok && ::fchmod(fd, *mode) == 0;  // after fchown, which clears set-id bits
    ok = ok && WriteAll(fd, static_cast<const char*>(data), size);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(name.data(), target->c_str()) == 0;
    if (!ok) {
        ::unlink(name.data());
        return false;
    }
    return SyncFolder(FolderOf(*target));
}

}  // namespace platform::os
