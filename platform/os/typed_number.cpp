/*
 * Reads a typed number in one pass and refuses the whole text as soon as a part does not fit.
 * ParseTypedNumber copies sign, digits and separator into a plain form, rules out an ambiguous
 * comma, lets readSuffix turn the rest into a multiplier, and converts last. The character helpers
 * know ASCII only and from_chars ignores the locale, so the result does not depend on it.
 */
#include "platform/os/typed_number.h"

#include <charconv>
#include <string>

namespace platform::os {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The result is a view into the caller's characters, empty when the text is all blanks.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// What follows the number: nothing, "k", a unit or "k" and a unit. Sets the multiplier.
bool readSuffix(std::string_view suffix, std::initializer_list<std::string_view> units, double* multiplier) {
    suffix = trimmed(suffix);
    *multiplier = 1.0;
    if (suffix.empty()) return true;
    // Whole units are tried before "k" is split off, so a unit that itself begins with k would
    // still match. "kHz" fails against "Hz" here, then matches below once the "k" is gone.
    for (std::string_view unit : units)
        if (sameLetters(suffix, unit)) return true;
    if (lower(suffix.front()) != 'k') return false;
    *multiplier = 1000.0;
    suffix = trimmed(suffix.substr(1));
    if (suffix.empty()) return true;
    for (std::string_view unit : units)
        if (sameLetters(suffix, unit)) return true;
    return false;
}

}  // namespace

std::optional<double> ParseTypedNumber(std::string_view text, std::initializer_list<std::string_view> units) {
    text = trimmed(text);

    // The number itself, copied in the form from_chars reads: sign, digits, one '.'.
    std::string number;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // A plus is skipped and not copied, because from_chars accepts only a minus.
        if (text[i] == '-') number += '-';
        ++i;
    }
    // May equal text.size(); it is used as an index only after before >= 1 has shown that a digit
    // stands there.
    const size_t firstDigit = i;
    size_t before = 0, after = 0;  // digits before and after the separator
    char separator = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            number += c;
            ++(separator != 0 ? after : before);
        } else if ((c == '.' || c == ',') && separator == 0) {
            number += '.';
            separator = c;
        } else {
            // A second separator also ends the number: "2.5.6" leaves ".6", which readSuffix
            // refuses.
            break;
        }
    }
    if (before + after == 0) return std::nullopt;
    // "1,000": a thousand to some, one to others; neither reading is safe to take.
    const bool couldBeGrouped = before >= 1 && before <= 3 && text[firstDigit] != '0' && after == 3;
    // "1,500k" has 1 digit before and 3 after, so it is refused; "1234,567" has 4 before and
    // "0,250" starts with 0, so both pass.
    if (separator == ',' && couldBeGrouped) return std::nullopt;

    double multiplier = 1.0;
    if (!readSuffix(text.substr(i), units, &multiplier)) return std::nullopt;

    double value = 0.0;
    const char* first = number.data();
    const char* last = number.data() + number.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    // Digits too large for a double end here as an out-of-range error.
    if (error != std::errc() || end != last) return std::nullopt;
    return value * multiplier;
}

}  // namespace platform::os
