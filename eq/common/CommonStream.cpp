/*
 * Implements byte streams in layers. Read and Write on a stream return a code and put the bytes
 * actually moved in the count; the CommonStreamIO functions turn a failed code into a thrown
 * CommonFailure and report progress, and the wrappers and the stream's own helpers forward to
 * them. CommonStream keeps position and size, and CommonMemStream adds the buffer behind them,
 * holding position <= size <= capacity. A chunk is written by creating a CommonChunkLengthSetter,
 * then writing the 12-byte header and the body, and calling SetLength while the stream stands at
 * the chunk's end.
 */
#include "eq/common/CommonStream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr int64_t kMemStreamLimit = 0x7FFFFFFF;  // a memory stream stays below 2^31 bytes
constexpr int32_t kCopyBlock = 0x4000;

// Returns null instead of throwing when memory runs out, so callers can answer with a code.
uint8_t* AllocateZeroed(int64_t size) {
    return new (std::nothrow) uint8_t[static_cast<size_t>(size)]();
}
}  // namespace

// ---- typed transfers -------------------------------------------------------------------

namespace CommonStreamIO {

// A stream that reports a short read as a failure, as CommonMemStream does with EndOfStream, makes
// this throw after the position has already moved past the bytes that were there.
int32_t ReadBlock(ICommonStream* stream, void* buffer, int32_t count) {
    int32_t n = count;
    CommonThrowIfFailed(stream->Read(buffer, &n));
    stream->NotifyProgress();
    return n;
}

int32_t WriteBlock(ICommonStream* stream, const void* buffer, int32_t count) {
    int32_t n = count;
    CommonThrowIfFailed(stream->Write(buffer, &n));
    stream->NotifyProgress();
    return n;
}

// The read code is dropped, so near the end fewer bytes come back without a throw, and the
// position is then put back.
int32_t Peek(ICommonStream* stream, void* buffer, int32_t count) {
    const int64_t at = stream->GetPosition();
    int32_t n = count;
    stream->Read(buffer, &n);
    stream->SetPosition(at);
    return n;
}

// The length goes first in host byte order and no terminator is stored: "abc" takes 7 bytes, which
// is also the return value.
int32_t WriteString(ICommonStream* stream, const char* text) {
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    WriteBlock(stream, &n, 4);
    WriteBlock(stream, text, n);
    return n + 4;
}

// Returns the bytes consumed, or 0 when the text had to be cut. With capacity 4, "abc" fits and
// gives 7, while "abcd" arrives as "abc" and gives 0.
int32_t ReadString(ICommonStream* stream, char* buffer, int32_t capacity) {
    int32_t n = 0;
    ReadBlock(stream, &n, 4);
    // The stored length is outside data: a negative one, or one beyond what the stream holds,
    // is treated as the end of the stream rather than trusted for an allocation.
    if (n < 0 || n > stream->GetSize() - stream->GetPosition()) CommonThrow(CommonCode::EndOfStream);
    if (capacity <= 0) CommonThrow(CommonCode::InvalidArgument);
    if (n < capacity) {
        ReadBlock(stream, buffer, n);
        buffer[n] = 0;
        return n + 4;
    }
    // The whole string is read even though only part of it fits, so that the stream ends up behind
    // it and the next item is read from the right place.
    std::vector<char> whole(static_cast<size_t>(n) + 1, 0);
    ReadBlock(stream, whole.data(), n);
    std::memcpy(buffer, whole.data(), static_cast<size_t>(capacity));
    buffer[capacity - 1] = 0;
    return 0;
}

int32_t WriteLineV(ICommonStream* stream, const char* format, va_list args) {
    char line[1024];
    int printed = std::vsnprintf(line, 1022, format, args);  // at most 1021 characters
    if (printed < 0) printed = 0;
    // vsnprintf returns the length the full text would have had, so 3000 must be cut to the 1021
    // characters present; the line end then brings n to at most 1023.
    int32_t n = std::min(printed, 1021);
    line[n++] = '\r';
    line[n++] = '\n';
    return WriteBlock(stream, line, n);
}

// Peeks up to 1024 bytes, finds the line end, then consumes the line and the whole run of CR and
// LF after it, so blank lines in between disappear: "ab", two CR LF pairs and "cd" give "ab" and
// 6. Returns 0 and consumes nothing when the line is longer than capacity.
int32_t ReadLine(ICommonStream* stream, char* buffer, int32_t capacity) {
    char ahead[1024];
    const int64_t left = stream->GetSize() - stream->GetPosition();
    const int32_t want = static_cast<int32_t>(std::clamp<int64_t>(left, 0, 1024));
    buffer[0] = 0;
    if (want == 0) return 0;
    const int32_t w = Peek(stream, ahead, want);
    int32_t i = 0;
    while (i < w && ahead[i] != '\r' && ahead[i] != '\n') ++i;
    int32_t t = i;
    while (t < w && (ahead[t] == '\r' || ahead[t] == '\n')) ++t;
    if (i > capacity) return 0;
    ReadBlock(stream, ahead, t);
    std::memcpy(buffer, ahead, static_cast<size_t>(i));
    buffer[i] = 0;
    return t;
}

}  // namespace CommonStreamIO

int32_t CommonStreamWrapper::WriteLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Runs va_end even when held() or WriteLineV leaves by a throw.
    struct End {
        va_list& a;
        ~End() { va_end(a); }
    } end{args};
    return CommonStreamIO::WriteLineV(held(), format, args);
}

// ---- CommonStream ----------------------------------------------------------------------

int32_t CommonStream::WriteLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    struct End {
        va_list& a;
        ~End() { va_end(a); }
    } end{args};
    return CommonStreamIO::WriteLineV(this, format, args);
}

CommonStream::CommonStream(const CommonStream& other)
    : CommonUnknown(), position_(other.position_), size_(other.size_), sink_(other.sink_) {
    if (sink_ != nullptr) sink_->AddRef();
}

CommonStream::~CommonStream() {
    if (sink_ != nullptr) sink_->Release();
}

CommonResult CommonStream::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    if (Answer<ICommonStream>(iid, out, this)) return CommonCode::Success;
    return CommonUnknown::QueryInterface(iid, out);
}

// Clamps and still reports: with size 10, asking for 15 moves to 10 and returns OutOfRange. This
// keeps position_ within 0 to size_.
CommonResult CommonStream::SetPosition(int64_t position) {
    if (position < 0) {
        position_ = 0;
        return CommonCode::OutOfRange;
    }
    if (position > size_) {
        position_ = size_;
        return CommonCode::OutOfRange;
    }
    position_ = position;
    return CommonCode::Success;
}

// An offset from the end counts backwards, so 10 in a stream of 100 bytes gives 90. An unknown
// origin leaves the position as it is.
CommonResult CommonStream::Seek(int64_t offset, int32_t origin) {
    switch (origin) {
        case kCommonSeekStart:
            return SetPosition(offset);
        case kCommonSeekEnd:
            return SetPosition(GetSize() - offset);
        case kCommonSeekCurrent:
            return SetPosition(GetPosition() + offset);
        default:
            return SetPosition(GetPosition());
    }
}

CommonResult CommonStream::SetSize(int64_t size) {
    const int64_t old = GetSize();
    size_ = size;
    // Shrinking may leave the position past the end; SetPosition pulls it back and then returns
    // OutOfRange, though the new size stands.
    if (old > size) return SetPosition(position_);
    return CommonCode::Success;
}

CommonResult CommonStream::CopyFrom(ICommonStream*, int64_t, int64_t, int32_t) {
    return CommonCode::NoInterface;
}

// id and type are stored as they lie in memory, matching CommonFourCC, while the length is
// swapped: on a little-endian host 16 is written as 00 00 00 10.
CommonResult CommonStream::WriteChunkHeader(uint32_t id, uint32_t type, uint32_t length, int32_t* written) {
    uint8_t header[12];
    const uint32_t big = CommonByteSwap32(length);
    std::memcpy(header, &id, 4);
    std::memcpy(header + 4, &type, 4);
    std::memcpy(header + 8, &big, 4);
    int32_t n = 12;
    const CommonResult rc = Write(header, &n);
    if (written != nullptr) *written = n;
    return rc;
}

// Searches byte by byte from the current position, so chunks need no alignment. Success leaves the
// stream at the body's first byte, and a plain miss puts it back where it started.
CommonResult CommonStream::FindChunk(uint32_t id, uint32_t type, uint32_t* length, int64_t* bodyPosition) {
    int64_t start = 0;
    int64_t body = 0;
    const CommonResult rc = CommonBoundary(
        [&]() -> CommonResult {
            // A file stream reports a failed position or size by throwing: it ends the scan.
            start = GetPosition();
            if (length == nullptr) CommonThrow(CommonCode::OutOfMemory);
            const int64_t size = GetSize();
            int64_t p = start;
            for (;;) {
                SetPosition(p);
                uint32_t word = 0;
                // A short read is the end of the data: never compare or use a partial word.
                if (ReadBytes(&word, 4) != 4) break;
                if (word == id) {
                    if (ReadBytes(&word, 4) != 4) break;
                    if (word == type) {
                        uint32_t big = 0;
                        if (ReadBytes(&big, 4) != 4) break;
                        *length = CommonByteSwap32(big);
                        body = GetPosition();
                        return CommonCode::Success;
                    }
                }
                // A start at p + 1 needs 8 bytes for id and type: with size 20 the last start
                // tried is 12.
                if (p + 9 > size) break;
                ++p;
            }
            return CommonCode::ChunkNotFound;
        },
        CommonCode::Fail);
    if (rc == CommonCode::ChunkNotFound) SetPosition(start);
    if (bodyPosition != nullptr) *bodyPosition = rc == CommonCode::Success ? body : 0;
    return rc;
}

int32_t CommonStream::SetProgressSink(ICommonProgressSink* sink) {
    if (sink_ != nullptr) sink_->Release();
    sink_ = sink;
    return sink_ != nullptr ? sink_->AddRef() : 0;
}

int32_t CommonStream::NotifyProgress() {
    return sink_ != nullptr ? sink_->OnProgress(GetPosition()) : 0;
}

int32_t CommonStream::ReadBytes(void* buffer, int32_t count) {
    int32_t n = count;
    Read(buffer, &n);
    return n;
}

int32_t CommonStream::WriteBytes(const void* buffer, int32_t count) {
    int32_t n = count;
    Write(buffer, &n);
    return n;
}

// ---- CommonMemStream -------------------------------------------------------------------

CommonMemStream::CommonMemStream(int32_t growable, int32_t growStep)
    : growable_(growable), growStep_(growStep) {}

// The copy's capacity is just the source's size, and its growth step is 2048 whatever the source
// used. When no buffer can be copied, position and size are reset, since the base has already
// copied values that nothing would back.
CommonMemStream::CommonMemStream(const CommonMemStream& other)
    : CommonUnknown(), CommonStream(other), growable_(other.growable_), growStep_(2048) {
    if (other.buffer_ == nullptr || other.size_ >= kMemStreamLimit + 1) {
        position_ = 0;
        size_ = 0;
        return;
    }
    buffer_ = AllocateZeroed(other.size_);
    if (buffer_ == nullptr) {
        position_ = 0;
        size_ = 0;
        return;
    }
    std::memcpy(buffer_, other.buffer_, static_cast<size_t>(other.size_));
    capacity_ = static_cast<int32_t>(other.size_);
}

CommonMemStream::~CommonMemStream() {
    delete[] buffer_;
}

void CommonMemStream::Empty() {
    delete[] buffer_;
    buffer_ = nullptr;
    capacity_ = 0;
    size_ = 0;
    position_ = 0;
}

CommonResult CommonCreateMemStream(CommonMemStream** out, int32_t growable, int32_t growStep) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    *out = new (std::nothrow) CommonMemStream(growable, growStep);
    if (*out == nullptr) return CommonCode::OutOfMemory;
    (*out)->AddRef();
    return CommonCode::Success;
}

// The stream made here cannot grow by writing and has no buffer yet: until SetSize gives it one,
// writing bytes stores nothing and returns StreamFull.
CommonResult CommonMemStream::CreateInstance(IUnknown*, REFIID iid, void** out) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    *out = nullptr;
    if (!(iid == ICommonStream::kIID)) return CommonCode::NoInterface;
    CommonMemStream* stream = new (std::nothrow) CommonMemStream(0, 2048);
    if (stream == nullptr) return CommonCode::OutOfMemory;
    stream->AddRef();
    *out = static_cast<ICommonStream*>(stream);
    return CommonCode::Success;
}

// A short read delivers what is left and returns EndOfStream: 5 bytes asked for at position 8 of
// 10 set the count to 2.
CommonResult CommonMemStream::Read(void* buffer, int32_t* count) {
    if (count == nullptr) return CommonCode::OutOfMemory;
    if (*count < 0) {
        *count = 0;
        return CommonCode::InvalidArgument;
    }
    CommonResult rc = CommonCode::Success;
    if (position_ + *count > size_) {
        *count = static_cast<int32_t>(size_ - position_);
        rc = CommonCode::EndOfStream;
    }
    if (*count != 0) {
        std::memcpy(buffer, buffer_ + position_, static_cast<size_t>(*count));
        Seek(*count, kCommonSeekCurrent);
    }
    return rc;
}

CommonResult CommonMemStream::Write(const void* buffer, int32_t* count) {
    if (count == nullptr) return CommonCode::OutOfMemory;
    if (*count < 0) {
        *count = 0;
        return CommonCode::InvalidArgument;
    }
    CommonResult rc = CommonCode::Success;
    const int64_t p = position_;
    int64_t n = *count;
    int64_t end = p + n;
    if (end > capacity_) {
        if (end > kMemStreamLimit) {
            end = kMemStreamLimit;
            n = kMemStreamLimit - p;
            rc = CommonCode::OutOfRange;
        }
        if (growable_ && end > capacity_) {
            const int64_t step = std::max<int32_t>(growStep_, 1);
            // Rounds to the next multiple of step above end, within the limit: with step 2048, end
            // 100 gives 2048 and end 2048 gives 4096.
            const int64_t grown = std::min((end + step) - ((end + step) % step), kMemStreamLimit);
            uint8_t* fresh = AllocateZeroed(grown);
            if (fresh == nullptr) {
                n = capacity_ - p;
                rc = CommonCode::StreamFull;
            } else {
                if (buffer_ != nullptr) std::memcpy(fresh, buffer_, static_cast<size_t>(size_));
                delete[] buffer_;
                buffer_ = fresh;
                capacity_ = static_cast<int32_t>(grown);
            }
        } else if (end > capacity_) {
            n = capacity_ - p;
            rc = CommonCode::StreamFull;
        }
    }
    if (n > 0) {
        std::memcpy(buffer_ + p, buffer, static_cast<size_t>(n));
        // size_ must grow before Seek, which would otherwise clamp the position to the old end.
        // Overwriting inside the stream leaves size_ alone.
        if (p + n >= size_) size_ = p + n;
        Seek(n, kCommonSeekCurrent);
    }
    *count = static_cast<int32_t>(std::max<int64_t>(n, 0));
    return rc;
}

// An out-of-range size or a failed allocation empties the stream, so its old contents are lost.
// Size 0 keeps the buffer and its capacity for later writes.
CommonResult CommonMemStream::SetSize(int64_t n) {
    if (n < 0 || n > kMemStreamLimit) {
        Empty();
        return CommonCode::OutOfRange;
    }
    if (n > 0) {
        // The contents are kept up to the smaller of the old and new sizes; growth is zeroed.
        uint8_t* fresh = AllocateZeroed(n);
        if (fresh == nullptr) {
            Empty();
            return CommonCode::OutOfMemory;
        }
        if (buffer_ != nullptr) std::memcpy(fresh, buffer_, static_cast<size_t>(std::min(n, size_)));
        delete[] buffer_;
        buffer_ = fresh;
        capacity_ = static_cast<int32_t>(n);
    }
    return CommonStream::SetSize(n);
}

// A negative count means everything from sourcePosition to the source's end. position must lie
// within this stream's current size, since SetPosition fails beyond it and that failure ends the
// copy. The source gets its own position back, also after a failed copy.
CommonResult CommonMemStream::CopyFrom(ICommonStream* source, int64_t sourcePosition, int64_t position,
                                       int32_t count) {
    if (source == nullptr) return CommonCode::OutOfMemory;
    source->AddRef();
    int64_t sourceWasAt = -1;
    std::unique_ptr<uint8_t[]> block;
    const CommonResult rc = CommonBoundary([&]() -> CommonResult {
        sourceWasAt = source->GetPosition();  // a file source throws when it cannot tell
        int64_t remaining = count < 0 ? source->GetSize() - sourcePosition : count;
        if (position + remaining > kMemStreamLimit) return CommonCode::OutOfRange;
        CommonThrowIfFailed(source->SetPosition(sourcePosition));
        CommonThrowIfFailed(SetPosition(position));
        if (remaining <= 0) return CommonCode::Success;
        const int32_t blockSize = static_cast<int32_t>(std::min<int64_t>(remaining, kCopyBlock));
        block.reset(new (std::nothrow) uint8_t[static_cast<size_t>(blockSize)]);
        if (!block) return CommonCode::OutOfMemory;
        while (remaining > 0) {
            int32_t n = static_cast<int32_t>(std::min<int64_t>(blockSize, remaining));
            CommonThrowIfFailed(source->Read(block.get(), &n));
            WriteBlock(block.get(), n);
            // The last block may be smaller, so remaining can go below zero: 40000 bytes are
            // copied as 16384, 16384 and 7232.
            remaining -= blockSize;
            if (n == 0) break;  // the source has nothing more to give
        }
        return CommonCode::Success;
    });
    if (sourceWasAt >= 0) source->SetPosition(sourceWasAt);
    source->Release();
    return rc;
}

// ---- chunk length and wrappers --------------------------------------------------------

CommonChunkLengthSetter::CommonChunkLengthSetter(ICommonStream* stream) : stream_(stream) {
    if (stream_ != nullptr) {
        stream_->AddRef();
        start_ = stream_->GetPosition();
    }
}

CommonChunkLengthSetter::~CommonChunkLengthSetter() {
    if (stream_ != nullptr) stream_->Release();
}

CommonResult CommonChunkLengthSetter::SetLength() {
    if (stream_ == nullptr) return CommonCode::Success;
    return CommonBoundary([&]() -> CommonResult {
        const int64_t end = stream_->GetPosition();
        stream_->SetPosition(start_ + 8);
        const int64_t q = stream_->GetPosition();
        // With the chunk at 100 and a 50-byte body, end is 162 and q is 108, so 162 - 108 - 4 =
        // 50: the header is not counted.
        const uint32_t big = CommonByteSwap32(static_cast<uint32_t>(end - q - 4));
        int32_t n = 4;
        const CommonResult rc = stream_->Write(&big, &n);
        if (rc < 0) return rc;
        stream_->SetPosition(end);
        return CommonCode::Success;
    });
}

CommonMemStreamWrapper::CommonMemStreamWrapper(int32_t growable, int32_t growStep) {
    CommonThrowIfFailed(CommonCreateMemStream(&stream_, growable, growStep));
    held_ = static_cast<ICommonStream*>(stream_);  // takes over the creation reference
}
