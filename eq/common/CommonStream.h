// Streams: a 64-bit position and size over bytes, chunk headers with big-endian lengths,
// the memory stream, and the wrappers whose helpers throw the code of a failed call.
#pragma once

#include <cstdint>

#include "eq/common/CommonUnknown.h"

// A four-character code: its four bytes in memory order are the letters ("GPFC" -> 0x43465047).
constexpr uint32_t CommonFourCC(const char (&text)[5]) {
    // The cast to uint8_t keeps a char above 0x7F from sign-extending into the higher bytes. The
    // first letter lands in the low byte, which comes first in memory on a little-endian host.
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

constexpr uint32_t CommonByteSwap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Swaps the byte order of the three 32-bit fields of a chunk header held in memory.
inline void CommonSwapChunkHeader(uint32_t header[3]) {
    for (int i = 0; i < 3; ++i) header[i] = CommonByteSwap32(header[i]);
}

// There is no 0: CommonStream::Seek treats it, like other unknown values, as staying put.
enum CommonSeekOrigin : int32_t { kCommonSeekStart = 1, kCommonSeekEnd = 2, kCommonSeekCurrent = 3 };

// Receives the stream's position through NotifyProgress after a successful ReadBlock or
// WriteBlock; those two ignore the value it returns.
struct ICommonProgressSink : public virtual IUnknown {
    virtual int32_t OnProgress(int64_t position) = 0;
};

// Operations report by code. For Read and Write, count goes in as the bytes wanted and comes out
// as the bytes moved, so after a failure it tells how far the transfer got.
struct ICommonStream : public virtual IUnknown {
    static constexpr IID kIID{0x4FCA69D1, 0xD3D5, 0x11D3, {0x82, 0xDD, 0x00, 0x60, 0x08, 0x7A, 0xE4, 0xFE}};
    virtual int64_t GetPosition() = 0;
    virtual CommonResult SetPosition(int64_t position) = 0;
    virtual CommonResult Seek(int64_t offset, int32_t origin) = 0;
    virtual int64_t GetSize() = 0;
    virtual CommonResult SetSize(int64_t size) = 0;
    virtual int32_t GetAccess() = 0;
    virtual CommonResult Read(void* buffer, int32_t* count) = 0;
    virtual CommonResult Write(const void* buffer, int32_t* count) = 0;
    virtual CommonResult CopyFrom(ICommonStream* source, int64_t sourcePosition, int64_t position,
                                  int32_t count) = 0;
    virtual CommonResult WriteChunkHeader(uint32_t id, uint32_t type, uint32_t length, int32_t* written) = 0;
    virtual CommonResult FindChunk(uint32_t id, uint32_t type, uint32_t* length, int64_t* bodyPosition) = 0;
    virtual int32_t SetProgressSink(ICommonProgressSink* sink) = 0;
    virtual int32_t NotifyProgress() = 0;
};

// Typed transfers over any stream; every failed call throws its code and every successful
// transfer notifies progress. Shared by the stream base and the wrappers.
namespace CommonStreamIO {
int32_t ReadBlock(ICommonStream* stream, void* buffer, int32_t count);
int32_t WriteBlock(ICommonStream* stream, const void* buffer, int32_t count);
// Unlike ReadBlock, it neither throws for a failed read code nor notifies progress.
int32_t Peek(ICommonStream* stream, void* buffer, int32_t count);
int32_t WriteString(ICommonStream* stream, const char* text);
int32_t ReadString(ICommonStream* stream, char* buffer, int32_t capacity);
int32_t WriteLineV(ICommonStream* stream, const char* format, __builtin_va_list args);
int32_t ReadLine(ICommonStream* stream, char* buffer, int32_t capacity);
}  // namespace CommonStreamIO

// The bookkeeping shared by every stream: position and size with clamping, chunk headers,
// chunk search and the progress hook.
class CommonStream : public virtual CommonUnknown, public virtual ICommonStream {
public:
    CommonStream() = default;
    CommonStream(const CommonStream& other);
    ~CommonStream() override;

    CommonResult QueryInterface(REFIID iid, void** out) override;

    int64_t GetPosition() override { return position_; }
    CommonResult SetPosition(int64_t position) override;
    CommonResult Seek(int64_t offset, int32_t origin) override;
    int64_t GetSize() override { return size_; }
    CommonResult SetSize(int64_t size) override;
    CommonResult CopyFrom(ICommonStream* source, int64_t sourcePosition, int64_t position,
                          int32_t count) override;
    CommonResult WriteChunkHeader(uint32_t id, uint32_t type, uint32_t length, int32_t* written) override;
    CommonResult FindChunk(uint32_t id, uint32_t type, uint32_t* length, int64_t* bodyPosition) override;
    int32_t SetProgressSink(ICommonProgressSink* sink) override;
    int32_t NotifyProgress() override;

    // Read without the code: the number of bytes that came back.
    virtual int32_t ReadBytes(void* buffer, int32_t count);
    int32_t WriteBytes(const void* buffer, int32_t count);

    // The wrapper's typed helpers on the stream itself; a failed transfer throws its code.
    int32_t ReadBlock(void* buffer, int32_t count) { return CommonStreamIO::ReadBlock(this, buffer, count); }
    int32_t WriteBlock(const void* buffer, int32_t count) {
        return CommonStreamIO::WriteBlock(this, buffer, count);
    }
    int32_t Peek(void* buffer, int32_t count) { return CommonStreamIO::Peek(this, buffer, count); }
    // Transfers four bytes in host order; a big-endian field such as a chunk length needs
    // CommonByteSwap32 as well.
    int32_t ReadLong(int32_t& value) { return ReadBlock(&value, 4); }
    int32_t WriteLong(int32_t value) { return WriteBlock(&value, 4); }
    int32_t ReadString(char* buffer, int32_t capacity) {
        return CommonStreamIO::ReadString(this, buffer, capacity);
    }
    int32_t WriteString(const char* text) { return CommonStreamIO::WriteString(this, text); }
    int32_t ReadLine(char* buffer, int32_t capacity) {
        return CommonStreamIO::ReadLine(this, buffer, capacity);
    }
    int32_t WriteLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

protected:
    // Stays within 0 to size_: SetPosition clamps to it, and code that changes size_ directly must
    // keep it so.
    int64_t position_ = 0;
    int64_t size_ = 0;
    // Holds a reference, released when the sink is replaced or the stream is destroyed; null means
    // no progress reports.
    ICommonProgressSink* sink_ = nullptr;
};

// A stream over one heap block that it owns. The rule position_ <= size_ <= capacity_ is what lets
// Read and Write use position_ as an offset into the block. Write enlarges the block only when
// growable_ is set, while SetSize reallocates for either kind.
class CommonMemStream : public CommonStream {
public:
    static CommonResult CreateInstance(IUnknown* outer, REFIID iid, void** out);
    CommonMemStream(int32_t growable, int32_t growStep);
    CommonMemStream(const CommonMemStream& other);
    ~CommonMemStream() override;

    int32_t GetAccess() override { return 3; }
    CommonResult Read(void* buffer, int32_t* count) override;
    CommonResult Write(const void* buffer, int32_t* count) override;
    CommonResult SetSize(int64_t size) override;
    CommonResult CopyFrom(ICommonStream* source, int64_t sourcePosition, int64_t position,
                          int32_t count) override;

    // Lends the block itself: null before the first allocation, and invalid once a Write grows it
    // or SetSize replaces it.
    uint8_t* GetBuffer() const { return buffer_; }
    // This is the allocated room, not the data length: 100 bytes written to an empty growable
    // stream with step 2048 give 2048 here and 100 from GetSize.
    int32_t GetBufferSize() const { return capacity_; }

private:
    void Empty();

    uint8_t* buffer_ = nullptr;
    int32_t capacity_ = 0;
    int32_t growable_ = 0;
    int32_t growStep_ = 2048;
};

// On success the caller owns one reference and must Release it.
CommonResult CommonCreateMemStream(CommonMemStream** out, int32_t growable, int32_t growStep);

// Remembers where a chunk header starts and later back-patches its big-endian length.
class CommonChunkLengthSetter {
public:
    // Create it where the header will start, before writing the header, because the current
    // position is remembered here.
    explicit CommonChunkLengthSetter(ICommonStream* stream);
    // Copying is barred because both destructors would release the one reference taken.
    CommonChunkLengthSetter(const CommonChunkLengthSetter&) = delete;
    CommonChunkLengthSetter& operator=(const CommonChunkLengthSetter&) = delete;
    virtual ~CommonChunkLengthSetter();
    // Call with the stream at the end of the chunk's body. On success the stream stands there
    // again, so writing can go on; with a null stream nothing happens and Success is returned.
    virtual CommonResult SetLength();

private:
    ICommonStream* stream_;
    int64_t start_ = 0;
};

// A stream pointer with throwing helpers: they go through held(), so an empty wrapper throws
// instead of calling through null.
class CommonStreamWrapper : public CommonInterfaceWrapper<ICommonStream> {
public:
    CommonStreamWrapper() = default;
    explicit CommonStreamWrapper(IUnknown* object) : CommonInterfaceWrapper(object) {}

    int32_t Read(void* buffer, int32_t count) { return CommonStreamIO::ReadBlock(held(), buffer, count); }
    int32_t Write(const void* buffer, int32_t count) {
        return CommonStreamIO::WriteBlock(held(), buffer, count);
    }
    CommonStreamWrapper& WriteLong(int32_t value) { return *this << value; }
    // The argument's type fixes the stored size, so it is part of the data format: an int32_t
    // takes 4 bytes and an int64_t of the same value takes 8, both in host order.
    CommonStreamWrapper& operator<<(int32_t value) {
        Write(&value, 4);
        return *this;
    }
    CommonStreamWrapper& operator<<(uint32_t value) {
        Write(&value, 4);
        return *this;
    }
    CommonStreamWrapper& operator<<(int64_t value) {
        Write(&value, 8);
        return *this;
    }
    CommonStreamWrapper& operator<<(double value) {
        Write(&value, 8);
        return *this;
    }
    // At the end of a memory stream this throws EndOfStream, and value may already hold the few
    // bytes that were left.
    CommonStreamWrapper& operator>>(int32_t& value) {
        Read(&value, 4);
        return *this;
    }
    CommonStreamWrapper& operator>>(uint32_t& value) {
        Read(&value, 4);
        return *this;
    }
    CommonStreamWrapper& operator>>(int64_t& value) {
        Read(&value, 8);
        return *this;
    }
    CommonStreamWrapper& operator>>(double& value) {
        Read(&value, 8);
        return *this;
    }
    int32_t Peek(void* buffer, int32_t count) { return CommonStreamIO::Peek(held(), buffer, count); }
    int32_t WriteString(const char* text) { return CommonStreamIO::WriteString(held(), text); }
    int32_t ReadString(char* buffer, int32_t capacity) {
        return CommonStreamIO::ReadString(held(), buffer, capacity);
    }
    int32_t WriteLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int32_t ReadLine(char* buffer, int32_t capacity) {
        return CommonStreamIO::ReadLine(held(), buffer, capacity);
    }

protected:
    // Gives the pointer without adding a reference. An empty wrapper yields OutOfMemory, the code
    // the streams also return for null pointer arguments.
    ICommonStream* held() const {
        if (held_ == nullptr) CommonThrow(CommonCode::OutOfMemory);
        return held_;
    }
};

// Byte-swapping twins that nothing uses; callers swap to big-endian explicitly.
class CommonStreamWrapperPCSwap : public CommonStreamWrapper {
public:
    using CommonStreamWrapper::CommonStreamWrapper;
};

// A wrapper over a memory stream it makes itself (its reference is the only one).
class CommonMemStreamWrapper : public CommonStreamWrapper {
public:
    CommonMemStreamWrapper(int32_t growable, int32_t growStep);
    virtual uint8_t* GetBuffer() const { return stream_->GetBuffer(); }
    virtual int32_t GetBufferSize() const { return stream_->GetBufferSize(); }
    // Adds no reference, so a caller that wants the stream to outlive the wrapper must AddRef it.
    CommonMemStream* GetMemStream() const { return stream_; }

private:
    // The same object as held_, kept with its concrete type for the buffer accessors; the
    // reference is counted through held_.
    CommonMemStream* stream_ = nullptr;
};

class CommonMemStreamWrapperPCSwap : public CommonMemStreamWrapper {
public:
    using CommonMemStreamWrapper::CommonMemStreamWrapper;
};
