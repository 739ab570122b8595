// The embedded configuration block: a key=value text kept in the plug-in library's read-only data
// between "<EmbeddedPluginConfiguration>" and "</EmbeddedPluginConfiguration>", searched in place.
//
// Every plug-in library built on the framework defines the block once with GPF_DEFINE_EMBEDDED_CONFIGURATION;
// the three lookups read that block. The *In forms take any block (tests, tools).
#pragma once

#include <cstddef>
#include <cstdint>

namespace GenericPluginFramework {

inline constexpr size_t kGPFEmbeddedOpenTagLength = 29;
inline constexpr size_t kGPFEmbeddedBodyLength = 1421;
inline constexpr size_t kGPFEmbeddedCloseTagLength = 30;
inline constexpr size_t kGPFEmbeddedBlockLength =
    kGPFEmbeddedOpenTagLength + kGPFEmbeddedBodyLength + kGPFEmbeddedCloseTagLength;  // 1480

// The block of this library (defined by the plug-in with GPF_DEFINE_EMBEDDED_CONFIGURATION).
extern const char* const g_GPFEmbeddedConfiguration;

// Copies the value of key into out (capacity bytes, NUL included) and terminates it. False for a
// missing key, a null argument, a value that runs to the end of the block or does not fit.
bool GPFGetEmbeddedString(const char* key, char* out, size_t capacity);
// The value as a four-character code, first character in the high byte; exactly 4 characters.
bool GPFGetEmbeddedFourCharCode(const char* key, int32_t* out);
// The value read as "%d" reads it (no number gives 0 and true); a missing key gives false.
bool GPFGetEmbeddedLong(const char* key, int32_t* out);

bool GPFGetEmbeddedStringIn(const char* block, size_t blockLength, const char* key, char* out,
                            size_t capacity);
bool GPFGetEmbeddedFourCharCodeIn(const char* block, size_t blockLength, const char* key, int32_t* out);
bool GPFGetEmbeddedLongIn(const char* block, size_t blockLength, const char* key, int32_t* out);

namespace detail {
// The block's text: the tags around the entries, blanks up to the fixed body length.
template <size_t N>
struct GPFEmbeddedBlockText {
    char text[kGPFEmbeddedBlockLength + 1] = {};
    constexpr explicit GPFEmbeddedBlockText(const char (&entries)[N]) {
        const char open[] = "<EmbeddedPluginConfiguration>";
        const char close[] = "</EmbeddedPluginConfiguration>";
        size_t at = 0;
        for (size_t i = 0; i < kGPFEmbeddedOpenTagLength; ++i) text[at++] = open[i];
        for (size_t i = 0; i < kGPFEmbeddedBodyLength; ++i) text[at++] = i < N - 1 ? entries[i] : ' ';
        for (size_t i = 0; i < kGPFEmbeddedCloseTagLength; ++i) text[at++] = close[i];
        text[at] = '\0';
    }
};
}  // namespace detail

}  // namespace GenericPluginFramework

// Defines the library's block from its entries ("key=value," ...); the entries must fit the body.
#define GPF_DEFINE_EMBEDDED_CONFIGURATION(entries)                                                 \
    static_assert(sizeof(entries) - 1 <= ::GenericPluginFramework::kGPFEmbeddedBodyLength,         \
                  "embedded configuration longer than its block");                                 \
    namespace GenericPluginFramework {                                                             \
    static constexpr detail::GPFEmbeddedBlockText<sizeof(entries)> kGPFEmbeddedBlockText{entries}; \
    extern const char* const g_GPFEmbeddedConfiguration;                                           \
    const char* const g_GPFEmbeddedConfiguration = kGPFEmbeddedBlockText.text;                     \
    }
