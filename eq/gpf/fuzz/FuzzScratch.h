// A scratch configuration folder for a fuzzer's preference store: named in XDG_CONFIG_HOME so the
// user's own settings are never touched, and removed once the effect has read it (so a crashing
// input leaves nothing behind) and again when the run ends (in case anything wrote there since).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace gpffuzz {

struct ScratchFolder {
    std::string path;
    void Remove() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    ~ScratchFolder() { Remove(); }
};

// Makes the folder on the first call (prefix names it in /tmp) and returns it.
inline ScratchFolder& UseScratchConfigFolder(const char* prefix) {
    static ScratchFolder folder = [prefix] {
        std::string path = std::string("/tmp/") + prefix + "-XXXXXX";
        if (mkdtemp(path.data()) == nullptr) return ScratchFolder{};
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        return ScratchFolder{path};
    }();
    return folder;
}

}  // namespace gpffuzz
