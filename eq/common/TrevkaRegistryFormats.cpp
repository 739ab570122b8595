// The store's two stream forms: CR LF text lines with a banner, and one big-endian 'KREG' chunk.
#include <cstring>
#include <string>
#include <vector>

#include "eq/common/CommonStringParser.h"
#include "eq/common/TrevkaRegistry.h"

namespace {
constexpr uint32_t kRegChunkId = CommonFourCC("KREG");
constexpr uint32_t kRegChunkType = CommonFourCC("0100");
constexpr uint32_t kKeyChunkId = CommonFourCC("yeKH");
constexpr int32_t kLineCapacity = 1024;
// The line writer cuts lines at 1021 characters; a cut NAME or VALUE line would read back as a
// different name or value, so such a key is refused instead of written damaged.
constexpr size_t kMaxLineLength = 1021;

const char* const kBanner[] = {
    "////////////////////////////////////////////////////////////////////////////////",
    "//              This is an automatically created preference file.             //",
    "//                                DO NOT EDIT!                                //",
    "////////////////////////////////////////////////////////////////////////////////",
};

// ---- text writer --------------------------------------------------------------------------

void WriteKeyBlock(CommonStreamWrapper& out, const REGKeyBase* key, int depth) {
    const std::string indent(static_cast<size_t>(2 * depth), ' ');
    const std::string inner(static_cast<size_t>(2 * (depth + 1)), ' ');
    std::vector<char> value(kREGTextCapacity, 0);
    CommonThrowIfFailed(key->ToText(value.data(), value.size()));
    // A line break inside a name or value would change the structure of the text read back.
    if (std::strpbrk(key->GetName().GetText(), "\r\n") != nullptr ||
        std::strpbrk(value.data(), "\r\n") != nullptr)
        CommonThrow(CommonCode::RegTooLong);
    const size_t quoted = inner.size() + sizeof("VALUE \"\"") - 1;
    if (static_cast<size_t>(key->GetName().GetLength()) + quoted > kMaxLineLength ||
        std::strlen(value.data()) + quoted > kMaxLineLength)
        CommonThrow(CommonCode::RegTooLong);
    const uint32_t code = key->GetTypeCode();
    const char letters[5] = {static_cast<char>(code), static_cast<char>(code >> 8),
                             static_cast<char>(code >> 16), static_cast<char>(code >> 24), 0};
    out.WriteLine("%sTYPE \"%s\"", indent.c_str(), letters);
    out.WriteLine("%s{", indent.c_str());
    out.WriteLine("%sNAME \"%s\"", inner.c_str(), key->GetName().GetText());
    out.WriteLine("%sVALUE \"%s\"", inner.c_str(), value.data());
    for (auto* node = key->Children().GetHead(); node != nullptr; node = node->next)
        if (!(*node->cell)->IsDeleted()) WriteKeyBlock(out, *node->cell, depth + 1);
    out.WriteLine("%s}", indent.c_str());
}

// ---- text reader --------------------------------------------------------------------------

class TextReader {
public:
    TextReader(CommonStreamWrapper& in, TrevkaRegistry& maker) : in_(in), maker_(maker) {}

    // The next line that is neither blank nor a comment, without its leading blanks and tabs;
    // empty at the end of the stream.
    std::string NextLine() {
        for (;;) {
            char line[kLineCapacity + 1];
            ICommonStream* s = in_.Get();
            if (s->GetPosition() >= s->GetSize()) return "";
            const int32_t consumed = in_.ReadLine(line, kLineCapacity);
            // A line too long for the buffer is refused rather than taken as the end.
            if (consumed == 0) CommonThrow(CommonCode::RegBadFormat);
            const char* p = line;
            while (*p == ' ' || *p == '\t') ++p;
            if (*p == 0 || std::strncmp(p, "//", 2) == 0) continue;
            return p;
        }
    }

    // The text after the first quote, up to the next quote or the end of the line.
    static bool Quoted(const std::string& line, std::string& field) {
        const size_t open = line.find('"');
        if (open == std::string::npos) return false;
        const size_t close = line.find('"', open + 1);
        field = line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        return true;
    }

    void ReadChildren(REGKeyBase* parent, int depth) {
        for (;;) {
            const std::string line = NextLine();
            if (line.empty() || line[0] == '}') return;
            if (line.compare(0, 5, "TYPE ") != 0) CommonThrow(CommonCode::RegBadFormat);
            std::string type;
            if (!Quoted(line, type) || type.empty()) CommonThrow(CommonCode::RegBadFormat);
            if (type.size() < 4) CommonThrow(CommonCode::RegNotCreated);
            if (NextLine().compare(0, 1, "{") != 0) CommonThrow(CommonCode::RegBadFormat);
            if (depth >= TrevkaRegistry::kMaxDepth) CommonThrow(CommonCode::RegBadFormat);
            const uint32_t code = CommonFourCC({type[0], type[1], type[2], type[3], 0});
            REGKeyBase* key = nullptr;
            CommonThrowIfFailed(maker_.ConstructKey(code, &key));
            const CommonResult attached = parent->AttachChild(key);
            if (attached < 0) {
                maker_.DestroyKey(key);
                CommonThrow(attached);
            }
            ReadContent(key, depth + 1);
        }
    }

    void ReadContent(REGKeyBase* key, int depth) {
        std::string line = NextLine();
        std::string field;
        if (line.compare(0, 5, "NAME ") != 0) CommonThrow(CommonCode::RegBadFormat);
        if (!Quoted(line, field)) CommonThrow(CommonCode::Fail);
        if (field.empty()) CommonThrow(CommonCode::RegBadFormat);
        key->SetName(field.c_str());
        line = NextLine();
        if (line.compare(0, 6, "VALUE ") != 0 || !Quoted(line, field)) CommonThrow(CommonCode::RegBadFormat);
        CommonThrowIfFailed(key->FromText(field.c_str()));
        ReadChildren(key, depth);
    }

private:
    CommonStreamWrapper& in_;
    TrevkaRegistry& maker_;
};

// ---- binary -------------------------------------------------------------------------------

void WriteRecord(ICommonStream* stream, const REGKeyBase* key) {
    if (key->IsDeleted()) CommonThrow(CommonCode::RegInvalidKey);
    uint32_t children = 0;
    for (auto* node = key->Children().GetHead(); node != nullptr; node = node->next)
        if (!(*node->cell)->IsDeleted()) ++children;
    REGWriteBigEndian32(stream, children);
    const uint32_t nameLength = static_cast<uint32_t>(key->GetName().GetLength()) + 1;
    REGWriteBigEndian32(stream, nameLength);
    CommonStreamIO::WriteBlock(stream, key->GetName().GetText(), static_cast<int32_t>(nameLength));
    CommonThrowIfFailed(key->WriteBinary(stream));
    for (auto* node = key->Children().GetHead(); node != nullptr; node = node->next) {
        const REGKeyBase* child = *node->cell;
        if (child->IsDeleted()) continue;
        CommonChunkLengthSetter setter(stream);
        CommonThrowIfFailed(stream->WriteChunkHeader(kKeyChunkId, child->GetTypeCode(), 0, nullptr));
        WriteRecord(stream, child);
        CommonThrowIfFailed(setter.SetLength());
    }
}

void ReadRecord(ICommonStream* stream, REGKeyBase* key, TrevkaRegistry& maker, int depth) {
    const uint32_t children = REGReadBigEndian32(stream);
    const uint32_t nameLength = REGReadBigEndian32(stream);
    // Lengths are outside data: never more than the stream still holds.
    if (nameLength > static_cast<uint64_t>(stream->GetSize() - stream->GetPosition()))
        CommonThrow(CommonCode::EndOfStream);
    std::vector<char> name(static_cast<size_t>(nameLength) + 1, 0);
    if (nameLength > 0) REGReadExact(stream, name.data(), static_cast<int32_t>(nameLength));
    key->SetName(name.data());  // up to the first NUL
    CommonThrowIfFailed(key->ReadBinary(stream));
    for (uint32_t i = 0; i < children; ++i) {  // each child needs a header: the stream bounds the count
        uint32_t header[3];
        REGReadExact(stream, header, 12);
        if (header[0] != kKeyChunkId) CommonThrow(CommonCode::RegBadFormat);
        if (depth >= TrevkaRegistry::kMaxDepth) CommonThrow(CommonCode::RegBadFormat);
        REGKeyBase* child = nullptr;
        CommonThrowIfFailed(maker.ConstructKey(header[1], &child));
        const CommonResult attached = key->AttachChild(child);
        if (attached < 0) {
            maker.DestroyKey(child);
            CommonThrow(attached);
        }
        ReadRecord(stream, child, maker, depth + 1);
    }
}
}  // namespace

CommonResult TrevkaRegistry::WriteText(ICommonStream* stream) {
    return CommonBoundary([&]() -> CommonResult {
        CommonStreamWrapper out(stream);
        for (const char* line : kBanner) out.WriteLine("%s", line);
        out.WriteLine("TREVKAREGBASE \"01.00\"");
        REGKeyBase* root = Root();
        if (root == nullptr || root->IsDeleted()) return CommonCode::RegInvalidKey;
        for (auto* node = root->Children().GetHead(); node != nullptr; node = node->next)
            if (!(*node->cell)->IsDeleted()) WriteKeyBlock(out, *node->cell, 0);
        CommonThrowIfFailed(stream->SetSize(stream->GetPosition()));
        return CommonCode::Success;
    });
}

CommonResult TrevkaRegistry::ReadText(ICommonStream* stream) {
    const CommonResult cleared = CommonBoundary([&] { return ClearTree(); });
    if (cleared < 0) return cleared;
    return CommonBoundary([&]() -> CommonResult {
        CommonStreamWrapper in(stream);
        TextReader reader(in, *this);
        const std::string base = reader.NextLine();
        if (base.compare(0, 14, "TREVKAREGBASE ") != 0) return CommonCode::RegBadFormat;
        std::string version;
        if (!TextReader::Quoted(base, version)) return CommonCode::Fail;
        if (version.empty()) return CommonCode::RegBadFormat;
        if (version.size() < 5 || version.compare(0, 2, "01") != 0 || version.compare(3, 2, "00") != 0)
            return CommonCode::RegBadFormat;
        reader.ReadChildren(Root(), 0);
        return CommonCode::Success;
    });
}

CommonResult TrevkaRegistry::WriteBinary(ICommonStream* stream) {
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr) return CommonCode::OutOfMemory;
        REGKeyBase* root = Root();
        if (root == nullptr) return CommonCode::RegInvalidKey;
        CommonChunkLengthSetter setter(stream);
        CommonThrowIfFailed(stream->WriteChunkHeader(kRegChunkId, kRegChunkType, 0, nullptr));
        WriteRecord(stream, root);
        CommonThrowIfFailed(setter.SetLength());
        CommonThrowIfFailed(stream->SetSize(stream->GetPosition()));
        return CommonCode::Success;
    });
}

CommonResult TrevkaRegistry::ReadBinary(ICommonStream* stream) {
    const CommonResult cleared = CommonBoundary([&] { return ClearTree(); });
    if (cleared < 0) return cleared;
    return CommonBoundary([&]() -> CommonResult {
        if (stream == nullptr) return CommonCode::OutOfMemory;
        uint32_t header[3];
        REGReadExact(stream, header, 12);
        if (header[0] != kRegChunkId || header[1] != kRegChunkType) return CommonCode::RegBadFormat;
        ReadRecord(stream, Root(), *this, 0);
        return CommonCode::Success;
    });
}
