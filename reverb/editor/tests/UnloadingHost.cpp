// A host that does what plug-in scanners and hosts do on their last instance: it makes instances
// of the plug-in (100 ms apart), deletes them and unloads the library, while whatever the
// plug-in showed stays on screen; a host that rescans does that several times over. Then it lives
// on until the test has answered the dialog, and a while after, so that code of the unloaded
// library that still ran would take it down.
//   kelmora_unload_host <plug-in> <instances> <folder> [<cycles>]
// After each cycle (load, instances, unload) it appends the number of its open descriptors to
// <folder>/descriptors. It creates <folder>/unloaded after the last cycle and waits for
// <folder>/answered.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "tools/vsthost/Plugin.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: kelmora_unload_host <plug-in> <instances> <folder> [<cycles>]\n");
        return 2;
    }
    const std::string folder = argv[3];
    const int cycles = argc == 5 ? std::atoi(argv[4]) : 1;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        {
            std::vector<std::unique_ptr<vsthost::Plugin>> instances;
            for (int i = 0; i < std::atoi(argv[2]); ++i) {
                if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                instances.push_back(vsthost::Plugin::load(argv[1]));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }  // each instance closed, the library unloaded with the last
        std::error_code ignored;
        const auto descriptors = std::distance(std::filesystem::directory_iterator("/proc/self/fd", ignored),
                                               std::filesystem::directory_iterator());
        if (std::FILE* record = std::fopen((folder + "/descriptors").c_str(), "a")) {
            std::fprintf(record, "%ld\n", static_cast<long>(descriptors));
            std::fclose(record);
        }
    }
    std::FILE* unloaded = std::fopen((folder + "/unloaded").c_str(), "w");
    if (unloaded != nullptr) std::fclose(unloaded);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(folder + "/answered") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return 0;
}
