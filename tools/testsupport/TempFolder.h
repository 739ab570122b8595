#pragma once
// A fresh folder below the system's temporary folder for one test, removed with everything in
// it (write bits restored first, so tests may make files read-only).
#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
public:
    // `prefix` names the folder, so a leftover after a crash tells which suite made it.
    explicit TempFolder(const std::string& prefix = "kas-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The full path of `relative` below the folder (nothing is created).
    std::string file(const std::string& relative) const;
    // Creates the folders leading to `relative`, writes `bytes` there and returns its path.
    std::string write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    std::string makeFolder(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Writes a whole file (no atomic replace: tests want exactly these bytes there).
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace testsupport
