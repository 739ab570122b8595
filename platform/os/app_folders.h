#pragma once
// Application-data folders, the Linux stand-in for SHGetFolderPath(CSIDL_APPDATA /
// CSIDL_COMMON_APPDATA), following the XDG base-directory rules.
#include <optional>
#include <string>

namespace platform::os {

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
// Empty when neither can be determined.
std::optional<std::string> UserAppDataFolder();

// The folder shared by all users: the first absolute entry of $XDG_DATA_DIRS, or
// /usr/local/share when the variable is unset or holds no absolute entry.
std::optional<std::string> CommonAppDataFolder();

}  // namespace platform::os
