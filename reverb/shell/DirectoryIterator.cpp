/*
 * Walks through the files below a set of root folders, forwards and backwards, reading each folder
 * only when the walk reaches it. One list holds both files and folders not yet read, and Evaluate
 * replaces a folder by its contents until the current entry is a file. Next and Previous move
 * along that list. SetCurrent only remembers a file; the following Next or Previous then searches
 * for it from the start. The extension and the filter decide which files enter the list as a
 * folder is read.
 */
#include "reverb/shell/DirectoryIterator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <memory>

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace Kelmora::GUI {
namespace {

struct FolderItem {
    std::string name;
    bool isFolder;
};

// The items of one folder, hidden ones (names starting with '.') left out, in byte order
// of their names so that the walk is the same on every file system.
std::vector<FolderItem> ReadFolder(const std::string& folder) {
    std::vector<FolderItem> items;
    // Closes the folder on every way out. The deleter is not called for a null pointer, so a
    // folder that cannot be opened simply gives no items.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return items;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.') continue;
        struct stat info {};
        // stat follows symbolic links, so a link to a folder counts as a folder, and a link whose
        // target is gone is skipped.
        if (::stat((folder + "/" + name).c_str(), &info) != 0) continue;
        items.push_back({name, S_ISDIR(info.st_mode)});
    }
    std::sort(items.begin(), items.end(),
              [](const FolderItem& a, const FolderItem& b) { return a.name < b.name; });
    return items;
}

// Compares the paths element by element without touching the disk, so two different links to one
// file count as different.
bool SamePath(const std::string& a, const std::string& b) {
    return fs::path(a).compare(fs::path(b)) == 0;
}

}  // namespace

DirectoryIterator* DirectoryIterator::Create() {
    return new DirectoryIteratorImplementation();
}

// A plain, case-sensitive comparison of the name's end. The size test comes first because the
// subtraction would wrap around for a name shorter than the extension.
bool DirectoryIteratorImplementation::HasExtension(const std::string& name, const std::string& extension) {
    return name.size() >= extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// Puts the list back to the unread roots and forgets which folders were read. current must be set
// again because clearing the list invalidates it, and the pending flag makes the next step look
// for the remembered file.
void DirectoryIteratorImplementation::Reset() {
    entries.clear();
    foldersRead.clear();
    for (const std::string& root : roots) entries.push_back({kNotEvaluated, root});
    current = entries.begin();
    repositionPending = true;
}

// Replaces the earlier roots rather than adding to them, and starts the walk again.
void DirectoryIteratorImplementation::AddRoot(const std::vector<std::string>& folders) {
    roots = folders;
    Reset();
}

// Returns the subfolders first and then the matching files, so the walk delivers everything below
// a folder before the files directly in it.
std::list<DirectoryIteratorImplementation::Entry> DirectoryIteratorImplementation::ScanFolder(
    const Entry& folder) {
    std::list<Entry> folders;
    std::list<Entry> files;
    struct stat info {};
    // Device and inode number identify a folder whatever path leads to it. One already read gives
    // an empty list, which keeps a link pointing back to a parent from making the walk endless.
    if (::stat(folder.path.c_str(), &info) != 0 || !foldersRead.emplace(info.st_dev, info.st_ino).second) {
        return folders;
    }
    for (const FolderItem& item : ReadFolder(folder.path)) {
        const fs::path path = fs::path(folder.path) / item.name;
        if (item.isFolder) {
            folders.push_back({kNotEvaluated, path.string()});
            continue;
        }
        if (!HasExtension(item.name, extension)) continue;
        if (filter != nullptr && !filter(path)) continue;
        files.push_back({kFile, path.string()});
    }
    folders.splice(folders.end(), files);
    return folders;
}

// Moves current to the nearest file at or after its position, or returns false at the end of the
// list. With a folder A holding subfolder B and file f, the list [A] becomes [B, f]; if B holds g
// it becomes [g, f], and g is delivered.
bool DirectoryIteratorImplementation::Evaluate(std::string* path) {
    for (;;) {
        if (current == entries.end()) return false;
        if (current->kind == kFile) {
            *path = current->path;
            return true;
        }
        std::list<Entry> contents = ScanFolder(*current);
        // erase returns the entry after the folder, and inserting there puts the contents in the
        // folder's place. An empty folder just disappears and the loop goes on with what follows.
        current = entries.erase(current);
        if (!contents.empty()) current = entries.insert(current, contents.begin(), contents.end());
    }
}

// Searches from the start for the remembered file, reading folders on the way. The flag is cleared
// first, so a failed search is not repeated at every step.
void DirectoryIteratorImplementation::Reposition() {
    repositionPending = false;
    if (entries.empty()) return;
    // A remembered file that is gone, empty or unreadable leaves the position alone.
    boost::system::error_code error;
    const fs::path remembered(currentPath);
    if (!fs::exists(remembered, error) || error) return;
    if (fs::is_empty(remembered, error) || error) return;
    current = entries.begin();
    std::string scratch;
    for (;;) {
        if (!Evaluate(&scratch)) {
            // The file exists but is not part of this walk, so the position returns to the first
            // entry.
            current = entries.begin();
            return;
        }
        if (SamePath(scratch, currentPath)) {
            // The remembered file counts as already delivered, so Next goes on to the one after
            // it.
            firstStep = false;
            return;
        }
        ++current;
    }
}

// Delivers the following file; *path is written only on success.
bool DirectoryIteratorImplementation::Next(std::string* path) {
    if (entries.empty() || path == nullptr) return false;
    if (repositionPending) Reposition();
    std::string found;
    // At the very first step current already stands on the first entry, so it is evaluated without
    // moving on; otherwise the first file would be missed.
    if (firstStep) {
        firstStep = false;
        if (!Evaluate(&found)) return false;
        *path = found;
        return true;
    }
    if (current == entries.end()) return false;
    ++current;
    if (current == entries.end()) {
        --current;  // no wrap-around: stay on the last entry
        return false;
    }
    if (!Evaluate(&found)) {
        // Only empty or missing folders followed: the walk stays on the file it stood on, so that
        // Previous goes back one from there rather than delivering that same file again.
        if (!entries.empty()) current = std::prev(entries.end());
        return false;
    }
    *path = found;
    return true;
}

// Goes back one entry. At the start it returns false and the position stays where it is.
bool DirectoryIteratorImplementation::Previous(std::string* path) {
    if (entries.empty() || path == nullptr) return false;
    if (repositionPending) Reposition();
    if (current == entries.begin()) return false;
    --current;
    std::string found;
    if (!Evaluate(&found)) return false;
    *path = found;
    return true;
}

// Returns true only when a different, existing file was remembered. The search is left to the next
// step, so the call itself reads no folders.
bool DirectoryIteratorImplementation::SetCurrent(const fs::path& file) {
    if (entries.empty()) return false;
    if (SamePath(file.string(), currentPath)) return false;
    boost::system::error_code error;
    if (!fs::exists(file, error)) return false;
    currentPath = file.string();
    repositionPending = true;
    return true;
}

// Takes effect for folders read from now on; files already in the list stay there until Reset.
void DirectoryIteratorImplementation::SetExtension(const std::string& value) {
    extension = value;
}

std::string DirectoryIteratorImplementation::GetExtension() {
    return extension;
}

void DirectoryIteratorImplementation::SetFilter(Filter value) {
    filter = value;
}

void DirectoryIteratorImplementation::Dump() {
    DumpTo(std::cout);
}

// Prints the list as it stands without reading further folders, so unread ones appear as
// kNotEvaluated. The marker shows the path remembered by SetCurrent, not the position of the walk.
void DirectoryIteratorImplementation::DumpTo(std::ostream& out) const {
    out << std::endl << "DUMP:" << std::endl;
    for (const Entry& entry : entries) {
        out << "<" << std::left << std::setw(20)
            << (entry.kind == kNotEvaluated ? "kNotEvaluated>" : "kFile>") << entry.path;
        if (SamePath(entry.path, currentPath)) out << "<------current-----------";
        out << std::endl;
    }
    out << std::string(52, '-') << std::endl;
}

}  // namespace Kelmora::GUI
