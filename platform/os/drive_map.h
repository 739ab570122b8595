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

}  // namespace platform::os
