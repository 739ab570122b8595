#include "tools/testsupport/OrdinaryUser.h"

#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

int runAsOrdinaryUser(const std::vector<std::filesystem::path>& folders, const std::function<bool()>& body) {
    const bool root = ::geteuid() == 0;
    if (root)
        for (const auto& folder : folders)
            if (::chown(folder.c_str(), kNobody, kNobody) != 0) return 2;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                     ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(2);
        const bool passed = body();
        std::fflush(nullptr);
        // No destructors or exit handlers: the objects the child shares with the test are the
        // parent's to end.
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
