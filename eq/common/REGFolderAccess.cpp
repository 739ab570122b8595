/*
 * Stores and loads strings, streams and file specs as typed values below one current folder of a
 * registry store. Each operation asks the store for a key by name and type under folder_ and then
 * moves the value as a block of bytes; negative results are failures and are passed on. The Write
 * methods obtain the key through CreateKey, the Set methods through OpenKey. OpenFolder selects
 * the folder, and Delete drops that selection, so the folder must be opened again before further
 * work in it.
 */
#include "eq/common/REGFolderAccess.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Turns an index into its decimal key name, so index 7 addresses the key "7". The temporary lives
// until the end of the full expression, which keeps its text valid for the whole call it is passed
// to.
struct IndexName {
    char text[32];
    explicit IndexName(int32_t index) { std::snprintf(text, sizeof text, "%d", static_cast<int>(index)); }
};

// Reports failure of either allocation, the vector object or its bytes, as null, so callers can
// return a result code. The caller owns the result. The size must not be negative, since the cast
// would turn it into a huge count.
std::vector<uint8_t>* Allocate(int32_t size) {
    auto* buffer = new (std::nothrow) std::vector<uint8_t>();
    if (buffer == nullptr) return nullptr;
    try {
        buffer->resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}
}  // namespace

REGFolderAccess::REGFolderAccess(ITrevkaRegistry* store) : store_(store) {
    // Checked before AddRef. The destructor does not run when a constructor throws, so its Release
    // can rely on a store being there.
    if (store_ == nullptr) CommonThrow(CommonCode::OutOfMemory);
    store_->AddRef();
}

REGFolderAccess::~REGFolderAccess() {
    folder_ = nullptr;
    store_->Release();
}

// The path is looked up from a null parent, not from the folder opened before. A null path clears
// the selection, and a failed lookup keeps the previous folder.
CommonResult REGFolderAccess::OpenFolder(const char* path) {
    if (path == nullptr) {
        folder_ = nullptr;
        return CommonCode::Success;
    }
    REGKeyHandle* found = nullptr;
    const CommonResult rc = store_->OpenKey(nullptr, path, REGType::Folder, &found);
    if (rc >= 0) folder_ = found;
    return rc;
}

int32_t REGFolderAccess::GetCount() {
    int32_t count = 0;
    // A failed query also gives 0, so callers cannot tell it from a folder without children.
    return store_->GetChildCount(folder_, &count) >= 0 ? count : 0;
}

CommonResult REGFolderAccess::Create(const char* name, uint32_t type) {
    REGKeyHandle* key = nullptr;
    return store_->CreateKey(folder_, name, type, &key);
}

CommonResult REGFolderAccess::CreateFileSpec(const char* name) {
    // Stores the stream form of a default-constructed spec, where Create would make the key
    // without setting a value.
    const CommonFileSpec empty;
    return WriteFileSpec(name, REGType::FileSpec, &empty, true);
}

CommonResult REGFolderAccess::Write(const char* name, uint32_t type, const void* data, int32_t size) {
    REGKeyHandle* key = nullptr;
    const CommonResult rc = store_->CreateKey(folder_, name, type, &key);
    return rc < 0 ? rc : store_->SetValue(key, data, size);
}

// Unlike Write, this goes through OpenKey, and when that fails its code is returned and no value
// is set.
CommonResult REGFolderAccess::Set(const char* name, uint32_t type, const void* data, int32_t size) {
    REGKeyHandle* key = nullptr;
    const CommonResult rc = store_->OpenKey(folder_, name, type, &key);
    return rc < 0 ? rc : store_->SetValue(key, data, size);
}

CommonResult REGFolderAccess::Read(const char* name, uint32_t type, void* data, int32_t size) {
    REGKeyHandle* key = nullptr;
    const CommonResult rc = store_->OpenKey(folder_, name, type, &key);
    return rc < 0 ? rc : store_->GetValue(key, data, size);
}

CommonResult REGFolderAccess::WriteString(const char* name, const ICommonString* text) {
    if (text == nullptr) return CommonCode::OutOfMemory;
    // The length excludes the terminator, which GetString adds again when reading.
    return Write(name, REGType::String, text->GetText(), text->GetLength());
}

CommonResult REGFolderAccess::WriteString(int32_t index, const ICommonString* text) {
    return WriteString(IndexName(index).text, text);
}

CommonResult REGFolderAccess::SetString(const char* name, const ICommonString* text) {
    if (text == nullptr) return CommonCode::OutOfMemory;
    return Set(name, REGType::String, text->GetText(), text->GetLength());
}

CommonResult REGFolderAccess::SetString(int32_t index, const ICommonString* text) {
    return SetString(IndexName(index).text, text);
}

// The key and size are looked up before out is checked, so a failed lookup is reported even when
// out is null. A value of size 0 succeeds with an empty text.
CommonResult REGFolderAccess::GetString(const char* name, ICommonString* out) {
    REGKeyHandle* key = nullptr;
    CommonResult rc = store_->OpenKey(folder_, name, REGType::String, &key);
    if (rc < 0) return rc;
    int32_t size = 0;
    rc = store_->GetValueSize(key, &size);
    if (rc < 0) return rc;
    if (out == nullptr) return CommonCode::OutOfMemory;
    if (size == 0) return out->SetText("");
    // One byte more than the value for the terminator: "abc" has size 3, the buffer gets 4 bytes
    // and the byte at 3 becomes 0.
    std::unique_ptr<std::vector<uint8_t>> buffer(Allocate(size + 1));
    if (!buffer) return CommonCode::OutOfMemory;  // a failure, not an empty success
    rc = store_->GetValue(key, buffer->data(), size);
    (*buffer)[static_cast<size_t>(size)] = 0;
    out->SetText(reinterpret_cast<const char*>(buffer->data()));
    return rc;
}

CommonResult REGFolderAccess::GetString(int32_t index, ICommonString* out) {
    return GetString(IndexName(index).text, out);
}

// Stores the whole stream regardless of its current position, and puts that position back after
// the read and the store call. The create flag selects CreateKey or OpenKey, and the key is
// obtained before the stream is looked at.
CommonResult REGFolderAccess::WriteStream(const char* name, uint32_t type, ICommonStream* stream,
                                          bool create) {
    REGKeyHandle* key = nullptr;
    CommonResult rc =
        create ? store_->CreateKey(folder_, name, type, &key) : store_->OpenKey(folder_, name, type, &key);
    if (rc < 0) return rc;
    if (stream == nullptr) return CommonCode::OutOfMemory;
    // A file stream that cannot tell its size or position throws its code.
    return CommonBoundary([&]() -> CommonResult {
        const int64_t size = stream->GetSize();
        // An empty stream is stored as a value without bytes, which ReadStream turns back into an
        // empty stream.
        if (size < 1) return store_->SetValue(key, nullptr, 0);
        // The store takes sizes as int32_t, so a larger stream has to be refused before the cast.
        if (size > 0x7FFFFFFF) return CommonCode::Refused;
        std::unique_ptr<std::vector<uint8_t>> buffer(Allocate(static_cast<int32_t>(size)));
        if (!buffer) return CommonCode::Refused;
        const int64_t at = stream->GetPosition();
        stream->SetPosition(0);
        // Passed to Read by address as the requested size; whatever count it holds afterwards is
        // what gets stored.
        int32_t n = static_cast<int32_t>(size);
        CommonResult read = stream->Read(buffer->data(), &n);
        if (read >= 0) read = store_->SetValue(key, buffer->data(), n);
        stream->SetPosition(at);
        return read;
    });
}

CommonResult REGFolderAccess::WriteStream(int32_t index, ICommonStream* stream) {
    return WriteStream(IndexName(index).text, REGType::Stream, stream, true);
}

CommonResult REGFolderAccess::SetStream(int32_t index, ICommonStream* stream) {
    return WriteStream(IndexName(index).text, REGType::Stream, stream, false);
}

CommonResult REGFolderAccess::ReadStream(const char* name, uint32_t type, ICommonStream* stream) {
    if (stream == nullptr) return CommonCode::OutOfMemory;
    // Emptied before the lookup, so a missing key or a failed read leaves the caller with an empty
    // stream and not with earlier contents.
    stream->SetPosition(0);
    stream->SetSize(0);
    REGKeyHandle* key = nullptr;
    CommonResult rc = store_->OpenKey(folder_, name, type, &key);
    if (rc < 0) return rc;
    int32_t size = 0;
    rc = store_->GetValueSize(key, &size);
    if (rc < 0 || size == 0) return rc;
    std::unique_ptr<std::vector<uint8_t>> buffer(Allocate(size));
    if (!buffer) return CommonCode::OutOfMemory;  // a failure, not an empty success
    rc = store_->GetValue(key, buffer->data(), size);
    if (rc < 0) return rc;
    int32_t n = size;
    rc = stream->Write(buffer->data(), &n);
    // Rewound so that the caller can read the loaded bytes from the start.
    stream->SetPosition(0);
    return rc;
}

CommonResult REGFolderAccess::ReadStream(int32_t index, ICommonStream* stream) {
    return ReadStream(IndexName(index).text, REGType::Stream, stream);
}

CommonResult REGFolderAccess::WriteFileSpec(const char* name, uint32_t type, const ICommonFileSpec* spec,
                                            bool create) {
    REGKeyHandle* key = nullptr;
    CommonResult rc =
        create ? store_->CreateKey(folder_, name, type, &key) : store_->OpenKey(folder_, name, type, &key);
    if (rc < 0) return rc;
    return CommonBoundary([&]() -> CommonResult {
        CommonMemStreamWrapper memory(1, 2048);
        // The caller's spec comes as an interface; the copy gives a CommonFileSpec, whose
        // WriteToStream produces the stored bytes.
        const CommonFileSpec copy(spec);
        copy.WriteToStream(memory.Get());
        return store_->SetValue(key, memory.GetBuffer(), static_cast<int32_t>(memory.Get()->GetSize()));
    });
}

CommonResult REGFolderAccess::WriteFileSpec(int32_t index, const ICommonFileSpec* spec) {
    return WriteFileSpec(IndexName(index).text, REGType::FileSpec, spec, true);
}

CommonResult REGFolderAccess::SetFileSpec(int32_t index, const ICommonFileSpec* spec) {
    return WriteFileSpec(IndexName(index).text, REGType::FileSpec, spec, false);
}

CommonResult REGFolderAccess::ReadFileSpec(const char* name, uint32_t type, ICommonFileSpec* spec) {
    REGKeyHandle* key = nullptr;
    CommonResult rc = store_->OpenKey(folder_, name, type, &key);
    if (rc < 0) return rc;
    int32_t size = 0;
    rc = store_->GetValueSize(key, &size);
    if (rc < 0) return rc;
    // A key without bytes is an error here, because there is no spec to parse, whereas GetString
    // and ReadStream accept size 0 as empty content.
    if (size == 0) return CommonCode::RegNoValue;
    return CommonBoundary([&]() -> CommonResult {
        CommonMemStreamWrapper memory(1, 2048);
        // The size must be set before GetBuffer is called, since GetValue writes size bytes
        // straight into the stream's memory.
        CommonThrowIfFailed(memory.Get()->SetSize(size));
        CommonThrowIfFailed(store_->GetValue(key, memory.GetBuffer(), size));
        memory.Get()->SetPosition(0);
        // Parsing goes into a local spec first, so a failure while reading leaves the caller's
        // spec unchanged.
        CommonFileSpec read;
        read.ReadFromStream(memory.Get());
        if (spec == nullptr) return CommonCode::OutOfMemory;
        return spec->SetFromSpec(&read);
    });
}

CommonResult REGFolderAccess::ReadFileSpec(int32_t index, ICommonFileSpec* spec) {
    return ReadFileSpec(IndexName(index).text, REGType::FileSpec, spec);
}

int32_t REGFolderAccess::Exists(const char* name, uint32_t type) {
    REGKeyHandle* key = nullptr;
    // Any failure of OpenKey counts as not existing, whatever its code.
    return store_->OpenKey(folder_, name, type, &key) >= 0 ? 1 : 0;
}

CommonResult REGFolderAccess::Delete(const char* name, uint32_t type) {
    REGKeyHandle* key = nullptr;
    const CommonResult rc = store_->OpenKey(folder_, name, type, &key);
    if (rc < 0) return rc;
    const CommonResult deleted = store_->DeleteKey(key);
    // The selection is cleared once the key was found, even if DeleteKey failed; when OpenKey
    // fails, the folder stays selected.
    folder_ = nullptr;
    return deleted;
}
