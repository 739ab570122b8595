#include "platform/os/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

namespace {

// A folder is safe for the lock when it is a real directory (no symlink) that belongs to us
// and that nobody else may write into.
bool isPrivateFolder(const std::filesystem::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

}  // namespace

std::filesystem::path userRuntimeFolder(const std::string& name) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::filesystem::path folder(runtime);
        if (folder.is_absolute() && isPrivateFolder(folder)) return folder;
    }
    std::filesystem::path folder = std::filesystem::path("/tmp") / (name + "-" + std::to_string(::getuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return isPrivateFolder(folder) ? folder : std::filesystem::path();
}

std::optional<SingleInstanceLock> SingleInstanceLock::acquire(const std::string& name) {
    std::filesystem::path folder = userRuntimeFolder(name);
    if (folder.empty()) return std::nullopt;
    return acquireIn(folder, name);
}

std::optional<SingleInstanceLock> SingleInstanceLock::acquireIn(const std::filesystem::path& folder,
                                                                const std::string& name) {
    std::filesystem::path path = folder / (name + ".lock");
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return SingleInstanceLock(fd, std::move(path));
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

SingleInstanceLock& SingleInstanceLock::operator=(SingleInstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

SingleInstanceLock::~SingleInstanceLock() {
    // Closing drops the lock; the file stays, so a new holder never races with an unlink.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform::os
