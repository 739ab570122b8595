// Whole files by Windows-form path: read with a size limit, written by temporary file and rename.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eq/common/CommonFileSpec.h"
#include "eq/common/CommonResult.h"
#include "platform/os/atomic_file.h"

namespace GenericPluginFramework {

CommonResult GPFReadFileBytes(const CommonFileSpec& file, std::string* out, int64_t limit);
// 0, or FileCallFailed with the reason in *why when given (NotFound for a path with no native form).
CommonResult GPFWriteFileBytes(const CommonFileSpec& file, const void* data, size_t size,
                               platform::os::SaveResult* why = nullptr);

}  // namespace GenericPluginFramework
