/*
 * Creates a uniquely named folder, maps drive C to it and undoes both at destruction. File helpers
 * take paths relative to that folder.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/os/drive_map.h"

TempFolder::TempFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the final
    // name is known only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "eqcommon-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    platform::os::setDriveFolder('C', path_);
}

TempFolder::~TempFolder() {
    platform::os::clearDriveFolder('C');
    // The overloads taking an error code keep the destructor from throwing over file errors.
    std::error_code ec;
    // A test may have taken away the folder's permissions, and removal needs them back.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempFolder::writeFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(path_ + "/" + relative, std::ios::binary);
    out << bytes;
}

std::string TempFolder::readFile(const std::string& relative) const {
    std::ifstream in(path_ + "/" + relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void TempFolder::makeFolder(const std::string& relative) const {
    std::filesystem::create_directories(path_ + "/" + relative);
}

bool TempFolder::exists(const std::string& relative) const {
    std::error_code ec;
    // Looks at a link itself, so one with a missing target still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path_ + "/" + relative, ec));
}
