// Running a command from vsthost's tests (temporary folders come from tools/testsupport).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vsthost::testing {

struct CommandResult {
    int status = -1;
    std::string output;  // standard output and standard error
};

// The arguments are our own build paths and fixed words, quoted for the shell.
inline CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace vsthost::testing
