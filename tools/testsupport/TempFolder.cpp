/*
 * Makes a uniquely named folder, resolves the tests' relative paths below it and deletes the whole
 * tree in the destructor. Owner rights are restored throughout the tree first, so that folders a
 * test has locked can be emptied. The file helpers work in binary mode, so bytes pass unchanged.
 */
#include "tools/testsupport/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so `pattern` holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error-code forms keep the destructor from throwing. A folder is visited before the
    // iterator descends into it, so the rights added in the loop body let the next increment open
    // it.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Symbolic links are passed over because changing permissions follows the link and would
        // alter its target, perhaps outside this folder.
        if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // The iterator yields only what lies below the folder, so the folder itself needs its own
    // call.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempFolder::file(const std::string& relative) const {
    return (path_ / relative).string();
}

std::string TempFolder::write(const std::string& relative, const std::string& bytes) const {
    const fs::path target = path_ / relative;
    fs::create_directories(target.parent_path());
    writeFile(target, bytes);
    return target.string();
}

std::string TempFolder::read(const std::string& relative) const {
    return readFile(path_ / relative);
}

std::string TempFolder::makeFolder(const std::string& relative) const {
    fs::create_directories(path_ / relative);
    return (path_ / relative).string();
}

bool TempFolder::exists(const std::string& relative) const {
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling symbolic link counts as existing.
    return fs::exists(fs::symlink_status(path_ / relative, ec));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
