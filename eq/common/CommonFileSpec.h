// A file or folder named by an 8-bit Windows-form path (backslashes, drive roots), split into
// drive, folder, name and extension, typed through the file-type map, with the file-system
// operations the framework needs. Paths reach the file system through platform/os's drive map.
#pragma once

#include <cstdint>

#include "eq/common/CommonDateTime.h"
#include "eq/common/CommonString.h"

// The forward declaration is enough because this header uses IUnknown only through pointers. Code
// that calls methods on the stream needs the full definition.
struct IUnknown;

class ICommonFileSpec {
public:
    virtual CommonResult GetPath(ICommonString* out) const = 0;
    virtual uint32_t GetFileType() const = 0;
    virtual CommonResult SetPath(const ICommonString* path) = 0;
    // The source comes in through the interface, so a spec can be filled from another
    // implementation. CommonFile::SetFileSpec turns away a null source before it calls this.
    virtual CommonResult SetFromSpec(const ICommonFileSpec* source) = 0;
    virtual CommonResult SetFileType(uint32_t type, int32_t mode) = 0;
    // Virtual, so that deleting a spec through an ICommonFileSpec pointer runs the destructor of
    // the implementing class.
    virtual ~ICommonFileSpec() = default;
};

// Access rights of CheckAccess.
enum CommonAccessRight : int32_t { kCommonAccessExecute = 1, kCommonAccessWrite = 2, kCommonAccessRead = 4 };

inline constexpr uint32_t kCommonTempFileType = 0x74727368;

// Holds texts and two type values but no file handle, so copying or destroying a spec does not
// open, close or delete what it names. A CommonFile keeps the handle separately, beside its own
// spec.
class CommonFileSpec : public ICommonFileSpec {
public:
    CommonFileSpec() = default;
    // Takes over both type values and the split texts as they stand, so a type that was set
    // explicitly survives the copy.
    CommonFileSpec(const CommonFileSpec& other) = default;
    explicit CommonFileSpec(const ICommonFileSpec* source);
    // Mode 0 adds the type's extension when it differs; mode 1 sets the type explicitly for a
    // path that does not exist yet; other modes throw BadFileTypeMode.
    explicit CommonFileSpec(const CommonString& path, uint32_t type = 0, int32_t mode = 0);
    CommonFileSpec& operator=(const CommonFileSpec& other) = default;
    ~CommonFileSpec() override = default;

    // Equality looks at the path text alone. Two specs with the same path but different explicit
    // types are equal, and any IsEqual answer other than 1 counts as different.
    bool operator==(const CommonFileSpec& other) const { return path_.IsEqual(other.path_) == 1; }
    bool operator!=(const CommonFileSpec& other) const { return !(*this == other); }
    int32_t IsSameAs(const ICommonFileSpec* other) const;

    // The reference points into this object, so it must not outlive the spec, and a later change
    // of path_ shows through it. Callers that need the old text must copy it first.
    const CommonString& GetPath() const { return path_; }
    const CommonString& GetDrive() const { return drive_; }
    const CommonString& GetFolder() const { return folder_; }
    const CommonString& GetName() const { return name_; }
    const CommonString& GetExtension() const { return extension_; }

    // Const, so this spec stays as it was and the joined path comes back as a new object, while +=
    // works on the spec itself. Neither operator can return a result code; Append can.
    CommonFileSpec operator+(const CommonString& relative) const;
    CommonFileSpec& operator+=(const CommonString& relative);
    CommonResult Append(const CommonString& relative);

    void WriteToStream(IUnknown* stream) const;
    void ReadFromStream(IUnknown* stream);

    // ICommonFileSpec
    CommonResult GetPath(ICommonString* out) const override;
    // A non-zero explicit type wins over the derived one. With derivedType_ 5 the answer is 5
    // while explicitType_ is 0, and 7 once explicitType_ is 7. Zero therefore means that no
    // explicit type is set.
    uint32_t GetFileType() const override { return explicitType_ != 0 ? explicitType_ : derivedType_; }
    CommonResult SetPath(const ICommonString* path) override;
    // With this overload present, a literal nullptr argument is ambiguous between text and
    // ICommonString and does not compile.
    CommonResult SetPath(const char* path);
    CommonResult SetFromSpec(const ICommonFileSpec* source) override;
    CommonResult SetFileType(uint32_t type, int32_t mode) override;

    int32_t IsValid() const;
    int32_t IsRoot() const;
    int32_t Exists() const;
    int32_t IsFile() const;
    int32_t IsFolder() const;
    int32_t IsExistingRoot() const;
    int32_t IsProtected() const;
    int32_t IsVolumeProtected() const;
    int32_t ExistsOrParentExists() const;

    void GetParent(CommonFileSpec& out, CommonResult* code) const;
    void GetParentFolder(CommonFileSpec& out, CommonResult* code) const;
    // The rights are separate bits held in an integer, so read and write together are 4 | 2 = 6.
    CommonResult CheckAccess(int32_t rights) const;
    CommonResult CheckParentAccess(int32_t rights) const;
    CommonResult CreateFolder(bool withParents, int32_t permissions = 0755);
    CommonResult CreateSubFolder(const CommonString& name, ICommonFileSpec* out, bool withParents);
    CommonResult CreateDirectoryOnly() const;
    CommonResult Delete() const;
    CommonResult DeleteFolder(bool deleteSelf, const void* recursive) const;
    // 64 bits wide because a file can exceed the 2147483647 bytes an int32_t can count.
    int64_t GetFileSize() const;
    CommonDateTime GetModificationDate(CommonResult* code) const;
    int64_t GetFreeSpace() const;
    int32_t SetFileTypeAndShorten(uint32_t type, bool setExtension, bool shorten);
    int32_t RemoveExtension();
    int32_t AddExtension(const CommonString& extension, int32_t maxLength);
    int32_t AddTypeExtension(uint32_t type, int32_t maxLength);
    CommonResult MakeUnique();
    CommonResult MakeTempName();

    // Path helpers on texts.
    static CommonResult SplitPath(const CommonString& path, CommonString* drive, CommonString* folder,
                                  CommonString* name, CommonString* extension);
    static CommonResult MakePath(CommonString& out, const CommonString& drive, const CommonString& folder,
                                 const CommonString& name, const CommonString& extension);
    static CommonString ExtensionOf(const CommonString& name, uint32_t* type);
    static int32_t HasType(const CommonString& name, uint32_t type);
    static void NormalizePath(CommonString& path);
    static CommonResult ShortenFileName(CommonString& path, int32_t maxLength);
    static CommonResult NumberedName(CommonString& path, int32_t number, int32_t width, int32_t maxLength);
    static CommonResult ReplaceExtension(CommonString& path, const CommonString& extension, int32_t flags);
    static CommonResult ReplaceExtensionByType(CommonString& path, const uint32_t* type, int32_t flags);
    static CommonResult AddExtensionText(CommonString& path, const CommonString& extension, int32_t flags);
    static CommonResult AddExtensionByType(CommonString& path, const uint32_t* type, int32_t flags);

private:
    void Split(const char* text);
    void RebuildWithTypeExtension(uint32_t type);

    uint32_t derivedType_ = 0;
    // Zero leaves the decision to derivedType_, as GetFileType shows.
    uint32_t explicitType_ = 0;
    CommonString path_;
    // The parts are stored beside path_ and not computed on request, so code that changes path_
    // must renew them too, or the getters would describe the former path.
    CommonString drive_;
    CommonString folder_;
    CommonString name_;
    CommonString extension_;
};
