#include "eq/product/TrevkaEQText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "platform/os/c_locale.h"

namespace GenericPluginFramework {

bool TrevkaScanFloat(const char* text, float* out) {
    if (text == nullptr || out == nullptr) return false;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') ++p;
    if (strncasecmp(p, "inf", 3) == 0 || strncasecmp(p, "nan", 3) == 0 ||
        (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')))
        return false;
    platform::os::CLocaleScope classic;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end == text || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

void TrevkaFormat(char* text, size_t capacity, const char* format, double value) {
    if (text == nullptr || capacity == 0) return;
    platform::os::CLocaleScope classic;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, capacity, format, value);
#pragma GCC diagnostic pop
}

}  // namespace GenericPluginFramework
