/*
 * Picks data folders from environment variables, accepting only absolute paths and trimming
 * trailing slashes. The user folder falls back to the home folder, the shared one to a fixed path.
 */
#include "platform/os/app_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace platform::os {
namespace {

// "/data//" becomes "/data", while the size check keeps a lone "/" intact.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::optional<std::string> HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return WithoutTrailingSlashes(home);
    // An unset, empty or relative HOME leads to the password database. The entry lives in static
    // storage, so the path is copied into a string before returning.
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return WithoutTrailingSlashes(entry->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> UserAppDataFolder() {
    // A relative value is invalid by the XDG rules and must be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return WithoutTrailingSlashes(dataHome);
    std::optional<std::string> home = HomeFolder();
    if (!home) return std::nullopt;
    return *home + "/.local/share";
}

std::optional<std::string> CommonAppDataFolder() {
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    if (dirs != nullptr) {
        std::string_view rest(dirs);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            // Without a colon, the count is npos and the entry is the whole rest. For
            // "rel::/opt/share/:/srv", "rel" and the empty entry are skipped and "/opt/share" is
            // returned.
            const std::string_view entry = rest.substr(0, colon);
            if (!entry.empty() && entry.front() == '/') return WithoutTrailingSlashes(std::string(entry));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return std::string("/usr/local/share");
}

}  // namespace platform::os
