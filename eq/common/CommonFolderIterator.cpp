/*
 * Lists a folder into memory and then steps an index through that snapshot, skipping entries that
 * fail the kind and type filter. The constructor already moves to the first match, so callers read
 * the current entry before calling Next. Folder deletion builds on this walk: it empties
 * sub-folders as it meets them when asked to recurse, collects the entries of the level, and
 * deletes those once the walk has ended.
 */
#include "eq/common/CommonFolderIterator.h"

#include <cstring>

#include "platform/os/file_calls.h"

StCommonFolderIterator::StCommonFolderIterator(const ICommonFileSpec& folder, int32_t what,
                                               const CommonFileTypeList* types)
    : what_(what), types_(types) {
    CommonString path;
    folder.GetPath(&path);
    if (path.GetLength() == 0) CommonThrow(CommonCode::Fail);
    // "C:\Music" and "C:\Music\" both become "C:\Music\*". First and GetCurrent rely on this
    // ending when they cut the path by a fixed number of characters.
    if (path.GetText()[path.GetLength() - 1] != '\\') path += CommonString("\\");
    path += CommonString("*");
    // The search text keeps its "*": it is not split as a normal path would be.
    search_.SetPath(&path);
    const CommonResult rc = First();
    // A folder with no matching entry is not an error. This case is tested first so that it does
    // not throw, and the iterator starts out at its end.
    if (rc == CommonCode::NoMoreEntries) {
        search_ = CommonFileSpec();
    } else if (rc < 0) {
        CommonThrow(rc);
    }
}

bool StCommonFolderIterator::Passes(const std::string& name, bool isFolder) const {
    if (name == "." || name == "..") return false;
    if (what_ != kBoth) {
        if (isFolder && !(what_ & kFolders)) return false;
        if (!isFolder && !(what_ & kFiles)) return false;
    }
    if (isFolder || types_ == nullptr) return true;
    const size_t dot = name.rfind('.');
    uint32_t type = 0;
    // The text after the last dot decides, so "a.b.mp3" is looked up as "mp3". No dot, a closing
    // dot or an unknown extension leaves 0, which Add keeps out of type lists, so the file is
    // skipped.
    if (dot != std::string::npos && dot + 1 < name.size())
        type = CommonExtensionToFileType(CommonString(name.c_str() + dot + 1));
    return types_->Contains(type) == 1;
}

CommonResult StCommonFolderIterator::Advance(size_t from) {
    for (size_t i = from; entries_ && i < entries_->size(); ++i) {
        const Entry& e = (*entries_)[i];
        if (Passes(e.name, e.isFolder)) {
            current_ = i;
            return CommonCode::Success;
        }
    }
    // Parking the index one past the last entry makes AtEnd true and keeps later Next calls from
    // moving.
    if (entries_) current_ = entries_->size();
    return CommonCode::NoMoreEntries;
}

CommonResult StCommonFolderIterator::First() {
    entries_.reset();
    const CommonString& search = search_.GetPath();
    if (search.GetLength() < 2) return CommonCode::Fail;
    // Cuts the closing "\*", so "C:\Music\*" lists "C:\Music". A search of just "\*" leaves
    // nothing and lists the root.
    const std::string folder(search.GetText(), static_cast<size_t>(search.GetLength() - 2));
    const auto listing = platform::os::listFolder(folder.empty() ? "\\" : folder);
    if (!listing) return CommonCode::Fail;
    entries_.emplace();
    for (const auto& e : *listing) entries_->push_back(Entry{e.name, e.isFolder, e.isLink});
    return Advance(0);
}

CommonResult StCommonFolderIterator::Next() {
    if (!entries_ || current_ >= entries_->size()) return CommonCode::NoMoreEntries;
    return Advance(current_ + 1);
}

CommonResult StCommonFolderIterator::GetCurrent(ICommonFileSpec* out) {
    const CommonString& search = search_.GetPath();
    if (search.GetLength() == 0 || !entries_ || current_ >= entries_->size())
        return CommonCode::NoMoreEntries;
    // Cuts the "*" but keeps the backslash, so the entry "a.wav" gives "C:\Music\a.wav".
    std::string path(search.GetText(), static_cast<size_t>(search.GetLength() - 1));
    path += (*entries_)[current_].name;
    const CommonFileSpec entry(CommonString(path.c_str()));
    if (out == nullptr) return CommonCode::OutOfMemory;
    return out->SetFromSpec(&entry);
}

int32_t StCommonFolderIterator::IsFolder() {
    return entries_ && current_ < entries_->size() && (*entries_)[current_].isFolder ? 1 : 0;
}

bool StCommonFolderIterator::AtEnd() const {
    return search_.GetPath().GetLength() == 0 || !entries_ || current_ >= entries_->size();
}

bool StCommonFolderIterator::IsLink() const {
    return entries_ && current_ < entries_->size() && (*entries_)[current_].isLink;
}

// ---- CommonFileSpec::DeleteFolder -------------------------------------------------------------

namespace {
// The recursive pointer serves as a flag: only whether it is null matters. The first failure ends
// the work, and entries deleted before it stay deleted.
CommonResult DeleteContents(const CommonFileSpec& folder, const void* recursive, int depth) {
    // A link is deleted as itself and never followed, so nothing outside the folder is touched.
    const auto attributes = platform::os::fileAttributes(folder.GetPath().GetText());
    if (!attributes || !attributes->isFolder || attributes->isLink) return CommonCode::InvalidArgument;
    if (depth > 256) return CommonCode::DeleteFailed;  // deeper than any real folder tree
    std::vector<CommonFileSpec> listed;
    try {
        StCommonFolderIterator it(folder, StCommonFolderIterator::kBoth, nullptr);
        for (bool more = !it.AtEnd(); more; more = it.Next() == CommonCode::Success) {
            CommonFileSpec entry;
            it.GetCurrent(&entry);
            if (recursive != nullptr && it.IsFolder() && !it.IsLink()) {
                const CommonResult inner = DeleteContents(entry, recursive, depth + 1);
                if (inner < 0) return inner;
            }
            listed.push_back(entry);
        }
    } catch (const CommonFailure& failure) {
        return failure.code;
    }
    for (auto e = listed.rbegin(); e != listed.rend(); ++e) {
        const CommonResult deleted = e->Delete();
        if (deleted < 0) return deleted;
    }
    return CommonCode::Success;
}
}  // namespace

CommonResult CommonFileSpec::DeleteFolder(bool deleteSelf, const void* recursive) const {
    if (!IsFolder()) return CommonCode::InvalidArgument;
    // The contents go first; if that fails, the folder itself is left in place and the failure
    // code is returned.
    const CommonResult rc = DeleteContents(*this, recursive, 0);
    if (rc < 0) return rc;
    return deleteSelf ? Delete() : CommonCode::Success;
}
