#include "platform/os/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform::os {

namespace {

using Result = SingleInstanceLock::Result;
using Outcome = SingleInstanceLock::Outcome;

// A holder binds and then listens: a connection refused right after a bind is retried briefly
// before the name counts as held by something that is not a copy of ours.
constexpr int kConnectTries = 20;
// A full queue (EAGAIN) means a listener that has not answered the checks yet: a copy of ours
// busy for a moment, or connections made faster than it answers. It gets far longer.
constexpr int kQueueFullTries = 400;
constexpr auto kConnectPause = std::chrono::milliseconds(5);
// Checks answered per answerChecks call.
constexpr int kChecksPerCall = 512;

std::optional<std::pair<sockaddr_un, socklen_t>> abstractAddress(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof(address.sun_path)) return std::nullopt;
    address.sun_path[0] = '\0';
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return std::make_pair(address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
}

std::string errorText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Whether the process listening on `address` runs as this user. An empty text means yes; else
// what was found instead.
std::string holderIsUs(const sockaddr_un& address, socklen_t length) {
    int refused = 0;
    int full = 0;
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return errorText("cannot check the holder");
        int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
        while (result != 0 && errno == EINTR)
            result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
        const int connectError = result == 0 ? 0 : errno;
        ucred peer{};
        socklen_t size = sizeof peer;
        const bool known = result == 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
        ::close(fd);
        if (known) {
            if (peer.uid == ::geteuid()) return {};
            return "the name is held by a process of user " + std::to_string(peer.uid);
        }
        const bool givenUp = connectError == EAGAIN ? ++full == kQueueFullTries : ++refused == kConnectTries;
        if (givenUp)
            return std::string("the name is held by a process that cannot be asked who it is (") +
                   std::strerror(connectError) + ")";
        std::this_thread::sleep_for(kConnectPause);
    }
}

}  // namespace

std::string SingleInstanceLock::socketName(const std::string& name) {
    return name + ".single-instance." + std::to_string(::geteuid());
}

Result SingleInstanceLock::acquire(const std::string& name) {
    const std::string socket = socketName(name);
    const auto address = abstractAddress(socket);
    if (!address) return {Outcome::Unavailable, std::nullopt, "the name \"" + socket + "\" is too long"};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return {Outcome::Unavailable, std::nullopt, errorText("cannot make a unix socket")};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address->first), address->second) == 0) {
        if (::listen(fd, SOMAXCONN) == 0) return {Outcome::Acquired, SingleInstanceLock(fd), {}};
        std::string reason = errorText("cannot listen");
        ::close(fd);
        return {Outcome::Unavailable, std::nullopt, std::move(reason)};
    }
    std::string reason = errorText("cannot bind the abstract socket");
    const bool inUse = errno == EADDRINUSE;
    ::close(fd);
    if (!inUse) return {Outcome::Unavailable, std::nullopt, std::move(reason)};
    reason = holderIsUs(address->first, address->second);
    if (reason.empty()) return {Outcome::HeldByAnotherCopy, std::nullopt, {}};
    return {Outcome::Unavailable, std::nullopt, std::move(reason)};
}

int SingleInstanceLock::answerChecks() {
    int answered = 0;
    while (fd_ >= 0 && answered < kChecksPerCall) {
        // The checker learns who we are when it connects; nothing is said on the connection.
        const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR) continue;
            break;  // none left (the socket does not block), or no descriptor to take one now
        }
        ::close(connection);
        ++answered;
    }
    return answered;
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

SingleInstanceLock& SingleInstanceLock::operator=(SingleInstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

SingleInstanceLock::~SingleInstanceLock() {
    // Closing releases the name at once.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform::os
