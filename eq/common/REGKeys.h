// The typed keys of the preference store: a folder key and one class per kind of value, each
// with its in-memory value, its text form and its big-endian binary form; and the class table
// that makes keys from their four-character type codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "eq/common/CommonList.h"
#include "eq/common/CommonStream.h"
#include "eq/common/CommonString.h"
#include "eq/common/TDoubleList.h"

namespace REGType {
inline constexpr uint32_t Folder = CommonFourCC("KDef");
inline constexpr uint32_t Bool = CommonFourCC("KBoo");
inline constexpr uint32_t Byte = CommonFourCC("KByt");
inline constexpr uint32_t Long = CommonFourCC("KLng");
inline constexpr uint32_t Int32 = CommonFourCC("KI32");
inline constexpr uint32_t Float = CommonFourCC("KFlt");
inline constexpr uint32_t String = CommonFourCC("KStr");
inline constexpr uint32_t Chunk = CommonFourCC("KCnk");
inline constexpr uint32_t ClassID = CommonFourCC("CLID");
inline constexpr uint32_t Stream = CommonFourCC("KStm");
inline constexpr uint32_t FileSpec = CommonFourCC("KFSp");
inline constexpr uint32_t Deleted = CommonFourCC("NULL");
}  // namespace REGType

// Capacity of the buffer a value's text form is written into.
inline constexpr size_t kREGTextCapacity = 1024;

class CommonBaseObject {
public:
    virtual ~CommonBaseObject() = default;
};

// What the store's interface hands out: an opaque key; null stands for the root.
class REGKeyHandle {
public:
    virtual ~REGKeyHandle() = default;
};

class REGKeyBase : public REGKeyHandle, public CommonBaseObject {
public:
    REGKeyBase() = default;
    REGKeyBase(const REGKeyBase&) = delete;
    REGKeyBase& operator=(const REGKeyBase&) = delete;
    ~REGKeyBase() override = 0;

    virtual CommonResult InitValue() { return CommonCode::Success; }
    virtual CommonResult SetData(const void* data, int32_t size);
    virtual CommonResult GetData(const void** data, int32_t* size) const;
    virtual CommonResult ReadBinary(ICommonStream* stream) { return CommonCode::Success; }
    virtual CommonResult WriteBinary(ICommonStream* stream) const { return CommonCode::Success; }
    virtual CommonResult FromText(const char* text) { return CommonCode::Success; }
    // Writes a NUL-terminated text of at most capacity - 1 characters (RegTooLong otherwise).
    virtual CommonResult ToText(char* buffer, size_t capacity) const;

    const CommonString& GetName() const { return name_; }
    void SetName(const char* name) { name_.SetText(name); }
    uint32_t GetTypeCode() const { return type_; }
    void SetTypeCode(uint32_t type) { type_ = type; }
    bool IsDeleted() const { return type_ == REGType::Deleted; }
    REGKeyBase* GetParent() const { return parent_; }
    bool SetParent(REGKeyBase* parent);
    CommonList<REGKeyBase*, REGKeyBase*>& Children() { return children_; }
    const CommonList<REGKeyBase*, REGKeyBase*>& Children() const { return children_; }
    // Attaches a child before it is named (the rules of the store's attach).
    CommonResult AttachChild(REGKeyBase* child);
    // The first child that is not deleted with this exact name, or null.
    REGKeyBase* FindChild(const char* name) const;
    // Destroys a child (with its subtree) and removes it from the list.
    CommonResult DeleteChild(REGKeyBase* child);

protected:
    explicit REGKeyBase(uint32_t type) : type_(type) {}

private:
    uint32_t type_ = 0;
    CommonString name_;
    REGKeyBase* parent_ = nullptr;
    CommonList<REGKeyBase*, REGKeyBase*> children_;
};

class REGDefaultKey : public REGKeyBase {
public:
    REGDefaultKey() : REGKeyBase(REGType::Folder) {}
};

// The four 32-bit kinds share their storage; they differ in text form and byte order.
class REGWordKey : public REGKeyBase {
public:
    CommonResult InitValue() override;
    CommonResult SetData(const void* data, int32_t size) override;
    CommonResult GetData(const void** data, int32_t* size) const override;
    CommonResult ReadBinary(ICommonStream* stream) override;
    CommonResult WriteBinary(ICommonStream* stream) const override;
    uint32_t GetWord() const { return word_; }

protected:
    using REGKeyBase::REGKeyBase;
    uint32_t word_ = 0;
};

class REGBoolKey : public REGWordKey {
public:
    REGBoolKey() : REGWordKey(REGType::Bool) {}
    CommonResult ReadBinary(ICommonStream* stream) override;
    CommonResult WriteBinary(ICommonStream* stream) const override;
    CommonResult FromText(const char* text) override;
    CommonResult ToText(char* buffer, size_t capacity) const override;
};

class REGLongKey : public REGWordKey {
public:
    REGLongKey() : REGWordKey(REGType::Long) {}
    CommonResult FromText(const char* text) override;
    CommonResult ToText(char* buffer, size_t capacity) const override;
};

class REGInt32Key : public REGWordKey {
public:
    REGInt32Key() : REGWordKey(REGType::Int32) {}
    CommonResult FromText(const char* text) override;
    CommonResult ToText(char* buffer, size_t capacity) const override;
};

class REGFloatKey : public REGWordKey {
public:
    REGFloatKey() : REGWordKey(REGType::Float) {}
    CommonResult FromText(const char* text) override;
    CommonResult ToText(char* buffer, size_t capacity) const override;
};

class REGByteKey : public REGKeyBase {
public:
    REGByteKey() : REGKeyBase(REGType::Byte) {}
    CommonResult InitValue() override;
    CommonResult SetData(const void* data, int32_t size) override;
    CommonResult GetData(const void** data, int32_t* size) const override;
    CommonResult ReadBinary(ICommonStream* stream) override;
    CommonResult WriteBinary(ICommonStream* stream) const override;
    CommonResult FromText(const char* text) override;
    CommonResult ToText(char* buffer, size_t capacity) const override;

private:
    uint8_t byte_ = 0;
};

class REGClassIDKey : public REGKeyBase {
public:
    REGClassIDKey() : REGKeyBase(REGType::ClassID) {}
    CommonResult InitValue() override;
    CommonResult SetData(const void* data, int32_t size) override;
    CommonResult GetData(const void** data, int32_t* size) const override;
    CommonResult ReadBinary(ICommonStream* stream) override;
    CommonResult WriteBinary(ICommonStream* stream) const override;
    CommonResult FromText(const char* text) override;
    CommonResult ToText(char* buffer, size_t capacity) const override;

private:
    CommonGUID id_{};
};

// Bytes of any length: the string keeps a NUL behind them, the chunk kinds do not show one.
class REGBytesKey : public REGKeyBase {
public:
    CommonResult InitValue() override;
    CommonResult SetData(const void* data, int32_t size) override;
    CommonResult GetData(const void** data, int32_t* size) const override;
    CommonResult ReadBinary(ICommonStream* stream) override;
    CommonResult WriteBinary(ICommonStream* stream) const override;

protected:
    using REGKeyBase::REGKeyBase;
    std::vector<uint8_t> bytes_;  // for a string, followed by a NUL that is not counted
    bool terminated_ = false;
    int32_t Size() const {
        return static_cast<int32_t>(bytes_.size()) - (terminated_ && !bytes_.empty() ? 1 : 0);
    }
};

class REGStringKey : public REGBytesKey {
public:
    REGStringKey() : REGBytesKey(REGType::String) { terminated_ = true; }
    CommonResult FromText(const char* text) override;
    CommonResult ToText(char* buffer, size_t capacity) const override;
};

class REGChunkKey : public REGBytesKey {
public:
    REGChunkKey() : REGBytesKey(REGType::Chunk) {}
    CommonResult FromText(const char* text) override;
    CommonResult ToText(char* buffer, size_t capacity) const override;

protected:
    explicit REGChunkKey(uint32_t type) : REGBytesKey(type) {}
};

class REGStreamKey : public REGChunkKey {
public:
    REGStreamKey() : REGChunkKey(REGType::Stream) {}
};

class REGFileSpecKey : public REGChunkKey {
public:
    REGFileSpecKey() : REGChunkKey(REGType::FileSpec) {}
};

// ---- class table ----------------------------------------------------------------------------

using CommonObjectCreator = CommonBaseObject* (*)();

class CommonClassTableEntry : public TListElement {
public:
    CommonClassTableEntry(uint32_t code, CommonObjectCreator creator) : code(code), creator(creator) {}
    int32_t Compare(const CollectionElement* other, int32_t) const override;
    uint32_t code;
    CommonObjectCreator creator;
};

// Holds the table; the table itself is made at the first registration.
struct CommonClassTable {
    std::unique_ptr<TDoubleList> entries;
};

void CommonRegisterClass(CommonClassTable& holder, uint32_t code, CommonObjectCreator creator);
void CommonUnregisterClass(CommonClassTable& holder, uint32_t code);
CommonBaseObject* CommonCreateObject(const CommonClassTable& holder, uint32_t code);

// Registers one key class, or all eleven in their fixed order.
void REGRegisterKeyClass(CommonClassTable& holder, uint32_t code);
void REGRegisterAllKeyClasses(CommonClassTable& holder);

// Reads exactly `count` bytes or throws EndOfStream: outside data ends where the stream does.
void REGReadExact(ICommonStream* stream, void* buffer, int32_t count);
uint32_t REGReadBigEndian32(ICommonStream* stream);
void REGWriteBigEndian32(ICommonStream* stream, uint32_t value);
