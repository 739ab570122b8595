#include "reverb/shell/FxpFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include <boost/filesystem/operations.hpp>

#include "platform/os/atomic_file.h"
#include "platform/os/utf8_text.h"

namespace fs = boost::filesystem;

namespace fxp {
namespace {

void PutBigEndian(char* at, std::uint32_t value) {
    at[0] = static_cast<char>(value >> 24);
    at[1] = static_cast<char>(value >> 16);
    at[2] = static_cast<char>(value >> 8);
    at[3] = static_cast<char>(value);
}

std::uint32_t GetBigEndian(const char* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) |
           std::uint32_t(b[3]);
}

// A file descriptor that closes itself.
class File {
public:
    // Non-blocking, so that opening a named pipe returns at once (and is then refused as
    // no regular file) instead of waiting for a writer; reads of regular files are unaffected.
    explicit File(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~File() {
        if (fd >= 0) ::close(fd);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool IsOpen() const { return fd >= 0; }
    bool IsRegular() const {
        struct stat info {};
        return fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    }
    std::uint64_t Size() const {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    }
    // Reads up to `size` bytes; returns the number read (fewer only at the end of the file).
    std::size_t Read(char* into, std::size_t size) {
        std::size_t total = 0;
        while (total < size) {
            const ssize_t n = ::read(fd, into + total, size - total);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
        return total;
    }

private:
    int fd;
};

void ReadFailure(UserMessage::WindowHandle owner, int text, const fs::path& file) {
    ShowTableMessage(owner, text, kMsgPresetReadCaption, file.filename().string());
}

bool HasReverbHeader(const char* header) {
    return GetBigEndian(header) == kChunkMagic && GetBigEndian(header + 8) == kOpaqueProgramMagic &&
           GetBigEndian(header + 16) == kReverbId;
}

}  // namespace

std::vector<char> BuildProgramFile(const std::vector<char>& chunk, const ProgramInfo& info) {
    std::vector<char> image(kHeaderSize + chunk.size(), '\0');
    char* h = image.data();
    const auto chunkSize = static_cast<std::uint32_t>(chunk.size());
    PutBigEndian(h + 0, kChunkMagic);
    PutBigEndian(h + 4, chunkSize + 52);
    PutBigEndian(h + 8, kOpaqueProgramMagic);
    PutBigEndian(h + 12, info.formatVersion);
    PutBigEndian(h + 16, kReverbId);
    PutBigEndian(h + 20, info.pluginVersion);
    PutBigEndian(h + 24, info.parameterCount);
    // The name field holds at most 27 bytes of the name as UTF-8, cut between characters, and a NUL.
    platform::os::CopyUtf8(info.programName, h + 28, kNameFieldSize);
    PutBigEndian(h + 56, chunkSize);
    std::copy(chunk.begin(), chunk.end(), image.begin() + kHeaderSize);
    return image;
}

bool WriteProgramFile(const std::vector<char>* chunk, const fs::path& file, const ProgramInfo& info,
                      UserMessage::WindowHandle owner) {
    if (chunk == nullptr) return false;
    const std::vector<char> image = BuildProgramFile(*chunk, info);
    // A write-protected file is refused there too, and a linked one written through the link
    // where the kernel would follow it. The message says why.
    const platform::os::SaveResult saved =
        platform::os::SaveFileContents(file.string(), image.data(), image.size());
    if (!saved) {
        ShowSaveFailure(owner, saved, kMsgPresetCreateFailed, kMsgPresetSaveCaption,
                        file.filename().string());
        return false;
    }
    return true;
}

bool ReadProgramFile(std::vector<char>* chunk, const fs::path& file, UserMessage::WindowHandle owner) {
    if (chunk == nullptr) return false;
    boost::system::error_code error;
    if (!fs::exists(file, error)) {
        ReadFailure(owner, kMsgPresetMissing, file);
        return false;
    }
    File in(file.string());
    if (!in.IsOpen() || !in.IsRegular()) {
        ReadFailure(owner, kMsgPresetOpenFailed, file);
        return false;
    }
    char header[kHeaderSize] = {};
    const std::size_t headerBytes = in.Read(header, kHeaderSize);
    if (!HasReverbHeader(header)) {
        ReadFailure(owner, kMsgPresetForeign, file);
        return false;
    }
    const std::uint64_t fileSize = in.Size();
    const std::uint64_t chunkSize = GetBigEndian(header + 56);
    // Every size is checked against the file (and a sane limit) before anything is allocated.
    if (headerBytes < kHeaderSize || chunkSize == 0 || fileSize < kHeaderSize ||
        chunkSize > fileSize - kHeaderSize || chunkSize > kMaxChunkSize) {
        ReadFailure(owner, kMsgPresetTruncated, file);
        return false;
    }
    std::vector<char> bytes(static_cast<std::size_t>(chunkSize));
    if (in.Read(bytes.data(), bytes.size()) != bytes.size()) {
        ReadFailure(owner, kMsgPresetTruncated, file);
        return false;
    }
    chunk->swap(bytes);
    return true;
}

}  // namespace fxp

bool PresetFileFilter(const fs::path& file) {
    constexpr std::size_t kWindow = 256;
    fxp::File in(file.string());
    if (!in.IsOpen() || !in.IsRegular()) return false;
    char header[fxp::kHeaderSize] = {};
    if (in.Read(header, fxp::kHeaderSize) != fxp::kHeaderSize || !fxp::HasReverbHeader(header)) {
        return false;
    }
    const std::uint32_t chunkSize = fxp::GetBigEndian(header + 56);
    // The document's first tag is its root; the tag behind it must name the product.
    char start[2 * kWindow] = {};
    const std::size_t got = in.Read(start, std::min<std::size_t>(sizeof start, chunkSize));
    const std::string_view text(start, got);
    const std::size_t rootEnd = text.substr(0, kWindow).find('>');
    if (rootEnd == std::string_view::npos) return false;
    std::string_view tag = text.substr(rootEnd + 1, kWindow - 1);
    tag = tag.substr(0, std::min(tag.find('>'), tag.find('\0')));
    return tag.find("KelmoraReverb") != std::string_view::npos;
}
