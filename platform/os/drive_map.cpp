/*
 * Translates paths both ways between drive-letter form and Linux form through one process-wide
 * table of 26 folders, slot 0 being A. An empty folder marks an unmapped letter. The two setters
 * write the table and the two translators read it, each under the same mutex, so a mapping may
 * change while other threads translate.
 */
#include "drive_map.h"

#include <array>
#include <cctype>
#include <mutex>

namespace platform::os {
namespace {

struct DriveTable {
    std::mutex lock;
    std::array<std::string, 26> folders;
    DriveTable() { folders['Z' - 'A'] = "/"; }
};

DriveTable& table() {
    static DriveTable instance;
    return instance;
}

// The cast keeps toupper defined for bytes above 127; 'c' and 'C' both give 2, a non-letter gives
// -1.
int slotOf(char letter) {
    const int c = std::toupper(static_cast<unsigned char>(letter));
    return (c >= 'A' && c <= 'Z') ? c - 'A' : -1;
}

}  // namespace

void setDriveFolder(char letter, const std::string& folder) {
    const int slot = slotOf(letter);
    if (slot < 0) return;
    std::lock_guard guard(table().lock);
    table().folders[slot] = folder;
}

void clearDriveFolder(char letter) {
    const int slot = slotOf(letter);
    if (slot < 0) return;
    std::lock_guard guard(table().lock);
    table().folders[slot] = slot == 'Z' - 'A' ? "/" : "";
}

std::optional<std::string> nativePath(std::string_view path) {
    std::string result;
    if (path.size() >= 2 && path[1] == ':') {
        const int slot = slotOf(path[0]);
        if (slot < 0) return std::nullopt;
        {
            std::lock_guard guard(table().lock);
            result = table().folders[slot];
        }
        // Tested before the slashes are stripped: a folder of "/" also strips to empty, and from
        // there on empty means the root.
        if (result.empty()) return std::nullopt;
        path.remove_prefix(2);
        while (!result.empty() && result.back() == '/') result.pop_back();
        // "C:" alone, or "C:\", is the drive's folder itself.
        if (path.find_first_not_of("\\/") == std::string_view::npos) return result.empty() ? "/" : result;
        // With C: on /tmp/x, "C:a" becomes /tmp/x/a, not /tmp/xa.
        if (path.front() != '\\' && path.front() != '/') result += '/';
    }
    for (char c : path) result += (c == '\\') ? '/' : c;
    return result;
}

std::optional<std::string> windowsPath(std::string_view path) {
    std::string rest;
    char drive = 0;
    if (!path.empty() && path.front() == '/') {
        size_t best = 0;
        // Held through the search, since each folder view points into the table's own strings.
        std::lock_guard guard(table().lock);
        for (int slot = 0; slot < 26; ++slot) {
            std::string_view folder = table().folders[slot];
            while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
            if (folder.empty()) continue;
            const bool root = folder == "/";
            // The slash test keeps /tmp/xy out of a drive on /tmp/x.
            const bool inside = root || (path.substr(0, folder.size()) == folder &&
                                         (path.size() == folder.size() || path[folder.size()] == '/'));
            // The root counts as 0 so that its slash stays in the path: /a becomes Z:\a.
            const size_t length = root ? 0 : folder.size();
            // On equal lengths the lower letter stays.
            if (inside && (drive == 0 || length > best)) {
                best = length;
                drive = char('A' + slot);
            }
        }
        if (drive == 0) return std::nullopt;
        path.remove_prefix(best);
    }
    if (drive) {
        rest += drive;
        rest += ':';
        if (path.empty()) return rest + '\\';
    }
    for (char c : path) rest += (c == '/') ? '\\' : c;
    return rest;
}

}  // namespace platform::os
