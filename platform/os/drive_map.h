// Windows-form paths ("C:\Audio\take.wav") on Linux: drive letters map to folders.
// "Z:" maps to "/" unless changed; other letters are mapped by the table (tests map "C:" to a
// temporary folder). Paths keep their Windows form everywhere else and are converted only at
// the system call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

void setDriveFolder(char letter, const std::string& folder);
void clearDriveFolder(char letter);

// The Linux path for a Windows-form path: backslashes (and slashes) become "/", a drive prefix
// becomes its folder. A path without a drive stays relative to the working folder. An
// unmapped drive gives nullopt.
std::optional<std::string> nativePath(std::string_view windowsPath);

// The Windows form of an absolute Linux path: the drive whose folder holds the path (the longest
// such folder wins, so "C:" mapped to /tmp/x beats "Z:" for /tmp/x/a) and backslashes. A
// relative path only gets backslashes. Every absolute path has a drive while "Z:" is "/".
std::optional<std::string> windowsPath(std::string_view linuxPath);

}  // namespace platform::os
