/*
 * Prints numbers into short strings and scans them back through formats supplied by the caller. A
 * format first passes through FindConversion, which locates its single conversion, and IsFormat,
 * which checks the letter there; only then do PrintChecked or sscanf see it, inside a
 * CLocaleScope. StoredFloatText skips the check because its format is fixed, and reworks the
 * printed exponent afterwards. Nothing is kept between calls.
 */
#include "reverb/params/NumberText.h"

#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/os/c_locale.h"

namespace Kelmora::NumberText {
namespace {

constexpr std::size_t kWorkArea = 256;
constexpr std::size_t kMaxText = 64;

bool IsFloatingConversion(char c) {
    return std::strchr("fFeEgGaA", c) != nullptr;
}

// Finds the single conversion of a format. Returns false for a format with none, more than one or an
// unusable one; otherwise sets *letterAt to the position of the conversion letter.
bool FindConversion(const std::string& format, bool scan, std::size_t* letterAt) {
    // Doubles as the "already seen one" marker: npos until a conversion has been located. For
    // "%5.1f dB" it ends as 4, the position of the f.
    std::size_t found = std::string::npos;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        if (i < format.size() && format[i] == '%') continue;
        // A second conversion would make the C library fetch an argument that nobody passed.
        if (found != std::string::npos) return false;
        // Scan formats may have only a width before the letter, so the star of "%*d" is taken as
        // the letter and IsFormat refuses it.
        if (scan) {
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        } else {
            while (i < format.size() && std::strchr("-+ #0'", format[i]) != nullptr) ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
            if (i < format.size() && format[i] == '.') {
                ++i;
                while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
            }
        }
        if (i >= format.size()) return false;
        // Whatever character follows the flags, width and precision is recorded, valid or not.
        // That is how "%ld" and "%1$d" fail: the l and the $ land here and are in no letter list.
        found = i;
    }
    if (found == std::string::npos) return false;
    *letterAt = found;
    return true;
}

bool IsFormat(const std::string& format, ValueKind kind, bool scan) {
    std::size_t at = 0;
    if (!FindConversion(format, scan, &at)) return false;
    const char letter = format[at];
    if (kind == ValueKind::kFloating) return IsFloatingConversion(letter);
    // "%c" prints an int but scans into a char, so it is accepted for printing only.
    return std::strchr(scan ? "diouxX" : "diouxXc", letter) != nullptr;
}

std::string PrintChecked(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string PrintChecked(const char* format, ...) {
    char work[kWorkArea];
    va_list args;
    va_start(args, format);
    int written;
    {
        platform::os::CLocaleScope classic;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The result may exceed the buffer when the output was cut, so it serves only as an error
        // flag; the text is taken from the terminated buffer instead.
        written = std::vsnprintf(work, sizeof work, format, args);
#pragma GCC diagnostic pop
    }
    va_end(args);
    if (written < 0) return std::string();
    std::string text(work);
    if (text.size() > kMaxText) text.resize(kMaxText);
    return text;
}

}  // namespace

bool IsPrintFormat(const std::string& format, ValueKind kind) {
    return IsFormat(format, kind, false);
}

bool IsScanFormat(const std::string& format, ValueKind kind) {
    return IsFormat(format, kind, true);
}

std::string Print(const std::string& format, double value) {
    if (!IsPrintFormat(format, ValueKind::kFloating)) return std::string();
    return PrintChecked(format.c_str(), value);
}

std::string Print(const std::string& format, int value) {
    if (!IsPrintFormat(format, ValueKind::kInteger)) return std::string();
    return PrintChecked(format.c_str(), value);
}

bool Scan(const std::string& format, const std::string& text, float* out) {
    if (out == nullptr || !IsScanFormat(format, ValueKind::kFloating)) return false;
    float value = 0.0f;
    int items;
    {
        platform::os::CLocaleScope classic;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // Only the item count is judged, so leftovers after the number do not fail the scan:
        // "12abc" with "%f" gives 12. Callers wanting strict input must check the rest themselves.
        items = std::sscanf(text.c_str(), format.c_str(), &value);
#pragma GCC diagnostic pop
    }
    // "nan", "inf" and numbers beyond the float range scan, but never become a parameter value.
    if (items != 1 || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

bool Scan(const std::string& format, const std::string& text, int* out) {
    std::size_t at = 0;
    if (out == nullptr || !IsScanFormat(format, ValueKind::kInteger) || !FindConversion(format, true, &at))
        return false;
    // Scan into 64 bits so that a number too large for an int is seen and refused rather than
    // stored cut (the C library gives no overflow report for a plain int conversion).
    std::string wide = format;
    // The modifier goes directly before the letter and after any width, so "%5d" becomes "%5lld".
    wide.insert(at, "ll");
    // The letter decides which 64-bit variable the C library writes to; o, u, x and X need the
    // unsigned one.
    const bool isSigned = format[at] == 'd' || format[at] == 'i';
    long long signedValue = 0;
    unsigned long long unsignedValue = 0;
    int items;
    {
        platform::os::CLocaleScope classic;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
        items = isSigned ? std::sscanf(text.c_str(), wide.c_str(), &signedValue)
                         : std::sscanf(text.c_str(), wide.c_str(), &unsignedValue);
#pragma GCC diagnostic pop
    }
    if (items != 1) return false;
    constexpr long long kMin = std::numeric_limits<int>::min();
    constexpr long long kMax = std::numeric_limits<int>::max();
    if (isSigned) {
        if (signedValue < kMin || signedValue > kMax) return false;
        *out = static_cast<int>(signedValue);
    } else {
        // A minus sign is accepted by unsigned conversions and wraps, so "-1" with "%u" arrives as
        // the largest 64-bit number and is refused here.
        if (unsignedValue > static_cast<unsigned long long>(kMax)) return false;
        *out = static_cast<int>(unsignedValue);
    }
    return true;
}

std::string StoredFloatText(float value) {
    std::string text = PrintChecked("%g", static_cast<double>(value));
    const std::size_t e = text.find('e');
    // Plain numbers such as "1.8", and also "inf" and "nan", contain no e and are returned as
    // printed.
    if (e == std::string::npos || e + 1 >= text.size()) return text;
    const std::size_t digits = e + 2;  // after the exponent's sign, which %g always writes
    const std::size_t count = text.size() - digits;
    // "1.58489e-05" has its e at 7 and its digits from 9, a count of 2, so one zero is inserted at
    // 9.
    if (count < 3) text.insert(digits, 3 - count, '0');
    return text;
}

}  // namespace Kelmora::NumberText
