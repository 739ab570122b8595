#pragma once
// A per-user "only one copy runs" guard that needs no environment and no file: a listening
// unix socket in the abstract namespace, named by the program and the user id. The kernel drops
// the name when the holding process ends, however it ends, and binding it is one atomic step, so
// two copies started at the same moment cannot both pass. Whatever XDG_RUNTIME_DIR, HOME or the
// working folder say, every copy of one user meets the same name.
//
// The abstract namespace has no permissions: another user can bind our name first. The holder
// is therefore only taken for our own copy when its credentials (SO_PEERCRED) say it runs as
// this user; a name held by anyone else leaves the guard unavailable, which never stops the
// program from starting.
//
// A second start asks the holder who it is by connecting to it. The holder must answer those
// checks (answerChecks, whenever fd() is readable): left waiting they would fill the socket's
// queue, and a start that finds the queue full cannot learn who holds the name.
#include <optional>
#include <string>

namespace platform::os {

enum class InstanceOutcome {
    Acquired,           // this is the only copy; the lock is held until it is destroyed
    HeldByAnotherCopy,  // another process of this user holds it
    Unavailable,        // no lock could be made (see reason): run without the guarantee
};

struct InstanceLockResult;

class SingleInstanceLock {
public:
    using Outcome = InstanceOutcome;
    using Result = InstanceLockResult;

    SingleInstanceLock(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock& operator=(SingleInstanceLock&& other) noexcept;
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    ~SingleInstanceLock();

    // Takes the lock `name` for the effective user.
    static Result acquire(const std::string& name);

    // The abstract socket name (without its leading NUL) that acquire(name) binds.
    static std::string socketName(const std::string& name);

    // The listening socket: readable while checks wait to be answered. Watch it from the
    // program's event loop and call answerChecks.
    int fd() const { return fd_; }
    // Accepts and closes the waiting checks, at most a bounded number per call so that a flood
    // of connections cannot hold the event loop; returns how many it answered.
    int answerChecks();

private:
    explicit SingleInstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

struct InstanceLockResult {
    InstanceOutcome outcome;
    std::optional<SingleInstanceLock> lock;  // set when acquired
    std::string reason;                      // why it is unavailable
};

}  // namespace platform::os
