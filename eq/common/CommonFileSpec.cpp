/*
 * Keeps a backslash-separated path together with its drive, folder, name, extension and file type,
 * and runs file-system tests and operations on it. The methods that change the path text do so
 * through Split, which normalises it, works out all parts again and clears the explicit type. An
 * explicit type must therefore be set after the path. Tests ask the platform layer anew at each
 * call, so their answers can change between two calls. The helpers at the end work on plain
 * strings, and several members build on them.
 */
#include "eq/common/CommonFileSpec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eq/common/CommonFileTypes.h"
#include "eq/common/CommonStream.h"
#include "platform/os/file_access.h"
#include "platform/os/file_calls.h"

namespace {
constexpr int32_t kMaxPath = 260;

CommonString Mid(const CommonString& source, int32_t start, int32_t count) {
    CommonString part;
    part.SetMid(source, start, count);
    return part;
}

CommonString TypeExtension(uint32_t type) {
    CommonString extension;
    return CommonFileTypeToExtension(extension, type);
}

// Removes one leading and one trailing backslash.
CommonString TrimOneBackslash(const CommonString& text) {
    CommonString t(text);
    if (t.GetLength() > 0 && t.GetText()[0] == '\\') t.Remove(0, 1);
    if (t.GetLength() > 0 && t.GetText()[t.GetLength() - 1] == '\\') t.Remove(t.GetLength() - 1, 1);
    return t;
}

// Index of the dot that starts the extension of the last path element, or -1.
int32_t ExtensionDot(const CommonString& path) {
    // A dot counts if it comes after the last backslash. In "a.b\c" the dot is at 1 and the
    // backslash at 3, so there is no extension; with neither character both are -1 and the result
    // is -1 too.
    const int32_t dot = path.FindChar('.', true);
    const int32_t slash = path.FindChar('\\', true);
    return dot > slash ? dot : -1;
}
}  // namespace

// ---- value operations ---------------------------------------------------------------------

CommonFileSpec::CommonFileSpec(const ICommonFileSpec* source) {
    if (source != nullptr) SetFromSpec(source);
}

// Mode 0 lets the type change the path: its extension is appended if the path does not already
// imply that type. Mode 1 leaves the path alone and records the type, but just for a path that
// does not exist yet; an existing one keeps the type of its extension. An empty path returns
// before the mode is checked.
CommonFileSpec::CommonFileSpec(const CommonString& path, uint32_t type, int32_t mode) {
    if (path.GetLength() == 0) return;  // an empty path names no file, whatever the type and mode
    if (mode != 0 && mode != 1) CommonThrow(CommonCode::BadFileTypeMode);
    Split(path.GetText());
    if (mode == 0) {
        if (type != 0 && type != derivedType_ && TypeExtension(type).GetLength() > 0)
            RebuildWithTypeExtension(type);
    } else if (!Exists()) {
        explicitType_ = type;
    }
}

int32_t CommonFileSpec::IsSameAs(const ICommonFileSpec* other) const {
    if (other == nullptr) return 0;
    CommonString otherPath;
    other->GetPath(&otherPath);
    // Compares the path text alone; two specs with different explicit types can still be the same.
    return path_.IsEqual(otherPath);
}

// The result code of Append is dropped: if this path is an existing file, the result is an
// unchanged copy.
CommonFileSpec CommonFileSpec::operator+(const CommonString& relative) const {
    CommonFileSpec result(*this);
    result.Append(relative);
    return result;
}

CommonFileSpec& CommonFileSpec::operator+=(const CommonString& relative) {
    Append(relative);
    return *this;
}

// Joins with exactly one backslash: "vol\a" and "\b" give "vol\a\b". An existing file is refused
// because nothing can lie below it. Split clears an explicit type the spec had before.
CommonResult CommonFileSpec::Append(const CommonString& relative) {
    if (IsFile()) return CommonCode::IsExistingFile;
    CommonString joined(path_);
    if (joined.GetLength() == 0 || joined.GetText()[joined.GetLength() - 1] != '\\')
        joined += CommonString("\\");
    const char* rest = relative.GetText();
    while (*rest == '\\') ++rest;
    joined += CommonString(rest);
    Split(joined.GetText());
    return CommonCode::Success;
}

void CommonFileSpec::WriteToStream(IUnknown* stream) const {
    path_.WriteToStream(stream);
    CommonStreamWrapper out(stream);
    out << GetFileType();
}

void CommonFileSpec::ReadFromStream(IUnknown* stream) {
    CommonString path;
    path.ReadFromStream(stream);
    CommonStreamWrapper in(stream);
    // The type has to be read although it is not used, because WriteToStream wrote it and the next
    // read must start behind it.
    uint32_t ignored = 0;
    in >> ignored;  // the type follows from the extension again
    Split(path.GetText());
}

CommonResult CommonFileSpec::GetPath(ICommonString* out) const {
    if (out == nullptr) return CommonCode::OutOfMemory;
    return out->SetText(path_.GetText());
}

CommonResult CommonFileSpec::SetPath(const ICommonString* path) {
    Split(path != nullptr ? path->GetText() : "");
    return CommonCode::Success;
}

CommonResult CommonFileSpec::SetPath(const char* path) {
    Split(path != nullptr ? path : "");
    return CommonCode::Success;
}

CommonResult CommonFileSpec::SetFromSpec(const ICommonFileSpec* source) {
    if (source == nullptr) return CommonCode::Success;
    CommonString path;
    source->GetPath(&path);
    // Both path and type are fetched before SetPath changes anything, so a spec may be set from
    // itself. The type is stored afterwards because Split clears it, and just when the extension
    // does not already imply it.
    const uint32_t sourceType = source->GetFileType();
    const CommonResult rc = SetPath(&path);
    if (sourceType != derivedType_) explicitType_ = sourceType;
    return rc;
}

// For "vol\docs\a.txt" the drive is "vol", the folder "vol\docs", the name "a.txt" and the
// extension "txt". The folder includes the drive, and the name keeps its extension. Without a
// backslash the whole text is the name, and drive and folder stay empty.
void CommonFileSpec::Split(const char* text) {
    derivedType_ = 0;
    explicitType_ = 0;
    // Copied before the members are cleared, since the text may belong to path_ itself.
    CommonString path(text);
    NormalizePath(path);
    path_ = path;
    drive_ = "";
    folder_ = "";
    name_ = "";
    const int32_t first = path.FindChar('\\', false);
    const int32_t last = path.FindChar('\\', true);
    if (last >= 0) {
        folder_ = Mid(path, 0, last);
        name_ = CommonString(path.GetTextFrom(last + 1));
        drive_ = Mid(path, 0, first);
    } else {
        name_ = path;
    }
    extension_ = ExtensionOf(name_, nullptr);
    if (name_.GetLength() > 0 && path_.GetLength() > 0) derivedType_ = CommonExtensionToFileType(extension_);
}

// Appends and does not replace: "a.txt" with a type whose extension is "doc" becomes "a.txt.doc".
// A type without an extension leaves the path as it was, but Split still clears the explicit type.
void CommonFileSpec::RebuildWithTypeExtension(uint32_t type) {
    CommonString rebuilt;
    if (folder_.GetLength() > 0) rebuilt = folder_ + CommonString("\\");
    rebuilt += name_;
    const CommonString extension = TypeExtension(type);
    if (extension.GetLength() > 0) rebuilt += CommonString(".") + extension;
    Split(rebuilt.GetText());
}

// Mode 1 records the type without touching the path, and its code tells whether the extension
// implies another type. Mode 0 expresses the type by changing the path, and does nothing if the
// extension already fits.
CommonResult CommonFileSpec::SetFileType(uint32_t type, int32_t mode) {
    if (mode == 1) {
        explicitType_ = type;
        return type != derivedType_ ? CommonCode::TypeDiffersFromExtension : CommonCode::Success;
    }
    if (mode != 0) return CommonCode::BadFileTypeMode;
    if (type == derivedType_) return CommonCode::Success;
    // Must be read before the rebuild, which fills extension_ anew.
    const bool hadExtension = extension_.GetLength() > 0;
    RebuildWithTypeExtension(type);
    return hadExtension ? CommonCode::ExtensionAppended : CommonCode::Success;
}

// ---- tests ------------------------------------------------------------------------------

int32_t CommonFileSpec::IsValid() const {
    return name_.GetLength() > 0 && path_.GetLength() > 0 ? 1 : 0;
}

// A root is a path of one element, so a bare "a.txt" counts as one as well. IsFile and IsFolder
// answer 0 for it without asking the file system.
int32_t CommonFileSpec::IsRoot() const {
    return drive_.GetLength() == 0 && folder_.GetLength() == 0 && name_.GetLength() > 0 ? 1 : 0;
}

int32_t CommonFileSpec::Exists() const {
    return path_.GetLength() > 0 && platform::os::fileAttributes(path_.GetText()) ? 1 : 0;
}

int32_t CommonFileSpec::IsFile() const {
    if (IsRoot()) return 0;
    const auto a = platform::os::fileAttributes(path_.GetText());
    return a && !a->isFolder ? 1 : 0;
}

int32_t CommonFileSpec::IsFolder() const {
    if (IsRoot()) return 0;
    const auto a = platform::os::fileAttributes(path_.GetText());
    return a && a->isFolder ? 1 : 0;
}

int32_t CommonFileSpec::IsExistingRoot() const {
    return IsRoot() && Exists() ? 1 : 0;
}

int32_t CommonFileSpec::IsProtected() const {
    return Exists() && CheckAccess(kCommonAccessRead | kCommonAccessWrite) < 0 ? 1 : 0;
}

int32_t CommonFileSpec::IsVolumeProtected() const {
    if (!IsValid()) return 0;
    // The volume is the first path element; for a root that is the name, as its drive is empty.
    const CommonFileSpec volume(drive_.GetLength() > 0 ? drive_ : name_);
    return volume.Exists() && volume.CheckAccess(kCommonAccessRead | kCommonAccessWrite) < 0 ? 1 : 0;
}

int32_t CommonFileSpec::ExistsOrParentExists() const {
    if (Exists()) return 1;
    CommonFileSpec parent;
    CommonResult code = 0;
    GetParentFolder(parent, &code);
    return code >= 0 ? 1 : 0;
}

// ---- file-system operations ---------------------------------------------------------------

void CommonFileSpec::GetParent(CommonFileSpec& out, CommonResult* code) const {
    CommonResult rc = CommonCode::Success;
    if (!IsValid()) {
        rc = CommonCode::EmptySpec;
    } else if (folder_.GetLength() == 0) {
        out = *this;
    } else {
        out = CommonFileSpec(folder_);
    }
    if (code != nullptr) *code = rc;
}

// Stricter than GetParent: the parent must be an existing folder and not a root, and a root has no
// parent folder here. On failure out becomes an empty spec. The parent is built in a local first,
// so out may be this spec.
void CommonFileSpec::GetParentFolder(CommonFileSpec& out, CommonResult* code) const {
    CommonFileSpec parent;
    CommonResult rc = 0;
    GetParent(parent, &rc);
    if (rc >= 0 && (folder_.GetLength() == 0 || parent.IsRoot() || !parent.IsFolder()))
        rc = CommonCode::ParentNotFolder;
    out = rc >= 0 ? parent : CommonFileSpec();
    if (code != nullptr) *code = rc;
}

// Tests in a fixed order: empty, missing, rights unknown, a right not granted, then the read-only
// attribute. A path that lacks a requested right thus gives Fail even when it is also read-only.
CommonResult CommonFileSpec::CheckAccess(int32_t rights) const {
    if (!IsValid()) return CommonCode::EmptySpec;
    const auto attributes = platform::os::fileAttributes(path_.GetText());
    if (!attributes) return CommonCode::NotFound;
    const auto granted = platform::os::effectiveRights(path_.GetText());
    if (!granted) return CommonCode::Fail;
    if ((rights & kCommonAccessExecute) && !(*granted & platform::os::kAccessExecute))
        return CommonCode::Fail;
    if ((rights & kCommonAccessWrite) && !(*granted & platform::os::kAccessWrite)) return CommonCode::Fail;
    if ((rights & kCommonAccessRead) && !(*granted & platform::os::kAccessRead)) return CommonCode::Fail;
    if (attributes->readOnly) return CommonCode::ReadOnly;
    return CommonCode::Success;
}

CommonResult CommonFileSpec::CheckParentAccess(int32_t rights) const {
    CommonFileSpec parent;
    CommonResult rc = 0;
    GetParent(parent, &rc);
    return rc < 0 ? rc : parent.CheckAccess(rights);
}

// Creates missing parents from the top down. For "vol\a\b" with just "vol" present, the call for
// "vol\a" runs first and finds its parent there; then "vol\a\b" is made. A folder that is already
// there gives FolderExists, not Success.
CommonResult CommonFileSpec::CreateFolder(bool withParents, int32_t permissions) {
    if (!IsValid()) return CommonCode::EmptySpec;
    CommonFileSpec parent;
    CommonResult rc = 0;
    GetParent(parent, &rc);
    if (!withParents && !parent.Exists()) return CommonCode::ParentMissing;
    // True for a root, which is its own parent. Without this test a missing root would call itself
    // without end.
    if (!parent.path_.IsEqual(path_)) {
        if (!parent.Exists()) {
            rc = parent.CreateFolder(true, permissions);
            if (rc < 0) return rc;
        } else if (parent.IsFile()) {
            return CommonCode::FileBlocksFolder;
        }
    }
    if (!Exists()) {
        if (IsRoot()) return CommonCode::CannotCreateRoot;
        return CreateDirectoryOnly();
    }
    return IsFile() ? CommonCode::FileBlocksFolder : CommonCode::FolderExists;
}

// Works on a copy, so this spec stays on the outer folder; out is filled just when no step gave a
// negative code.
CommonResult CommonFileSpec::CreateSubFolder(const CommonString& name, ICommonFileSpec* out,
                                             bool withParents) {
    CommonFileSpec folder(*this);
    CommonResult rc = folder.Append(name);
    if (rc < 0) return rc;
    rc = folder.CreateFolder(withParents, 0755);
    if (rc < 0) return rc;
    if (out != nullptr) out->SetFromSpec(&folder);
    return rc;
}

CommonResult CommonFileSpec::CreateDirectoryOnly() const {
    return platform::os::createFolder(path_.GetText()) ? CommonCode::Success : CommonCode::CreateFolderFailed;
}

CommonResult CommonFileSpec::Delete() const {
    if (!IsValid()) return CommonCode::EmptySpec;
    if (!Exists()) return CommonCode::NotFound;
    // Tested after existence, so a missing root gives NotFound.
    if (IsRoot()) return CommonCode::CannotDeleteRoot;
    return platform::os::removePath(path_.GetText()) ? CommonCode::Success : CommonCode::DeleteFailed;
}

// Zero also stands for a folder, a root or a missing path, so it does not prove that there is an
// empty file.
int64_t CommonFileSpec::GetFileSize() const {
    if (IsRoot()) return 0;
    const auto a = platform::os::fileAttributes(path_.GetText());
    return a && !a->isFolder ? a->size : 0;
}

// An existing root gives Success with the zero date, so the code alone does not show that a date
// was found.
CommonDateTime CommonFileSpec::GetModificationDate(CommonResult* code) const {
    CommonResult rc = CommonCode::Success;
    CommonDateTime date;
    if (!IsValid()) {
        rc = CommonCode::EmptySpec;
    } else if (const auto a = platform::os::fileAttributes(path_.GetText()); !a) {
        rc = CommonCode::NotFound;
    } else if (!IsRoot()) {
        // The file time is a moment in UTC; a date is the same moment, whatever the time zone.
        const int64_t ms = a->modifiedNanoseconds / 1000000;
        date = CommonDateTime::FromValue(a->modifiedSeconds * 1000000 + ms * 1000);
    }
    if (code != nullptr) *code = rc;
    return date;
}

int64_t CommonFileSpec::GetFreeSpace() const {
    // For an empty spec both strings are empty, the volume is no root and the result is 0. A full
    // volume and a failed query give 0 as well.
    const CommonString volumeText = IsRoot() ? path_ : drive_;
    const CommonFileSpec volume(volumeText);
    if (!volume.IsExistingRoot()) return 0;
    const auto bytes = platform::os::freeSpace((volume.path_ + CommonString("\\")).GetText());
    return bytes ? *bytes : 0;
}

// The return value depends on the flags: the code of SetFileType if the extension is not to be
// set, 0 without shortening, and otherwise the length of the final path.
int32_t CommonFileSpec::SetFileTypeAndShorten(uint32_t type, bool setExtension, bool shorten) {
    if (!setExtension) return SetFileType(type, 1);
    SetFileType(type, 0);
    if (!shorten) return 0;
    CommonString path(path_);
    ShortenFileName(path, kMaxPath);
    // Shortening cuts characters from the name, so a change shows in the length. Split is left out
    // otherwise.
    if (path.GetLength() != path_.GetLength()) Split(path.GetText());
    return path_.GetLength();
}

// Takes off the last extension alone: "a.tar.gz" becomes "a.tar". The type is then derived again
// from what is left.
int32_t CommonFileSpec::RemoveExtension() {
    if (extension_.GetLength() == 0) return 0;
    CommonString path(path_);
    ReplaceExtension(path, CommonString(""), 0);
    Split(path.GetText());
    return 1;
}

// Added behind any extension the name already has. A maxLength of 0 or less means no limit.
int32_t CommonFileSpec::AddExtension(const CommonString& extension, int32_t maxLength) {
    if (extension.GetLength() == 0) return 0;
    CommonString path = path_ + CommonString(".");
    path += extension;
    if (maxLength > 0 && path.GetLength() > maxLength) ShortenFileName(path, maxLength);
    Split(path.GetText());
    return 1;
}

int32_t CommonFileSpec::AddTypeExtension(uint32_t type, int32_t maxLength) {
    return AddExtension(TypeExtension(type), maxLength);
}

// Raises a counter at the end of the name while a file of that name exists. For a type whose
// extension is "txt", "a.txt" becomes "a #1.txt" and, if that exists too, "a #2.txt". A folder of
// the same name does not count, because IsFile tests for files.
CommonResult CommonFileSpec::MakeUnique() {
    // Each pass raises the counter, so the names never repeat; the bound only guards a
    // folder that keeps matching for an absurdly long time.
    for (int pass = 0; pass < 100000 && IsFile(); ++pass) {
        // Read before Split, which clears an explicit type; it is put back at the end of the pass.
        const uint32_t type = GetFileType();
        std::string name = name_.GetText();
        size_t extensionLength = 0;
        uint32_t extensionType = 0;
        ExtensionOf(name_, &extensionType);
        // The extension is taken off when it stands for the current type, since that type's
        // extension is added again below. Otherwise the text after the dot counts as part of the
        // name.
        if (extensionType == type) {
            const size_t dot = name.rfind('.');
            if (dot != std::string::npos) {
                extensionLength = name.size() - dot;
                name.resize(dot);
            }
        }
        // Moves back over trailing digits but leaves at least one character before them, where the
        // "#" must stand. In "a #1" it stops at 3, the character at 2 is "#", the name is cut to
        // "a " and the counter becomes "#2".
        size_t digitsStart = name.size();
        while (digitsStart > 1 && name[digitsStart - 1] >= '0' && name[digitsStart - 1] <= '9') --digitsStart;
        std::string counter;
        if (digitsStart < name.size() && digitsStart >= 1 && name[digitsStart - 1] == '#') {
            const std::string digits = name.substr(digitsStart, 9);  // a longer run cannot count on
            long long k = 0;                                         // nine digits at most: always fits
            std::from_chars(digits.data(), digits.data() + digits.size(), k);
            name.resize(digitsStart - 1);
            counter = "#" + std::to_string(k + 1);
        } else {
            counter = " #1";
        }
        // Makes room by cutting the name, not the counter, as a lost counter would bring back a
        // name already tried. With " #1" and ".txt", 260 - 3 - 4 leaves 253 characters.
        if (name.size() + counter.size() + extensionLength > static_cast<size_t>(kMaxPath))
            name.resize(kMaxPath > static_cast<int32_t>(counter.size() + extensionLength)
                            ? kMaxPath - counter.size() - extensionLength
                            : 0);
        const std::string path = std::string(folder_.GetText()) + "\\" + name + counter;
        Split(path.c_str());
        if (TypeExtension(type).GetLength() > 0) {
            AddTypeExtension(type, kMaxPath);
        } else {
            explicitType_ = type;
        }
    }
    return CommonCode::Success;
}

// Turns this spec from a folder into a file inside it, named after the current local time. At
// 14:07:09 and 123 ms the name ends in "_140709123". If a later test fails, the spec keeps the new
// name; the file itself is not created.
CommonResult CommonFileSpec::MakeTempName() {
    CommonString stamp;
    // A four-digit year ("%YY"), so that names sort by date across centuries.
    CommonDateTime(1).Format(stamp, CommonString("%YY%m%d_%H%N%S%Sm"));
    const CommonResult rc = Append(stamp);
    if (rc < 0) return rc;
    if (!ExistsOrParentExists()) return CommonCode::TempFolderMissing;
    if (Exists()) return CommonCode::TempNameExists;
    // After Append, whose Split would clear it.
    explicitType_ = kCommonTempFileType;
    return CommonCode::Success;
}

// ---- path helpers -------------------------------------------------------------------------

void CommonFileSpec::NormalizePath(CommonString& path) {
    if (path.GetLength() < 1) return;
    std::string text;
    for (const char* p = path.GetText(); *p != 0; ++p)
        if (!(*p == '\\' && !text.empty() && text.back() == '\\')) text += *p;
    if (!text.empty() && text.back() == '\\') text.pop_back();
    if (!text.empty() && text.front() == '\\') text.erase(0, 1);
    path = text.c_str();
}

// Returns the extension in lower case without its dot. A trailing dot gives ".", which keeps "a."
// apart from "a", whose extension is empty. Expects a name and not a path, since a dot in a folder
// name would be found too.
CommonString CommonFileSpec::ExtensionOf(const CommonString& name, uint32_t* type) {
    CommonString extension;
    const int32_t dot = name.FindChar('.', true);
    if (dot >= 0) {
        extension = dot == name.GetLength() - 1 ? CommonString(".") : CommonString(name.GetTextFrom(dot + 1));
        extension.MakeLower();
    } else {
        extension = "";
    }
    if (type != nullptr) *type = CommonExtensionToFileType(extension);
    return extension;
}

int32_t CommonFileSpec::HasType(const CommonString& name, uint32_t type) {
    uint32_t found = 0;
    ExtensionOf(name, &found);
    return found == type ? 1 : 0;
}

// Cuts differently from Split: "vol\docs\a.txt" gives drive "vol", folder "\docs\", name "a" and
// extension ".txt". The folder leaves out the drive, the name leaves out the extension, and letter
// case is kept. MakePath takes these parts back. Each output pointer may be null.
CommonResult CommonFileSpec::SplitPath(const CommonString& source, CommonString* drive, CommonString* folder,
                                       CommonString* name, CommonString* extension) {
    CommonString path(source);
    NormalizePath(path);
    const int32_t f = path.FindChar('\\', false);
    const int32_t l = path.FindChar('\\', true);
    const int32_t o = path.FindChar('.', true);
    CommonString d(""), fo(""), n(""), e("");
    if (f >= 0 && l >= 0) {
        d.SetMid(path, 0, f);
        // With a single backslash, as in "vol\a", both positions are equal and the folder stays
        // empty.
        if (f < l) {
            fo.SetMid(path, f, l - f + 1);
            if (fo.GetText()[fo.GetLength() - 1] != '\\') fo += CommonString("\\");
            if (fo.GetText()[0] != '\\') fo.Insert(CommonString("\\"), 0);
        }
    }
    const int32_t nameStart = l >= 0 ? l + 1 : 0;
    // A dot at the very start of the path starts no extension. Without a backslash l is -1, so o -
    // l - 1 is just o, the length of the text before the dot.
    if (o > 0 && o > l) {
        e.SetMid(path, o, path.GetLength() - o);
        n.SetMid(path, nameStart, o - l - 1);
    } else {
        n.SetMid(path, nameStart, path.GetLength() - nameStart);
    }
    if (drive) *drive = d;
    if (folder) *folder = fo;
    if (name) *name = n;
    if (extension) *extension = e;
    return CommonCode::Success;
}

// Accepts parts with or without their separators and puts in what is missing. The parts are
// finished in local strings before out is written, so out may be one of the inputs.
CommonResult CommonFileSpec::MakePath(CommonString& out, const CommonString& drive,
                                      const CommonString& folder, const CommonString& name,
                                      const CommonString& extension) {
    const CommonString d = TrimOneBackslash(drive);
    CommonString fo(folder);
    if (fo.GetLength() > 0) {
        if (fo.GetText()[0] != '\\') fo.Insert(CommonString("\\"), 0);
        if (fo.GetText()[fo.GetLength() - 1] != '\\') fo += CommonString("\\");
    } else if (d.GetLength() > 0) {
        // A drive without a folder still needs a separator before the name: "vol" and "a" give
        // "vol\a".
        fo = "\\";
    }
    const CommonString n = TrimOneBackslash(name);
    CommonString e("");
    if (extension.GetLength() > 0) {
        e = TrimOneBackslash(extension);
        if (e.GetLength() == 0 || e.GetText()[0] != '.') e.Insert(CommonString("."), 0);
    }
    out = d + fo;
    out += n;
    out += e;
    return CommonCode::Success;
}

// The limit applies to name plus extension, not to the whole path. "vol\abcdef.txt" with a limit
// of 8 has a 10-character file name, so 4 characters of the name stay and the result is
// "vol\abcd.txt". The extension is kept whole, even if it alone is longer than the limit. A
// negative limit changes nothing.
CommonResult CommonFileSpec::ShortenFileName(CommonString& path, int32_t maxLength) {
    if (maxLength < 0 || maxLength >= path.GetLength()) return CommonCode::Success;
    CommonString drive, folder, name, extension;
    SplitPath(path, &drive, &folder, &name, &extension);
    if (name.GetLength() + extension.GetLength() > maxLength) {
        const int32_t keep = maxLength - extension.GetLength();
        name.Remove(keep > 0 ? keep : 0, name.GetLength());
        MakePath(path, drive, folder, name, extension);
    }
    return CommonCode::Success;
}

// Puts a zero-padded number between name and extension, cutting the name to fit. "vol\shot.tif"
// with number 7, width 3 and limit 10 leaves room for 3 letters and gives "vol\sho007.tif". All
// checks come before the path is changed.
CommonResult CommonFileSpec::NumberedName(CommonString& path, int32_t number, int32_t width,
                                          int32_t maxLength) {
    if (width < 0 || width > 50 || maxLength <= 0) return CommonCode::InvalidArgument;
    // The number must fit in the width: for width 3 it has to be below 1000. From width 10 on each
    // int32_t fits, and the power itself would no longer fit in the cast.
    if (width < 10 && number >= static_cast<int32_t>(std::pow(10, width))) return CommonCode::InvalidArgument;
    if (number < 0) return CommonCode::InvalidArgument;
    CommonString drive, folder, name, extension;
    SplitPath(path, &drive, &folder, &name, &extension);
    if (maxLength < width + extension.GetLength()) return CommonCode::InvalidArgument;
    const int32_t room = maxLength - width - extension.GetLength();
    if (name.GetLength() > room) name.Remove(room, name.GetLength());
    char digits[64];
    std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(width), static_cast<int>(number));
    name += CommonString(digits);
    MakePath(path, drive, folder, name, extension);
    return CommonCode::Success;
}

// Flag bit 2 refuses a new extension without a known type, bit 1 leaves a path alone whose current
// extension has no known type, and bit 4 turns off shortening. An empty new extension just removes
// the old one.
CommonResult CommonFileSpec::ReplaceExtension(CommonString& path, const CommonString& extensionIn,
                                              int32_t flags) {
    CommonString extension(extensionIn);
    // Takes the text after the last dot, so ".TXT" and "x.TXT" both give "txt". Text without a dot
    // keeps its letter case.
    const int32_t innerDot = extension.FindChar('.', true);
    if (innerDot >= 0) {
        extension = CommonString(extension.GetTextFrom(innerDot + 1));
        extension.MakeLower();
    }
    if ((flags & 2) && CommonExtensionToFileType(extension) == 0) return CommonCode::NoExtension;
    const int32_t dot = ExtensionDot(path);
    if (dot >= 0) {
        const CommonString current(path.GetTextFrom(dot + 1));
        // Tested before the removal, so the path is returned unchanged with Success.
        if ((flags & 1) && CommonExtensionToFileType(current) == 0) return CommonCode::Success;
        path.Remove(dot, path.GetLength());
    }
    if (extension.GetLength() > 0) {
        path += CommonString(".");
        path += extension;
        if (!(flags & 4)) ShortenFileName(path, kMaxPath);
    }
    return CommonCode::Success;
}

// A null type counts as type 0. Bit 1 here refuses a type that has no extension, and the same
// flags then go on to ReplaceExtension, where bit 1 also protects unknown current extensions.
CommonResult CommonFileSpec::ReplaceExtensionByType(CommonString& path, const uint32_t* type, int32_t flags) {
    const CommonString extension = TypeExtension(type != nullptr ? *type : 0);
    if (extension.GetLength() == 0 && (flags & 1)) return CommonCode::NoExtension;
    return ReplaceExtension(path, extension, flags);
}

// Keeps the current extension and adds another behind it. The text is used as given: no dot is
// stripped and the letter case stays. Bits 2 and 4 work as in ReplaceExtension.
CommonResult CommonFileSpec::AddExtensionText(CommonString& path, const CommonString& extension,
                                              int32_t flags) {
    if ((flags & 2) && CommonExtensionToFileType(extension) == 0) return CommonCode::NoExtension;
    if (extension.GetLength() > 0) {
        path += CommonString(".");
        path += extension;
        if (!(flags & 4)) ShortenFileName(path, kMaxPath);
    }
    return CommonCode::Success;
}

// Without bit 1, a type that has no extension leaves the path unchanged and gives Success, unless
// bit 2 refuses the empty extension.
CommonResult CommonFileSpec::AddExtensionByType(CommonString& path, const uint32_t* type, int32_t flags) {
    const CommonString extension = TypeExtension(type != nullptr ? *type : 0);
    if (extension.GetLength() == 0 && (flags & 1)) return CommonCode::NoExtension;
    return AddExtensionText(path, extension, flags);
}
