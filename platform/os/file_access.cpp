/*
 * Derives the process's rights on a path from one stat call, taking the owner, group or other mode
 * bits; group membership is looked up only when the owner does not match.
 */
#include "file_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "drive_map.h"

namespace platform::os {
namespace {

// The effective group is tested by itself because getgroups need not list it. If the second call
// fails, got is -1 and the loop finds nothing.
bool inGroup(gid_t gid) {
    if (gid == ::getegid()) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] == gid) return true;
    return false;
}

uint32_t rightsOf(mode_t bits) {
    uint32_t rights = 0;
    if (bits & 4) rights |= kAccessRead;
    if (bits & 2) rights |= kAccessWrite;
    if (bits & 1) rights |= kAccessExecute;
    return rights;
}

}  // namespace

std::optional<uint32_t> effectiveRights(std::string_view windowsPath) {
    const auto path = nativePath(windowsPath);
    struct stat st {};
    if (!path || path->empty() || ::stat(path->c_str(), &st) != 0) return std::nullopt;
    // The first class that matches decides alone: the owner of a file with mode 0077 gets only the
    // write right, though the group bits grant everything.
    if (st.st_uid == ::geteuid()) return rightsOf((st.st_mode >> 6) & 7) | kAccessWrite;
    if (inGroup(st.st_gid)) return rightsOf((st.st_mode >> 3) & 7);
    return rightsOf(st.st_mode & 7);
}

}  // namespace platform::os
