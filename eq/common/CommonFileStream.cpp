/*
 * Opens a file named by a spec and gives stream access to it, with a version record that can carry
 * a checksum of the bytes before it. CommonFile owns the handle, and CommonFileStream passes
 * positioning, reads and writes to a PosixFileStream back end. HandleChanged follows each open
 * attempt and each close of an open file. The file has one current position, shared by reading,
 * writing, measuring and checksumming, so helpers that move it put it back. The wrapper creates
 * such a stream, holds its reference and forwards the version calls.
 */
#include "eq/common/CommonFileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "eq/common/CommonChecksum.h"
#include "platform/os/file_calls.h"

namespace os = platform::os;

namespace {
// Puts a stream back where it was, however the work in between ends.
class PositionKeeper {
public:
    // If GetPosition throws here, the keeper was never built and its destructor does not run, so
    // nothing is moved to an unknown position.
    explicit PositionKeeper(ICommonStream* stream) : stream_(stream), at_(stream->GetPosition()) {}
    // A copy would restore the position a second time, possibly after later work had moved it on
    // purpose.
    PositionKeeper(const PositionKeeper&) = delete;
    PositionKeeper& operator=(const PositionKeeper&) = delete;
    ~PositionKeeper() { stream_->SetPosition(at_); }

private:
    // No reference is taken, so the stream must outlive the keeper. The uses below are locals
    // inside a method of that same stream.
    ICommonStream* stream_;
    int64_t at_;
};
}  // namespace

// ---- CommonLock ---------------------------------------------------------------------------

struct CommonLock::Section {
    // Recursive, so a thread that already holds the lock can call Lock again without blocking
    // itself; each Lock then needs its own Unlock.
    std::recursive_mutex mutex;
};

CommonLock::CommonLock(int32_t enabled) : enabled_(enabled), section_(std::make_unique<Section>()) {}
// Defined here because Section is complete only in this file, and unique_ptr needs the complete
// type to delete it.
CommonLock::~CommonLock() = default;

// With enabled_ zero, as CommonFile sets it, only the count moves and no thread is made to wait.
int32_t CommonLock::Lock() {
    ++count_;
    if (enabled_) section_->mutex.lock();
    return count_;
}

// When the lock is enabled, this must run on the thread that called Lock, since a mutex may be
// released only by its owner.
int32_t CommonLock::Unlock() {
    --count_;
    if (enabled_) section_->mutex.unlock();
    return count_;
}

// Only the low 16 bits of the error are added to the base code, so 5 and 0x10005 both give
// FileCallFailed + 5. Zero is tested on the whole value first.
CommonResult CommonWin32ErrorToCode(uint32_t error) {
    return error == 0
               ? CommonCode::Success
               : CommonCode::Make(static_cast<uint32_t>(CommonCode::FileCallFailed) + (error & 0xFFFF));
}

// ---- CommonFile ---------------------------------------------------------------------------

CommonFile::CommonFile(const CommonFileSpec& spec) : CommonLock(0), spec_(spec) {}

// Serves files still open at this point. After ~CommonFileStream has called Close, handle_ is -1
// and nothing happens here.
CommonFile::~CommonFile() {
    if (handle_ >= 0) {
        os::flushFile(handle_);
        os::closeFile(handle_);
    }
}

CommonResult CommonFile::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    if (Answer<ICommonFile>(iid, out, this)) return CommonCode::Success;
    return CommonUnknown::QueryInterface(iid, out);
}

CommonResult CommonFile::Open(int32_t mode) {
    uint32_t flags;
    switch (mode) {
        case 1:
            flags = 0x20;
            break;
        case 2:
            // The bits 0x1000 and 0x2000 together ask for creation without truncation, so existing
            // content is kept. Dropping 0x2000 would set truncate and empty the file.
            flags = 0x3001;
            break;
        case 3:
            flags = 0x3002;
            break;
        default:
            return CommonCode::BadOpenMode;
    }
    const CommonResult rc = OpenWithFlags(flags);
    // Stored only on success. A second Open on an open file is refused and leaves the mode of the
    // first in place.
    if (rc >= 0) mode_ = mode;
    return rc;
}

CommonResult CommonFile::OpenWithFlags(uint32_t flags) {
    // An open file keeps its handle: opening again without closing is refused, not leaked.
    if (handle_ >= 0) return CommonCode::FileOpenFailed;
    os::OpenRequest request;
    const uint32_t access = flags & 3;
    // The low two bits select the access; 2 and 3 both become 2.
    request.access = access == 0 ? 0 : (access == 1 ? 1 : 2);
    request.create = (flags & 0x1000) != 0;
    request.truncate = request.create && (flags & 0x2000) == 0;
    request.inheritable = (flags & 0x80) == 0;
    // Sharing bits (0x70) have no mandatory counterpart on Linux and are not enforced.
    handle_ = os::openFile(spec_.GetPath().GetText(), request);
    // Called after a failed open as well, when handle_ is negative, so code that follows the
    // handle sees that state too.
    HandleChanged();
    return handle_ >= 0 ? CommonCode::Success : CommonCode::FileOpenFailed;
}

CommonResult CommonFile::Close() {
    if (handle_ < 0) return CommonCode::FileNotOpen;
    os::flushFile(handle_);
    const bool closed = os::closeFile(handle_);
    // Cleared even when closing failed. A second Close then answers FileNotOpen and cannot hit a
    // descriptor number the system has since given to another file.
    handle_ = -1;
    mode_ = 0;
    HandleChanged();
    return closed ? CommonCode::Success : CommonCode::FileCallFailed;
}

// Changes the name only. A file that is already open keeps its handle and goes on with the old
// file until it is closed and opened again.
CommonResult CommonFile::SetFileSpec(const ICommonFileSpec* spec) {
    if (spec == nullptr) return CommonCode::OutOfMemory;
    return spec_.SetFromSpec(spec);
}

CommonResult CommonFile::GetFileSpec(ICommonFileSpec* out) {
    if (out == nullptr) return CommonCode::InvalidArgument;
    out->SetFromSpec(&spec_);
    return CommonCode::Success;
}

void CommonFile::ReplaceFileSpec(const CommonFileSpec& spec) {
    // The result is dropped on purpose of use: FileNotOpen just means there was nothing to close.
    // The new file is not opened; that takes a separate Open.
    Close();
    spec_ = spec;
}

// Finds the end by seeking there and back. In a 10-byte file, position 9 gives 0, while 10 and
// positions beyond it give 1. A failed seek throws, because the return value has no room for an
// error.
int32_t CommonFile::IsAtEnd() const {
    const int64_t at = os::seekFile(handle_, 0, SEEK_CUR);
    const int64_t end = at < 0 ? -1 : os::seekFile(handle_, 0, SEEK_END);
    if (at < 0 || end < 0 || os::seekFile(handle_, at, SEEK_SET) < 0) CommonThrow(CommonCode::FileCallFailed);
    return at >= end ? 1 : 0;
}

// ---- PosixFileStream ----------------------------------------------------------------------

CommonResult PosixFileStream::Seek(int64_t offset, int32_t origin) {
    int64_t done;
    if (origin == kCommonSeekEnd) {
        // The sign does not matter from the end: in a 200-byte file both 152 and -152 lead to
        // position 48. A positive offset therefore never goes past the end.
        done = os::seekFile(handle, offset > 0 ? -offset : offset, SEEK_END);
    } else if (origin == kCommonSeekCurrent) {
        done = os::seekFile(handle, offset, SEEK_CUR);
    } else {
        done = os::seekFile(handle, offset, SEEK_SET);
    }
    return done < 0 ? CommonCode::FileCallFailed : CommonCode::Success;
}

int64_t PosixFileStream::GetPosition() {
    const int64_t at = os::seekFile(handle, 0, SEEK_CUR);
    if (at < 0) CommonThrow(CommonCode::FileCallFailed);
    return at;
}

CommonResult PosixFileStream::SetPosition(int64_t position) {
    return os::seekFile(handle, position, SEEK_SET) < 0 ? CommonCode::FileCallFailed : CommonCode::Success;
}

// Measures by moving to the end, so the old position has to be restored before returning, or the
// next read would start at the end.
int64_t PosixFileStream::GetSize() {
    const int64_t at = GetPosition();
    const int64_t end = os::seekFile(handle, 0, SEEK_END);
    if (end < 0 || os::seekFile(handle, at, SEEK_SET) < 0) CommonThrow(CommonCode::FileCallFailed);
    return end;
}

CommonResult PosixFileStream::SetSize(int64_t size) {
    if (handle < 0 || size < 0) return CommonCode::FileCallFailed;
    return os::truncateFile(handle, size) ? CommonCode::Success : CommonCode::FileCallFailed;
}

// count is both request and answer. If 60 of 100 bytes are written, it comes back as 60 with
// ShortWrite, so the caller can tell how much arrived.
CommonResult PosixFileStream::Write(const void* buffer, int32_t* count) {
    if (count == nullptr || *count < 0) return CommonCode::InvalidArgument;
    if (*count == 0) return CommonCode::Success;
    const int64_t done = os::writeFile(handle, buffer, *count);
    if (done < 0) {
        *count = 0;
        return CommonCode::FileCallFailed;
    }
    const bool shortWrite = done < *count;
    *count = static_cast<int32_t>(done);
    return shortWrite ? CommonCode::ShortWrite : CommonCode::Success;
}

CommonResult PosixFileStream::Read(void* buffer, int32_t* count) {
    if (count == nullptr) return CommonCode::OutOfMemory;
    if (*count <= 0) {
        *count = 0;
        return CommonCode::Success;
    }
    // Callers must look at count, not just the result: with 30 bytes left, a request for 100 gives
    // Success and a count of 30.
    const int64_t done = os::readFile(handle, buffer, *count);
    *count = static_cast<int32_t>(std::max<int64_t>(done, 0));
    return CommonCode::Success;  // the end of the file shows only as a smaller count
}

// ---- CommonFileStream ---------------------------------------------------------------------

CommonFileStream::CommonFileStream(const CommonFileSpec& spec)
    : CommonFile(spec), backEnd_(std::make_unique<PosixFileStream>()) {}

CommonFileStream::~CommonFileStream() {
    // Closing here runs HandleChanged while backEnd_ still exists; it is destroyed before the base
    // destructor starts.
    if (handle_ >= 0) Close();
}

CommonResult CommonCreateFileStream(CommonFileStream** out, const CommonFileSpec& spec) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    *out = new (std::nothrow) CommonFileStream(spec);
    // The nothrow form of new returns null when the object cannot be allocated, which makes this
    // test meaningful.
    if (*out == nullptr) return CommonCode::OutOfMemory;
    (*out)->AddRef();
    return CommonCode::Success;
}

// The spec has no path yet, so SetFileSpec or ReplaceFileSpec must supply one before Open.
CommonResult CommonCreateUnnamedFileStream(CommonFileStream** out) {
    return CommonCreateFileStream(out, CommonFileSpec());
}

CommonResult CommonFileStream::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    *out = nullptr;
    if (outer != nullptr) return CommonCode::NoAggregation;
    auto* stream = new (std::nothrow) CommonFileStream(CommonFileSpec());
    if (stream == nullptr) return CommonCode::EOutOfMemory;
    stream->AddRef();
    const CommonResult rc = stream->QueryInterface(iid, out);
    stream->Release();  // the answer holds the caller's reference; a refusal destroys the stream
    return rc;
}

// The stream side is asked first, so an interface that both bases could answer comes from
// CommonStream, and repeated queries get the same pointer.
CommonResult CommonFileStream::QueryInterface(REFIID iid, void** out) {
    const CommonResult rc = CommonStream::QueryInterface(iid, out);
    if (rc == CommonCode::Success) return rc;
    return CommonFile::QueryInterface(iid, out);
}

int64_t CommonFileStream::GetPosition() {
    // position_ records what this call found. Read, Write and Seek do not update it, so ask again
    // after using them.
    position_ = backEnd_->GetPosition();
    return position_;
}

CommonResult CommonFileStream::SetPosition(int64_t position) {
    return backEnd_->SetPosition(position);
}

CommonResult CommonFileStream::Seek(int64_t offset, int32_t origin) {
    return backEnd_->Seek(offset, origin);
}

int64_t CommonFileStream::GetSize() {
    size_ = backEnd_->GetSize();
    return size_;
}

CommonResult CommonFileStream::SetSize(int64_t size) {
    const CommonResult rc = backEnd_->SetSize(size);
    if (rc >= 0) size_ = size;
    return rc;
}

CommonResult CommonFileStream::Read(void* buffer, int32_t* count) {
    return backEnd_->Read(buffer, count);
}

CommonResult CommonFileStream::Write(const void* buffer, int32_t* count) {
    return backEnd_->Write(buffer, count);
}

// A negative count copies everything from sourcePosition to the end of the source. The source gets
// its old position back, while this stream stays behind the last byte written.
CommonResult CommonFileStream::CopyFrom(ICommonStream* source, int64_t sourcePosition, int64_t position,
                                        int32_t count) {
    if (source == nullptr) return CommonCode::OutOfMemory;
    source->AddRef();
    int64_t sourceWasAt = 0;
    const CommonResult rc = CommonBoundary([&]() -> CommonResult {
        sourceWasAt = source->GetPosition();
        int64_t remaining = count < 0 ? source->GetSize() - sourcePosition : count;
        source->SetPosition(sourcePosition);
        SetPosition(position);
        // Tested after both streams were positioned, so even an empty copy moves this stream to
        // position.
        if (remaining <= 0) return CommonCode::Success;
        const int32_t block = static_cast<int32_t>(std::min<int64_t>(remaining, 0x4000));
        std::vector<uint8_t> buffer(static_cast<size_t>(block));
        while (remaining > 0) {
            // A count of 40000 is copied as 16384, 16384 and 7232 bytes. A small copy of 100 bytes
            // allocates a buffer of just 100.
            int32_t n = static_cast<int32_t>(std::min<int64_t>(block, remaining));
            CommonThrowIfFailed(source->Read(buffer.data(), &n));
            WriteBlock(buffer.data(), n);
            remaining -= block;
            // An empty read means the source ended before the requested count; the copy stops with
            // Success and what it has.
            if (n == 0) break;
        }
        return CommonCode::Success;
    });
    // This and the Release stand outside the lambda, so its early returns cannot skip them.
    source->SetPosition(sourceWasAt);
    source->Release();
    return rc < 0 ? CommonCode::Unexpected : rc;
}

uint32_t CommonFileStream::GetChecksum(int64_t length) {
    // WriteVersion calls this between the chunk header and the record body. Without the restored
    // position, the body would land somewhere else.
    const PositionKeeper keep(this);
    SetPosition(0);
    // No final inversion is applied in this method. Changing the start value or adding one would
    // make ReadVersion reject checksums already stored. A length of zero or less returns this
    // start value.
    uint32_t crc = 0xFFFFFFFF;
    uint8_t block[1024];
    while (length > 0) {
        const int32_t want = static_cast<int32_t>(std::min<int64_t>(length, sizeof block));
        int32_t n = want;
        CommonThrowIfFailed(Read(block, &n));
        crc = CommonCRC32Update(block, static_cast<size_t>(n), crc);
        if (n < want) break;  // the file ends before `length`
        length -= n;
    }
    return crc;
}

void CommonFileStream::WriteVersion(int32_t version, bool withChecksum, int32_t creator) {
    const int64_t size = GetSize();
    // A 1000-byte file is positioned at 848. A file under 152 bytes is left alone, because the
    // seek would go before its start and fail.
    if (size >= 152) CommonThrowIfFailed(Seek(152, kCommonSeekEnd));
    uint32_t length = 0;
    int64_t body = 0;
    if (FindChunk(kCommonVersionChunk, kCommonVersionChunk, &length, &body) == CommonCode::Success) {
        // Steps back over the old chunk header, so the new header and record replace the old ones
        // instead of adding a second record.
        CommonThrowIfFailed(SetPosition(body - 12));
    } else {
        CommonThrowIfFailed(Seek(0, kCommonSeekEnd));
    }
    int32_t written = 0;
    CommonThrowIfFailed(
        WriteChunkHeader(kCommonVersionChunk, kCommonVersionChunk, kCommonVersionRecordSize, &written));
    // Taken after the header is written, so the checksum covers the header too. ReadVersion sums
    // up to the body position as well, and the two ranges must stay equal.
    const int64_t bodyPosition = GetPosition();
    int32_t record[kCommonVersionRecordSize / 4] = {};
    record[0] = recordValueToWrite_;
    record[1] = version;
    record[2] = withChecksum ? static_cast<int32_t>(GetChecksum(bodyPosition)) : 0;
    record[3] = 0;
    record[4] = GetAccess() == 1 ? 64 : 32;
    record[5] = creator;
    WriteBlock(record, kCommonVersionRecordSize);
    // Cuts off whatever followed the record, so the file ends right behind it.
    CommonThrowIfFailed(SetSize(GetPosition()));
}

void CommonFileStream::ReadVersion(int32_t* version, bool checkChecksum, void* record) {
    const PositionKeeper keep(this);
    if (GetSize() >= 152) CommonThrowIfFailed(Seek(152, kCommonSeekEnd));
    uint32_t length = 0;
    int64_t body = 0;
    if (FindChunk(kCommonVersionChunk, kCommonVersionChunk, &length, &body) != CommonCode::Success) {
        // A missing record is an error only when the checksum is wanted. Otherwise version and
        // record are left untouched, so callers should preset them.
        if (checkChecksum) CommonThrow(CommonCode::BadVersionRecord);
        return;
    }
    if (length != kCommonVersionRecordSize) CommonThrow(CommonCode::BadVersionRecord);
    int32_t fields[kCommonVersionRecordSize / 4] = {};
    if (ReadBlock(fields, kCommonVersionRecordSize) != kCommonVersionRecordSize)
        CommonThrow(CommonCode::BadVersionRecord);
    // Kept apart from recordValueToWrite_, so reading a record does not change what the next
    // WriteVersion stores.
    recordValueRead_ = fields[0];
    if (version != nullptr) *version = fields[1];
    // Compared after version was filled in, so a mismatch throws with version already set, but
    // with record not yet copied.
    if (checkChecksum && GetChecksum(body) != static_cast<uint32_t>(fields[2]))
        CommonThrow(CommonCode::BadVersionRecord);
    if (record != nullptr) std::memcpy(record, fields, kCommonVersionRecordSize);
}

// ---- CommonFileStreamWrapper --------------------------------------------------------------

CommonFileStreamWrapper::CommonFileStreamWrapper(const ICommonFileSpec* spec)
    : CommonFileStreamWrapper(spec != nullptr ? CommonFileSpec(spec) : CommonFileSpec()) {}

CommonFileStreamWrapper::CommonFileStreamWrapper(const CommonFileSpec& spec) {
    CommonThrowIfFailed(CommonCreateFileStream(&file_, spec));
    // file_ stays as a plain pointer for the calls below and is valid only as long as held_ keeps
    // the reference.
    held_ = static_cast<ICommonStream*>(file_);  // takes over the creation reference
}

CommonResult CommonFileStreamWrapper::GetFileSpec(ICommonFileSpec* out) {
    if (out == nullptr) return CommonCode::InvalidArgument;
    return file_->GetFileSpec(out);
}

// The result is Success whenever this returns; failures in the stream's own method leave as
// exceptions. ReadVersion works the same way.
CommonResult CommonFileStreamWrapper::WriteVersion(int32_t version, bool withChecksum, int32_t creator) {
    file_->WriteVersion(version, withChecksum, creator);
    return CommonCode::Success;
}

CommonResult CommonFileStreamWrapper::ReadVersion(int32_t* version, bool checkChecksum, void* record) {
    file_->ReadVersion(version, checkChecksum, record);
    return CommonCode::Success;
}

int32_t CommonFileStreamWrapper::WriteRecordValue() {
    const int32_t value = file_->GetRecordValueToWrite();
    return Write(&value, 4);
}

// Writes the value from the last record read, so ReadVersion has to run first for it to reflect a
// file.
int32_t CommonFileStreamWrapper::WriteReadRecordValue() {
    const int32_t value = file_->GetRecordValueRead();
    return Write(&value, 4);
}
