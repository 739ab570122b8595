#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace platform::os {

namespace {

// Links followed before the path counts as a loop (the kernel's own limit).
constexpr int kMaxLinkHops = 40;
// At most this many bytes of the final name go into the temporary name: ".", those bytes, "."
// and six random characters fit every folder's name limit, whatever the final name's length.
constexpr std::size_t kTemporaryStemBytes = 32;

SaveResult Failed(SaveFailure failure, std::string where, int error = 0) {
    SaveResult result;
    result.failure = failure;
    result.where = std::move(where);
    result.error = error;
    return result;
}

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

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A failure met while reaching or creating a name in `folder`.
SaveResult FolderFailure(const std::string& folder, int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return Failed(SaveFailure::kFolderNotWritable, folder, error);
        case ENOENT:
        case ENOTDIR:
            return Failed(SaveFailure::kFolderMissing, folder, error);
        default:
            return Failed(SaveFailure::kIoError, folder, error);
    }
}

// The kernel's rule for following a link (fs/namei.c, may_follow_link, fs.protected_symlinks): a
// link is followed when it belongs to the user following it, when the folder holding it is not
// both sticky and writable by everyone, or when that folder's owner owns the link too. Applied
// whether or not this system has switched the rule on (a container may not have).
bool KernelWouldFollow(const struct stat& link, const struct stat& folder) {
    if (link.st_uid == ::geteuid()) return true;
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
    return folder.st_uid == link.st_uid;
}

// The file a write to `path` lands in: `path` itself, or the end of its chain of links, each link
// followed only as the kernel would follow it. `existing` receives that file's status, or stays
// empty when it does not exist yet.
SaveResult FinalTarget(std::string path, std::string* target, std::optional<struct stat>* existing) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            const int error = errno;
            // Not there: created, when its folder is (the temporary file's creation says).
            if (error == ENOENT) break;
            return FolderFailure(FolderOf(path), error);
        }
        if (!S_ISLNK(st.st_mode)) {
            *existing = st;
            break;
        }
        if (hops == kMaxLinkHops) return Failed(SaveFailure::kIoError, path, ELOOP);
        struct stat folder {};
        if (::stat(FolderOf(path).c_str(), &folder) != 0) return FolderFailure(FolderOf(path), errno);
        if (!KernelWouldFollow(st, folder)) return Failed(SaveFailure::kLinkNotFollowed, path);
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) return Failed(SaveFailure::kIoError, path, errno);
        if (n == 0 || static_cast<std::size_t>(n) >= link.size())
            return Failed(SaveFailure::kIoError, path, ENAMETOOLONG);
        std::string next(link.data(), static_cast<std::size_t>(n));
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    *target = path;
    return SaveResult();
}

// The temporary file's pattern in `folder`: "." and the start of the final name (cut between
// UTF-8 characters), "." and the six characters mkostemp fills in.
std::string TemporaryPattern(const std::string& folder, const std::string& name) {
    std::size_t keep = std::min(name.size(), kTemporaryStemBytes);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return (folder == "/" ? std::string() : folder) + "/." + name.substr(0, keep) + ".XXXXXX";
}

// Syncs the folder so that the rename lasts; the rename has happened whatever this gives.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // a folder this user may write but not read
    ::fsync(fd);         // some file systems cannot sync a folder at all
    ::close(fd);
}

// The reason for a rename that failed although every check before it passed (the folder changed
// meanwhile).
SaveResult RenameFailure(const std::string& target, int error) {
    switch (error) {
        case EPERM:  // a sticky folder where another user's file now has that name
            return Failed(SaveFailure::kOtherUsersFile, target, error);
        case EISDIR:
        case ENOTDIR:
            return Failed(SaveFailure::kNotRegularFile, target, error);
        case EACCES:
        case EROFS:
            return Failed(SaveFailure::kFolderNotWritable, FolderOf(target), error);
        default:
            return Failed(SaveFailure::kIoError, target, error);
    }
}

}  // namespace

std::string SystemErrorText(int error) {
    char buffer[256] = {};
    // The GNU strerror_r: the text may be a constant of the library instead of the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    return text != nullptr ? std::string(text) : std::string();
}

SaveResult SaveFileContents(const std::string& path, const void* data, std::size_t size, mode_t newFileMode) {
    if (path.empty()) return Failed(SaveFailure::kIoError, path, ENOENT);
    if (data == nullptr && size > 0) return Failed(SaveFailure::kIoError, path, EINVAL);
    std::string target;
    std::optional<struct stat> existing;
    SaveResult reached = FinalTarget(path, &target, &existing);
    if (!reached) return reached;
    const uid_t me = ::geteuid();
    const bool root = me == 0;
    if (existing) {
        if (!S_ISREG(existing->st_mode)) return Failed(SaveFailure::kNotRegularFile, target);
        // The rename would make another user's file ours, and would replace even a protected one.
        if (!root && existing->st_uid != me) return Failed(SaveFailure::kOtherUsersFile, target);
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            const int error = errno;
            if (error == EROFS) return Failed(SaveFailure::kFolderNotWritable, FolderOf(target), error);
            const bool protectedFile = error == EACCES || error == EPERM;
            return Failed(protectedFile ? SaveFailure::kFileReadOnly : SaveFailure::kIoError, target, error);
        }
    } else if (!target.empty() && target.back() == '/') {
        return Failed(SaveFailure::kNotRegularFile, target);  // a folder's name, not a file's
    }

    const std::string folder = FolderOf(target);
    const std::string pattern = TemporaryPattern(folder, NameOf(target));
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return FolderFailure(folder, errno);

    const mode_t mode = existing ? (existing->st_mode & 07777) : (newFileMode & 07777);
    int error = 0;
    const auto check = [&error](bool ok) {
        if (!ok && error == 0) error = errno != 0 ? errno : EIO;
    };
    if (existing && (existing->st_uid != me || existing->st_gid != ::getegid())) {
        // Root keeps the owner and group; a user keeps a group of theirs where the system lets them.
        const bool kept =
            ::fchown(fd, root ? existing->st_uid : static_cast<uid_t>(-1), existing->st_gid) == 0;
        if (root) check(kept);
    }
    if (error == 0) check(::fchmod(fd, mode) == 0);  // after fchown, which clears set-id bits
    if (error == 0) check(WriteAll(fd, static_cast<const char*>(data), size));
    if (error == 0) check(::fsync(fd) == 0);
    check(::close(fd) == 0);
    if (error != 0) {
        ::unlink(temporary.data());
        return Failed(SaveFailure::kIoError, target, error);
    }
    if (::rename(temporary.data(), target.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.data());
        return RenameFailure(target, renameError);
    }
    SyncFolder(folder);
    return SaveResult();
}

}  // namespace platform::os
