// The access test of a path: the rights the current process has on a file or folder, from its
// mode bits for the effective user and groups. access() is not used because it grants
// everything to root, where the tests run.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::os {

enum AccessRight : uint32_t { kAccessExecute = 1, kAccessWrite = 2, kAccessRead = 4 };

// The rights granted (a combination of AccessRight), or nullopt when the path does not exist.
// The owner always holds the write right, as the owner of a Windows file does: a missing owner
// write bit is the read-only attribute, which callers test apart.
std::optional<uint32_t> effectiveRights(std::string_view windowsPath);

}  // namespace platform::os
