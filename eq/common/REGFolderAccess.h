// Typed access to the named keys inside one folder of a preference store.
#pragma once

#include <cstdint>

#include "eq/common/CommonFileSpec.h"
#include "eq/common/CommonStream.h"
#include "eq/common/TrevkaRegistry.h"

// The inline shorthands hold no logic of their own: they forward to a general method with a
// REGType tag, and the fixed-size ones add a byte count. A change of behaviour therefore belongs
// in the general method, while a shorthand must only keep its tag and size right. REGType::Byte
// and REGType::Chunk have no shorthand, so callers pass those tags themselves.
class REGFolderAccess {
public:
    explicit REGFolderAccess(ITrevkaRegistry* store);  // throws OutOfMemory for null
    // A memberwise copy would leave two objects holding the same folder_ pointer, so copying is
    // ruled out at compile time.
    REGFolderAccess(const REGFolderAccess&) = delete;
    REGFolderAccess& operator=(const REGFolderAccess&) = delete;
    // Both members are raw pointers that release nothing by themselves, so whatever has to be
    // given back must be done explicitly in this destructor.
    ~REGFolderAccess();

    CommonResult OpenFolder(const char* path);
    int32_t GetCount();

    CommonResult Create(const char* name, uint32_t type);
    CommonResult CreateFolder(const char* name) { return Create(name, REGType::Folder); }
    CommonResult CreateBool(const char* name) { return Create(name, REGType::Bool); }
    CommonResult CreateLong(const char* name) { return Create(name, REGType::Long); }
    CommonResult CreateInt32(const char* name) { return Create(name, REGType::Int32); }
    CommonResult CreateFloat(const char* name) { return Create(name, REGType::Float); }
    CommonResult CreateClassID(const char* name) { return Create(name, REGType::ClassID); }
    CommonResult CreateString(const char* name) { return Create(name, REGType::String); }
    CommonResult CreateStream(const char* name) { return Create(name, REGType::Stream); }
    // Declared without an inline body, unlike its siblings, so do not take it for a plain Create
    // with the FileSpec tag.
    CommonResult CreateFileSpec(const char* name);

    // The size has to fit the kind of key: the SetData methods accept exactly 4 bytes for the word
    // kinds, 1 for a byte and 16 for a class id, and refuse other sizes with RegBadData.
    CommonResult Write(const char* name, uint32_t type, const void* data, int32_t size);
    CommonResult Set(const char* name, uint32_t type, const void* data, int32_t size);
    // The buffer behind data must have room for size bytes; the shorthands below guarantee that
    // through their pointer types.
    CommonResult Read(const char* name, uint32_t type, void* data, int32_t size);

    // A flag travels as a whole int32_t because the bool key stores a 32-bit word; the address of
    // a one-byte C++ bool does not convert to this parameter.
    CommonResult WriteBool(const char* name, const int32_t* v) { return Write(name, REGType::Bool, v, 4); }
    CommonResult WriteLong(const char* name, const int32_t* v) { return Write(name, REGType::Long, v, 4); }
    CommonResult WriteInt32(const char* name, const int32_t* v) { return Write(name, REGType::Int32, v, 4); }
    CommonResult WriteFloat(const char* name, const float* v) { return Write(name, REGType::Float, v, 4); }
    // A class id is passed as its 16 bytes in memory; REGClassIDKey::SetData copies them without
    // reordering.
    CommonResult WriteClassID(const char* name, const CommonGUID* v) {
        return Write(name, REGType::ClassID, v, 16);
    }
    CommonResult WriteString(const char* name, const ICommonString* text);
    // The overload is picked by the first argument: a literal 0 is an int and lands here as an
    // index, while nullptr selects the name form.
    CommonResult WriteString(int32_t index, const ICommonString* text);
    // The Set shorthands take the value itself and pass on the address of their own parameter.
    // That address is good only until Set returns, so it must not be kept.
    CommonResult SetBool(const char* name, int32_t v) { return Set(name, REGType::Bool, &v, 4); }
    CommonResult SetLong(const char* name, int32_t v) { return Set(name, REGType::Long, &v, 4); }
    CommonResult SetInt32(const char* name, int32_t v) { return Set(name, REGType::Int32, &v, 4); }
    CommonResult SetFloat(const char* name, float v) { return Set(name, REGType::Float, &v, 4); }
    CommonResult SetClassID(const char* name, const CommonGUID& v) {
        return Set(name, REGType::ClassID, &v, 16);
    }
    CommonResult SetString(const char* name, const ICommonString* text);
    CommonResult SetString(int32_t index, const ICommonString* text);
    // The caller's variable receives all four bytes, so it has to be a full int32_t.
    CommonResult ReadBool(const char* name, int32_t* v) { return Read(name, REGType::Bool, v, 4); }
    CommonResult ReadLong(const char* name, int32_t* v) { return Read(name, REGType::Long, v, 4); }
    CommonResult ReadInt32(const char* name, int32_t* v) { return Read(name, REGType::Int32, v, 4); }
    CommonResult ReadFloat(const char* name, float* v) { return Read(name, REGType::Float, v, 4); }
    CommonResult ReadClassID(const char* name, CommonGUID* v) { return Read(name, REGType::ClassID, v, 16); }
    CommonResult GetString(const char* name, ICommonString* out);
    CommonResult GetString(int32_t index, ICommonString* out);

    // Serves both families: the Write shorthand passes create as true and the Set shorthand passes
    // false, with everything else equal. The type parameter lets a caller use a tag other than
    // Stream.
    CommonResult WriteStream(const char* name, uint32_t type, ICommonStream* stream, bool create);
    CommonResult WriteStream(const char* name, ICommonStream* stream) {
        return WriteStream(name, REGType::Stream, stream, true);
    }
    // The index forms take neither a tag nor a create flag, so the choice between Write and Set is
    // made by the method name alone.
    CommonResult WriteStream(int32_t index, ICommonStream* stream);
    CommonResult SetStream(const char* name, ICommonStream* stream) {
        return WriteStream(name, REGType::Stream, stream, false);
    }
    CommonResult SetStream(int32_t index, ICommonStream* stream);
    // Pass the same tag here that was given to WriteStream; the two-argument form below is fixed
    // to Stream.
    CommonResult ReadStream(const char* name, uint32_t type, ICommonStream* stream);
    CommonResult ReadStream(const char* name, ICommonStream* stream) {
        return ReadStream(name, REGType::Stream, stream);
    }
    CommonResult ReadStream(int32_t index, ICommonStream* stream);

    // Built like WriteStream: create is true from the Write shorthand and false from the Set
    // shorthand, and the tag is FileSpec unless the caller names another.
    CommonResult WriteFileSpec(const char* name, uint32_t type, const ICommonFileSpec* spec, bool create);
    CommonResult WriteFileSpec(const char* name, const ICommonFileSpec* spec) {
        return WriteFileSpec(name, REGType::FileSpec, spec, true);
    }
    CommonResult WriteFileSpec(int32_t index, const ICommonFileSpec* spec);
    CommonResult SetFileSpec(const char* name, const ICommonFileSpec* spec) {
        return WriteFileSpec(name, REGType::FileSpec, spec, false);
    }
    CommonResult SetFileSpec(int32_t index, const ICommonFileSpec* spec);
    CommonResult ReadFileSpec(const char* name, uint32_t type, ICommonFileSpec* spec);
    CommonResult ReadFileSpec(const char* name, ICommonFileSpec* spec) {
        return ReadFileSpec(name, REGType::FileSpec, spec);
    }
    CommonResult ReadFileSpec(int32_t index, ICommonFileSpec* spec);

    // Takes the tag along with the name, so the question is about a key of one kind and not about
    // the name alone.
    int32_t Exists(const char* name, uint32_t type);
    int32_t ExistsFolder(const char* name) { return Exists(name, REGType::Folder); }
    int32_t ExistsBool(const char* name) { return Exists(name, REGType::Bool); }
    int32_t ExistsLong(const char* name) { return Exists(name, REGType::Long); }
    int32_t ExistsInt32(const char* name) { return Exists(name, REGType::Int32); }
    int32_t ExistsFloat(const char* name) { return Exists(name, REGType::Float); }
    int32_t ExistsClassID(const char* name) { return Exists(name, REGType::ClassID); }
    int32_t ExistsString(const char* name) { return Exists(name, REGType::String); }
    int32_t ExistsStream(const char* name) { return Exists(name, REGType::Stream); }
    int32_t ExistsFileSpec(const char* name) { return Exists(name, REGType::FileSpec); }

    CommonResult Delete(const char* name, uint32_t type);
    CommonResult DeleteFolder(const char* name) { return Delete(name, REGType::Folder); }
    CommonResult DeleteBool(const char* name) { return Delete(name, REGType::Bool); }
    CommonResult DeleteLong(const char* name) { return Delete(name, REGType::Long); }
    CommonResult DeleteInt32(const char* name) { return Delete(name, REGType::Int32); }
    CommonResult DeleteFloat(const char* name) { return Delete(name, REGType::Float); }
    CommonResult DeleteClassID(const char* name) { return Delete(name, REGType::ClassID); }
    CommonResult DeleteString(const char* name) { return Delete(name, REGType::String); }
    CommonResult DeleteStream(const char* name) { return Delete(name, REGType::Stream); }
    CommonResult DeleteFileSpec(const char* name) { return Delete(name, REGType::FileSpec); }

private:
    // Starts as null rather than indeterminate, so code can tell whether a handle has been
    // obtained.
    REGKeyHandle* folder_ = nullptr;
    // Has no initializer here, so a constructor added later must set it.
    ITrevkaRegistry* store_;
};
