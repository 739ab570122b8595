#include "tools/testsupport/HeldDialog.h"

#include "tools/testsupport/Command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace testsupport {
namespace {

// Reads a small file of /proc with plain calls that never throw: the process may end and be
// reaped between the open and the read (ESRCH). False when it could not be read.
bool ReadProcFile(const std::string& path, std::string& text) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {}
    ::close(fd);
    if (got < 0) return false;
    text.assign(buffer, size_t(got));
    return true;
}

}  // namespace

HeldDialog::HeldDialog(const TempFolder& folder, const std::string& name)
    : held(folder.makeFolder("held")), bin(folder.makeFolder("bin")) {
    // The call file appears only once the FIFO is there: a test that saw it may answer at once.
    // Its own PATH: the test's may hold nothing but the stand-ins.
    const std::string script =
        "#!/bin/sh\n"
        "PATH=/usr/bin:/bin\n"
        "held=" +
        quote(held) +
        "\n"
        "n=1\n"
        "while ! mkdir \"$held/start$n\" 2>/dev/null; do n=$((n + 1)); done\n"
        "mkfifo \"$held/answer$n\"\n"
        "{ echo \"pid $$\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > "
        "\"$held/call$n.tmp\"\n"
        "mv \"$held/call$n.tmp\" \"$held/call$n.txt\"\n"
        "exec < \"$held/answer$n\"\n"
        "IFS= read -r code\n"
        "cat\n"
        "exit \"$code\"\n";
    const std::string path = bin + "/" + name;
    writeFile(path, script);
    chmod(path.c_str(), 0755);
}

bool HeldDialog::waitForStart(int n, int timeoutMs) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string call = held + "/call" + std::to_string(n) + ".txt";
    while (!std::filesystem::exists(call)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The call file is there once its `mv` ran; the script reaps it and then waits. The kernel
    // lists a process's children (none: empty); a process gone, or a kernel without the list,
    // leaves nothing to wait for.
    const std::string pid = std::to_string(processId(n));
    std::string children;
    while (ReadProcFile("/proc/" + pid + "/task/" + pid + "/children", children) && !children.empty()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int HeldDialog::starts() const {
    int n = 0;
    while (std::filesystem::exists(held + "/call" + std::to_string(n + 1) + ".txt")) ++n;
    return n;
}

std::vector<std::string> HeldDialog::arguments(int n) const {
    std::istringstream lines(readFile(held + "/call" + std::to_string(n) + ".txt"));
    std::vector<std::string> args;
    std::string line;
    std::getline(lines, line);  // the pid
    while (std::getline(lines, line)) args.push_back(line);
    return args;
}

int HeldDialog::processId(int n) const {
    const std::string text = readFile(held + "/call" + std::to_string(n) + ".txt");
    if (text.rfind("pid ", 0) != 0) return 0;
    // "pid N" then a newline; anything else is no process id.
    char* end = nullptr;
    const long pid = std::strtol(text.c_str() + 4, &end, 10);
    return end != text.c_str() + 4 && pid > 0 && pid <= 0x7fffffff ? int(pid) : 0;
}

bool HeldDialog::answer(int n, const std::string& output, int code) const {
    const std::string fifo = held + "/answer" + std::to_string(n);
    // Without a reader (the program is gone) the open fails at once instead of waiting.
    int fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno != ENXIO) return false;
        // The program may not have reached its read yet: it opens the FIFO right after the call.
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (fd < 0) return false;
    const std::string bytes = std::to_string(code) + "\n" + output;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(fd);
    return written;
}

bool PollingOwner::pollUntilClosed(int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        poll();
        if (!DialogOpen()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

namespace {

// What /proc/<id>/stat says of a process: its state letter and its parent.
struct ProcessStat {
    char state = 0;  // 0: gone
    int parent = 0;
};

// A process that is gone (reaped between two reads included) is a process that no longer runs.
ProcessStat ReadStat(int processId) {
    std::string stat;
    if (processId <= 0 || !ReadProcFile("/proc/" + std::to_string(processId) + "/stat", stat)) return {};
    // "<pid> (<name>) <state> <parent> ...": the name may hold anything, so the fields are read
    // after its last ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return {};
    ProcessStat result;
    result.state = stat[close + 2];
    result.parent = int(std::strtol(stat.c_str() + close + 3, nullptr, 10));
    return result;
}

}  // namespace

bool ProcessRuns(int processId) {
    const char state = ReadStat(processId).state;
    return state != 0 && state != 'Z' && state != 'X';
}

int ParentProcessOf(int processId) {
    return ReadStat(processId).parent;
}

int ZombieChildrenOf(int processId) {
    int zombies = 0;
    std::error_code ignored;
    for (std::filesystem::directory_iterator entry("/proc", ignored), end; !ignored && entry != end;
         entry.increment(ignored)) {
        const std::string name = entry->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const ProcessStat stat = ReadStat(int(std::strtol(name.c_str(), nullptr, 10)));
        if (stat.parent == processId && stat.state == 'Z') ++zombies;
    }
    return zombies;
}

bool ProcessExists(int processId) {
    std::error_code ignored;
    return processId > 0 && std::filesystem::exists("/proc/" + std::to_string(processId), ignored);
}

}  // namespace testsupport
