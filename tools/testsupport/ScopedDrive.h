#pragma once
// Maps a drive letter of Windows-form paths ("C:\...") to a folder for the life of the object,
// and unmaps it afterwards. Tests of code that speaks Windows paths point "C:" at a TempFolder.
#include <filesystem>

namespace testsupport {

class ScopedDrive {
public:
    ScopedDrive(char letter, const std::filesystem::path& folder);
    ~ScopedDrive();
    ScopedDrive(const ScopedDrive&) = delete;
    ScopedDrive& operator=(const ScopedDrive&) = delete;

private:
    char letter_;
};

}  // namespace testsupport
