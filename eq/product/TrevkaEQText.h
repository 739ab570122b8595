// Number texts of the equalizer's parameters, always in the classic "C" locale whatever the host's
// locale is. Scans take decimal numbers only: "inf", "nan" and hexadecimal floats, which the C
// library would accept, are no values here.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace GenericPluginFramework {

// Reads `text` as a whole as a number a user types (platform/os ParseTypedNumber): "2k" is 2000,
// "1,5" is 1.5, and one of `units` may follow ("2 kHz", " 6dB"). False (and *out untouched) for
// anything else, a float's overflow included: trailing garbage, a second separator, a comma that
// could separate thousands ("1,000"), hexadecimal, exponents.
bool TrevkaScanFloat(const char* text, float* out, std::initializer_list<std::string_view> units = {});
// snprintf of one double in the "C" locale.
void TrevkaFormat(char* text, size_t capacity, const char* format, double value);

}  // namespace GenericPluginFramework
