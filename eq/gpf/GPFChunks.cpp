// The chunk format: a bank chunk holding program chunks holding parameter chunks, all big-endian, each
// framed by a 12-byte "GPFC" header whose length is patched after the body. Readers check every
// length, count and name size against the bytes that are there, keep each chunk inside its parent
// and continue at each chunk's recorded end, so a program written with more (or fewer) parameters
// does not upset the rest of a bank.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eq/gpf/GPFAudioEffectX.h"

namespace GenericPluginFramework {
namespace {

// Saves and loads programs as nested chunks and exchanges them with the host through getChunk and
// setChunk. A chunk writer puts out a header with length 0, has the next level write the body,
// then fills the length in. A chunk reader takes the header, bounds the body with a ChunkBody and
// jumps to the recorded end. The low-level helpers throw, and CommonBoundary turns that into a
// result code. getChunk and setChunk share chunkStream_ as their buffer and add an outer chunk
// whose type field carries a version. setChunk reads into copies and commits them once the whole
// read has succeeded.
constexpr uint32_t kIdGPFC = CommonFourCC("GPFC");
// Identifiers and types are written and compared exactly as CommonFourCC gives them, without a
// byte swap; numbers go through WriteBE and ReadBE instead.
constexpr uint32_t kTypeBank = CommonFourCC("ABnk");
constexpr uint32_t kTypeProgram = CommonFourCC("APre");
constexpr uint32_t kTypeParameter = CommonFourCC("APar");
constexpr uint32_t kBodyVersion = CommonFourCC("0100");  // the characters in stream order
constexpr int32_t kNameBufferSize = 64;
constexpr char kBankName[] = "Default Bank";

// Write takes the wanted count and hands back the count done, so a partial write can look like
// success. Comparing the two turns it into an error.
void WriteRaw(ICommonStream* stream, const void* data, int32_t count) {
    int32_t n = count;
    CommonThrowIfFailed(stream->Write(data, &n));
    if (n != count) CommonThrow(CommonCode::ShortWrite);
}

// The swap is unconditional, which gives big-endian bytes on a little-endian machine: 20 goes out
// as 00 00 00 14.
void WriteBE(ICommonStream* stream, int32_t value) {
    const uint32_t big = CommonByteSwap32(static_cast<uint32_t>(value));
    WriteRaw(stream, &big, 4);
}

// Checks only what the stream delivers, not t_chunkEnd. A read across the chunk's end shows
// afterwards, when Remaining turns negative or SeekTo finds the position too far on.
void ReadRaw(ICommonStream* stream, void* data, int32_t count) {
    int32_t n = count;
    CommonThrowIfFailed(stream->Read(data, &n));
    if (n != count) CommonThrow(CommonCode::EndOfStream);
}

int32_t ReadBE(ICommonStream* stream) {
    uint32_t big = 0;
    ReadRaw(stream, &big, 4);
    return static_cast<int32_t>(CommonByteSwap32(big));
}

// End of the chunk whose body is being read on this thread: an inner chunk must end inside it.
thread_local int64_t t_chunkEnd = INT64_MAX;

// Bounds the reads of one chunk's body by its end for the life of the object.
class ChunkBody {
public:
    // Taking the smaller end lets an inner chunk narrow the limit but not widen it. Objects must
    // end in the reverse order of their creation, which block scope gives.
    explicit ChunkBody(int64_t end) : outer_(t_chunkEnd) { t_chunkEnd = std::min(end, outer_); }
    // Also runs during a throw, so a failed read leaves no stale limit for the next load on this
    // thread.
    ~ChunkBody() { t_chunkEnd = outer_; }
    ChunkBody(const ChunkBody&) = delete;
    ChunkBody& operator=(const ChunkBody&) = delete;

private:
    int64_t outer_;
};

// Bytes left in the data and in the chunk being read.
int64_t Remaining(ICommonStream* stream) {
    // Negative once the position has passed the limit; ReadChunkHeader and ReadName then refuse
    // even a length of 0.
    return std::min(stream->GetSize(), t_chunkEnd) - stream->GetPosition();
}

// A chunk header: the identifier must be "GPFC" and the type the expected one; the body must lie
// inside the data and inside its parent chunk. Returns the position where the body ends.
int64_t ReadChunkHeader(ICommonStream* stream, uint32_t type) {
    uint32_t header[3];
    ReadRaw(stream, header, 12);
    if (header[0] != kIdGPFC || header[1] != type) CommonThrow(CommonCode::Fail);
    const uint32_t length = CommonByteSwap32(header[2]);
    // The unsigned length is widened before the comparison, so 0x80000000 or more counts as very
    // large, not as negative.
    if (static_cast<int64_t>(length) > Remaining(stream)) CommonThrow(CommonCode::Fail);
    // The position is now just behind the 12 header bytes: a chunk that starts at 100 with length
    // 40 ends at 152.
    return stream->GetPosition() + length;
}

// The header rule of every body: the header's own size comes first; read at most `count` fields of
// it (missing fields are 0) and continue after the whole header, however long.
void ReadBodyHeader(ICommonStream* stream, int32_t* fields, int32_t count) {
    const int64_t start = stream->GetPosition();
    const int32_t size = ReadBE(stream);
    // The size field has already been read, so 4 is added back to compare the whole header with
    // what is left. A size under 4 could not even cover its own field.
    if (size < 4 || size > Remaining(stream) + 4) CommonThrow(CommonCode::Fail);
    CommonThrowIfFailed(stream->SetPosition(start));
    // Room for eight fields, so count must not exceed 8; the callers ask for 5 or 6.
    uint32_t raw[8] = {};
    // A 20-byte header read with count 6 gives five fields and a 0. A 28-byte header read with
    // count 5 gives its first 20 bytes, and the last SetPosition passes over the other 8.
    const int32_t bytes = std::min(size, count * 4);
    ReadRaw(stream, raw, bytes);
    for (int32_t i = 0; i < count; ++i) fields[i] = static_cast<int32_t>(CommonByteSwap32(raw[i]));
    CommonThrowIfFailed(stream->SetPosition(start + size));
}

// A name: its length (NUL included), then the bytes; at most 63 characters are kept.
void ReadName(ICommonStream* stream, char* out) {
    const int32_t length = ReadBE(stream);
    if (length < 0 || length > Remaining(stream)) CommonThrow(CommonCode::Fail);
    // Of a length of 100, 63 bytes are read and 37 skipped. The last byte of out stays 0 from the
    // memset, so the text is terminated even if the data holds no NUL. The caller's buffer must
    // have kNameBufferSize bytes.
    const int32_t kept = std::min(length, kNameBufferSize - 1);
    std::memset(out, 0, kNameBufferSize);
    ReadRaw(stream, out, kept);
    CommonThrowIfFailed(stream->Seek(length - kept, kCommonSeekCurrent));
}

// Moves forward only. Bytes a body left unread, such as surplus programs or parameters, are
// stepped over here.
void SeekTo(ICommonStream* stream, int64_t end) {
    if (stream->GetPosition() > end) CommonThrow(CommonCode::Fail);  // a body ran past its chunk
    CommonThrowIfFailed(stream->SetPosition(end));
}

}  // namespace

// The pointers are borrowed from programs_ and listed in program order; without programs_ the list
// is empty.
std::vector<GPFVstPreset*> GPFAudioEffectX::AllPrograms() {
    std::vector<GPFVstPreset*> all;
    for (int32_t i = 0; programs_ && i < programs_->GetCount(); ++i) all.push_back(programs_->Get(i));
    return all;
}

// ---- writers -------------------------------------------------------------------------------------

CommonResult GPFAudioEffectX::WriteBankChunk(ICommonStream* stream) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr) return CommonCode::OutOfMemory;
        // The chunk writers share this order: setter, header, body, SetLength. The length can be
        // known only after the body, and a failed body throws before SetLength is reached.
        CommonChunkLengthSetter length(stream);
        CommonThrowIfFailed(stream->WriteChunkHeader(kIdGPFC, kTypeBank, 0, nullptr));
        CommonThrowIfFailed(WriteBankBody(stream));
        return length.SetLength();
    });
}

CommonResult GPFAudioEffectX::WriteBankBody(ICommonStream* stream) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr || !programs_) return CommonCode::OutOfMemory;
        const int32_t count = programs_->GetCount();
        // Five fields of 4 bytes: this size, the unique ID, the version, the program count and a 0
        // that ReadBankBodyInto does not use.
        WriteBE(stream, 20);
        WriteBE(stream, cEffect.uniqueID);
        WriteRaw(stream, &kBodyVersion, 4);
        WriteBE(stream, count);
        WriteBE(stream, 0);
        // sizeof counts the closing NUL, so 13 is written for 12 characters, as ReadName expects.
        WriteBE(stream, static_cast<int32_t>(sizeof(kBankName)));
        WriteRaw(stream, kBankName, sizeof(kBankName));
        // A bank carries the global parameters in its programs. ReadBankBodyInto also passes true;
        // the two must agree, or the reader's own parameter count would not fit the data.
        for (int32_t i = 0; i < count; ++i) CommonThrowIfFailed(WritePresetChunk(stream, i, true));
        return 0;
    });
}

CommonResult GPFAudioEffectX::WritePresetChunk(ICommonStream* stream, int32_t programIndex,
                                               bool includeGlobal) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr) return CommonCode::OutOfMemory;
        CommonChunkLengthSetter length(stream);
        CommonThrowIfFailed(stream->WriteChunkHeader(kIdGPFC, kTypeProgram, 0, nullptr));
        CommonThrowIfFailed(WritePresetBody(stream, programIndex, includeGlobal));
        return length.SetLength();
    });
}

CommonResult GPFAudioEffectX::WritePresetBody(ICommonStream* stream, int32_t programIndex,
                                              bool includeGlobal) {
    return CommonBoundary([&]() -> CommonResult {
        GPFVstPreset* program = programs_ ? programs_->Get(programIndex) : nullptr;
        if (program == nullptr || stream == nullptr) return CommonCode::OutOfMemory;
        char name[kGPFPresetNameSize];
        program->GetNameUtf8(name);
        // The NUL is counted, so an empty name is stored with length 1.
        const int32_t nameLength = static_cast<int32_t>(std::strlen(name)) + 1;
        // Six fields of 4 bytes, one more than a bank or parameter header has.
        WriteBE(stream, 24);
        WriteBE(stream, cEffect.uniqueID);
        WriteRaw(stream, &kBodyVersion, 4);
        // Must equal the number of chunks the loop below writes, so CountSavedParameters and the
        // flag tests there have to follow the same rule. If the count were higher, the reader
        // would look for a parameter header where none was written.
        WriteBE(stream, program->CountSavedParameters(includeGlobal));
        // Stored so that ReadParameterBody can renumber private parameters if the public count has
        // changed since.
        WriteBE(stream, program->GetPublicCount());
        // ReadPresetBodyInto does not use this index, so a saved program can be loaded into a
        // different slot.
        WriteBE(stream, programIndex);
        WriteBE(stream, nameLength);
        WriteRaw(stream, name, nameLength);
        for (int32_t i = 0; i < program->GetParameterCount(); ++i) {
            GPFParameterBase* parameter = program->GetParameterAt(i);
            const int32_t flags = parameter->GetFlags();
            // Parameters with a store flag are kept by WriteSettings and ReadSettings and stay out
            // of the chunks.
            if ((flags & (kGPFParamStoreFloat | kGPFParamStoreData | kGPFParamNoChunk)) != 0) continue;
            if ((flags & kGPFParamGlobal) != 0 && !includeGlobal) continue;
            CommonThrowIfFailed(WriteParameterChunk(stream, program, parameter));
        }
        return 0;
    });
}

CommonResult GPFAudioEffectX::WriteParameterChunk(ICommonStream* stream, GPFVstPreset* program,
                                                  GPFParameterBase* parameter) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr) return CommonCode::OutOfMemory;
        CommonChunkLengthSetter length(stream);
        CommonThrowIfFailed(stream->WriteChunkHeader(kIdGPFC, kTypeParameter, 0, nullptr));
        CommonThrowIfFailed(WriteParameterBody(stream, program, parameter));
        return length.SetLength();
    });
}

CommonResult GPFAudioEffectX::WriteParameterBody(ICommonStream* stream, GPFVstPreset* program,
                                                 GPFParameterBase* parameter) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr || program == nullptr || parameter == nullptr) return CommonCode::OutOfMemory;
        WriteBE(stream, 20);
        WriteBE(stream, cEffect.uniqueID);
        WriteRaw(stream, &kBodyVersion, 4);
        // The parameter's own index, not its position in the program's list; the reader looks it
        // up with GetParameter.
        WriteBE(stream, parameter->GetIndex());
        // The size of the value that follows. parameter->Write has to put out exactly this many
        // bytes, since the reader takes 4 as the sign of a value it can read.
        WriteBE(stream, 4);
        return parameter->Write(stream);
    });
}

// ---- readers -------------------------------------------------------------------------------------

CommonResult GPFAudioEffectX::ReadBankChunk(ICommonStream* stream) {
    // Reads straight into the live programs, so a failure partway leaves the earlier ones changed.
    // A load that must be all or nothing goes through ReadProgramsAtomically.
    if (!programs_) return CommonCode::OutOfMemory;
    return ReadBankChunkInto(stream, AllPrograms());
}

CommonResult GPFAudioEffectX::ReadBankChunkInto(ICommonStream* stream,
                                                const std::vector<GPFVstPreset*>& targets) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr) return CommonCode::OutOfMemory;
        const int64_t end = ReadChunkHeader(stream, kTypeBank);
        {
            ChunkBody body(end);
            CommonThrowIfFailed(ReadBankBodyInto(stream, targets));
        }
        SeekTo(stream, end);
        return 0;
    });
}

CommonResult GPFAudioEffectX::ReadBankBody(ICommonStream* stream) {
    if (!programs_) return CommonCode::OutOfMemory;
    return ReadBankBodyInto(stream, AllPrograms());
}

CommonResult GPFAudioEffectX::ReadBankBodyInto(ICommonStream* stream,
                                               const std::vector<GPFVstPreset*>& targets) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr) return CommonCode::OutOfMemory;
        int32_t header[5];
        ReadBodyHeader(stream, header, 5);
        // Data saved by an effect with another unique ID is refused before any target is touched.
        if (header[1] != cEffect.uniqueID) return CommonCode::Fail;
        // With 64 programs in the data and 32 targets, 32 are read and the chunk's end is used to
        // skip the rest. With 10 in the data, the targets from the eleventh on keep their values.
        // A negative count reads as 0.
        const int32_t count = std::max(0, std::min(header[3], static_cast<int32_t>(targets.size())));
        char name[kNameBufferSize];
        // Read only to move past it; the bank's name is not kept.
        ReadName(stream, name);
        for (int32_t i = 0; i < count; ++i) {
            GPFVstPreset* target = targets[static_cast<size_t>(i)];
            if (target == nullptr) return CommonCode::OutOfMemory;
            const int64_t end = ReadChunkHeader(stream, kTypeProgram);
            {
                ChunkBody body(end);
                CommonThrowIfFailed(ReadPresetBodyInto(stream, target, true));
            }
            SeekTo(stream, end);
        }
        return 0;
    });
}

CommonResult GPFAudioEffectX::ReadPresetChunk(ICommonStream* stream, int32_t programIndex,
                                              bool includeGlobal) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr) return CommonCode::OutOfMemory;
        const int64_t end = ReadChunkHeader(stream, kTypeProgram);
        {
            ChunkBody body(end);
            CommonThrowIfFailed(ReadPresetBody(stream, programIndex, includeGlobal));
        }
        SeekTo(stream, end);
        return 0;
    });
}

CommonResult GPFAudioEffectX::ReadPresetChunkInto(ICommonStream* stream, GPFVstPreset* target,
                                                  bool includeGlobal) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr || target == nullptr) return CommonCode::OutOfMemory;
        const int64_t end = ReadChunkHeader(stream, kTypeProgram);
        {
            ChunkBody body(end);
            CommonThrowIfFailed(ReadPresetBodyInto(stream, target, includeGlobal));
        }
        SeekTo(stream, end);
        return 0;
    });
}

// Leaves the stream at the name that follows the header. With a null out it only checks that the
// data belongs to this effect.
CommonResult GPFAudioEffectX::ReadPresetHeader(ICommonStream* stream, GPFPresetHeader* out) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr) return CommonCode::OutOfMemory;
        int32_t header[6];
        ReadBodyHeader(stream, header, 6);
        if (header[1] != cEffect.uniqueID) return CommonCode::Fail;
        if (out != nullptr)
            *out = GPFPresetHeader{header[0], header[1], header[2], header[3], header[4], header[5]};
        return 0;
    });
}

CommonResult GPFAudioEffectX::ReadPresetBody(ICommonStream* stream, int32_t programIndex,
                                             bool includeGlobal) {
    GPFVstPreset* target = programs_ ? programs_->Get(programIndex) : nullptr;
    if (target == nullptr) {
        // The header is still checked first, as a reader of a foreign file expects its refusal.
        const CommonResult rc = ReadPresetHeader(stream, nullptr);
        return rc < 0 ? rc : CommonCode::OutOfMemory;
    }
    return ReadPresetBodyInto(stream, target, includeGlobal);
}

CommonResult GPFAudioEffectX::ReadPresetBodyInto(ICommonStream* stream, GPFVstPreset* target,
                                                 bool includeGlobal) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr) return CommonCode::OutOfMemory;
        GPFPresetHeader header{};
        CommonThrowIfFailed(ReadPresetHeader(stream, &header));
        if (target == nullptr) return CommonCode::OutOfMemory;
        // With 40 parameters saved and 38 in the target, 38 are read and the caller's SeekTo
        // passes the last two. With 30 saved, parameters the data does not mention keep their
        // values.
        const int32_t count =
            std::max(0, std::min(header.savedCount, target->CountSavedParameters(includeGlobal)));
        char name[kNameBufferSize];
        ReadName(stream, name);
        target->SetName(name);
        for (int32_t i = 0; i < count; ++i)
            CommonThrowIfFailed(ReadParameterChunk(stream, target, header.publicCount));
        return 0;
    });
}

CommonResult GPFAudioEffectX::ReadParameterChunk(ICommonStream* stream, GPFVstPreset* program,
                                                 int32_t filePublicCount) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr) return CommonCode::OutOfMemory;
        const int64_t end = ReadChunkHeader(stream, kTypeParameter);
        {
            ChunkBody body(end);
            CommonThrowIfFailed(ReadParameterBody(stream, program, filePublicCount));
        }
        SeekTo(stream, end);
        return 0;
    });
}

CommonResult GPFAudioEffectX::ReadParameterBody(ICommonStream* stream, GPFVstPreset* program,
                                                int32_t filePublicCount) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr || program == nullptr) return CommonCode::OutOfMemory;
        int32_t header[5];
        ReadBodyHeader(stream, header, 5);
        if (header[1] != cEffect.uniqueID) return CommonCode::Fail;
        // Private parameters are numbered after the public ones: follow a change of the public count.
        // The counts come from the data, so the sum is formed wide and an index out of range is refused.
        int64_t index = header[3];
        // If the data had 10 public parameters and the program now has 14, index 12 becomes 12 +
        // 14 - 10 = 16, the same place among the private ones. Index 3 stays 3.
        if (index >= filePublicCount) index += int64_t{program->GetPublicCount()} - filePublicCount;
        if (index < 0 || index > INT32_MAX) return CommonCode::OutOfMemory;
        GPFParameterBase* parameter = program->GetParameter(static_cast<int32_t>(index));
        if (parameter == nullptr) return CommonCode::OutOfMemory;
        // A header shorter than 20 bytes lacks the size field, which then reads as 0; its value is
        // still taken as 4 bytes. After a skip, ReadParameterChunk moves on to the chunk's end.
        if (header[4] != 4 && header[0] >= 20) return 0;  // a value of another size is not ours: skip it
        return parameter->Read(stream);
    });
}

// ---- host chunks ---------------------------------------------------------------------------------

VstInt32 GPFAudioEffectX::getChunk(void** data, bool isPreset) {
    if (data == nullptr) return 0;
    *data = nullptr;
    if (!chunkStream_) return 0;
    // Values the host has set may still wait in hostValues_; applied here, they become part of
    // what is saved.
    ApplyPostedValues();
    ICommonStream* stream = chunkStream_->GetMemStream();
    const CommonResult rc = CommonBoundary([&]() -> CommonResult {
        // Copies the current program's global values to the other programs, so that the programs
        // of a bank agree on them.
        SyncGlobalParameters();
        CommonThrowIfFailed(stream->SetPosition(0));
        CommonThrowIfFailed(stream->SetSize(0));
        CommonChunkLengthSetter length(stream);
        // The version is a number in the type field, so it is swapped into stream order here and
        // swapped back by setChunk before its range check.
        const uint32_t version = CommonByteSwap32(static_cast<uint32_t>(chunkVersion_));
        CommonThrowIfFailed(stream->WriteChunkHeader(kIdGPFC, version, 0, nullptr));
        // A single program is saved without global parameters, and ReadProgramsAtomically reads it
        // with the same setting.
        if (isPreset)
            CommonThrowIfFailed(WritePresetChunk(stream, curProgram, false));
        else
            CommonThrowIfFailed(WriteBankChunk(stream));
        return length.SetLength();
    });
    if (rc < 0) return 0;
    *data = chunkStream_->GetBuffer();
    // The size is the stream position, which relies on SetLength leaving the stream at the end of
    // the chunk. The buffer belongs to chunkStream_ and is rewritten by the next getChunk or
    // setChunk, so the host must copy it before then.
    return static_cast<VstInt32>(stream->GetPosition());
}

namespace {
// Gives the values and names read into copies to the real programs, value by value: the parameter
// objects the audio thread reads stay in place.
void CommitValues(GPFVstPreset* from, GPFVstPreset* to) {
    char name[kGPFPresetNameSize];
    from->GetName(name);
    to->SetName(name);
    // Parameters are paired by position, which fits because from began as a copy of to.
    const int32_t count = std::min(from->GetParameterCount(), to->GetParameterCount());
    for (int32_t i = 0; i < count; ++i) {
        GPFParameterBase* source = from->GetParameterAt(i);
        GPFParameterBase* target = to->GetParameterAt(i);
        // Compared as bit patterns: an unchanged value is not written again, while 0.0 and -0.0
        // count as different.
        const uint32_t bits = source->GetBits();
        if (bits != target->GetBits()) target->SetData(&bits, 4);
    }
}
}  // namespace

// The caller must keep other changes out from the copying to the commit, as setChunk does with its
// ChangeSection. A value set in between would be overwritten by the older one in the copy.
CommonResult GPFAudioEffectX::ReadProgramsAtomically(ICommonStream* stream, bool isPreset) {
    return CommonBoundary([&]() -> CommonResult {
        if (!programs_) return CommonCode::OutOfMemory;
        std::vector<std::unique_ptr<GPFVstPreset>> copies;
        std::vector<GPFVstPreset*> real;
        if (isPreset) {
            GPFVstPreset* current = GetCurrentPreset();
            if (current == nullptr) return CommonCode::OutOfMemory;
            real.push_back(current);
        } else {
            real = AllPrograms();
        }
        std::vector<GPFVstPreset*> targets;
        for (GPFVstPreset* program : real) {
            // copies, targets and real share one order, so index i means the same program in each.
            // When copies grows, only its pointers move, so those in targets stay valid.
            copies.push_back(std::make_unique<GPFVstPreset>(*program));
            targets.push_back(copies.back().get());
        }
        const CommonResult rc =
            isPreset ? ReadPresetChunkInto(stream, targets[0], false) : ReadBankChunkInto(stream, targets);
        if (rc < 0) return rc;
        for (size_t i = 0; i < real.size(); ++i) CommitValues(targets[i], real[i]);
        return 0;
    });
}

// Returns the number of bytes read, or 0 if the chunk was refused.
VstInt32 GPFAudioEffectX::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    VstInt32 result = 0;
    // Values posted before the load are taken first, so that the loaded ones replace them; those
    // posted while it runs wait for the end of the section and apply over it.
    ChangeSection changes(*this);
    TakeHostValues();
    // 12 bytes is the outer header alone, the least that can be examined.
    if (data != nullptr && byteSize >= 12 && byteSize <= kMaxChunkBytes && chunkStream_) {
        ICommonStream* stream = chunkStream_->GetMemStream();
        CommonBoundary([&]() -> CommonResult {
            CommonThrowIfFailed(stream->SetPosition(0));
            CommonThrowIfFailed(stream->SetSize(0));
            WriteRaw(stream, data, byteSize);
            CommonThrowIfFailed(stream->SetPosition(0));
            uint32_t header[3];
            ReadRaw(stream, header, 12);
            const uint32_t version = CommonByteSwap32(header[1]);
            // The type field holds a version range rather than one fixed type, so the header is
            // checked here instead of by ReadChunkHeader.
            if (header[0] != kIdGPFC || version < static_cast<uint32_t>(minChunkVersion_) ||
                version > static_cast<uint32_t>(maxChunkVersion_))
                return CommonCode::Fail;
            const uint32_t length = CommonByteSwap32(header[2]);
            if (static_cast<int64_t>(length) > Remaining(stream)) return CommonCode::Fail;
            {
                // The end is counted from the start of the stream, hence the 12. With length 100
                // in 120 bytes of data, chunks must end by 112 and the last 8 bytes are ignored.
                ChunkBody body(12 + int64_t{length});
                CommonThrowIfFailed(ReadProgramsAtomically(stream, isPreset));
            }
            // Reached only after the commit, so a refused chunk leaves the previous version noted.
            loadedChunkVersion_ = static_cast<int32_t>(version);
            result = static_cast<VstInt32>(stream->GetPosition());
            return 0;
        });
    }
    // Runs after a refused chunk too, marking the current program's parameters as changed in
    // either case.
    PushAllParameters();
    // Waiting reports and awaited answers concern values from before the load, so they are cleared
    // before the section ends.
    DropMovedReports();
    return result;
}

}  // namespace GenericPluginFramework
