#include "reverb/shell/VersionInfo.h"

#include <cctype>
#include <cstdio>
#include <utility>

namespace {

constexpr std::uint32_t kTranslations[] = {0x04E40407u};  // German, code page 1252
constexpr VersionResource::Value kValues[] = {
    {"\\StringFileInfo\\040704E4\\CompanyName", "Kelmora"},
    {"\\StringFileInfo\\040704E4\\FileDescription", "Kelmora Reverb"},
    {"\\StringFileInfo\\040704E4\\FileVersion", "1.5.0.005"},
    {"\\StringFileInfo\\040704E4\\ProductName", "Kelmora Reverb"},
};
constexpr VersionResource kOwnResource{kTranslations, 1, kValues,
                                       static_cast<int>(sizeof kValues / sizeof kValues[0])};

// The user's default language when the record names no translation (US English).
constexpr unsigned kDefaultLanguage = 0x0409;

// Sub-block names match whatever the case of their letters, as version queries do
// ("040704e4" finds "040704E4").
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

const VersionResource::Value* Query(const VersionResource& r, std::string_view subBlock) {
    for (int i = 0; i < r.valueCount; ++i) {
        if (SameName(r.values[i].subBlock, subBlock)) return &r.values[i];
    }
    return nullptr;
}

}  // namespace

const VersionResource* GetOwnVersionResource() {
    return &kOwnResource;
}

std::string GetVersionString(const VersionResource* resource) {
    if (resource == nullptr) return std::string();
    char subBlock[64];
    // Only a record with exactly one translation names the language and code page; any other
    // falls back to the user's language with the Western code page.
    if (resource->translationCount == 1 && resource->translations != nullptr) {
        const std::uint32_t t = resource->translations[0];
        const unsigned language = t & 0xFFFFu;
        const unsigned codePage = t >> 16;
        std::snprintf(subBlock, sizeof subBlock, "\\StringFileInfo\\%02X%02X%02X%02X\\%s", language >> 8,
                      language & 0xFFu, codePage >> 8, codePage & 0xFFu, "FileVersion");
    } else {
        std::snprintf(subBlock, sizeof subBlock, "\\StringFileInfo\\%04X04e4\\%s", kDefaultLanguage,
                      "FileVersion");
    }
    const VersionResource::Value* value = Query(*resource, subBlock);
    if (value == nullptr) return std::string();
    return "Version: " + std::string(value->text);
}

std::string GetVersionString() {
    return GetVersionString(GetOwnVersionResource());
}

void GetVersionString(std::string& text) {
    std::string version = GetVersionString();
    if (!version.empty()) text = std::move(version);
}
