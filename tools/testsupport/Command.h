#pragma once
// Runs a command line from a test: vsthost, xvfb-run, nm and the like. The command lines are made
// of this build's own paths and fixed words, each quoted with `quote`.
#include <string>

namespace testsupport {

struct CommandResult {
    int status = -1;     // the exit status, -1 when the command did not run or did not exit
    std::string output;  // standard output and standard error together
};

CommandResult run(const std::string& command);

// One shell word holding exactly `text`.
std::string quote(const std::string& text);

}  // namespace testsupport
