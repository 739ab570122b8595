/*
 * Runs a function in a forked child, which first gives up root if it has it, and brings the
 * returned string back through a pipe. The parent reads to the end of the pipe, then reaps the
 * child and adds a note if it ended badly. The user change stays in the child, so the test process
 * keeps its own rights.
 */
#include "tools/testsupport/OrdinaryUser.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

bool runningAsRoot() {
    return ::geteuid() == 0;
}

void shareWithOrdinaryUser(const std::filesystem::path& folder) {
    if (runningAsRoot()) ::chmod(folder.c_str(), 0777);
}

bool becomeOrdinaryUser() {
    // The order matters: groups, then group id, then user id, because a process that has given up
    // root may no longer change its groups. Setting the real, effective and saved ids together
    // leaves no root id to return to.
    return !runningAsRoot() || (::setgroups(0, nullptr) == 0 &&
                                ::setresgid(kOrdinaryUserId, kOrdinaryUserId, kOrdinaryUserId) == 0 &&
                                ::setresuid(kOrdinaryUserId, kOrdinaryUserId, kOrdinaryUserId) == 0);
}

std::string asOrdinaryUser(const std::function<std::string()>& body) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(pipe[0]);
        const std::string result = becomeOrdinaryUser() ? body() : "could not become user 65534";
        const char* p = result.data();
        std::size_t left = result.size();
        // A pipe may take only part of a long result, so the loop advances by what was written and
        // repeats a call interrupted by a signal.
        while (left > 0) {
            const ssize_t n = ::write(pipe[1], p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string result;
    char buffer[4096];
    // Reading comes before waitpid: a result larger than the pipe's buffer would otherwise block
    // the child in write while the parent waits for it to end.
    for (;;) {
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // The note is appended, so even an empty result, which means success, turns into a failure
    // text.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += "the child did not end normally";
    return result;
}

}  // namespace testsupport
