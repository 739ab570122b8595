#pragma once

#include <string>

// Numbers to text and back for the parameter model, always in the classic "C" locale (full stop as
// decimal point, no grouping) whatever locale the host has set, and only through formats that have
// been checked to hold exactly one conversion of the right type: a display or parse format is data,
// and a "%s" or "%n" in it must never reach the C library with a number behind it.
namespace Kelmora::NumberText {

enum class ValueKind { kFloating, kInteger };

// True when a printf format holds exactly one conversion that takes a double (f F e E g G a A) or an
// int (d i o u x X c), besides "%%" and literal text, with no "*", "$" or length modifier.
bool IsPrintFormat(const std::string& format, ValueKind kind);
// True when a scanf format holds exactly one assigning conversion that stores a float (f F e E g G a A)
// or an int (d i o u x X), besides "%%" and literal text, with no length modifier.
bool IsScanFormat(const std::string& format, ValueKind kind);

// The value formatted with the format into a 256-character work area, cut to its first 64
// characters; empty for a format that IsPrintFormat refuses.
std::string Print(const std::string& format, double value);
std::string Print(const std::string& format, int value);

// Scans one item; true and *out written only when the format converted it and the number is finite
// and within the range of the type. *out is untouched otherwise.
bool Scan(const std::string& format, const std::string& text, float* out);
bool Scan(const std::string& format, const std::string& text, int* out);

// The stored text of a float: printf %g with six significant digits and an exponent of at least
// three digits ("1.58489e-005", "1.8", "40", "12000").
std::string StoredFloatText(float value);

}  // namespace Kelmora::NumberText
