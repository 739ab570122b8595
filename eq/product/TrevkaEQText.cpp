/*
 * Converts parameter texts to floats and back, leaving the grammar of typed numbers to
 * ParseTypedNumber.
 */
#include "eq/product/TrevkaEQText.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/os/c_locale.h"
#include "platform/os/typed_number.h"

namespace GenericPluginFramework {

bool TrevkaScanFloat(const char* text, float* out, std::initializer_list<std::string_view> units) {
    if (text == nullptr || out == nullptr) return false;
    const std::optional<double> number = platform::os::ParseTypedNumber(text, units);
    if (!number) return false;
    const auto value = static_cast<float>(*number);
    // Checked after the narrowing, since a number that fits a double can still exceed a float's
    // range of about 3.4e38.
    if (!std::isfinite(value)) return false;
    *out = value;
    return true;
}

void TrevkaFormat(char* text, size_t capacity, const char* format, double value) {
    if (text == nullptr || capacity == 0) return;
    // Has to live until snprintf returns; a host locale could otherwise turn "1.5" into "1,5".
    platform::os::CLocaleScope classic;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, capacity, format, value);
#pragma GCC diagnostic pop
}

}  // namespace GenericPluginFramework
