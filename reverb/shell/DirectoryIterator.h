#pragma once
// Walks every file below an ordered list of root folders, one file at a time in both
// directions. Folders are read only when the walk first reaches them; only files whose
// names end in the set extension and that the filter accepts are listed. The walk can be
// told which file is current, so that the next step continues from it.
#include <iosfwd>
#include <list>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace Kelmora::GUI {

class DirectoryIterator {
public:
    using Filter = bool (*)(const boost::filesystem::path& file);

    static DirectoryIterator* Create();

    virtual ~DirectoryIterator() = default;
    // Forgets every folder reading and starts again from the unread roots.
    virtual void Reset() = 0;
    // The file before / after the current one; false (and *path untouched) at either end.
    virtual bool Previous(std::string* path) = 0;
    virtual bool Next(std::string* path) = 0;
    // Replaces the root folders with `folders`, in order, then resets.
    virtual void AddRoot(const std::vector<std::string>& folders) = 0;
    // Makes an existing file the current one for the next step.
    virtual bool SetCurrent(const boost::filesystem::path& file) = 0;
    virtual void SetExtension(const std::string& extension) = 0;
    virtual std::string GetExtension() = 0;
    virtual void SetFilter(Filter filter) = 0;
    // Diagnostic listing of the walk on standard output.
    virtual void Dump() = 0;
};

class DirectoryIteratorImplementation final : public DirectoryIterator {
public:
    enum EntryKind : int { kFile = 0, kNotEvaluated = 2 };
    struct Entry {
        EntryKind kind;
        std::string path;
    };

    void Reset() override;
    bool Previous(std::string* path) override;
    bool Next(std::string* path) override;
    void AddRoot(const std::vector<std::string>& folders) override;
    bool SetCurrent(const boost::filesystem::path& file) override;
    void SetExtension(const std::string& extension) override;
    std::string GetExtension() override;
    void SetFilter(Filter filter) override;
    void Dump() override;
    void DumpTo(std::ostream& out) const;

    // True when `name` ends with `extension` byte for byte (an empty extension matches all).
    static bool HasExtension(const std::string& name, const std::string& extension);

private:
    bool Evaluate(std::string* path);
    std::list<Entry> ScanFolder(const Entry& folder);
    void Reposition();

    std::vector<std::string> roots;
    std::list<Entry> entries;
    std::list<Entry>::iterator current = entries.end();
    Filter filter = nullptr;
    std::string extension;
    bool firstStep = true;
    std::string currentPath;
    bool repositionPending = false;
    // Folders read since the last Reset, by device and inode: a folder reached a second time
    // (through a symbolic link that loops back) is not read again, so the walk always ends.
    std::set<std::pair<unsigned long long, unsigned long long>> foldersRead;
};

}  // namespace Kelmora::GUI
