// A temporary folder for tests, removed with everything in it at destruction, and mapped to
// drive "C:" of the Common library's paths while it lives.
#pragma once

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file (native path below the folder) with the given bytes.
    void writeFile(const std::string& relative, const std::string& bytes) const;
    std::string readFile(const std::string& relative) const;
    void makeFolder(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string path_;
};
