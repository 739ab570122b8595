// Walks one folder and returns its files, its sub-folders or both, optionally only the files
// whose extension maps to a type of a list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "eq/common/CommonFileSpec.h"
#include "eq/common/CommonFileTypes.h"

class StCommonFolderIterator {
public:
    enum : int32_t { kFiles = 1, kFolders = 2, kBoth = 3 };

    // Throws Fail when the folder's path is empty or the folder cannot be listed.
    StCommonFolderIterator(const ICommonFileSpec& folder, int32_t what, const CommonFileTypeList* types);
    StCommonFolderIterator(const StCommonFolderIterator&) = delete;
    StCommonFolderIterator& operator=(const StCommonFolderIterator&) = delete;
    virtual ~StCommonFolderIterator() = default;

    virtual CommonResult First();
    virtual CommonResult Next();
    virtual CommonResult GetCurrent(ICommonFileSpec* out);
    virtual int32_t IsFolder();
    // Whether the current entry is a symbolic link (never followed when deleting).
    bool IsLink() const;
    // Whether there is no current entry (an empty folder, or the end of the listing).
    bool AtEnd() const;

private:
    bool Passes(const std::string& name, bool isFolder) const;
    CommonResult Advance(size_t from);

    int32_t what_;
    const CommonFileTypeList* types_;
    CommonFileSpec search_;  // the folder's path followed by "\*"
    // The open search: the folder's entries, sorted, and the index of the current one.
    struct Entry {
        std::string name;
        bool isFolder;
        bool isLink;
    };
    std::optional<std::vector<Entry>> entries_;
    size_t current_ = 0;
};
