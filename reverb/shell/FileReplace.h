#pragma once
// Whole-file writes that either succeed completely or leave the old file as it was.
#include <cstddef>
#include <string>

// Writes `size` bytes into a temporary file beside `path`, checks every write, flushes and
// closes it, then renames it over `path`. On any failure the temporary file is removed,
// an existing `path` is untouched and the result is false.
bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size);
