#pragma once
// A per-user "only one copy runs" guard: an exclusive advisory lock on a file that the kernel
// drops when the holding process ends, however it ends. Testing and taking the lock is one
// atomic step, so two programs started at the same moment cannot both pass.
#include <filesystem>
#include <optional>
#include <string>

namespace platform::os {

class SingleInstanceLock {
public:
    SingleInstanceLock(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock& operator=(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    ~SingleInstanceLock();

    // Takes the lock named `name` in the user's private runtime folder ($XDG_RUNTIME_DIR,
    // or a 0700 folder /tmp/<name>-<uid> owned by the user). Empty when another process of
    // the same user holds it, or when no safe place for the lock file exists.
    static std::optional<SingleInstanceLock> acquire(const std::string& name);

    // The same in a given folder (tests, or a caller with its own place).
    static std::optional<SingleInstanceLock> acquireIn(const std::filesystem::path& folder,
                                                       const std::string& name);

    const std::filesystem::path& path() const { return path_; }

private:
    SingleInstanceLock(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::filesystem::path path_;
};

// The folder acquire() uses; empty when none is safe to use.
std::filesystem::path userRuntimeFolder(const std::string& name);

}  // namespace platform::os
