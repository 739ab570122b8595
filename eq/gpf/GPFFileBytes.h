// Whole files by Windows-form path: read with a size limit, written by temporary file and rename.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eq/common/CommonFileSpec.h"
#include "eq/common/CommonResult.h"

namespace GenericPluginFramework {

CommonResult GPFReadFileBytes(const CommonFileSpec& file, std::string* out, int64_t limit);
CommonResult GPFWriteFileBytes(const CommonFileSpec& file, const void* data, size_t size);

}  // namespace GenericPluginFramework
