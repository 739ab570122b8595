/*
 * Checks who gets a named lock, who is refused and with which outcome. Where a second process is
 * needed, the test forks a child that takes the name, reports over a pipe whether it got it, and
 * then pauses until it is killed; the parent asks for the lock only after reading that report. Two
 * tests also build the abstract socket address by hand from SingleInstanceLock::socketName, one to
 * occupy the name as another user and one to flood the holder with connections.
 */
#include "platform/os/single_instance.h"
#include "tools/testsupport/OrdinaryUser.h"
#include "tools/testsupport/ScopedEnv.h"
#include "tools/testsupport/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace {

using platform::os::SingleInstanceLock;
using Outcome = SingleInstanceLock::Outcome;

// Names of this test process only, so that parallel runs never meet.
std::string uniqueName(const char* what) {
    return std::string("single_instance_test.") + what + "." + std::to_string(::getpid());
}

TEST(SingleInstance, ASecondHolderOfTheUserIsRefusedWhateverItsEnvironment) {
    const std::string name = uniqueName("panel");
    auto first = SingleInstanceLock::acquire(name);
    ASSERT_EQ(first.outcome, Outcome::Acquired) << first.reason;
    ASSERT_TRUE(first.lock.has_value());

    testsupport::TempFolder elsewhere("single_instance_test");
    // One round points both variables at a fresh folder, the other gives them no value. A lock
    // kept in a file under either folder would let the second acquire succeed.
    const std::optional<std::string> runtimeFolders[] = {elsewhere.path().string(), std::nullopt};
    for (const auto& runtime : runtimeFolders) {
        testsupport::ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        testsupport::ScopedEnv home("HOME", runtime);
        const auto second = SingleInstanceLock::acquire(name);
        EXPECT_EQ(second.outcome, Outcome::HeldByAnotherCopy) << second.reason;
        EXPECT_FALSE(second.lock.has_value());
    }
    // Another name is free while the first is still held, so the refusal is per name and not per
    // user.
    EXPECT_EQ(SingleInstanceLock::acquire(uniqueName("other")).outcome, Outcome::Acquired);

    // Destroying the lock object gives the name back, without the process having to end.
    first.lock.reset();
    EXPECT_EQ(SingleInstanceLock::acquire(name).outcome, Outcome::Acquired);
}

TEST(SingleInstance, TheLockDiesWithItsProcess) {
    // Built before the fork: the name contains the process id, so a child building its own would
    // lock a different one.
    const std::string name = uniqueName("killed");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto lock = SingleInstanceLock::acquire(name);
        const char c = lock.outcome == Outcome::Acquired ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        ::pause();  // killed below while holding the lock
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has tried to take the lock; asking earlier could let the parent win
    // the name.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    EXPECT_EQ(SingleInstanceLock::acquire(name).outcome, Outcome::HeldByAnotherCopy);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL leaves the child no chance to clean up, and waitpid returned only after it had
    // ended, so the kernel alone must have freed the name.
    EXPECT_EQ(SingleInstanceLock::acquire(name).outcome, Outcome::Acquired);
    ::close(ready[0]);
    ::close(ready[1]);
}

// The abstract namespace has no owners: any user can bind our name first. That must neither pass
// for a running copy (the program would not start) nor be taken over.
TEST(SingleInstance, ANameHeldByAnotherUserLeavesTheLockUnavailable) {
    // Only root can turn the child into another user while the parent stays as it is.
    if (!testsupport::runningAsRoot()) GTEST_SKIP() << "needs a second user to hold the name";
    const std::string name = uniqueName("squatted");
    // Computed before the fork, because the child has changed user by the time it binds and must
    // occupy the parent's name, not one of its own.
    const std::string socketName = SingleInstanceLock::socketName(name);  // as this user names it
    // A listening socket accepts a connection and a merely bound one refuses it, so acquire meets
    // the foreign holder in two different ways.
    for (const bool listening : {true, false}) {
        SCOPED_TRACE(listening ? "listening" : "bound only");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t squatter = ::fork();
        ASSERT_GE(squatter, 0);
        if (squatter == 0) {
            // The user changes before the socket is made, so the socket belongs to the other user
            // from the start.
            if (!testsupport::becomeOrdinaryUser()) ::_exit(1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The zeroed address leaves a NUL in sun_path[0], which marks an abstract name; the
            // name itself starts at index 1.
            std::memcpy(address.sun_path + 1, socketName.data(), socketName.size());
            // The length must end with the name, since every byte it covers counts as part of an
            // abstract name, trailing zeros too. On Linux a 20-byte name gives 2 + 1 + 20 = 23.
            const auto length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());
            const bool held = ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                              (!listening || ::listen(fd, 4) == 0);
            const char c = held ? '1' : '0';
            (void)!::write(ready[1], &c, 1);
            ::pause();
            ::_exit(0);
        }
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ASSERT_EQ(c, '1');
        const auto result = SingleInstanceLock::acquire(name);
        EXPECT_EQ(result.outcome, Outcome::Unavailable);
        EXPECT_FALSE(result.lock.has_value());
        // The user id is expected in the reason only when the holder listens, as a refused
        // connection has no peer to name.
        if (listening) {
            EXPECT_NE(result.reason.find("user 65534"), std::string::npos) << result.reason;
        }
        ::kill(squatter, SIGKILL);
        ::waitpid(squatter, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        // With the squatter reaped the name is free again, which also gives the next round a clean
        // start.
        EXPECT_EQ(SingleInstanceLock::acquire(name).outcome, Outcome::Acquired);
    }
}

// A second start asks the holder who it is by connecting. Unanswered, such checks (or anyone's
// connections: the name has no permissions) fill the socket's queue until a start can no longer
// ask; answered, any number of them leave the lock as it was.
TEST(SingleInstance, AQueueFullOfChecksIsAnsweredAndTheLockHolds) {
    const std::string name = uniqueName("flooded");
    auto held = SingleInstanceLock::acquire(name);
    ASSERT_EQ(held.outcome, Outcome::Acquired) << held.reason;
    const std::string socketName = SingleInstanceLock::socketName(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, socketName.data(), socketName.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());
    int queued = 0;
    for (;;) {
        // Non-blocking, so that connect fails with EAGAIN on a full queue; a blocking one would
        // wait there forever, as nobody answers yet.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        const int result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length);
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);  // a closed check stays queued until the holder takes it
        if (result != 0) {
            ASSERT_EQ(error, EAGAIN) << std::strerror(error);
            break;
        }
        ++queued;
    }
    // Without this, a flood that never happened would pass the comparison below as 0 equal to 0.
    ASSERT_GT(queued, 0);
    int answered = 0;
    // One call need not empty the queue, so it is repeated until it reports nothing more taken.
    for (int n; (n = held.lock->answerChecks()) > 0;) answered += n;
    EXPECT_EQ(answered, queued);
    // With the queue drained, a new start can connect again and must still find the name held.
    EXPECT_EQ(SingleInstanceLock::acquire(name).outcome, Outcome::HeldByAnotherCopy);
}

TEST(SingleInstance, ANameTooLongForASocketIsUnavailable) {
    // On Linux sun_path has 108 bytes, so 120 characters cannot fit, whatever is put around them.
    const auto result = SingleInstanceLock::acquire(std::string(120, 'n'));
    EXPECT_EQ(result.outcome, Outcome::Unavailable);
    EXPECT_NE(result.reason.find("too long"), std::string::npos) << result.reason;
}

}  // namespace
