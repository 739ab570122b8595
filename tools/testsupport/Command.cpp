/*
 * Runs a shell command line and collects its output and exit status, and quotes text for use in
 * such a line.
 */
#include "tools/testsupport/Command.h"

#include <sys/wait.h>

#include <cstdio>

namespace testsupport {

CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    // An exit with 3 gives 3; an end by signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // Single quotes cannot hold one, so it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace testsupport
