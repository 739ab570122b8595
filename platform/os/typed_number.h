#pragma once
// A number as a user types it into a value field: "2k" and "1.5 kHz" are thousands, "1,5" is one
// and a half where the text has no dot, and anything else in the text (a second point, "0x10",
// "12abc", an exponent, "inf") makes it no number at all, so the field keeps its old value instead
// of taking the part it could read. Read the same in every locale.
#include <initializer_list>
#include <optional>
#include <string_view>

namespace platform::os {

// Blanks around the text and between the number and its suffix are allowed. The suffix is an
// optional "k" (thousands) and then, optionally, one of `units`, matched without regard to case
// ("Hz" accepts "440 hz", "2kHz", "2 k").
std::optional<double> ParseTypedNumber(std::string_view text,
                                       std::initializer_list<std::string_view> units = {});

}  // namespace platform::os
