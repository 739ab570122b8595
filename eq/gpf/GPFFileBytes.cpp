/*
 * Reads and writes whole files through a CommonFileSpec, whose path is first turned into a native
 * one. A path with no native form ends either call with NotFound before any file is touched.
 */
#include "eq/gpf/GPFFileBytes.h"

#include <fstream>
#include <utility>

#include "platform/os/atomic_file.h"
#include "platform/os/drive_map.h"

namespace GenericPluginFramework {
namespace {
std::optional<std::string> NativeOf(const CommonFileSpec& file) {
    const char* path = file.GetPath().GetText();
    return platform::os::nativePath(path != nullptr ? path : "");
}
}  // namespace

CommonResult GPFReadFileBytes(const CommonFileSpec& file, std::string* out, int64_t limit) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    const auto native = NativeOf(file);
    if (!native) return CommonCode::NotFound;
    std::ifstream in(*native, std::ios::binary);
    if (!in) return CommonCode::FileOpenFailed;
    std::string bytes;
    char buffer[65536];
    // The last block is usually short: read then fails, but gcount still tells how many bytes
    // arrived, and they must be kept.
    while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        // Checked after each block, so an oversized file stops early. *out is assigned only after
        // the loop and keeps its old content on failure.
        if (static_cast<int64_t>(bytes.size()) > limit) return CommonCode::Fail;
    }
    *out = std::move(bytes);
    return 0;
}

CommonResult GPFWriteFileBytes(const CommonFileSpec& file, const void* data, size_t size,
                               platform::os::SaveResult* why) {
    const auto native = NativeOf(file);
    if (!native) return CommonCode::NotFound;
    platform::os::SaveResult saved = platform::os::SaveFileContents(*native, data, size);
    // Taken before the move below, which may empty the result.
    const bool ok = saved.ok();
    if (why != nullptr) *why = std::move(saved);
    return ok ? 0 : CommonCode::FileCallFailed;
}

}  // namespace GenericPluginFramework
