// A scratch configuration folder for a fuzzer's preference store: made once, named in
// XDG_CONFIG_HOME so the user's own settings are never touched, and removed when the run ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace gpffuzz {

inline void UseScratchConfigFolder(const char* prefix) {
    struct Folder {
        std::string path;
        ~Folder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };
    static Folder folder = [prefix] {
        std::string path = std::string("/tmp/") + prefix + "-XXXXXX";
        if (mkdtemp(path.data()) == nullptr) return Folder{};
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        return Folder{path};
    }();
}

}  // namespace gpffuzz
