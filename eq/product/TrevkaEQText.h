// Number texts of the equalizer's parameters, always in the classic "C" locale whatever the host's
// locale is. Scans take decimal numbers only: "inf", "nan" and hexadecimal floats, which the C
// library would accept, are no values here.
#pragma once

#include <cstddef>

namespace GenericPluginFramework {

// Reads the first number of `text` as "%f" does; false (and *out untouched) when there is none.
bool TrevkaScanFloat(const char* text, float* out);
// snprintf of one double in the "C" locale.
void TrevkaFormat(char* text, size_t capacity, const char* format, double value);

}  // namespace GenericPluginFramework
