// The file stream: one object that is both a stream over a file and a file that opens and
// closes the file its CommonFileSpec names, with an optional version record ending the file.
#pragma once

#include <cstdint>
#include <memory>

#include "eq/common/CommonFileSpec.h"
#include "eq/common/CommonStream.h"

struct ICommonFile : public virtual IUnknown {
    static constexpr IID kIID{0x3023987F, 0x552D, 0x4B1E, {0xA5, 0xD6, 0xEA, 0xDF, 0x21, 0x8B, 0x84, 0x84}};
    virtual CommonResult Open(int32_t mode) = 0;  // 1 read, 2 write, 3 read and write
    virtual CommonResult Close() = 0;
    virtual int32_t GetOpenMode() = 0;
    virtual CommonResult SetFileSpec(const ICommonFileSpec* spec) = 0;
    virtual CommonResult GetFileSpec(ICommonFileSpec* out) = 0;
};

// A lock that every file carries disabled: a file object is used by one thread at a time.
class CommonLock {
public:
    explicit CommonLock(int32_t enabled);
    CommonLock(const CommonLock&) = delete;
    CommonLock& operator=(const CommonLock&) = delete;
    virtual ~CommonLock();
    int32_t Lock();
    int32_t Unlock();

private:
    int32_t count_ = 0;
    int32_t enabled_;
    struct Section;
    std::unique_ptr<Section> section_;
};

// "VERS": the value with the first letter in the high byte, so a file holds the bytes "SREV".
inline constexpr uint32_t kCommonVersionChunk = 0x56455253;
inline constexpr int32_t kCommonVersionRecordSize = 140;

CommonResult CommonWin32ErrorToCode(uint32_t error);

class CommonFile : public CommonLock, public virtual ICommonFile, public virtual CommonUnknown {
public:
    explicit CommonFile(const CommonFileSpec& spec);
    ~CommonFile() override;

    CommonResult QueryInterface(REFIID iid, void** out) override;
    CommonResult Open(int32_t mode) override;
    CommonResult Close() override;
    int32_t GetOpenMode() override { return mode_; }
    CommonResult SetFileSpec(const ICommonFileSpec* spec) override;
    CommonResult GetFileSpec(ICommonFileSpec* out) override;

    // Bits 0-1 access (0 read, 1 write, 2 both), 4-6 sharing, 7 not inherited, 12 create
    // (with bit 13: open or create; without: always new and empty), bit 12 clear: must exist.
    virtual CommonResult OpenWithFlags(uint32_t flags);
    virtual void ReplaceFileSpec(const CommonFileSpec& spec);
    virtual CommonFileSpec& GetFileSpecRef() { return spec_; }
    int GetHandle() const { return handle_; }
    int32_t IsAtEnd() const;

protected:
    virtual void HandleChanged() {}

    int handle_ = -1;
    CommonFileSpec spec_;
    int32_t mode_ = 0;
};

// The file-system back end of a file stream.
class ImpFileStream {
public:
    virtual ~ImpFileStream() = default;
    virtual CommonResult Seek(int64_t offset, int32_t origin) = 0;
    virtual int64_t GetPosition() = 0;  // throws FileCallFailed
    virtual CommonResult SetPosition(int64_t position) = 0;
    virtual int64_t GetSize() = 0;  // throws FileCallFailed
    virtual CommonResult SetSize(int64_t size) = 0;
    virtual CommonResult Write(const void* buffer, int32_t* count) = 0;
    virtual CommonResult Read(void* buffer, int32_t* count) = 0;
    virtual int32_t GetAccess() { return 3; }

    int handle = -1;
};

// The back end on a POSIX file descriptor (in place of the Win32 handle).
class PosixFileStream : public ImpFileStream {
public:
    CommonResult Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override;
    CommonResult SetPosition(int64_t position) override;
    int64_t GetSize() override;
    CommonResult SetSize(int64_t size) override;
    CommonResult Write(const void* buffer, int32_t* count) override;
    CommonResult Read(void* buffer, int32_t* count) override;
};

class CommonFileStream : public CommonStream, public CommonFile {
public:
    static CommonResult CreateInstance(IUnknown* outer, REFIID iid, void** out);
    explicit CommonFileStream(const CommonFileSpec& spec);
    ~CommonFileStream() override;

    CommonResult QueryInterface(REFIID iid, void** out) override;

    int64_t GetPosition() override;
    CommonResult SetPosition(int64_t position) override;
    CommonResult Seek(int64_t offset, int32_t origin) override;
    int64_t GetSize() override;
    CommonResult SetSize(int64_t size) override;
    int32_t GetAccess() override { return backEnd_->GetAccess(); }
    CommonResult Read(void* buffer, int32_t* count) override;
    CommonResult Write(const void* buffer, int32_t* count) override;
    CommonResult CopyFrom(ICommonStream* source, int64_t sourcePosition, int64_t position,
                          int32_t count) override;

    // The CRC-32 of the first `length` bytes, in 1024-byte blocks; throws a failed read's code.
    uint32_t GetChecksum(int64_t length);
    // Write or replace the version record at the end of the file; throw on failure.
    void WriteVersion(int32_t version, bool withChecksum, int32_t creator);
    void ReadVersion(int32_t* version, bool checkChecksum, void* record);

    int32_t GetRecordValueToWrite() const { return recordValueToWrite_; }
    int32_t GetRecordValueRead() const { return recordValueRead_; }

private:
    void HandleChanged() override { backEnd_->handle = handle_; }

    int32_t recordValueToWrite_ = 0;
    int32_t recordValueRead_ = 0;
    std::unique_ptr<ImpFileStream> backEnd_;
};

CommonResult CommonCreateFileStream(CommonFileStream** out, const CommonFileSpec& spec);
CommonResult CommonCreateUnnamedFileStream(CommonFileStream** out);

class CommonFileStreamWrapper : public CommonStreamWrapper {
public:
    explicit CommonFileStreamWrapper(const ICommonFileSpec* spec);
    explicit CommonFileStreamWrapper(const CommonFileSpec& spec);

    CommonResult Open(int32_t mode) { return file_->Open(mode); }
    CommonResult Close() { return file_->Close(); }
    int32_t GetOpenMode() { return file_->GetOpenMode(); }
    CommonResult SetFileSpec(const ICommonFileSpec* spec) { return file_->SetFileSpec(spec); }
    CommonResult GetFileSpec(ICommonFileSpec* out);
    CommonResult WriteVersion(int32_t version, bool withChecksum, int32_t creator);
    CommonResult ReadVersion(int32_t* version, bool checkChecksum, void* record);
    int32_t WriteRecordValue();
    int32_t WriteReadRecordValue();
    CommonFileStream* GetFileStream() const { return file_; }

private:
    CommonFileStream* file_ = nullptr;
};
