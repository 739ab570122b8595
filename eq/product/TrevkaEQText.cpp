#include "eq/product/TrevkaEQText.h"

#include <locale.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace GenericPluginFramework {

namespace {

class ClassicLocale {
public:
    ClassicLocale() : c_(newlocale(LC_ALL_MASK, "C", nullptr)), old_(c_ ? uselocale(c_) : nullptr) {}
    ~ClassicLocale() {
        if (c_ == nullptr) return;
        uselocale(old_);
        freelocale(c_);
    }
    ClassicLocale(const ClassicLocale&) = delete;
    ClassicLocale& operator=(const ClassicLocale&) = delete;

private:
    locale_t c_;
    locale_t old_;
};

}  // namespace

bool TrevkaScanFloat(const char* text, float* out) {
    if (text == nullptr || out == nullptr) return false;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') ++p;
    if (strncasecmp(p, "inf", 3) == 0 || strncasecmp(p, "nan", 3) == 0 ||
        (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')))
        return false;
    ClassicLocale classic;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end == text || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

void TrevkaFormat(char* text, size_t capacity, const char* format, double value) {
    if (text == nullptr || capacity == 0) return;
    ClassicLocale classic;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, capacity, format, value);
#pragma GCC diagnostic pop
}

}  // namespace GenericPluginFramework
