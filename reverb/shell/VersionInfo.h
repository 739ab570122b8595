#pragma once
// The plug-in's version text, read from its embedded version record.
#include <cstdint>
#include <string>
#include <string_view>

// The version record that the library carries in its read-only data, in the shape of a
// Windows version resource: translations and string values addressed by sub-block names
// such as "\StringFileInfo\040704E4\FileVersion".
struct VersionResource {
    struct Value {
        std::string_view subBlock;
        std::string_view text;
    };
    const std::uint32_t* translations;  // language in the low, code page in the high 16 bits
    int translationCount;
    const Value* values;
    int valueCount;
};

// The record linked into this library.
const VersionResource* GetOwnVersionResource();

// "Version: " followed by the FileVersion text, or an empty text when the record or the
// value is missing.
std::string GetVersionString();
std::string GetVersionString(const VersionResource* resource);

// The editor's form: sets `text` only when a version was found.
void GetVersionString(std::string& text);
